// The talking browser's size presets, full screen, pointer regions, focus keys, the
// closing strip, the sound strip, the web links and the print keys, with the fake web view
// on the offscreen platform and the virtual clock.
#include "tests/support/MouseMoves.h"
#include "tests/support/KeyLog.h"
#include "tests/support/PdfText.h"
#include "tests/support/ScreenRect.h"
#include "tests/browser/BrowserTest.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "browser/Lupe.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "morse/morse.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {

// A place as the window can take it: in whole pixels.
Place inPixels(const Place &p) { return Place::fromPixels(p.toPixels()); }

void mouseLeave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestBrowserLayouts : public test::BrowserTest {
    Q_OBJECT

    desktop::TestPointer &pointer() { return m_env->pointer.pointer; }
    QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

    Browser1B &shownBrowser()
    {
        Browser1B &b = test::showActive<Browser1B>();
        b.setPlace({0, 0, 11910, 8265});
        return b;
    }

private slots:
    void init() { startBrowserTest(); }
    void cleanup() { endBrowserTest(); }

    void presets_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("cue");
        QTest::addColumn<bool>("showsWindow");
        QTest::addColumn<Place>("place");
        QTest::newRow("Label1 T") << "Label1" << "mini2" << true << Browser1B::kPresetText;
        QTest::newRow("Picture2") << "Picture2" << "mini" << true << Browser1B::kPresetSmall;
        QTest::newRow("Picture1") << "Picture1" << "maxi" << false << Browser1B::kPresetLarge;
        QTest::newRow("P800600") << "P800600" << "maxi" << false << Browser1B::kPresetLarge;
    }
    // Each preset plays its cue and sets the window's place; the two small ones show a
    // hidden window first, the large ones leave it hidden (also one not yet created).
    void presets()
    {
        QFETCH(QString, control);
        QFETCH(QString, cue);
        QFETCH(bool, showsWindow);
        QFETCH(Place, place);
        QVERIFY(!isLoaded<Browser1B>());
        Browser1B &b = form<Browser1B>();
        b.move(300, 200);
        if (MenuItem *item = b.menuItem(control)) {
            QCOMPARE(item, b.mnuPixel);
            QCOMPARE(item->caption(), QStringLiteral("800x600 &Pixel"));
            item->press();
        } else if (auto *label = b.control<Label>(control)) {
            QCOMPARE(label->toolTip(), QStringLiteral("Fenster Minimieren mit Text !"));
            emit label->Click();
        } else {
            auto *picture = b.control<Image>(control);
            QVERIFY(picture);
            emit picture->Click();
        }
        QCOMPARE(cues(), QStringList{cue});
        QCOMPARE(b.isVisible(), showsWindow);
        QCOMPARE(b.place(), inPixels(place));
    }

    // Tooltips and help sentences of the strip's presets (the label "T" writes none).
    void presetHelp()
    {
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.Picture2->toolTip(), QStringLiteral("Fenster Minimieren"));
        QCOMPARE(b.Picture1->toolTip(), QStringLiteral("Fenster größer"));
        test::moveOver(b.Picture1, QPoint(2, 2));
        QCOMPARE(helpSentence(), QStringLiteral("Fenster auf Größe Ca. 800 mal 600 Pixel setzen:"));
        test::moveOver(b.Picture2, QPoint(2, 2));
        QCOMPARE(helpSentence(), QStringLiteral("Fenster verkleinern:"));
        test::moveOver(b.Label1, QPoint(2, 2));
        QCOMPARE(helpSentence(), QStringLiteral("Fenster verkleinern:"));
    }

    // F11 maximises the window with the page over the strip and the address bar, reaching
    // 917 twips below the client area; F11 again gives the normal window with the page
    // below the address bar. The menu item and VOLBIL are the same switch; a preset ends it.
    void fullScreenTwice()
    {
        Browser1B &b = shownBrowser();
        MenuItem *vollbild = b.menuItem(QStringLiteral("vollbild"));
        QCOMPARE(vollbild, b.mnuVollbild);
        QVERIFY(vollbild->isCheckable());
        QVERIFY(!vollbild->isChecked());
        QWidget *page = b.BrowserW->widget();
        const Place normal = b.place();
        QCOMPARE(page->geometry(), (Place{0, 900, normal.width, normal.height - 902}).toPixels());

        const auto fullPage = [&] {
            const Place client = b.place();
            return (Place{0, 0, client.width, client.height + 917}).toPixels();
        };
        for (const char *how : {"F11", "vollbild", "VOLBIL"}) {
            const auto press = [&] {
                if (how == QLatin1String("F11"))
                    QTest::keyClick(&b, Qt::Key_F11);
                else if (how == QLatin1String("vollbild"))
                    vollbild->press();
                else
                    b.VOLBIL->press();
            };
            press();
            QVERIFY2(vollbild->isChecked(), how);
            QTRY_VERIFY2(b.isMaximized(), how);
            QTRY_COMPARE(page->geometry(), fullPage());
            press();
            QVERIFY2(!vollbild->isChecked(), how);
            QTRY_VERIFY2(!b.isMaximized(), how);
            QTRY_COMPARE(b.place(), normal);
            QTRY_COMPARE(page->geometry(), (Place{0, 900, normal.width, normal.height - 902}).toPixels());
        }

        // A preset while maximised: the normal window at the preset's size.
        QTest::keyClick(&b, Qt::Key_F11);
        QTRY_VERIFY(b.isMaximized());
        emit b.Picture2->Click();
        QVERIFY(!vollbild->isChecked());
        QTRY_VERIFY(!b.isMaximized());
        QTRY_COMPARE(b.place(), inPixels(Browser1B::kPresetSmall));
        QTRY_COMPARE(page->geometry(), (Place{0, 900, b.place().width, b.place().height - 902}).toPixels());

        // Every load begins unticked.
        QTest::keyClick(&b, Qt::Key_F11);
        b.unload();
        QVERIFY(!form<Browser1B>().mnuVollbild->isChecked());
        QVERIFY(!form<Browser1B>().isFullScreenView());
    }

    void regions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("box");
        QTest::addColumn<Place>("place");
        QTest::newRow("Alt+4 top") << int(Qt::Key_4) << "MausKlick" << "&4Maus einschränken" << "Picture1M"
                                   << Place{0, 960, 11895, 2055};
        QTest::newRow("Alt+5 middle left") << int(Qt::Key_5) << "Mausein2" << "&5Mausein2" << "Picture2M"
                                           << Place{0, 3000, 5895, 2415};
        QTest::newRow("Alt+6 middle right") << int(Qt::Key_6) << "Mauein3" << "&6Mausein3" << "Picture3M"
                                            << Place{5880, 3000, 6015, 2415};
        QTest::newRow("Alt+7 lower left") << int(Qt::Key_7) << "Mauein7" << "Mauein&7" << "Picture4M"
                                          << Place{0, 5400, 5895, 1935};
        QTest::newRow("Alt+8 lower right") << int(Qt::Key_8) << "Mauein8" << "Mauein&8" << "Picture5M"
                                           << Place{5880, 5400, 6015, 1935};
        QTest::newRow("Alt+9 bottom") << int(Qt::Key_9) << "Mauein9" << "Mauein&9" << "Picture6M"
                                      << Place{0, 7320, 11895, 975};
    }
    // Each key keeps the pointer in its box's client rectangle on the screen, taken at the
    // key: moving the window later leaves it, and in the "T" preset, whose client area ends
    // above the boxes, the keys still use the boxes' rectangles. Alt+3 frees the pointer.
    void regions()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, box);
        QFETCH(Place, place);
        Browser1B &b = shownBrowser();
        auto *region = b.control<PictureBox>(box);
        QVERIFY(region);
        QCOMPARE(region->geometry(), place.toPixels());
        QCOMPARE(region->parentWidget(), b.clientArea());
        QCOMPARE(b.control<CommandButton>(button)->caption(), caption);
        QVERIFY(b.BrowserW->widget()->geometry().intersects(region->geometry())); // under the page

        QTest::keyClick(&b, Qt::Key(key), Qt::AltModifier);
        const QRect rect = test::screenRectOf(region);
        QCOMPARE(pointer().confines, QList<QRect>{rect});
        QCOMPARE(pointer().clip, rect);
        b.move(b.pos() + QPoint(40, 30));
        QCOMPARE(pointer().clip, rect);

        QTest::keyClick(&b, Qt::Key_3, Qt::AltModifier);
        QVERIFY(pointer().clip.isNull());
        QCOMPARE(pointer().releases, 1);

        emit b.Label1->Click();
        QTRY_COMPARE(b.place(), inPixels(Browser1B::kPresetText));
        QCOMPARE(region->geometry(), place.toPixels()); // boxes keep their places
        if (box != QLatin1String("Picture1M"))
            QVERIFY(region->geometry().top() >= b.clientArea()->height()); // outside the client area
        QTest::keyClick(&b, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(pointer().clip, test::screenRectOf(region));
        QCOMPARE(pointer().clip.size(), place.toPixels().size());
    }

    // The confinement ends when the window hides (minimised too), closes by the title bar or
    // by PopZu; a key of a hidden window confines nothing.
    void confinementEndsWithTheWindow()
    {
        Browser1B &b = shownBrowser();
        QTest::keyClick(&b, Qt::Key_5, Qt::AltModifier);
        QVERIFY(!pointer().clip.isNull());
        b.hide();
        QVERIFY(pointer().clip.isNull());
        b.Mauein3->press();
        QVERIFY(pointer().clip.isNull());
        QCOMPARE(pointer().confines.size(), 1);

        test::showActive<Browser1B>();
        QTest::keyClick(&b, Qt::Key_6, Qt::AltModifier);
        QVERIFY(!pointer().clip.isNull());
        b.close();
        clock().yieldEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Browser1B>());
        QVERIFY(pointer().clip.isNull());

        Browser1B &again = test::showActive<Browser1B>();
        QTest::keyClick(&again, Qt::Key_9, Qt::AltModifier);
        QVERIFY(!pointer().clip.isNull());
        again.PopZu->press();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pointer().clip.isNull());
    }

    // Alt+T puts the focus into the address field, Alt+F into the page.
    void focusKeys()
    {
        Browser1B &b = shownBrowser();
        QCOMPARE(b.TextF->caption(), QStringLiteral("&TextF"));
        QCOMPARE(b.browserF->caption(), QStringLiteral("browser&F"));
        QTest::keyClick(&b, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b.Text1));
        QTest::keyClick(&b, Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), b.BrowserW->widget());
        QTest::keyClick(&b, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(b.Text1));
    }

    // The bottom band's strip closes the window at the pointer's first move over it, the
    // loading page stopped, without the farewell; PopZu in the top band does the same.
    void closingControls()
    {
        Browser1B &b = shownBrowser();
        QCOMPARE(b.popZu2Maus->parentWidget(), static_cast<QWidget *>(b.Picture6M));
        QCOMPARE(b.popZu2Maus->caption(), QStringLiteral("Bei Mauskontakt Fenster schließen!"));
        QCOMPARE(backColor(b.popZu2Maus), colors::Red);
        QCOMPARE(b.PopZu->parentWidget(), static_cast<QWidget *>(b.Picture1M));
        QCOMPARE(b.PopZu->font().family(), QStringLiteral("Tahoma"));
        QVERIFY(!b.PopZu->isHidden());
        QVERIFY(view()->loading());
        QPointer<browser::FakeWebView> v = view();
        m_env->sound.player.played.clear();
        test::moveOver(b.popZu2Maus, QPoint(2, 2));
        QVERIFY(!isLoaded<Browser1B>());
        QVERIFY(!v || v->stopCount == 1);
        QVERIFY(cues().isEmpty());
    }

    // The strip over the address field plays "adress" when the pointer comes over it, once
    // until it leaves again.
    void soundStrip()
    {
        Browser1B &b = shownBrowser();
        QCOMPARE(b.wav->geometry(), (Place{5040, 570, 5415, 165}).toPixels());
        QCOMPARE(backColor(b.wav), colors::Black);
        m_env->sound.player.played.clear();
        test::moveOver(b.wav, QPoint(2, 2));
        test::moveOver(b.wav, QPoint(2, 2));
        QCOMPARE(cues(), QStringList{"adress"});
        mouseLeave(b.wav);
        test::moveOver(b.wav, QPoint(2, 2));
        QCOMPARE(cues(), (QStringList{"adress", "adress"}));
    }

    // "&Lupe" shows the magnifier, "&Zentrale" the central unit and the send unit.
    void menuBar()
    {
        Browser1B &b = form<Browser1B>();
        b.menuItem(QStringLiteral("lup"))->press();
        QVERIFY(isLoaded<browser::Lupe>() && form<browser::Lupe>().isVisible());
        QVERIFY(!b.isVisible());
        b.menuItem(QStringLiteral("zentra"))->press();
        QVERIFY(isLoaded<receive::vergleich>() && form<receive::vergleich>().isVisible());
        QVERIFY(isLoaded<send::Gast1>() && form<send::Gast1>().isVisible());
    }

    // "Lupe" and "Zentrale" by their names; "Web-Links" opens each site of the settings in
    // the page (the defaults where none is set, the web translator's own address), and an
    // address that is not a web address opens nothing.
    void menuItems()
    {
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebLink2Caption"), QStringLiteral("Meine Stimmen")));
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebLink2Address"), QStringLiteral("stimmen.example.net/de")));
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebLink3Address"), QStringLiteral("javascript:alert(1)")));
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebLink4Address"), QStringLiteral("file:///etc/passwd")));
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.menuItem(QStringLiteral("lup")), b.mnuLupe);
        QCOMPARE(b.menuItem(QStringLiteral("zentra")), b.mnuZentrale);
        QCOMPARE(b.mnuWebLinks->items(), b.webLinkItems);
        QCOMPARE(b.webLinkItems.size(), 7);

        const files::ProgramSettings shared = files::ProgramSettings::load();
        struct Row {
            QString caption;
            QUrl opens; // empty: opens nothing
        };
        const QList<Row> rows = {
            {QStringLiteral("Talvek im Web"), QUrl::fromUserInput(shared.makerSite)},
            {QStringLiteral("Meine Stimmen"), QUrl(QStringLiteral("http://stimmen.example.net/de"))},
            {QStringLiteral("eSpeak NG"), QUrl()},
            {QStringLiteral("eSpeak-NG-Projekt"), QUrl()},
            {QStringLiteral("Orca Bildschirmleser"), QUrl(QStringLiteral("https://help.gnome.org/users/orca/stable/"))},
            {QStringLiteral("Web-Übersetzer"), Browser1B::webTranslatorAddress()},
            {QStringLiteral("Suchmaschine"), QUrl::fromUserInput(shared.searchSite)},
        };
        for (int i = 0; i < rows.size(); ++i) {
            MenuItem *item = b.webLinkItems[i];
            QCOMPARE(item->caption(), rows[i].caption);
            const qsizetype before = view()->loads.size();
            b.Text1->setText(QString());
            item->press();
            if (rows[i].opens.isEmpty()) {
                QCOMPARE(view()->loads.size(), before);
                QCOMPARE(helpSentence(), Browser1B::kRefusedAddress);
            } else {
                QCOMPARE(view()->loads.size(), before + 1);
                QCOMPARE(view()->loads.last(), rows[i].opens);
            }
        }
    }

    // The print key sends the page through the printer and nothing else: no letters and
    // no Alt+D are typed into whatever has the focus afterwards.
    void printKey()
    {
        Browser1B &b = shownBrowser();
        view()->setPageHtml(QStringLiteral("<p>Seite zum Drucken</p>"));
        test::KeyLog page(b.BrowserW->widget());
        test::KeyLog field(b.Text1);
        m_env->sound.player.played.clear();
        b.ausdrucken->press();
        QTRY_COMPARE(m_env->printer.printer.jobs.size(), 1);
        QVERIFY(test::pdfText(m_env->printer.printer.jobs.first().pdf).contains(QStringLiteral("Seite zum Drucken")));
        QCOMPARE(cues(), QStringList{"ausdrucken"});
        QCOMPARE(QApplication::focusWidget(), b.BrowserW->widget());
        b.Text1->setFocus();
        clock().advance(2500);
        QCoreApplication::sendPostedEvents();
        QVERIFY(page.keys.isEmpty());
        QVERIFY(field.keys.isEmpty());
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
    }

    // Enter pressed while the browser does not exist: the window is created hidden, the
    // page cannot take the key, and the Morse window's red strip shows for 5000 ms.
    void enterWithoutBrowser()
    {
        QVERIFY(!isLoaded<Browser1B>());
        form<Browser1B>().enter1->press();
        QVERIFY(isLoaded<Browser1B>());
        QVERIFY(!form<Browser1B>().isVisible());
        morse::morse &m = form<morse::morse>();
        QVERIFY(!m.Picture1->isHidden());
        clock().advance(4999);
        QVERIFY(!m.Picture1->isHidden());
        clock().advance(1);
        QVERIFY(m.Picture1->isHidden());
    }
};

QTEST_MAIN(TestBrowserLayouts)
#include "test_browser_layouts.moc"
