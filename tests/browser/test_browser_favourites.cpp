// The talking browser's favourites frame on a temporary Favorites folder with the fake web
// view (offscreen, virtual clock): the listing, opening rows by click and by Down, adding
// and replacing through the input boxes, deleting, names that cannot name a file in the
// folder, unusual folders; the volume sliders and the shared volume pair; the Morse
// window's "Favoritn" and "FX".
#include "tests/browser/BrowserTest.h"
#include "tests/support/FileTree.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "files/Settings.h"
#include "forms/Captions.h"
#include "morse/morse.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {

QByteArray shortcut(const char *url) { return QByteArray("[InternetShortcut]\r\nURL=") + url + "\r\n"; }

} // namespace

// One case of the table: the folder's files, what the user does, and what follows.
struct FavCase {
    QList<std::pair<QString, QByteArray>> files; // name (a trailing "/" makes a folder), bytes
    QStringList answers;                          // answers of the input boxes, in order
    std::function<void(Browser1B &)> act;
    QStringList rows;    // the list afterwards
    QStringList opened;  // the addresses the page was asked to open
    QList<std::pair<QString, QByteArray>> after; // files afterwards and their bytes (null: gone)
};
Q_DECLARE_METATYPE(FavCase)

class TestBrowserFavourites : public test::BrowserTest {
    Q_OBJECT
    QString m_folder;

    QStringList opened() const
    {
        QStringList out;
        for (const QUrl &u : m_web->factory.last()->loads)
            out << u.toString();
        return out;
    }
    void put(const QString &name, const QByteArray &bytes)
    {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(QDir(m_folder).filePath(name)));
            return;
        }
        QFile f(QDir(m_folder).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytesOf(const QString &name) const
    {
        QFile f(QDir(m_folder).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        if (!startBrowserTest())
            return;
        // The Favorites folder beside the program folder, inside the test's own folder.
        m_folder = QDir(m_env->outside()).filePath(QStringLiteral("Favs"));
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(files::writeProgramSetting(Browser1B::kFavouritesSetting, m_folder));
    }
    void cleanup()
    {
        closeWindows();
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        endBrowserTest();
    }

    void favourites_data()
    {
        QTest::addColumn<FavCase>("c");
        const QList<std::pair<QString, QByteArray>> bank = {
            {"Bank.url", shortcut("https://bank.example/")},
            {"news.url", shortcut("https://news.example/")},
            {"readme.txt", "Liesmich\r\n"},
        };
        const auto clickAll = [](Browser1B &b) {
            for (int i = 0; i < b.lstFavoriten->listCount(); ++i)
                b.lstFavoriten->setListIndex(i);
        };
        const auto add = [](Browser1B &b) { b.Command2F->press(); };
        const auto del = [](Browser1B &b) { b.Command3F->press(); };

        // Bank, news and readme.txt: rows in order, readme.txt opens the missing readme.txt.url.
        QTest::newRow("Bank, news, readme.txt")
            << FavCase{bank, {}, clickAll, {"Bank", "news", "readme.txt"},
                       {"https://bank.example/", "https://news.example/"}, {}};
        // Each Down in the focused list opens the row it reaches.
        QTest::newRow("Down opens each row")
            << FavCase{bank, {}, [](Browser1B &b) {
                           b.lstFavoriten->setFocus();
                           for (int i = 0; i < 3; ++i)
                               QTest::keyClick(b.lstFavoriten, Qt::Key_Down);
                           QCOMPARE(b.lstFavoriten->listIndex(), 2);
                       },
                       {"Bank", "news", "readme.txt"}, {"https://bank.example/", "https://news.example/"}, {}};
        // Only ordinary files (no folders, hidden files, links), sorted without regard to
        // case; ".url" in capitals is not cut, so Seite.URL opens the missing Seite.URL.url.
        QTest::newRow("listing rules")
            << FavCase{{{"Zoo.url", shortcut("https://zoo.example/")},
                        {"apfel.url", shortcut("https://apfel.example/")},
                        {"Seite.URL", shortcut("https://seite.example/")},
                        {"Ordner.url/", {}},
                        {"Ordner.url/Innen.url", shortcut("https://innen.example/")},
                        {".versteckt.url", shortcut("https://versteckt.example/")},
                        {"Bank.url", shortcut("https://bank.example/")}},
                       {}, clickAll, {"apfel", "Bank", "Seite.URL", "Zoo"},
                       {"https://apfel.example/", "https://bank.example/", "https://zoo.example/"}, {}};
        // a.url.b.url is listed as "a" and opens a.url.
        QTest::newRow("a.url.b.url")
            << FavCase{{{"a.url.b.url", shortcut("https://b.example/")}, {"a.url", shortcut("https://a.example/")}},
                       {}, clickAll, {"a", "a"}, {"https://a.example/", "https://a.example/"}, {}};
        QTest::newRow("a.url.b.url without a.url")
            << FavCase{{{"a.url.b.url", shortcut("https://b.example/")}}, {}, clickAll, {"a"}, {}, {}};

        // Adding: the first favourite creates its file; the same name again replaces the
        // address only, the other lines stay and the list does not grow.
        QTest::newRow("first favourite")
            << FavCase{{}, {"Bank", "https://bank.example/"}, add, {"Bank"}, {},
                       {{"Bank.url", "[InternetShortcut]\r\nURL=https://bank.example/\r\n"}}};
        const QByteArray kept = "[DEFAULT]\r\nBASEURL=https://alt.example/\r\n[InternetShortcut]\r\n"
                                "URL=https://alt.example/\r\nIconIndex=1\r\n";
        QTest::newRow("replace keeps lines")
            << FavCase{{{"Bank.url", kept}, {"news.url", shortcut("https://news.example/")}},
                       {"Bank", "https://neu.example/"}, add, {"Bank", "news"}, {},
                       {{"Bank.url", QByteArray(kept).replace("URL=https://alt.example/\r\nIcon",
                                                              "URL=https://neu.example/\r\nIcon")}}};
        QTest::newRow("section and key in other case")
            << FavCase{{{"Bank.url", "[internetshortcut]\r\nurl=https://alt.example/\r\n"}},
                       {"Bank", "https://neu.example/"}, add, {"Bank"}, {},
                       {{"Bank.url", "[internetshortcut]\r\nurl=https://neu.example/\r\n"}}};
        // An address that Windows-1252 cannot hold goes in encoded.
        QTest::newRow("address in other script")
            << FavCase{{}, {"Griechisch", "https://ελλάδα.example/σελίδα"}, add, {"Griechisch"}, {},
                       {{"Griechisch.url", shortcut("https://xn--hxakic4aa.example/%CF%83%CE%B5%CE%BB%CE%AF%CE%B4%CE%B1")}}};

        // Mends: a cancelled or empty box adds nothing.
        QTest::newRow("name box cancelled") << FavCase{bank, {}, add, {"Bank", "news", "readme.txt"}, {}, {}};
        QTest::newRow("address box cancelled")
            << FavCase{bank, {"Neu"}, add, {"Bank", "news", "readme.txt"}, {}, {{"Neu.url", {}}}};
        // Names that cannot name a file in the folder fail silently: nothing is written
        // anywhere, the list is filled again as it was.
        const char *badNames[] = {"a/b", "../../Ausbruch", "..\\Ausbruch", "a\\b", "C:Bank", "a*b", "a?b",
                                  "<b>", "a|b", "\"Bank\"", "Tab\tName", "Zeile\nName", "Esc\x1b", "\x7f",
                                  ".", "..", ".versteckt"};
        for (const char *name : badNames) {
            QString shown;
            for (const QChar c : QString::fromUtf8(name))
                shown += c.unicode() < 32 || c.unicode() == 127 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                                                : QString(c);
            QTest::newRow(qPrintable(QStringLiteral("name %1").arg(shown)))
                << FavCase{bank, {QString::fromUtf8(name), "https://x.example/"}, add, {"Bank", "news", "readme.txt"},
                           {}, {}};
        }
        QTest::newRow("name of 300 characters")
            << FavCase{bank, {QString(300, QLatin1Char('x')), "https://x.example/"}, add,
                       {"Bank", "news", "readme.txt"}, {}, {}};
        // A write-protected favourite keeps its address.
        QTest::newRow("write-protected file")
            << FavCase{bank, {"Bank", "https://neu.example/"}, [](Browser1B &b) {
                           QVERIFY(QFile::setPermissions(Browser1B::favouriteFile("Bank"), QFile::ReadOwner));
                           b.Command2F->press();
                       },
                       {"Bank", "news", "readme.txt"}, {}, {{"Bank.url", shortcut("https://bank.example/")}}};

        // Deleting the selected row's file; without a selection nothing, not even ".url".
        QTest::newRow("delete news")
            << FavCase{bank, {}, [](Browser1B &b) {
                           b.lstFavoriten->setListIndex(1);
                           b.Command3F->press();
                       },
                       {"Bank", "readme.txt"}, {"https://news.example/"}, {{"news.url", {}}}};
        QTest::newRow("delete without selection")
            << FavCase{bank + QList<std::pair<QString, QByteArray>>{{".url", shortcut("https://leer.example/")}}, {},
                       del, {"Bank", "news", "readme.txt"}, {},
                       {{".url", shortcut("https://leer.example/")}, {"Bank.url", shortcut("https://bank.example/")}}};
        // The row of a.url.b.url deletes a.url (its file), not a.url.b.url.
        QTest::newRow("delete a")
            << FavCase{{{"a.url.b.url", shortcut("https://b.example/")}}, {}, [](Browser1B &b) {
                           b.lstFavoriten->setListIndex(0);
                           b.Command3F->press();
                       },
                       {"a"}, {}, {{"a.url.b.url", shortcut("https://b.example/")}}};

        // Unusual files: no URL key, 1 MB, UTF-16, bytes that are no Windows-1252 text, a
        // value of 300 characters (read as 254).
        QByteArray big = "[InternetShortcut]\r\n";
        while (big.size() < 1024 * 1024)
            big += "; " + QByteArray(100, 'x') + "\r\n";
        big += "URL=https://gross.example/\r\n";
        const QString utf16 = QStringLiteral("[InternetShortcut]\r\nURL=https://utf16.example/ä\r\n");
        QByteArray utf16Bytes("\xFF\xFE");
        utf16Bytes += QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2);
        const QByteArray longUrl = "https://lang.example/" + QByteArray(300, 'p');
        QTest::newRow("unusual files")
            << FavCase{{{"a-ohne.url", "[InternetShortcut]\r\nIconFile=x.ico\r\n"},
                        {"b-gross.url", big},
                        {"c-utf16.url", utf16Bytes},
                        {"d-bytes.url", QByteArray("\x81\x8D\x00\xFF[Intern\x00", 11)},
                        {"e-lang.url", "[InternetShortcut]\r\nURL=" + longUrl + "\r\n"}},
                       {}, clickAll, {"a-ohne", "b-gross", "c-utf16", "d-bytes", "e-lang"},
                       {"https://gross.example/", "https://utf16.example/ä", QString::fromLatin1(longUrl.left(254))},
                       {}};
    }
    void favourites()
    {
        QFETCH(FavCase, c);
        for (const auto &[name, bytes] : c.files)
            put(name, bytes);
        const QStringList before = test::relativeFilesBelow(m_env->outside());
        Browser1B &b = test::showActive<Browser1B>();
        b.mnuFavoriten->press();
        view()->loads.clear();
        for (const QString &a : c.answers)
            m_env->dialogs.d.inputAnswers.enqueue(a);
        c.act(b);
        QCOMPARE(b.lstFavoriten->items(), c.rows);
        QCOMPARE(opened(), c.opened);
        for (const auto &[name, bytes] : c.after) {
            QCOMPARE(QFileInfo::exists(QDir(m_folder).filePath(name)), !bytes.isNull());
            QCOMPARE(bytesOf(name), bytes);
        }
        // Nothing lands outside the folder (the program folder's own files aside).
        QStringList now = test::relativeFilesBelow(m_env->outside()), was = before;
        const auto outsideFolder = [](const QString &p) { return !p.startsWith(QLatin1String("Favs/")); };
        now.removeIf([&](const QString &p) { return !outsideFolder(p) || p.startsWith(QLatin1String("prog/")); });
        was.removeIf([&](const QString &p) { return !outsideFolder(p) || p.startsWith(QLatin1String("prog/")); });
        QCOMPARE(now, was);
        QVERIFY(!QFileInfo::exists(QDir(m_env->folder()).filePath(QStringLiteral("Ausbruch.url"))));
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath(QStringLiteral("Ausbruch.url"))));
        // A failed or refused add leaves the folder as it was.
        if (c.rows == QStringList{"Bank", "news", "readme.txt"} && c.after.isEmpty())
            QCOMPARE(test::relativeFilesBelow(m_folder), (QStringList{"Bank.url", "news.url", "readme.txt"}));
    }

    // The input boxes: title "Favoriten", the page's title and address proposed; a title
    // too long for a file name is proposed as long as one can be; a cancelled name box asks
    // no address.
    void inputBoxes()
    {
        Browser1B &b = test::showActive<Browser1B>();
        view()->load(QUrl(QStringLiteral("https://seite.example/a")));
        view()->finishLoad(QStringLiteral("Die Seite"));
        auto &d = m_env->dialogs.d;
        b.Command2F->press();
        QCOMPARE(d.inputs.size(), 1);
        QCOMPARE(d.inputs[0].prompt, QStringLiteral("Übernehme Name:"));
        QCOMPARE(d.inputs[0].title, QStringLiteral("Favoriten"));
        QCOMPARE(d.inputs[0].text, QStringLiteral("Die Seite"));
        d.inputAnswers.enqueue(QStringLiteral("Seite"));
        b.Command2F->press();
        QCOMPARE(d.inputs.size(), 3);
        QCOMPARE(d.inputs[2].prompt, QStringLiteral("Übernehme Adresse:"));
        QCOMPARE(d.inputs[2].title, QStringLiteral("Favoriten"));
        QCOMPARE(d.inputs[2].text, QStringLiteral("https://seite.example/a"));

        view()->finishLoad(QString(300, QChar(0xE4))); // "ä", two bytes each in a file name
        b.Command2F->press();
        const QString proposed = d.inputs.last().text;
        // 236 bytes and ".url": room for the temporary name the file is written under first
        QCOMPARE(proposed, QString(118, QChar(0xE4)));
        QVERIFY(Browser1B::validFavouriteName(proposed));
        QVERIFY(!Browser1B::validFavouriteName(proposed + QChar(0xE4)));
        d.inputAnswers.enqueue(proposed);
        d.inputAnswers.enqueue(QStringLiteral("https://lang.example/"));
        b.Command2F->press();
        QCOMPARE(b.lstFavoriten->items(), QStringList{proposed});
    }

    // A Favorites folder of 2000 favourites.
    void manyFavourites()
    {
        for (int i = 0; i < 2000; ++i)
            put(QStringLiteral("Seite%1.url").arg(i, 4, 10, QLatin1Char('0')),
                shortcut(QByteArray("https://s.example/") + QByteArray::number(i)));
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.lstFavoriten->listCount(), 2000);
        QCOMPARE(b.lstFavoriten->itemText(1999), QStringLiteral("Seite1999"));
        b.lstFavoriten->setListIndex(1234);
        QCOMPARE(view()->loads.last(), QUrl(QStringLiteral("https://s.example/1234")));
    }

    // A folder that the setting names and that is missing lists nothing, takes nothing and
    // is not made; the default folder "Favoriten" in the program folder is made at load.
    void missingAndDefaultFolder()
    {
        const QString missing = QDir(m_env->outside()).filePath(QStringLiteral("fehlt"));
        QVERIFY(files::writeProgramSetting(Browser1B::kFavouritesSetting, missing));
        {
            Browser1B &b = form<Browser1B>();
            QCOMPARE(b.lstFavoriten->listCount(), 0);
            m_env->dialogs.d.inputAnswers << QStringLiteral("Bank") << QStringLiteral("https://bank.example/");
            b.Command2F->press();
            QCOMPARE(b.lstFavoriten->listCount(), 0);
            QVERIFY(!QFileInfo::exists(missing));
            unload<Browser1B>();
        }
        QVERIFY(files::writeProgramSetting(Browser1B::kFavouritesSetting, QString()));
        const QString standard = QDir(m_env->folder()).filePath(QStringLiteral("Favoriten"));
        QVERIFY(!QFileInfo::exists(standard));
        Browser1B &b = form<Browser1B>();
        QCOMPARE(Browser1B::favouritesFolder(), standard);
        QVERIFY(QFileInfo(standard).isDir());
        m_env->dialogs.d.inputAnswers << QStringLiteral("Bank") << QStringLiteral("https://bank.example/");
        b.Command2F->press();
        QCOMPARE(b.lstFavoriten->items(), QStringList{"Bank"});
        QVERIFY(QFileInfo::exists(QDir(standard).filePath(QStringLiteral("Bank.url"))));
    }

    // A folder the user may not write: adding and deleting fail silently. (Root may write
    // any folder, so this needs another user.)
    void readOnlyFolder()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into write-protected folders");
        put(QStringLiteral("Bank.url"), shortcut("https://bank.example/"));
        QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
        Browser1B &b = form<Browser1B>();
        m_env->dialogs.d.inputAnswers << QStringLiteral("Neu") << QStringLiteral("https://neu.example/");
        b.Command2F->press();
        b.lstFavoriten->setListIndex(0);
        b.Command3F->press();
        QCOMPARE(b.lstFavoriten->items(), QStringList{"Bank"});
    }

    // The frame: hidden at load, opened by the menu item "Favoriten" and the strip's
    // picture with the list stretched to 1300 units (994 twips) above the frame's bottom,
    // closed by "&X" and by its focus; the captions fit.
    void frame()
    {
        Browser1B &b = test::showActive<Browser1B>();
        QVERIFY(!b.frmFavoriten->visibleFlag());
        QCOMPARE(b.menuItem(QStringLiteral("Favoriten")), b.mnuFavoriten);
        b.mnuFavoriten->press();
        QVERIFY(b.frmFavoriten->isVisible());
        QCOMPARE(placeOf(b.lstFavoriten).top, 960);
        QVERIFY(qAbs(placeOf(b.lstFavoriten).height - (7395 - 994)) <= 15);
        QStringList measured;
        const QList<QWidget *> controls = b.frmFavoriten->findChildren<QWidget *>() << b.frmFavoriten;
        for (QWidget *w : controls) {
            const std::optional<CaptionPlace> place = captionPlaceOf(w);
            if (!place || place->text.isEmpty())
                continue;
            measured << w->objectName();
            QVERIFY2(captionFits(*place, layoutCaption(*place)), qPrintable(w->objectName()));
        }
        QVERIFY(measured.contains(QStringLiteral("LabelLautstaerke")) && measured.contains(QStringLiteral("Command2F")));
        b.FavoEnde->press();
        QVERIFY(!b.frmFavoriten->visibleFlag());
        emit b.Picture6->Click();
        QVERIFY(b.frmFavoriten->isVisible());
        b.FavoEnde->setFocus();
        QVERIFY(!b.frmFavoriten->visibleFlag());
    }

    // The sliders: L 100 and R 0 at start give right 32767, left 32667; the shared volume
    // pair is set on the volume timer's tick after a slider moved, and never without a move.
    void volume()
    {
        auto &speech = m_env->speech.service.gains;
        auto &cues = m_env->sound.player.gains;
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.HScroll2->value(), 100);
        QCOMPARE(b.HScroll1->value(), 0);
        QCOMPARE(b.volumeWord(), quint32((32767u << 16) + 32667u));
        clock().advance(1000);
        QVERIFY(speech.isEmpty());
        QVERIFY(cues.isEmpty());

        b.HScroll2->setValue(0);
        b.HScroll1->setValue(32767);
        QCOMPARE(b.volumeWord(), quint32(0x00007FFF));
        QVERIFY(speech.isEmpty()); // not before the tick
        clock().advance(100);
        QCOMPARE(speech.size(), 1);
        QCOMPARE(speech.last(), std::make_pair(1.0, 0.0));
        clock().advance(1000);
        QCOMPARE(speech.size(), 1);

        b.HScroll1->setValue(16384);
        clock().advance(100);
        QCOMPARE(b.volumeWord() >> 16, 16383u);
        QCOMPARE(speech.size(), 2);
        QCOMPARE(speech.last(), std::make_pair(1.0, 16383.0 / 32767));
        QCOMPARE(cues, speech);
    }

    // The Morse window's "Favoritn" opens the frame, then each press steps the list down
    // by one row and opens it; "FX" closes the frame.
    void morseButtons()
    {
        put(QStringLiteral("Bank.url"), shortcut("https://bank.example/"));
        put(QStringLiteral("news.url"), shortcut("https://news.example/"));
        Browser1B &b = test::showActive<Browser1B>();
        morse::morse &m = form<morse::morse>();
        view()->loads.clear();
        m.wbfavo->press();
        QCoreApplication::sendPostedEvents();
        QVERIFY(b.frmFavoriten->isVisible());
        QVERIFY(qAbs(placeOf(b.lstFavoriten).height - (7395 - 994)) <= 15);
        QVERIFY(view()->loads.isEmpty());
        m.wbfavo->press();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.lstFavoriten->listIndex(), 0);
        m.wbfavo->press();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.lstFavoriten->listIndex(), 1);
        QCOMPARE(opened(), (QStringList{"https://bank.example/", "https://news.example/"}));
        m.fx->press();
        QVERIFY(!b.frmFavoriten->visibleFlag());
    }
};

QTEST_MAIN(TestBrowserFavourites)
#include "test_browser_favourites.moc"
