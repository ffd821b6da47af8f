#pragma once
// The printer seam. Window code prints through printText() or printDocument(), or through
// startPrint() and startPrintPage() where it says the outcome itself; the real printer is
// the default printer of CUPS, a test installs TestPrinterGuard (forms/TestPrinter.h),
// which prints every job into a PDF file of its own.
// A window that draws its page itself (a letter laid out in printer pixels) hands
// startPrintPage() a painter step instead of a document:
//
//   startPrintPage([text](QPainter &p, const QRect &area) { p.drawText(area, 0, text); }, title, this,
//                  [this](PrintOutcome out) { ... });
//
//   printText(webbrowserText, caption());   // a failure is told in a message box
//
// The window never waits for the printer: the real printer finds its printer, draws the
// pages into a file and hands the file to the print server on a worker thread of its own
// (through the print server's library, loaded with the first job: forms/PrintModule.h),
// one job after the other in the order they were given, each within printTimeLimit(); the
// outcome comes back to the window thread from its event loop. So the painter step runs on
// that worker: it draws from the copies it holds and never touches a window.
//
// "No printer" is an outcome like any other: the helpers tell the user in a message box
// (through the dialog seam, forms/Dialogs.h). The seam itself shows nothing.

#include "clock/Seam.h"

#include <QFont>
#include <QPageLayout>
#include <QRect>
#include <QString>

#include <functional>

class QObject;
class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace talvek::forms {

enum class PrintOutcome {
    Printed,   // the job went to the printer
    NoPrinter, // there is no printer to print on
    Failed,    // the printer was there, the job did not go (or not within the time limit)
};

// What the window hears when a job is over.
using PrintDone = std::function<void(PrintOutcome)>;

class Printer : public Seam<Printer> {
public:
    virtual ~Printer() = default;
    // The job itself, on the calling thread (the real printer's worker, or a test): the
    // window prints through startPrint() and startPrintPage().
    // Prints doc as one job named title (what the print queue shows), on the pages of
    // layout (paper size, orientation, margins); an invalid layout: the printer's own.
    virtual PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout = {}) = 0;

    // Prints one page as one job named title: paint draws it with a painter on the
    // printer, in printer pixels; area is the printable area in those pixels (the painter's
    // origin is its top left corner). Failed when the page could not be begun or ended.
    using PagePainter = std::function<void(QPainter &painter, const QRect &area)>;
    virtual PrintOutcome printPage(const PagePainter &paint, const QString &title) = 0;

    // Whether the jobs run on the print worker (the real printer) or at once where they are
    // given (a test printer, which answers before startPrint() returns).
    virtual bool printsOnWorker() const { return false; }

    // The default CUPS printer; current() gives it unless a test has installed another.
    static Printer &real();
};

// Prints a copy of doc (as Printer::print) on the printer in use without holding the
// calling thread; done runs on the window thread with the outcome, jobs in the order they
// were given, unless context (if given) is gone by then or the program is ending.
void startPrint(const QTextDocument &doc, const QString &title, const QPageLayout &layout, QObject *context,
                PrintDone done);
// Prints one page drawn by paint (as Printer::printPage) the same way; paint runs on the
// print worker.
void startPrintPage(Printer::PagePainter paint, const QString &title, QObject *context, PrintDone done);

// How long one job of the real printer may take, from its start on the worker to the print
// server's answer: a job over it (a print server that does not answer) is a failed job and
// is never handed over later. 30 s unless set.
int printTimeLimit();
void setPrintTimeLimit(int ms);
// Jobs given to the worker whose outcome has not come back yet (0: the worker is idle).
int runningPrints();
// Breaks the running job off, drops the waiting ones and waits (at most a few seconds) for
// the worker: no outcome comes any more. The program's end does it by itself (when the
// event loop ends); a job given later starts the worker afresh, unless the program is
// ending, or the worker has not ended yet (a job that did not come back in time): never two
// side by side. Until it has ended, a job given fails at once (its outcome Failed comes from
// the event loop).
void shutDownPrinting();

// Draws one page with paint on the pages (begun and ended here); the real printer and the
// test printer share it.
PrintOutcome paintOnePage(QPagedPaintDevice &pages, const Printer::PagePainter &paint);
// Gives the pages the layout; an invalid layout leaves their own.
void usePageLayout(QPagedPaintDevice &pages, const QPageLayout &layout);
// Whether the PDF file at path was written to its end (its end-of-file mark is there). The
// PDF engine does not see a write that failed (a full disk), so a job's file is checked
// before it counts as printed.
bool pdfWrittenWhole(const QString &path);

// The messages the helpers show.
inline constexpr char kNoPrinterMessage[] = "Kein Drucker gefunden.";
// The page setup's, where a print server is there but does not name its printer in time.
inline constexpr char kPrinterSilentMessage[] = "Drucker antwortet nicht";
inline constexpr char kPrintFailedMessage[] = "Der Druck ist fehlgeschlagen.";

// Prints doc through the printer in use, on the pages of layout (invalid: the printer's
// own), as startPrint() does; when nothing was printed, says so in a message box.
void printDocument(const QTextDocument &doc, const QString &title, const QPageLayout &layout = {});
// Prints text as plain text (markup stays text, line breaks break lines, long lines wrap)
// in font, or the application's font when none is given; as printDocument.
void printText(const QString &text, const QString &title, const QFont &font = QFont());

} // namespace talvek::forms
