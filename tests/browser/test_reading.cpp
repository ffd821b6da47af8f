// Reading aloud in the talking browser (offscreen, virtual clock): the marked part or the
// whole page through the clipboard into Datei1 and the window's speech page, the clipboard
// (zwisch), the paste way under its timers, and what happens when nothing comes.

#include "browser/Browser1B.h"
#include "pages/PageHost.h"
#include "shell/hilfe1.h"
#include "tests/browser/FakeReadingView.h"
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace talvek;
using namespace talvek::browser;
using namespace talvek::forms;

class TestReading : public test::WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        m_view = new test::FakeReadingView; // the window that shows it takes it
        m_view->page = QStringLiteral("Die ganze Seite.");
        m_factory = std::make_unique<test::FakeReadingViewFactory>(m_view.data());
        m_install = std::make_unique<SeamInstall<WebViewFactory>>(m_factory.get());
        QGuiApplication::clipboard()->clear();
        m_clicks.clear();
    }
    void cleanup()
    {
        destroyAllForms();
        m_install.reset();
        endWindowTest();
        m_factory.reset();
        delete m_view; // where no window took it
    }

    // Play reads the marked part, or the whole page when nothing is marked (which leaves
    // nothing marked); a copy that never reaches the clipboard falls back to the whole page.
    // The text is written as one quoted field and capped.
    void playReadsSelectionOrPage_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("copyDelay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marked, with quotes") << "Nur \"das\" hier" << 50 << "Nur \"das\" hier";
        QTest::newRow("nothing marked") << "" << 50 << "Die ganze Seite.";
        QTest::newRow("copy never arrives") << "markiert" << -1 << "Die ganze Seite.";
        QTest::newRow("200000 marked") << QString(200000, u'a') << 50 << QString(Browser1B::kMaxClipboardChars, u'a');
    }
    void playReadsSelectionOrPage()
    {
        QFETCH(QString, selection);
        QFETCH(int, copyDelay);
        QFETCH(QString, expected);
        m_view->selection = selection;
        m_view->copyDelayMs = copyDelay;
        Browser1B &b = browser();
        b.TPlay->press();
        QVERIFY(m_clicks.isEmpty()); // the copy is still on its way
        advance(3000);
        QCOMPARE(m_clicks, QStringList{"sprech"});
        QCOMPARE(datei1(), "\"" + expected + "\"\r\n");
        QCOMPARE(b.TextC->text(), expected);
        QCOMPARE(spoken().size(), 1);
        QCOMPARE(spoken().last().size(), expected.size());
        if (selection.isEmpty())
            QVERIFY(m_view->selection.isEmpty());
    }

    // When nothing new could be taken (an empty page; F7 with a picture on the clipboard),
    // the previous text is not spoken again: nothing is spoken and the help sentence says so.
    void nothingToReadSpeaksNothing_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::newRow("Play on an empty page") << false;
        QTest::newRow("zwisch with a picture") << true;
    }
    void nothingToReadSpeaksNothing()
    {
        QFETCH(bool, picture);
        Browser1B &b = browser();
        QGuiApplication::clipboard()->setText(QStringLiteral("Erster Text"));
        b.zwisch->press();
        QCOMPARE(spoken(), QStringList{"Erster Text"});
        m_clicks.clear();

        m_view->page.clear();
        if (picture) {
            QImage img(8, 8, QImage::Format_RGB32);
            img.fill(Qt::blue);
            QGuiApplication::clipboard()->setImage(img);
            b.zwisch->press();
        } else {
            b.TPlay->press();
            advance(3000);
        }
        QVERIFY(m_clicks.isEmpty());
        QCOMPARE(b.TextC->text(), QStringLiteral("Erster Text"));
        QVERIFY(!spoken().mid(1).contains(QStringLiteral("Erster Text")));
        QCOMPARE(form<shell::hilfe1>().HLabel1->text(), Browser1B::nothingToReadSentence());
    }

    // A Datei1 that cannot be written gives the message and clicks nothing, so no older text
    // is spoken in its place: the clipboard way and the paste way.
    void failedWriteClicksNothing_data()
    {
        QTest::addColumn<bool>("pasteWay");
        QTest::newRow("zwisch") << false;
        QTest::newRow("paste way") << true;
    }
    void failedWriteClicksNothing()
    {
        QFETCH(bool, pasteWay);
        QVERIFY(QDir::current().mkdir(QStringLiteral("Datei1"))); // a folder: cannot be written
        Browser1B &b = browser();
        QGuiApplication::clipboard()->setText(QStringLiteral("Zu sprechen"));
        if (pasteWay) {
            b.lese1->press();
            advance(600);
            QCOMPARE(b.Text1S->text(), QStringLiteral("Zu sprechen"));
        } else {
            b.zwisch->press();
        }
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.first().text, QStringLiteral("Achtung : Schreibschutz entfernen [Datei1]!"));
        QVERIFY(m_clicks.isEmpty());
        QVERIFY(spoken().isEmpty());
    }

    // zwisch on a browser that does not exist creates it hidden and this first request is
    // spoken; a clipboard of 40000 characters is read as its first 32767.
    void zwischOnANewWindow()
    {
        QVERIFY(!isLoaded<Browser1B>());
        QGuiApplication::clipboard()->setText(QStringLiteral("Hallo vom Zentrale"));
        form<Browser1B>().zwisch->press();
        QVERIFY(!form<Browser1B>().isVisible());
        QCOMPARE(spoken(), QStringList{"Hallo vom Zentrale"});

        QGuiApplication::clipboard()->setText(QString(40000, u'z'));
        form<Browser1B>().zwisch->press();
        QCOMPARE(form<Browser1B>().TextC->text().size(), 32767);
        QCOMPARE(spoken().last().size(), 32767);
    }

    // The left Play picture: one click reads the marked part 500 ms later and the picture
    // comes back after 1000 ms; a second click (on the picture beneath) reads the whole
    // page 500 ms after it, and the page stays marked.
    void pasteWay()
    {
        Browser1B &b = browser();
        m_view->selection = QStringLiteral("Markierter Satz");
        m_view->copyDelayMs = 20;
        b.Picture1S->Click();
        QVERIFY(b.Picture1S->isHidden());
        advance(499);
        QVERIFY(m_clicks.isEmpty());
        advance(1);
        QCOMPARE(spoken(), QStringList{"Markierter Satz"});
        QCOMPARE(b.Text1S->text(), QStringLiteral("Markierter Satz"));
        advance(500);
        QVERIFY(!b.Picture1S->isHidden());

        b.Picture1S->Click();
        advance(200);
        b.Picture2S->Click();
        QVERIFY(!b.Picture1S->isHidden());
        advance(500);
        QCOMPARE(spoken().last(), QStringLiteral("Die ganze Seite."));
        QCOMPARE(m_view->selection, QStringLiteral("Die ganze Seite."));
    }

    // The hidden buttons answer their access keys with their page element.
    void accessKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("element");
        QTest::newRow("Alt+Q") << int(Qt::Key_Q) << "stop";
        QTest::newRow("Alt+A") << int(Qt::Key_A) << "Pause";
        QTest::newRow("Alt+W") << int(Qt::Key_W) << "Weiter";
        QTest::newRow("Alt+N") << int(Qt::Key_N) << "Nochmal";
    }
    void accessKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, element);
        Browser1B &b = browser();
        b.show();
        QApplication::setActiveWindow(&b);
        QVERIFY(QTest::qWaitForWindowActive(&b));
        QTest::keyClick(&b, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(m_clicks, QStringList{element});
    }

    // The reading pictures and the menu "&Sprechen" do as the hidden buttons.
    void picturesAndMenu_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("element");
        QTest::newRow("Stop") << "Image1" << "mnuStop" << "stop";
        QTest::newRow("Pause") << "Image3" << "mnuPause" << "Pause";
        QTest::newRow("Weiter") << "Image4" << "mnuWeiter" << "Weiter";
        QTest::newRow("Nochmal") << "Image5" << "mnuNochmal" << "Nochmal";
    }
    void picturesAndMenu()
    {
        QFETCH(QString, picture);
        QFETCH(QString, menuItem);
        QFETCH(QString, element);
        Browser1B &b = browser();
        emit b.control<Image>(picture)->Click();
        QVERIFY(b.menuItem(menuItem)->press());
        QCOMPARE(m_clicks, (QStringList{element, element}));
    }
    void playPictureAndMenuReadThePage()
    {
        Browser1B &b = browser();
        m_view->selection = QStringLiteral("Markiert.");
        emit b.Image2->Click();
        advance(100);
        QCOMPARE(spoken().last(), QStringLiteral("Markiert."));
        QGuiApplication::clipboard()->setText(QStringLiteral("Aus der Ablage."));
        QVERIFY(b.menuItem(QStringLiteral("mnuZwischenablage"))->press());
        QCOMPARE(spoken().last(), QStringLiteral("Aus der Ablage."));
    }

private:
    Browser1B &browser()
    {
        Browser1B &b = form<Browser1B>();
        if (!m_watching) {
            test::logClicks(b.Sprecher, this, m_clicks);
            connect(&b, &QObject::destroyed, this, [this] { m_watching = false; });
            m_watching = true;
        }
        return b;
    }
    void advance(int ms) { clock().advance(ms); }
    static QString datei1()
    {
        QFile f(QDir::current().filePath(QStringLiteral("Datei1")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }

    QPointer<test::FakeReadingView> m_view;
    std::unique_ptr<test::FakeReadingViewFactory> m_factory;
    std::unique_ptr<SeamInstall<WebViewFactory>> m_install;
    QStringList m_clicks;
    bool m_watching = false;
};

QTEST_MAIN(TestReading)
#include "test_reading.moc"
