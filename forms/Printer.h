#pragma once
// The printer seam. Window code prints through printText() or printDocument(); the real
// printer is the default printer of CUPS (QPrinter), a test installs TestPrinterGuard
// (forms/TestPrinter.h), which prints every job into a PDF file of its own.
// A window that draws its page itself (a letter laid out in printer pixels) hands
// printPage() a painter step instead of a document:
//
//   Printer::current().printPage([&](QPainter &p, const QRect &area) { p.drawText(...); }, title);
//
//   if (printText(webbrowserText, caption()))  ...   // false: nothing was printed
//
// "No printer" is an outcome like any other: the helpers tell the user in a message box
// (through the dialog seam, forms/Dialogs.h) and return false. The seam itself shows
// nothing.

#include "clock/Seam.h"

#include <QFont>
#include <QPageLayout>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QPrinterInfo;
class QTextDocument;

namespace talvek::forms {

enum class PrintOutcome {
    Printed,   // the job went to the printer
    NoPrinter, // there is no printer to print on
    Failed,    // the printer was there, the job did not go
};

class Printer : public Seam<Printer> {
public:
    virtual ~Printer() = default;
    // Prints doc as one job named title (what the print queue shows), on the pages of
    // layout (paper size, orientation, margins); an invalid layout: the printer's own.
    virtual PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout = {}) = 0;

    // Prints one page as one job named title: paint draws it with a painter on the
    // printer, in printer pixels; area is the printable area in those pixels (the painter's
    // origin is its top left corner). Failed when the page could not be begun or ended.
    using PagePainter = std::function<void(QPainter &painter, const QRect &area)>;
    virtual PrintOutcome printPage(const PagePainter &paint, const QString &title) = 0;

    // The default CUPS printer through QPrinter; current() gives it unless a test has
    // installed another.
    static Printer &real();
};

// Draws one page with paint on printer (begun and ended here); the real printer and the
// test printer share it.
PrintOutcome paintOnePage(QPrinter &printer, const Printer::PagePainter &paint);
// Gives printer the pages of layout; an invalid layout leaves the printer's own.
void usePageLayout(QPrinter &printer, const QPageLayout &layout);
// Whether the PDF file at path was written to its end (its end-of-file mark is there). The
// PDF engine does not see a write that failed (a full disk), so a job's file is checked
// before it counts as printed.
bool pdfWrittenWhole(const QString &path);
// The printer the real printer prints on: the desktop's default printer (CUPS), without a
// default the first printer there is; a null one when there is none.
QPrinterInfo printerToUse();

// The messages the helpers show.
inline constexpr char kNoPrinterMessage[] = "Kein Drucker gefunden.";
inline constexpr char kPrintFailedMessage[] = "Der Druck ist fehlgeschlagen.";

// Prints doc through the printer in use, on the pages of layout (invalid: the printer's
// own); when nothing was printed, says so in a message box and returns false.
bool printDocument(const QTextDocument &doc, const QString &title, const QPageLayout &layout = {});
// Prints text as plain text (markup stays text, line breaks break lines, long lines wrap)
// in font, or the application's font when none is given; as printDocument.
bool printText(const QString &text, const QString &title, const QFont &font = QFont());

} // namespace talvek::forms
