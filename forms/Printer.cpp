#include "forms/Printer.h"

#include "forms/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include <cups/cups.h>

#include <algorithm>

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
// The pages are drawn for that printer into a file of ours, which goes to the print
// server only when it was written whole; a job the server refuses (a queue that takes no
// jobs, a server that is gone) is a failed job. Qt's own hand-over would drop both
// failures without a word.
class CupsPrinter : public Printer {
public:
    PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        return job(title, [&](QPrinter &printer) {
            usePageLayout(printer, layout);
            doc.print(&printer);
            return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed;
        });
    }

    PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        return job(title, [&](QPrinter &printer) { return paintOnePage(printer, paint); });
    }

private:
    template <class PrintOn>
    static PrintOutcome job(const QString &title, PrintOn printOn)
    {
        const QPrinterInfo info = printerToUse();
        if (info.isNull())
            return PrintOutcome::NoPrinter;
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid())
            return PrintOutcome::NoPrinter;
        printer.setDocName(title);
        QTemporaryDir folder;
        if (!folder.isValid()) {
            qWarning("printer: no temporary folder for the job");
            return PrintOutcome::Failed;
        }
        // Not named ".pdf": the printer stays the CUPS printer (its paper sizes and
        // margins) and writes into the file instead of handing it over itself.
        const QString file = folder.filePath(QStringLiteral("job"));
        printer.setOutputFileName(file);
        const PrintOutcome out = printOn(printer);
        if (out != PrintOutcome::Printed)
            return out;
        if (!pdfWrittenWhole(file)) {
            qWarning("printer: the job could not be written whole into %s", qPrintable(folder.path()));
            return PrintOutcome::Failed;
        }
        return handOver(printer, info.printerName(), file, title);
    }

    // Gives file to the print server as a job for the queue of printerName, with the
    // paper and sides the pages were drawn for.
    static PrintOutcome handOver(const QPrinter &printer, const QString &printerName, const QString &file,
                                 const QString &title)
    {
        const QPageLayout layout = printer.pageLayout();
        const bool landscape = layout.orientation() == QPageLayout::Landscape;
        QByteArray sides = "one-sided";
        switch (printer.duplex()) {
        case QPrinter::DuplexNone:
            break;
        case QPrinter::DuplexAuto:
            sides = landscape ? "two-sided-short-edge" : "two-sided-long-edge";
            break;
        case QPrinter::DuplexLongSide:
            sides = "two-sided-long-edge";
            break;
        case QPrinter::DuplexShortSide:
            sides = "two-sided-short-edge";
            break;
        }
        QByteArray media = layout.pageSize().key().toUtf8();
        QByteArray mediaName = "media", sidesName = "sides", landscapeName = "landscape", empty;
        QList<cups_option_t> cupsOptions{{mediaName.data(), media.data()}, {sidesName.data(), sides.data()}};
        if (landscape)
            cupsOptions.append(cups_option_t{landscapeName.data(), empty.data()});
        // The queue's name without an instance ("printer/instance").
        const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
        const int id = cupsPrintFile(queue.constData(), QFile::encodeName(file).constData(), title.toUtf8().constData(),
                                     int(cupsOptions.size()), cupsOptions.data());
        if (id <= 0) {
            qWarning("printer: %s refused the job: %s", queue.constData(), cupsLastErrorString());
            return PrintOutcome::Failed;
        }
        return PrintOutcome::Printed;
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
