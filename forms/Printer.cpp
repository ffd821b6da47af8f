#include "forms/Printer.h"

#include "forms/Dialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace talvek::forms {

// One page drawn by paint on the pages; the job's file is complete when the painter ends.
PrintOutcome paintOnePage(QPagedPaintDevice &pages, const Printer::PagePainter &paint)
{
    QPainter painter;
    if (!painter.begin(&pages))
        return PrintOutcome::Failed;
    if (paint)
        paint(painter, QRect(0, 0, pages.width(), pages.height()));
    const auto *printer = dynamic_cast<QPrinter *>(&pages);
    if (!painter.end() || (printer && printer->printerState() == QPrinter::Error))
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

void usePageLayout(QPagedPaintDevice &pages, const QPageLayout &layout)
{
    if (layout.isValid())
        pages.setPageLayout(layout);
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

using SteadyClock = std::chrono::steady_clock;

std::atomic<int> g_timeLimitMs{30000};

// The bounds of the job that runs: its deadline, and the worker's stop.
struct JobBounds {
    SteadyClock::time_point deadline;
    const std::atomic<bool> *stop = nullptr;

    bool stopped() const { return stop && stop->load(); }
    bool over() const { return stopped() || SteadyClock::now() >= deadline; }
    int msLeft() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        return int(std::clamp<long long>(left, 0, 1'000'000));
    }
};

// Set by the print worker around each job; a job run elsewhere (a test asking the printer
// itself) has bounds of its own.
thread_local const JobBounds *t_bounds = nullptr;

JobBounds boundsNow()
{
    if (t_bounds)
        return *t_bounds;
    return JobBounds{SteadyClock::now() + std::chrono::milliseconds(g_timeLimitMs.load()), nullptr};
}

// A connection of the job's own to the print server the environment names now
// (CUPS_SERVER, the client configuration). Every wait on it ends at the job's deadline or
// stop, asked four times a second, so a server that takes the connection and never
// answers holds the job no longer than its time limit.
class ServerConnection {
public:
    explicit ServerConnection(const JobBounds &bounds) : m_bounds(bounds)
    {
        cupsSetServer(nullptr); // each job asks the server named now, not the first one asked
        // A refused connection fails at once; one the server does not take waits at most
        // the time left (and a few seconds at a time).
        const int connectMs = std::clamp(m_bounds.msLeft(), 1, 5000);
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
        if (m_http)
            httpSetTimeout(m_http, 0.25, &ServerConnection::goOnWaiting, this);
    }
    ~ServerConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    http_t *http() const { return m_http; }

private:
    static int goOnWaiting(http_t *, void *self)
    {
        return static_cast<ServerConnection *>(self)->m_bounds.over() ? 0 : 1;
    }

    const JobBounds &m_bounds;
    http_t *m_http = nullptr;
};

// The printer's own paper and margins as its server gives them; A4 without margins where
// the server names none.
QPageLayout printersLayout(http_t *http, cups_dest_t *dest)
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    cups_dinfo_t *info = cupsCopyDestInfo(http, dest);
    if (!info)
        return layout;
    cups_size_t size{};
    if (cupsGetDestMediaDefault(http, dest, info, 0, &size) && size.width > 0 && size.length > 0) {
        // Sizes in hundredths of a millimetre.
        const QSizeF mm(size.width / 100.0, size.length / 100.0);
        const QPageSize::PageSizeId id = QPageSize::id(mm, QPageSize::Millimeter, QPageSize::FuzzyMatch);
        const QPageSize pageSize = id != QPageSize::Custom ? QPageSize(id) : QPageSize(mm, QPageSize::Millimeter);
        layout = QPageLayout(pageSize, QPageLayout::Portrait,
                             QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0),
                             QPageLayout::Millimeter);
    }
    cupsFreeDestInfo(info);
    return layout;
}

// The desktop's default printer (CUPS); without a default, the first printer there is.
// The printer is looked up on a connection of the job's own, the pages are drawn for its
// paper into a file of ours, which goes to the print server only when it was written
// whole; a job the server refuses (a queue that takes no jobs, a server that is gone) is a
// failed job, and so is one that is not over within its time limit (a server that does
// not answer). Qt's own hand-over would drop these failures without a word and would wait
// for a silent server for minutes. A machine whose print server cannot be reached at all,
// like one whose server has no printer, has no printer.
class CupsPrinter : public Printer {
public:
    PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        return job(title, [&](QPdfWriter &pages) {
            usePageLayout(pages, layout);
            doc.print(&pages);
            return PrintOutcome::Printed;
        });
    }

    PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        return job(title, [&](QPdfWriter &pages) { return paintOnePage(pages, paint); });
    }

    bool printsOnWorker() const override { return true; }

private:
    template <class PrintOn>
    static PrintOutcome job(const QString &title, PrintOn printOn)
    {
        const JobBounds bounds = boundsNow();
        ServerConnection server(bounds);
        if (!server.http()) {
            if (bounds.over())
                return PrintOutcome::Failed;
            qWarning("printer: no print server at %s", cupsServer());
            return PrintOutcome::NoPrinter;
        }
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(server.http(), &dests);
        const auto freeDests = qScopeGuard([&] { cupsFreeDests(count, dests); });
        if (bounds.over()) {
            if (!bounds.stopped())
                qWarning("printer: the print server did not answer in time");
            return PrintOutcome::Failed;
        }
        if (count <= 0) {
            const ipp_status_t why = cupsLastError();
            if (why > IPP_STATUS_OK_EVENTS_COMPLETE && why != IPP_STATUS_ERROR_NOT_FOUND) {
                qWarning("printer: the print server named no printers: %s", cupsLastErrorString());
                return PrintOutcome::Failed;
            }
            return PrintOutcome::NoPrinter;
        }
        cups_dest_t *dest = cupsGetDest(nullptr, nullptr, count, dests);
        if (!dest)
            dest = &dests[0];
        const QPageLayout printers = printersLayout(server.http(), dest);
        if (bounds.over())
            return PrintOutcome::Failed;

        QTemporaryDir folder;
        if (!folder.isValid()) {
            qWarning("printer: no temporary folder for the job");
            return PrintOutcome::Failed;
        }
        const QString file = folder.filePath(QStringLiteral("job.pdf"));
        QPageLayout drawn;
        {
            QPdfWriter pages(file);
            pages.setResolution(1200);
            pages.setTitle(title);
            pages.setCreator(QCoreApplication::applicationName());
            usePageLayout(pages, printers);
            const PrintOutcome out = printOn(pages);
            if (out != PrintOutcome::Printed)
                return out;
            drawn = pages.pageLayout();
        }
        if (!pdfWrittenWhole(file)) {
            qWarning("printer: the job could not be written whole into %s", qPrintable(folder.path()));
            return PrintOutcome::Failed;
        }
        if (bounds.over()) {
            qWarning("printer: the job was not ready in time");
            return PrintOutcome::Failed;
        }
        return handOver(server.http(), *dest, drawn, file, title, bounds);
    }

    // Gives file to the print server as a job for the queue of dest, with the paper and
    // sides the pages were drawn for.
    static PrintOutcome handOver(http_t *http, const cups_dest_t &dest, const QPageLayout &layout, const QString &file,
                                 const QString &title, const JobBounds &bounds)
    {
        const bool landscape = layout.orientation() == QPageLayout::Landscape;
        // Two-sided where the queue prints two-sided by default, along the pages' long side.
        const char *queueSides = cupsGetOption("sides", dest.num_options, dest.options);
        QByteArray sides = "one-sided";
        if (queueSides && qstrncmp(queueSides, "two-sided", 9) == 0)
            sides = landscape ? "two-sided-short-edge" : "two-sided-long-edge";
        QByteArray media = layout.pageSize().key().toUtf8();
        QByteArray mediaName = "media", sidesName = "sides", landscapeName = "landscape", empty;
        QList<cups_option_t> cupsOptions{{mediaName.data(), media.data()}, {sidesName.data(), sides.data()}};
        if (landscape)
            cupsOptions.append(cups_option_t{landscapeName.data(), empty.data()});
        const int id = cupsPrintFile2(http, dest.name, QFile::encodeName(file).constData(), title.toUtf8().constData(),
                                      int(cupsOptions.size()), cupsOptions.data());
        if (id <= 0 || bounds.over()) {
            qWarning("printer: %s did not take the job: %s", dest.name,
                     bounds.over() ? "no answer in time" : cupsLastErrorString());
            return PrintOutcome::Failed;
        }
        return PrintOutcome::Printed;
    }
};

// The print worker: one thread that runs the jobs of the real printer one after the other
// and posts each outcome back to the window thread, in order.
class PrintWorker : public QObject {
public:
    struct Job {
        std::function<PrintOutcome()> run;
        bool hasContext = false;
        QPointer<QObject> context;
        PrintDone done;
    };

    ~PrintWorker() override { stop(); }

    // Window thread.
    void add(Job job)
    {
        if (m_programEnding)
            return;
        if (!m_hooked && QCoreApplication::instance()) {
            m_hooked = true;
            // The program's end: no job outlives the event loop.
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
                m_programEnding = true;
                stop();
            });
        }
        ensureThread();
        ++m_pending;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Window thread: the worker's thread, started if it is not running.
    QThread *ensureThread()
    {
        if (!m_thread) {
            m_stop = false;
            m_thread = QThread::create([this] { loop(); });
            m_thread->setObjectName(QStringLiteral("printer"));
            m_thread->start();
        }
        return m_thread;
    }
    int pending() const { return m_pending; }
    // The program is ending: no job starts any more.
    bool ending() const { return m_programEnding; }

    // Window thread: stops and waits (bounded); nothing more is delivered from the jobs
    // given so far.
    void stop()
    {
        ++m_epoch;
        m_pending = 0;
        if (!m_thread)
            return;
        m_stop = true;
        m_wake.notify_one();
        // A job breaks off at its server's next wait (a quarter of a second); drawing a
        // page is not broken off.
        if (!m_thread->wait(QDeadlineTimer(5000))) {
            qWarning("printer: the print worker did not end in time");
            m_thread = nullptr; // left to the process's end; deleting a running thread aborts
            return;
        }
        delete m_thread;
        m_thread = nullptr;
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }

private:
    void loop()
    {
        const int epoch = m_epoch;
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
            }
            const JobBounds bounds{SteadyClock::now() + std::chrono::milliseconds(g_timeLimitMs.load()), &m_stop};
            t_bounds = &bounds;
            PrintOutcome out = PrintOutcome::Failed;
            try {
                out = job.run();
            } catch (const std::exception &e) {
                qWarning("printer: the job failed: %s", e.what());
            }
            t_bounds = nullptr;
            job.run = nullptr; // what the job held goes here, on its own thread
            if (m_stop)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, epoch, out, hasContext = job.hasContext, context = std::move(job.context),
                 done = std::move(job.done)] {
                    if (epoch != m_epoch)
                        return;
                    --m_pending;
                    if ((hasContext && !context) || !done)
                        return;
                    done(out);
                },
                Qt::QueuedConnection);
        }
    }

    QThread *m_thread = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_epoch{0};
    int m_pending = 0; // window thread
    bool m_hooked = false;
    bool m_programEnding = false;
};

PrintWorker &worker()
{
    static PrintWorker w;
    return w;
}

// Runs job on the printer in use: on the worker when the printer prints there, else at once.
void start(Printer &printer, std::function<PrintOutcome()> job, QObject *context, PrintDone done)
{
    if (!printer.printsOnWorker()) {
        const PrintOutcome out = job();
        if (done)
            done(out);
        return;
    }
    worker().add(PrintWorker::Job{std::move(job), context != nullptr, context, std::move(done)});
}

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

void startPrint(const QTextDocument &doc, const QString &title, const QPageLayout &layout, QObject *context,
                PrintDone done)
{
    Printer &printer = Printer::current();
    if (!printer.printsOnWorker()) {
        start(
            printer, [&] { return printer.print(doc, title, layout); }, context, std::move(done));
        return;
    }
    if (worker().ending())
        return;
    // A copy of the document of the worker's own: the caller's goes on with the window.
    std::shared_ptr<QTextDocument> copy(doc.clone(nullptr));
    copy->moveToThread(worker().ensureThread());
    start(
        printer, [&printer, copy, title, layout] { return printer.print(*copy, title, layout); }, context,
        std::move(done));
}

void startPrintPage(Printer::PagePainter paint, const QString &title, QObject *context, PrintDone done)
{
    Printer &printer = Printer::current();
    start(
        printer, [&printer, paint = std::move(paint), title] { return printer.printPage(paint, title); }, context,
        std::move(done));
}

int printTimeLimit() { return g_timeLimitMs.load(); }

void setPrintTimeLimit(int ms) { g_timeLimitMs = std::max(1, ms); }

int runningPrints() { return worker().pending(); }

void shutDownPrinting() { worker().stop(); }

namespace {

void tellFailure(PrintOutcome out)
{
    switch (out) {
    case PrintOutcome::Printed:
        return;
    case PrintOutcome::NoPrinter:
        msgBox(QString::fromUtf8(kNoPrinterMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return;
    case PrintOutcome::Failed:
        msgBox(QString::fromUtf8(kPrintFailedMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return;
    }
}

} // namespace

void printDocument(const QTextDocument &doc, const QString &title, const QPageLayout &layout)
{
    startPrint(doc, title, layout, nullptr, &tellFailure);
}

void printText(const QString &text, const QString &title, const QFont &font)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    printDocument(doc, title);
}

} // namespace talvek::forms
