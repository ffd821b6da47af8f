#include "forms/Printer.h"

#include "forms/Dialogs.h"
#include "forms/PrintModule.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QStringList>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace talvek::forms {

namespace {

using SteadyClock = std::chrono::steady_clock;

std::atomic<int> g_timeLimitMs{30000};

// Set by the print worker around each job; a job run elsewhere (a test asking the printer
// itself) has bounds of its own.
thread_local const PrintBounds *t_bounds = nullptr;

PrintBounds boundsNow()
{
    if (t_bounds)
        return *t_bounds;
    return PrintBounds{SteadyClock::now() + std::chrono::milliseconds(g_timeLimitMs.load()), nullptr};
}

// Where the print server's library may be, most specific first: $TALVEK_PRINT, beside the
// executable, the installed library folder next to the executable's (an installed
// program), the build tree (a program of the build tree), the folder it is installed to.
QStringList moduleCandidates()
{
    QStringList paths;
    const QString own = qEnvironmentVariable("TALVEK_PRINT");
    if (!own.isEmpty())
        paths << own;
    const QString name = QStringLiteral(TALVEK_PRINT_FILE);
    const QString dir = QCoreApplication::applicationDirPath();
    if (!dir.isEmpty()) {
        paths << QDir(dir).filePath(name);
        paths << QDir(dir).filePath(QStringLiteral("../lib/talvek/") + name);
    }
    paths << QStringLiteral(TALVEK_PRINT_BUILT);
    paths << QStringLiteral(TALVEK_PRINT_INSTALLED);
    return paths;
}

// The desktop's default printer (CUPS), through the print server's library: see
// forms/PrintModule.h. Without the library nothing can be printed: every job fails.
class CupsPrinter : public Printer {
public:
    PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        const PrintModule *module = printModule();
        return module ? module->printDocument(doc, title, layout, boundsNow()) : PrintOutcome::Failed;
    }

    PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        const PrintModule *module = printModule();
        return module ? module->printPage(paint, title, boundsNow()) : PrintOutcome::Failed;
    }

    bool printsOnWorker() const override { return true; }
};

// The print worker: one thread that runs the jobs of the real printer one after the other
// and posts each outcome back to the window thread, in order. There is never more than
// one: a worker that did not end when it was stopped (a job that does not come back) is
// not replaced while it runs; a job given meanwhile fails at once.
class PrintWorker : public QObject {
public:
    struct Job {
        std::function<PrintOutcome()> run;
        bool hasContext = false;
        QPointer<QObject> context;
        PrintDone done;
    };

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
        ++m_pending;
        if (!ensureThread()) {
            qWarning("printer: the print worker stopped before has not ended yet; the job is not printed");
            QMetaObject::invokeMethod(
                this,
                [this, epoch = int(m_epoch), hasContext = job.hasContext, context = std::move(job.context),
                 done = std::move(job.done)] { deliver(epoch, PrintOutcome::Failed, hasContext, context, done); },
                Qt::QueuedConnection);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // Window thread: the worker's thread, started if it is not running; null while a worker
    // that was stopped has not ended yet (a second one never runs beside it).
    QThread *ensureThread()
    {
        if (m_thread && m_stop && m_thread->isFinished()) {
            delete m_thread;
            m_thread = nullptr;
        }
        if (m_thread && m_stop)
            return nullptr;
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
        // A job breaks off within a moment: its connection is shut down by its watchdog
        // (forms/PrintModule.cpp), whatever the server sends; drawing a page is not broken
        // off.
        if (!m_thread->wait(QDeadlineTimer(kEndWaitMs))) {
            // Kept (deleting a running thread aborts) until it has ended: no new worker
            // starts beside it (ensureThread), and it uses nothing but this worker, which is
            // never destroyed (worker()), and its job.
            qWarning("printer: the print worker did not end in time");
            std::lock_guard lock(m_mutex);
            m_queue.clear();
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
            const PrintBounds bounds{SteadyClock::now() + std::chrono::milliseconds(g_timeLimitMs.load()), &m_stop};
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
                 done = std::move(job.done)] { deliver(epoch, out, hasContext, context, done); },
                Qt::QueuedConnection);
        }
    }

    // Window thread: a job's outcome, unless the jobs of its time were stopped or its
    // context is gone.
    void deliver(int epoch, PrintOutcome out, bool hasContext, const QPointer<QObject> &context, const PrintDone &done)
    {
        if (epoch != m_epoch)
            return;
        --m_pending;
        if ((hasContext && !context) || !done)
            return;
        done(out);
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

// The worker lives as long as the process, deliberately: its thread may still run a job
// that did not come back when the program ended (stop() waits for it a while only).
PrintWorker &worker()
{
    static PrintWorker *const w = new PrintWorker;
    return *w;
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
// without a printer, those of a PDF page. The window goes on while the printer is looked
// up; a print server that is there but does not name it within the time limit of a job
// shows no dialog and is told as a printer that does not answer. Without the print
// server's library there is no printer.
std::optional<QPageLayout> showPageSetupDialog(const PageSetupRequest &r)
{
    const PrintModule *module = printModule();
    if (!module) {
        msgBox(QString::fromUtf8(kNoPrinterMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return std::nullopt;
    }
    QPageLayout chosen;
    switch (module->pageSetup(r.layout, printTimeLimit(), &chosen)) {
    case PageSetupEnd::Chosen:
        return chosen;
    case PageSetupEnd::Cancelled:
        return std::nullopt;
    case PageSetupEnd::NoAnswer:
        msgBox(QString::fromUtf8(kPrinterSilentMessage), MsgButtons::OK, {}, MsgIcon::Exclamation);
        return std::nullopt;
    }
    return std::nullopt;
}

[[maybe_unused]] const bool g_pageSetupDialogPut = (setRealPageSetupDialog(&showPageSetupDialog), true);

} // namespace

const PrintModule *printModule()
{
    static const PrintModule *const module = []() -> const PrintModule * {
        const QStringList paths = moduleCandidates();
        for (const QString &path : paths) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path); // never unloaded
            if (!library.load()) {
                qWarning("printer: %s", qPrintable(library.errorString()));
                continue;
            }
            if (auto entry = reinterpret_cast<TalvekPrintEntry>(library.resolve(TALVEK_PRINT_ENTRY)))
                return entry();
        }
        qWarning("printer: nothing can be printed: %s not found in %s", TALVEK_PRINT_FILE,
                 qPrintable(paths.join(QLatin1String(", "))));
        return nullptr;
    }();
    return module;
}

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
    if (QThread *thread = worker().ensureThread())
        copy->moveToThread(thread); // (without a worker the job fails at once, see add())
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
