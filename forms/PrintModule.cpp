// The print server's library (forms/PrintModule.h): the default CUPS printer's jobs and Qt's
// page setup dialog, loaded at the first print or page setup.
#include "forms/PrintModule.h"

#include "forms/SocketWatch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

namespace talvek::forms {

namespace {

// A connection of the job's own to the print server the environment names now
// (CUPS_SERVER, the client configuration), held to the job's deadline and stop whatever the
// server does. A server that goes silent is seen by libcups' own wait, asked ten times a
// second; a server that sends a byte now and then (a header line or a body dripped a byte at
// a time) never lets that wait run out, so a watchdog of the connection's own
// (forms/SocketWatch.h) shuts its socket down once the job is over its time or stopped: the
// read that waits ends at once, as if the server had hung up, and the job fails. libcups
// connects afresh for a request after a failed one (it cancels a job whose document did not
// go through); the new socket is the watchdog's as soon as the job's thread sees it (before
// each call into libcups, http(), and in libcups' own wait on it, goOnWaiting), or once the
// watchdog has found it at the connection's descriptor for a while.
class ServerConnection {
public:
    explicit ServerConnection(const PrintBounds &bounds) : m_bounds(bounds)
    {
        cupsSetServer(nullptr); // each job asks the server named now, not the first one asked
        // A refused connection fails at once; one the server does not take waits at most
        // the time left (and a few seconds at a time).
        const int connectMs = std::clamp(m_bounds.msLeft(), 1, 5000);
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, connectMs, nullptr);
        if (!m_http)
            return;
        httpSetTimeout(m_http, 0.1, &ServerConnection::goOnWaiting, this);
        m_watch.emplace(m_bounds, [http = m_http] { return httpGetFd(http); });
        m_watch->note(httpGetFd(m_http));
    }
    ~ServerConnection()
    {
        m_watch.reset(); // before the connection goes
        if (m_http)
            httpClose(m_http);
    }
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // The connection, for the next call into libcups (on the job's thread, between calls:
    // its socket cannot change now, and the watchdog takes it).
    http_t *http()
    {
        if (m_watch)
            m_watch->note(httpGetFd(m_http));
        return m_http;
    }

private:
    // libcups' wait on the connection's socket found nothing for a tenth of a second: on the
    // job's thread, the socket waited on is the connection's now.
    static int goOnWaiting(http_t *http, void *self)
    {
        auto *connection = static_cast<ServerConnection *>(self);
        connection->m_watch->note(httpGetFd(http));
        return connection->m_bounds.over() ? 0 : 1;
    }

    const PrintBounds &m_bounds;
    http_t *m_http = nullptr;
    std::optional<SocketWatch> m_watch;
};

// The printer's own paper and margins as its server gives them; A4 without margins where
// the server names none.
QPageLayout printersLayout(ServerConnection &server, cups_dest_t *dest)
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    cups_dinfo_t *info = cupsCopyDestInfo(server.http(), dest);
    if (!info)
        return layout;
    cups_size_t size{};
    if (cupsGetDestMediaDefault(server.http(), dest, info, 0, &size) && size.width > 0 && size.length > 0) {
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
struct CupsJobs {
    template <class PrintOn>
    static PrintOutcome job(const QString &title, const PrintBounds &bounds, PrintOn printOn)
    {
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
        const QPageLayout printers = printersLayout(server, dest);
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
                                 const QString &title, const PrintBounds &bounds)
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

PrintOutcome printDocumentOnCups(const QTextDocument &doc, const QString &title, const QPageLayout &layout,
                                 const PrintBounds &bounds)
{
    return CupsJobs::job(title, bounds, [&](QPdfWriter &pages) {
        usePageLayout(pages, layout);
        doc.print(&pages);
        return PrintOutcome::Printed;
    });
}

PrintOutcome printPageOnCups(const Printer::PagePainter &paint, const QString &title, const PrintBounds &bounds)
{
    return CupsJobs::job(title, bounds, [&](QPdfWriter &pages) { return paintOnePage(pages, paint); });
}

// Whether the print server answers a request for its printers within bounds, asked on a
// connection of the lookup's own that a watchdog holds to them. A server that cannot be
// reached counts as answering (Qt then finds no printer at once); one that takes the
// connection and is silent or drips its answer until the time is over, or the program
// ends, does not.
bool printServerAnswers(const PrintBounds &bounds)
{
    ServerConnection server(bounds);
    if (!server.http())
        return !bounds.over();
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(server.http(), &dests);
    cupsFreeDests(count, dests);
    return !bounds.over();
}

// The printer the page setup dialog offers the paper of: the desktop's default printer,
// without a default the first printer there is; a PDF page where there is none; none when
// the print server does not answer within bounds. Qt asks the print server for it (and the
// printer for its paper) on the calling thread, as soon as the printer is made, on a
// connection no watchdog of ours can reach: so it is made on a worker, and only after the
// server has answered us.
std::unique_ptr<QPrinter> pageSetupPrinter(const QPageLayout &current, const PrintBounds &bounds)
{
    if (!printServerAnswers(bounds))
        return nullptr;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (info.isNull())
        printer->setOutputFormat(QPrinter::PdfFormat);
    else
        (void)QPrinterInfo(*printer).supportedPageSizes(); // the paper is asked here, not by the dialog
    usePageLayout(*printer, current);
    return printer;
}

// A lookup of the page setup's printer on a thread of its own. Its result waits here until
// the window thread takes it; one that the window thread gave up ends on its own. The
// program's end stops the lookups (their watchdog breaks off a server that holds them) and
// waits for them, as the application object goes and before Qt's print support that they
// use goes (that one's clean-up was registered with the first lookup, so it runs after
// ours, which is registered at the end), until kEndWaitMs after the event loop ended: a
// lookup held in Qt's own questions to the server does not hold the ended program longer.
struct Lookup {
    std::mutex mutex;
    bool done = false;
    std::unique_ptr<QPrinter> printer;
};

std::mutex g_lookupsMutex;
QList<QThread *> g_lookups; // running or finished, not yet deleted
std::atomic<bool> g_lookupsStop{false}; // the program is ending
QDeadlineTimer g_lookupsEndBy;          // set when the event loop ends

// Deletes the lookups that have ended, after waiting for each until wait; whether none is
// left.
bool reapLookups(std::optional<QDeadlineTimer> wait)
{
    std::lock_guard lock(g_lookupsMutex);
    for (qsizetype i = g_lookups.size() - 1; i >= 0; --i) {
        QThread *t = g_lookups[i];
        if (wait && !t->wait(*wait))
            qWarning("printer: the print server's lookup did not end in time");
        if (t->isFinished()) {
            delete t;
            g_lookups.removeAt(i);
        }
    }
    return g_lookups.isEmpty();
}

bool g_inPageSetup = false;

PageSetupEnd pageSetupOnCups(const QPageLayout &current, int limitMs, QPageLayout *chosen)
{
    if (g_inPageSetup)
        return PageSetupEnd::Cancelled; // a second request while the first looks up its printer
    g_inPageSetup = true;
    const auto leave = qScopeGuard([] { g_inPageSetup = false; });
    reapLookups(std::nullopt);
    static const bool hooked = [] {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            g_lookupsStop = true;
            g_lookupsEndBy = QDeadlineTimer(kEndWaitMs);
            qAddPostRoutine([] {
                // A lookup that still hangs in Qt's questions to the print server must
                // neither keep the ended program alive nor see Qt's print support go from
                // under it: the process ends here, its windows closed and its files written
                // by now.
                if (!reapLookups(g_lookupsEndBy)) {
                    qWarning("printer: the print server's lookup hangs; the program ends without it");
                    ::_exit(0);
                }
            });
        });
        return true;
    }();
    (void)hooked;

    auto lookup = std::make_shared<Lookup>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    const PrintBounds bounds{std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs), &g_lookupsStop};
    QThread *thread = QThread::create([lookup, current, waiting, bounds] {
        std::unique_ptr<QPrinter> printer = pageSetupPrinter(current, bounds);
        {
            std::lock_guard lock(lookup->mutex);
            lookup->printer = std::move(printer);
            lookup->done = true;
        }
        // The loop lives on the window thread: it is asked to end from there (unless the
        // program has ended meanwhile).
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [waiting] {
                    if (waiting)
                        waiting->quit();
                },
                Qt::QueuedConnection);
    });
    thread->setObjectName(QStringLiteral("printer lookup"));
    {
        std::lock_guard lock(g_lookupsMutex);
        g_lookups.append(thread);
    }
    thread->start();

    // The window goes on with its events (the user's input and the program's timers) while
    // the printer is looked up, as in a dialog.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    bool done = false;
    {
        std::lock_guard lock(lookup->mutex);
        done = lookup->done;
    }
    if (!done)
        loop.exec();
    std::unique_ptr<QPrinter> printer;
    {
        std::lock_guard lock(lookup->mutex);
        printer = std::move(lookup->printer);
    }
    if (!printer) {
        qWarning("printer: the print server did not name a printer in time");
        return PageSetupEnd::NoAnswer;
    }
    QPageSetupDialog dialog(printer.get(), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return PageSetupEnd::Cancelled;
    *chosen = printer->pageLayout();
    return PageSetupEnd::Chosen;
}

const PrintModule g_module{&printDocumentOnCups, &printPageOnCups, &pageSetupOnCups};

} // namespace

} // namespace talvek::forms

extern "C" Q_DECL_EXPORT const talvek::forms::PrintModule *talvek_print_module() { return &talvek::forms::g_module; }
