// Fetches off the calling thread (net::startFetch): where and how often the answer comes,
// and when it never comes, against the local message server and raw servers that fail.

#include "LocalServer.h"
#include "RawServer.h"
#include "net/AsyncFetch.h"
#include "net/Offline.h"

#include <QPointer>
#include <QTest>
#include <QThread>

#include <memory>

using namespace talvek;
using talvek::test::RawServer;
using talvek::test::httpAnswer;
using talvek::testing::LocalServer;

namespace {

// Every answer one fetch got, with the thread it came on.
struct Answers {
    QList<net::FetchResult> results;
    QList<QThread *> threads;
    net::FetchDone done()
    {
        return [this](const net::FetchResult &r) {
            results << r;
            threads << QThread::currentThread();
        };
    }
};

// Long enough that a test that sees the fetch end saw something else end it.
net::FetchOptions patient()
{
    net::FetchOptions o;
    o.connectTimeoutMs = 60000;
    o.totalTimeoutMs = 120000;
    return o;
}

// No answer can come any more; what was posted is handled by now.
bool settled()
{
    const bool idle = QTest::qWaitFor([] { return net::runningFetches() == 0; }, 10000);
    QCoreApplication::processEvents();
    return idle;
}

} // namespace

class TestAsyncFetch : public QObject {
    Q_OBJECT
    LocalServer server;
    QString url;

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.put("z/test-async/Gast.txt", "Hallo aus dem Netz\r\n"));
        QVERIFY(server.put("z/test-async/leer/Gast.txt", QByteArray()));
        url = server.url("/z/test-async/Gast.txt");
    }

    void cleanup() { QVERIFY(settled()); }

    // The answer comes once, later, through the event loop of the thread that started the
    // fetch: the window's thread, or another thread with its own loop.
    void answerComesOnceOnTheStartingThread()
    {
        QObject context;
        Answers a;
        net::PendingFetch f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, a.done());
        QVERIFY(f.isPending());
        QVERIFY(a.results.isEmpty()); // never from within startFetch
        QTRY_COMPARE(a.results.size(), 1);
        QVERIFY(!f.isPending());
        QVERIFY(a.results[0].ok);
        QCOMPARE(a.results[0].body, QByteArray("Hallo aus dem Netz\r\n"));
        QCOMPARE(a.threads[0], QThread::currentThread());
        QVERIFY(settled());
        QCOMPARE(a.results.size(), 1);
        f.cancel(); // harmless once answered
        QCOMPARE(a.results.size(), 1);

        QThread other;
        other.start();
        auto *there = new QObject;
        there->moveToThread(&other);
        Answers b;
        net::PendingFetch g;
        QMetaObject::invokeMethod(
            there, [&] { g = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), there, b.done()); },
            Qt::BlockingQueuedConnection);
        QTRY_COMPARE(net::runningFetches(), 0);
        QMetaObject::invokeMethod(there, [] {}, Qt::BlockingQueuedConnection); // its loop has run
        QCOMPARE(b.results.size(), 1);
        QCOMPARE(b.threads[0], &other);
        QMetaObject::invokeMethod(there, [there] { delete there; }, Qt::BlockingQueuedConnection);
        other.quit();
        other.wait();
    }

    // What counts as an answer: a body of a 2xx answer (an empty file too) is ok; no
    // connection, a time-out, a body cut short and an error answer are not, and give no bytes.
    void outcomes_data()
    {
        QTest::addColumn<int>("kind"); // 0 dead port, 1 raw reply (silent when empty), 2 local server path
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nobody listens") << 0 << QByteArray() << false << QByteArray();
        QTest::newRow("silent server, time-out") << 1 << QByteArray() << false << QByteArray();
        QTest::newRow("body cut short")
            << 1 << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nnur ein Teil")
            << false << QByteArray();
        QTest::newRow("error answer with a page") << 1 << httpAnswer("500 Internal Server Error", "Fehler\n") << false
                                                  << QByteArray();
        QTest::newRow("empty file") << 2 << QByteArray("/z/test-async/leer/Gast.txt") << true << QByteArray();
    }
    void outcomes()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        RawServer raw(kind == 1 ? reply : QByteArray("unused"));
        const QString target = kind == 0   ? QStringLiteral("http://127.0.0.1:%1/x").arg(testing::deadPort())
                               : kind == 1 ? QStringLiteral("http://127.0.0.1:%1/x").arg(raw.port())
                                           : server.url(QString::fromLatin1(reply));
        QObject context;
        Answers a;
        net::startFetch(target, "TalvekF-Z", test::quickFetch(), &context, a.done());
        QTRY_COMPARE(a.results.size(), 1);
        QCOMPARE(a.results[0].ok, ok);
        QCOMPARE(a.results[0].body, body);
        if (!ok)
            QVERIFY(!a.results[0].error.isEmpty());
        QVERIFY(settled());
        QCOMPARE(a.results.size(), 1);
    }

    // Work given with the fetch runs once on the worker, with the result, before the answer
    // comes; a fetch cancelled before its result is in runs no work.
    void workRunsOnTheWorkerBeforeTheAnswer()
    {
        QObject context;
        Answers a;
        QThread *workThread = nullptr;
        QByteArray workBody;
        int works = 0;
        bool answeredBeforeWork = false;
        net::PendingFetch f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, a.done(),
                                              [&](const net::FetchResult &r) {
                                                  ++works;
                                                  workThread = QThread::currentThread();
                                                  workBody = r.body;
                                                  answeredBeforeWork = !a.results.isEmpty();
                                              });
        QTRY_COMPARE(a.results.size(), 1);
        QCOMPARE(works, 1);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QCOMPARE(workBody, QByteArray("Hallo aus dem Netz\r\n"));
        QVERIFY(!answeredBeforeWork);

        RawServer silent;
        net::PendingFetch g =
            net::startFetch(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.port()), "TalvekF-Z", patient(),
                            &context, a.done(), [&](const net::FetchResult &) { ++works; });
        QTRY_COMPARE(silent.accepted(), 1);
        g.cancel();
        QVERIFY(settled());
        QCOMPARE(works, 1);
        QCOMPARE(a.results.size(), 1);
    }

    // cancel() drops the answer; on a silent server it also breaks the transfer off long
    // before its time-out (the server sees the connection closed).
    void cancelDropsTheAnswer()
    {
        QObject context;
        Answers a;
        net::PendingFetch f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, a.done());
        f.cancel();
        QVERIFY(!f.isPending());
        QVERIFY(settled());
        QVERIFY(a.results.isEmpty());

        RawServer silent;
        net::PendingFetch g = net::startFetch(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.port()), "TalvekF-Z",
                                              patient(), &context, a.done());
        QTRY_COMPARE(silent.accepted(), 1);
        QVERIFY(g.isPending());
        g.cancel();
        QTRY_COMPARE(silent.closedByClients(), 1);
        QVERIFY(settled());
        QVERIFY(a.results.isEmpty());
    }

    // The context going drops the answer: before the worker is done, and with the answer
    // already posted.
    void contextGoneDropsTheAnswer()
    {
        Answers a;
        auto context = std::make_unique<QObject>();
        net::PendingFetch f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), context.get(), a.done());
        context.reset();
        QVERIFY(!f.isPending());
        QVERIFY(settled());

        context = std::make_unique<QObject>();
        net::FetchResult known;
        known.ok = true;
        known.body = "schon da";
        net::PendingFetch g = net::answerFetch(known, context.get(), a.done());
        QVERIFY(g.isPending());
        context.reset(); // the answer is posted, not yet handled
        QVERIFY(!g.isPending());
        QVERIFY(settled());
        QVERIFY(a.results.isEmpty());
        f.cancel(); // harmless after the context went
        g.cancel();
    }

    // While the process is offline every fetch fails at once, through the event loop like
    // any answer, and nothing goes out: a server that answers is never connected to. Off
    // again, the same fetch reads.
    void offlineFailsAtOnce()
    {
        RawServer raw(httpAnswer("200 OK", "da"));
        const QString rawUrl = QStringLiteral("http://127.0.0.1:%1/Gast.txt").arg(raw.port());
        struct Online { ~Online() { net::setOffline(false); } } online;
        net::setOffline(true);
        QObject context;
        Answers a;
        for (const QString &u : {url, rawUrl, QStringLiteral("file:///etc/hostname")})
            net::startFetch(u, "TalvekF-Z", patient(), &context, a.done());
        QVERIFY(a.results.isEmpty()); // never from within startFetch
        QTRY_COMPARE(a.results.size(), 3);
        for (const net::FetchResult &r : a.results) {
            QVERIFY(!r.ok);
            QVERIFY(r.body.isEmpty());
            QCOMPARE(r.error, QStringLiteral("offline"));
        }
        const net::FetchResult direct = net::fetch(rawUrl, "TalvekF-Z", patient());
        QVERIFY(!direct.ok);
        QCOMPARE(direct.error, QStringLiteral("offline"));
        QVERIFY(settled());
        QCOMPARE(raw.accepted(), 0);

        net::setOffline(false);
        Answers b;
        net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, b.done());
        QTRY_COMPARE(b.results.size(), 1);
        QVERIFY(b.results[0].ok);
        QCOMPARE(b.results[0].body, QByteArray("Hallo aus dem Netz\r\n"));
    }

    // A known answer comes like a fetched one: later, once; cancel drops it.
    // A fetch under way when the switch goes offline ends then, with the failure its
    // caller reports, not at its time limit; the server sees the connection end.
    void fetchUnderWayEndsAtTheSwitch()
    {
        RawServer silent;
        struct Online { ~Online() { net::setOffline(false); } } online;
        QObject context;
        Answers a;
        net::startFetch(QStringLiteral("http://127.0.0.1:%1/Gast.txt").arg(silent.port()), "TalvekF-Z", patient(),
                        &context, a.done());
        QTRY_COMPARE(silent.accepted(), 1);
        QTest::qWait(100);
        QVERIFY(a.results.isEmpty());
        net::setOffline(true);
        QTRY_COMPARE(a.results.size(), 1);
        QVERIFY(!a.results[0].ok);
        QVERIFY(!a.results[0].error.isEmpty());
        QTRY_COMPARE(silent.closedByClients(), 1);
        QVERIFY(settled());
    }

    void knownAnswer()
    {
        QObject context;
        Answers a;
        net::FetchResult known;
        known.body = "x";
        net::PendingFetch f = net::answerFetch(known, &context, a.done());
        QVERIFY(a.results.isEmpty());
        QTRY_COMPARE(a.results.size(), 1);
        QCOMPARE(a.results[0].body, QByteArray("x"));
        net::PendingFetch g = net::answerFetch(known, &context, a.done());
        g.cancel();
        QVERIFY(settled());
        QCOMPARE(a.results.size(), 1);
    }

    // Within the answer, the handle may be cancelled and a new fetch started.
    void cancelAndRestartFromTheAnswer()
    {
        QObject context;
        net::PendingFetch f;
        Answers second;
        int first = 0;
        f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, [&](const net::FetchResult &) {
            ++first;
            f.cancel();
            f = net::startFetch(url, "TalvekF-Z", net::defaultFetchOptions(), &context, second.done());
        });
        QTRY_COMPARE(second.results.size(), 1);
        QVERIFY(settled());
        QCOMPARE(first, 1);
        QCOMPARE(second.results.size(), 1);
        QVERIFY(second.results[0].ok);
    }

    // The caller's own abort function is asked too and ends the fetch as failed.
    void callersAbortBreaksOff()
    {
        RawServer silent;
        std::atomic<bool> enough{false};
        net::FetchOptions o = patient();
        o.abort = [&enough] { return enough.load(); };
        QObject context;
        Answers a;
        net::startFetch(QStringLiteral("http://127.0.0.1:%1/x").arg(silent.port()), "TalvekF-Z", o, &context,
                        a.done());
        QTRY_COMPARE(silent.accepted(), 1);
        enough = true;
        QTRY_COMPARE(a.results.size(), 1);
        QVERIFY(!a.results[0].ok);
        QVERIFY(a.results[0].body.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAsyncFetch)
#include "test_async_fetch.moc"
