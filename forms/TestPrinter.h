#pragma once
// Test implementation of the printer seam: every job is printed into a PDF file of its
// own, in a temporary folder that lives as long as the printer. Read a job back with
// pdftotext (tests/support/PdfText.h); each job also keeps the page layout it was printed
// with.
//
//   TestPrinterGuard printer;                       // installed for the guard's lifetime
//   ... code under test prints ...
//   QCOMPARE(printer.printer.jobs.size(), 1);
//   QVERIFY(test::pdfText(printer.printer.jobs[0].pdf).contains("Hallo"));
//
//   printer.printer.outcome = PrintOutcome::NoPrinter;  // the machine has no printer
//   printer.printer.into = readOnlyFolder;               // a printer whose pages cannot be written
//
// A job whose file could not be written to its end (a full disk: the PDF engine does
// not see the failed writes) is a failed job, and its remains are removed.

#include "forms/Printer.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

namespace talvek::forms {

class TestPrinter : public Printer {
public:
    struct Job {
        QString title; // the job's name
        QString text;  // the document's plain text (empty for a page the caller painted)
        QString pdf;   // the printed pages
        QPageLayout layout; // the layout the pages were printed with
    };

    PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        return job(title, doc.toPlainText(), [&](QPrinter &printer) {
            usePageLayout(printer, layout);
            doc.print(&printer);
            return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : PrintOutcome::Printed;
        });
    }

    PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        return job(title, QString(), [&](QPrinter &printer) {
            const PrintOutcome out = paintOnePage(printer, paint);
            return printer.printerState() == QPrinter::Error ? PrintOutcome::Failed : out;
        });
    }

    PrintOutcome outcome = PrintOutcome::Printed; // what every print gives; others print nothing
    QList<Job> jobs;                              // every job printed, in order
    int attempts = 0;                             // calls of print(), printed or not
    QTemporaryDir folder;
    QString into; // the folder the jobs are printed into; empty: folder

private:
    // One job into a PDF file of its own, printed by printOn unless outcome says otherwise.
    template <class PrintOn>
    PrintOutcome job(const QString &title, const QString &text, PrintOn printOn)
    {
        ++attempts;
        if (outcome != PrintOutcome::Printed)
            return outcome;
        const QString pdf = QDir(into.isEmpty() ? folder.path() : into)
                                .filePath(QStringLiteral("job-%1.pdf").arg(jobs.size() + 1));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setDocName(title);
        PrintOutcome out = printOn(printer);
        if (out == PrintOutcome::Printed && !pdfWrittenWhole(pdf)) {
            QFile::remove(pdf);
            out = PrintOutcome::Failed;
        }
        if (out == PrintOutcome::Printed)
            jobs.append(Job{title, text, pdf, printer.pageLayout()});
        return out;
    }
};

struct TestPrinterGuard : SeamGuard<Printer, TestPrinter> {
    TestPrinter &printer = test;
};

} // namespace talvek::forms
