#include "forms/Printer.h"

#include "forms/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace talvek::forms {

// One page drawn by paint on printer; the job goes when the painter ends.
PrintOutcome paintOnePage(QPrinter &printer, const Printer::PagePainter &paint)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return PrintOutcome::Failed;
    if (paint)
        paint(painter, QRect(0, 0, printer.width(), printer.height()));
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

void usePageLayout(QPrinter &printer, const QPageLayout &layout)
{
    if (layout.isValid())
        printer.setPageLayout(layout);
}

bool pdfWrittenWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 5 || !f.seek(std::max<qint64>(0, f.size() - 64)))
        return false;
    return f.readAll().contains("%%EOF");
}

QPrinterInfo printerToUse()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (!info.isNull())
        return info;
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    return all.isEmpty() ? QPrinterInfo() : all.first();
}

namespace {

// The desktop's default printer (CUPS); without a default, the first printer there is.
class CupsPrinter : public Printer {
public:
    PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        std::unique_ptr<QPrinter> printer = open(title);
        if (!printer)
            return PrintOutcome::NoPrinter;
        usePageLayout(*printer, layout);
        doc.print(printer.get());
        return printer->printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed;
    }

    PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        std::unique_ptr<QPrinter> printer = open(title);
        if (!printer)
            return PrintOutcome::NoPrinter;
        return paintOnePage(*printer, paint);
    }

private:
    // The printer to print on, or null when there is none.
    static std::unique_ptr<QPrinter> open(const QString &title)
    {
        const QPrinterInfo info = printerToUse();
        if (info.isNull())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (!printer->isValid())
            return nullptr;
        printer->setDocName(title);
        return printer;
    }
};

// The page setup dialog of the printer the pages go to: its paper sizes to choose from;
// without a printer, those of a PDF page.
std::optional<QPageLayout> showPageSetupDialog(const PageSetupRequest &r)
{
    const QPrinterInfo info = printerToUse();
    QPrinter printer(QPrinter::HighResolution);
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
    else
        printer.setOutputFormat(QPrinter::PdfFormat);
    usePageLayout(printer, r.layout);
    QPageSetupDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

[[maybe_unused]] const bool g_pageSetupDialogPut = (setRealPageSetupDialog(&showPageSetupDialog), true);

} // namespace

Printer &Printer::real()
{
    static CupsPrinter printer;
    return printer;
}

bool printDocument(const QTextDocument &doc, const QString &title, const QPageLayout &layout)
{
    switch (Printer::current().print(doc, title, layout)) {
    case PrintOutcome::Printed:
        return true;
    case PrintOutcome::NoPrinter:
        msgBox(QString::fromUtf8(kNoPrinterMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return false;
    case PrintOutcome::Failed:
        msgBox(QString::fromUtf8(kPrintFailedMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return false;
    }
    return false;
}

bool printText(const QString &text, const QString &title, const QFont &font)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    return printDocument(doc, title);
}

} // namespace talvek::forms
