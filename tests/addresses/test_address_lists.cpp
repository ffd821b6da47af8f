// The address book's right-hand lists: the internet address books fetched from the local
// message server, the copy ListZ.txt of the book fetched last, and the channel texts
// K1.txt/K2.txt; first without a window (ListFetch), then through the address book's
// buttons.

#include "LocalServer.h"
#include "RawServer.h"
#include "addresses/AddressLists.h"
#include "addresses/BuchAA.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "net/Fetch.h"
#include "net/Offline.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace talvek;
using talvek::addresses::ListFetch;
using namespace talvek::test;
using talvek::testing::LocalServer;

namespace {

// The category directory, as the server's first book holds it.
QStringList categories()
{
    QStringList lines;
    QFile f(qEnvironmentVariable("TALVEK_SOURCE_DIR") + QStringLiteral("/addresses/categories.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    return lines;
}

// One fetch of a ListFetch, to its end: the entries it gave and what it said on the way.
struct FetchRun {
    QStringList entries;
    int answers = 0;
    QList<bool> busy;
    QStringList storeFailures;
    bool answeredAtOnce = false;
};

FetchRun runFetch(const QString &url, const net::FetchOptions &options = net::defaultFetchOptions())
{
    FetchRun run;
    ListFetch fetch;
    fetch.setOptions(options);
    QObject::connect(&fetch, &ListFetch::done, [&](const QStringList &e) {
        run.entries = e;
        ++run.answers;
    });
    QObject::connect(&fetch, &ListFetch::busyChanged, [&](bool b) { run.busy << b; });
    QObject::connect(&fetch, &ListFetch::storeFailed, [&](const QString &s) { run.storeFailures << s; });
    fetch.start(url);
    run.answeredAtOnce = run.answers > 0;
    (void)QTest::qWaitFor([&] { return run.answers > 0; }, 30000);
    test::settleFetches();
    return run;
}

} // namespace

class TestAddressLists : public talvek::test::WindowTest {
    Q_OBJECT
    LocalServer server;

    QString copyPath() const { return QDir(m_env->folder()).filePath(QStringLiteral("ListZ.txt")); }
    QStringList listEntries(forms::ListBox *list) const
    {
        QStringList e;
        for (int i = 0; i < list->listCount(); ++i)
            e << list->itemText(i);
        return e;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
    }

    void init() { startWindowTest(); }

    void cleanup()
    {
        net::setOffline(false);
        test::settleFetches();
        endWindowTest();
    }

    // How a received list becomes entries: through its copy, split at every line end and
    // comma; the copy holds the bytes as received and CR LF.
    void listCases_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("entries");
        const QString a = QStringLiteral("soz/suche/arbeit"), b = QStringLiteral("soz/tausch/haus");
        QTest::newRow("CR LF") << QByteArray("soz/suche/arbeit\r\nsoz/tausch/haus\r\n") << QStringList{a, b, ""};
        QTest::newRow("no last line end") << QByteArray("soz/suche/arbeit\r\nsoz/tausch/haus") << QStringList{a, b};
        QTest::newRow("CR") << QByteArray("soz/suche/arbeit\rsoz/tausch/haus\r") << QStringList{a, b, ""};
        QTest::newRow("LF") << QByteArray("soz/suche/arbeit\nsoz/tausch/haus\n") << QStringList{a, b, ""};
        QTest::newRow("comma") << QByteArray("soz/suche/arbeit,soz/tausch/haus\r\n") << QStringList{a, b, ""};
        QTest::newRow("quoted comma") << QByteArray("\"soz/suche/arbeit,soz/tausch/haus\"\r\n")
                                      << QStringList{a + "," + b, ""};
        QTest::newRow("Windows-1252") << QByteArray("soz/tausch/b\xfc" "cher\r\n")
                                      << QStringList{QStringLiteral("soz/tausch/bücher"), ""};
        QTest::newRow("empty book") << QByteArray() << QStringList{""};
    }
    void listCases()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, entries);
        const QString name = QStringLiteral("z/test-address-lists/%1.txt").arg(QTest::currentDataTag()).replace(' ', '-');
        QVERIFY(server.put(name, body));
        const FetchRun run = runFetch(server.url("/" + name));
        QVERIFY(!run.answeredAtOnce);
        QCOMPARE(run.answers, 1);
        QCOMPARE(run.entries, entries);
        QCOMPARE(run.busy, (QList<bool>{true, false}));
        QVERIFY(run.storeFailures.isEmpty());
        QCOMPARE(test::readBytes(copyPath()), body + "\r\n");
        // what the next run of the program reads back without network
        QCOMPARE(addresses::readLastList(), entries);
    }

    // At most 50000 bytes are read; the last entry is cut where the read ended.
    void cutAt50000()
    {
        QByteArray body; // lines of 27 bytes: the 50000th byte lies inside line 1852
        for (int i = 0; body.size() < 60000; ++i)
            body += "soz/suche/eintrag-nr" + QByteArray::number(i).rightJustified(5, '0') + "\r\n";
        QVERIFY(server.put("z/test-address-lists/gross.txt", body));
        const FetchRun run = runFetch(server.url("/z/test-address-lists/gross.txt"));
        QCOMPARE(run.answers, 1);
        QCOMPARE(test::readBytes(copyPath()), body.left(50000) + "\r\n");
        QCOMPARE(run.entries.size(), 1852);
        QCOMPARE(run.entries.at(1850), QStringLiteral("soz/suche/eintrag-nr01850"));
        QCOMPARE(run.entries.last(), QStringLiteral("soz/suche/eintrag-nr018")); // cut inside an address
    }

    // The server's books: the first holds the category directory, the others are there.
    void laidOutBooks()
    {
        const FetchRun run = runFetch(addresses::internetListUrl(server.settings, 1));
        QCOMPARE(run.entries, categories() << QString());
        for (int book : {2, 3}) {
            const net::FetchResult r = net::fetch(addresses::internetListUrl(server.settings, book),
                                                  addresses::kListAgent, net::defaultFetchOptions());
            QCOMPARE(r.status, 200L);
        }
    }

    // The request as a server receives it: the book's path and the agent "TalvekF-Buch".
    void agentAsReceived()
    {
        RawServer raw(httpAnswer("200 OK", "soz/suche/arbeit\r\n"));
        net::ServerSettings settings = server.settings;
        settings.httpPort = raw.port();
        const QString url = addresses::internetListUrl(settings, 2);
        QCOMPARE(url, QStringLiteral("http://127.0.0.1:%1/z/ListZ2.txt").arg(raw.port()));
        const FetchRun run = runFetch(url);
        QCOMPARE(run.entries, (QStringList{"soz/suche/arbeit", ""}));
        const QByteArray request = raw.request();
        QVERIFY2(request.startsWith("GET /z/ListZ2.txt HTTP/1."), request.constData());
        QVERIFY2(request.contains("\r\nUser-Agent: TalvekF-Buch\r\n"), request.constData());
    }

    // No list, no copy: a failed fetch or an error answer leaves ListZ.txt as it was and
    // gives no entries (neither the error page's lines nor an empty one).
    void failuresKeepTheCopy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("404 of the message server") << "404";
        QTest::newRow("server down") << "dead";
        QTest::newRow("500 with a page") << "500";
        QTest::newRow("silent server") << "silent";
        QTest::newRow("body cut short") << "short";
        QTest::newRow("offline") << "offline";
    }
    void failuresKeepTheCopy()
    {
        QFETCH(QString, kind);
        const QByteArray before = "soz/suche/arbeit\r\nsoz/tausch/haus\r\n\r\n";
        QVERIFY(test::writeRaw(copyPath(), before));
        std::unique_ptr<RawServer> raw;
        QString url;
        if (kind == "404") {
            url = server.url("/z/test-address-lists/fehlt.txt");
            // what the fetch sees: a 404, whose page is no text
            const net::FetchResult r = net::fetch(url, addresses::kListAgent, net::defaultFetchOptions());
            QCOMPARE(r.status, 404L);
            QVERIFY(!r.ok);
        } else if (kind == "dead") {
            url = QStringLiteral("http://127.0.0.1:%1/z/ListZ1.txt").arg(testing::deadPort());
        } else if (kind == "offline") {
            net::setOffline(true);
            url = server.url("/z/ListZ1.txt");
        } else {
            raw = std::make_unique<RawServer>(
                kind == "500"     ? httpAnswer("500 Internal Server Error", "<html>\r\nFehler,Seite\r\n</html>\r\n")
                : kind == "short" ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\nsoz/suche/arbeit\r\n")
                                  : QByteArray());
            url = QStringLiteral("http://127.0.0.1:%1/z/ListZ1.txt").arg(raw->port());
        }
        const FetchRun run = runFetch(url, test::quickFetch());
        QCOMPARE(run.answers, 1);
        QCOMPARE(run.entries, QStringList());
        QCOMPARE(run.busy, (QList<bool>{true, false}));
        QCOMPARE(test::readBytes(copyPath()), before);
        QCOMPARE(addresses::readLastList(), (QStringList{"soz/suche/arbeit", "soz/tausch/haus", ""}));
    }

    // A copy that cannot be written: the list still shows, the program says why, and
    // nothing is written outside the program folder (a link in the copy's place is
    // replaced, its target left alone).
    void unwritableCopy()
    {
        QVERIFY(server.put("z/test-address-lists/klein.txt", "soz/suche/arbeit,soz/tausch/haus\r\n"));
        const QString url = server.url("/z/test-address-lists/klein.txt");

        QVERIFY(QDir(m_env->folder()).mkdir(QStringLiteral("ListZ.txt")));
        FetchRun run = runFetch(url);
        QCOMPARE(run.entries, (QStringList{"soz/suche/arbeit", "soz/tausch/haus", ""}));
        QCOMPARE(run.storeFailures,
                 QStringList{"Die Liste kann nicht in ListZ.txt gespeichert werden. "
                             "Ist der Datenträger voll oder schreibgeschützt?"});
        QVERIFY(QFileInfo(copyPath()).isDir());
        QVERIFY(QDir(m_env->folder()).rmdir(QStringLiteral("ListZ.txt")));

        const QString outside = QDir(m_env->outside()).filePath(QStringLiteral("fremd.txt"));
        QVERIFY(test::writeRaw(outside, "fremd\r\n"));
        QVERIFY(QFile::link(outside, copyPath()));
        run = runFetch(url);
        QVERIFY(run.storeFailures.isEmpty());
        QCOMPARE(test::readBytes(outside), QByteArray("fremd\r\n"));
        QVERIFY(!QFileInfo(copyPath()).isSymLink());
        QCOMPARE(test::readBytes(copyPath()), QByteArray("soz/suche/arbeit,soz/tausch/haus\r\n\r\n"));
        QCOMPARE(QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"fremd.txt", "prog"}));
    }

    // A second fetch breaks the first off: only the list asked for last arrives.
    void newerFetchWins()
    {
        RawServer silent;
        QVERIFY(server.put("z/test-address-lists/zwei.txt", "soz/tausch/haus\r\n"));
        ListFetch fetch;
        QList<QStringList> answers;
        QList<bool> busy;
        connect(&fetch, &ListFetch::done, [&](const QStringList &e) { answers << e; });
        connect(&fetch, &ListFetch::busyChanged, [&](bool b) { busy << b; });
        fetch.start(QStringLiteral("http://127.0.0.1:%1/z/ListZ1.txt").arg(silent.port()));
        QTRY_COMPARE(silent.accepted(), 1);
        fetch.start(server.url("/z/test-address-lists/zwei.txt"));
        QTRY_COMPARE(answers.size(), 1);
        QVERIFY(test::settleFetches());
        QCOMPARE(answers, (QList<QStringList>{{"soz/tausch/haus", ""}}));
        QCOMPARE(busy, (QList<bool>{true, false}));

        // a cancel drops the answer
        fetch.start(QStringLiteral("http://127.0.0.1:%1/z/ListZ1.txt").arg(silent.port()));
        fetch.cancel();
        QVERIFY(test::settleFetches());
        QCOMPARE(answers.size(), 1);
        QCOMPARE(busy, (QList<bool>{true, false, true, false}));
    }

    // The last texts received: fields of K1.txt/K2.txt; a missing file gives none.
    void channelTexts()
    {
        QVERIFY(test::writeRaw(QDir(m_env->folder()).filePath("K1.txt"),
                               "# Standart Sprecher  1#\r\nsoz/suche/b\xfc" "cher\r\nbis bald, Anna\r\n"));
        QCOMPARE(addresses::readChannelText(1),
                 (QStringList{"# Standart Sprecher  1#", QStringLiteral("soz/suche/bücher"), "bis bald", " Anna"}));
        QCOMPARE(addresses::readChannelText(2), QStringList());
        QVERIFY(QFile::remove(copyPath()) || !QFile::exists(copyPath()));
        QCOMPARE(addresses::readLastList(), QStringList());
    }

    // --- through the address book's buttons ---

    // "Internet Adress-&Buch 1 Laden...": the URL in Text3, List2 emptied at once and the
    // hourglass while the fetch runs, then the server's first book.
    void windowFetchesBookOne()
    {
        auto &book = forms::form<addresses::BuchAA>();
        auto *button = book.control<forms::CommandButton>("LadeInter");
        auto *list = book.control<forms::ListBox>("List2");
        auto *url = book.control<forms::TextBox>("Text3");
        list->addItem("alt");
        QVERIFY(button->press());
        QCOMPARE(url->text(), server.url("/z/ListZ1.txt"));
        QCOMPARE(list->listCount(), 0);
        QCOMPARE(book.cursor().shape(), Qt::WaitCursor);
        QTRY_COMPARE(listEntries(list), categories() << QString());
        QCOMPARE(book.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(test::readBytes(copyPath()).size(), test::readBytes(server.webRoot + "/z/ListZ1.txt").size() + 2);
    }

    // Book 2 is stored; book 3 missing on the server (404) keeps that copy and leaves
    // List2 empty; a new window's "Letzer Eintrag  &öffnen" shows book 2 again.
    void windowKeepsTheLastBookAcrossARestart()
    {
        auto *book = &forms::form<addresses::BuchAA>();
        auto *two = book->control<forms::CommandButton>("Command3");
        auto *three = book->control<forms::CommandButton>("Command5");
        auto *list = book->control<forms::ListBox>("List2");
        const QByteArray bookTwo = test::readBytes(server.webRoot + "/z/ListZ2.txt");
        const QByteArray bookThree = test::readBytes(server.webRoot + "/z/ListZ3.txt");
        const auto restore = qScopeGuard([&] {
            server.put("z/ListZ2.txt", bookTwo);
            server.put("z/ListZ3.txt", bookThree);
        });
        QVERIFY(server.put("z/ListZ2.txt", "soz/suche/arbeit\r\nsoz/tausch/haus"));
        QVERIFY(server.remove("z/ListZ3.txt"));

        QVERIFY(two->press());
        QTRY_COMPARE(listEntries(list), (QStringList{"soz/suche/arbeit", "soz/tausch/haus"}));
        QVERIFY(three->press());
        QCOMPARE(list->listCount(), 0);
        QVERIFY(test::settleFetches());
        QCOMPARE(list->listCount(), 0);
        QCOMPARE(book->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(test::readBytes(copyPath()), QByteArray("soz/suche/arbeit\r\nsoz/tausch/haus\r\n"));

        forms::unload<addresses::BuchAA>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        book = &forms::form<addresses::BuchAA>();
        QVERIFY(book->control<forms::CommandButton>("Command6")->press());
        QCOMPARE(listEntries(book->control<forms::ListBox>("List2")),
                 (QStringList{"soz/suche/arbeit", "soz/tausch/haus"}));
    }

    // "Letzer Eintrag  &öffnen" while a fetch runs: the copy shows and the fetch's answer
    // never replaces it.
    void windowReopeningBreaksOffTheFetch()
    {
        auto &book = forms::form<addresses::BuchAA>();
        auto *one = book.control<forms::CommandButton>("LadeInter");
        auto *last = book.control<forms::CommandButton>("Command6");
        auto *list = book.control<forms::ListBox>("List2");
        QVERIFY(test::writeRaw(copyPath(), "soz/suche/arbeit\r\n"));
        QVERIFY(one->press());
        QVERIFY(last->press());
        QCOMPARE(listEntries(list), QStringList{"soz/suche/arbeit"});
        QCOMPARE(book.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(test::settleFetches());
        QCOMPARE(listEntries(list), QStringList{"soz/suche/arbeit"});
        QCOMPARE(test::readBytes(copyPath()), QByteArray("soz/suche/arbeit\r\n"));
    }

    // "&K1" and "&K2": the received text's fields; the count line still counts the own book.
    void windowChannelTexts()
    {
        QVERIFY(test::writeRaw(QDir(m_env->folder()).filePath("List1.txt"), "a\r\nb\r\nc\r\n"));
        QVERIFY(test::writeRaw(QDir(m_env->folder()).filePath("K1.txt"),
                               "# Standart Sprecher  1#\r\nsoz/suche/arbeit\r\n"));
        auto &book = forms::form<addresses::BuchAA>();
        auto *k1 = book.control<forms::CommandButton>("K1");
        auto *k2 = book.control<forms::CommandButton>("K2");
        auto *list = book.control<forms::ListBox>("List2");
        auto *count = book.control<forms::Label>("lblTextInfo");
        QVERIFY(k1->press());
        QCOMPARE(listEntries(list), (QStringList{"# Standart Sprecher  1#", "soz/suche/arbeit"}));
        QCOMPARE(count->caption(), QStringLiteral("Im Adress-Buch befinden sich: ( 3 Einträge )"));
        QVERIFY(k2->press());
        QCOMPARE(list->listCount(), 0);
    }
};

QTEST_MAIN(TestAddressLists)
#include "test_address_lists.moc"
