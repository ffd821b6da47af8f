#include "forms/Printer.h"

#include "forms/Dialogs.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace talvek::forms {

namespace {

// The desktop's default printer (CUPS); without a default, the first printer there is.
class CupsPrinter : public Printer {
public:
    PrintOutcome print(const QTextDocument &doc, const QString &title) override
    {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (all.isEmpty())
                return PrintOutcome::NoPrinter;
            info = all.first();
        }
        QPrinter printer(info, QPrinter::HighResolution);
        if (!printer.isValid())
            return PrintOutcome::NoPrinter;
        printer.setDocName(title);
        doc.print(&printer);
        return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed;
    }
};

} // namespace

Printer &Printer::real()
{
    static CupsPrinter printer;
    return printer;
}

bool printDocument(const QTextDocument &doc, const QString &title)
{
    switch (Printer::current().print(doc, title)) {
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
