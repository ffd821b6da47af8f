// The contact window of Talvek-NR and Talvek-OT: its start, layout toggles, menu shortcuts
// and key table, links, end, send failures, automatic reading (Talvek-OT: always on, the
// text never shown), word scan and banner; sending and polling against the local message
// server.
#include "tests/support/FileBytes.h"
#include "tests/support/Contrast.h"
#include "tests/support/RecordingServices.h"
#include "common/GiveBack.h"
#include "common/HelpSink.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "contact/Hilfe2.h"
#include "files/ProgramFolder.h"
#include "files/Ansi.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "forms/Menus.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "send/FtpSession.h"
#include "contact/Klingel2.h"
#include "common/UnsentTexts.h"
#include "shared/FotoF.h"
#include "tests/net/LocalServer.h"
#include "tests/send/TcpRelay.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/ContactTestEnv.h"
#include "ContactTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using contact::Gast1;

namespace {

QStringList visibleMenus(const Gast1 &w)
{
    QStringList out;
    for (QAction *a : w.menuBar()->actions())
        if (a->isVisible() && !a->isSeparator())
            out << a->text();
    return out;
}

const QStringList kAllMenus{"&Datei", "&Verbindung", "&Extras", "&Fenster", "Senden", "Links",
                            "Adressbuch", "Beschreibun&g", "Hilfe"};

// The window's client height at start in the variant under test.
int startHeight() { return test::variantUnderTest().speakOnly ? 2475 : 2685; }

// Runs one step of a layout table: a key ("Ctrl+T", "Alt+M"), "Menuee" or a menu entry's name.
bool runStep(Gast1 &w, const QString &step)
{
    if (step == QLatin1String("Menuee"))
        return w.Menuee->press();
    if (step.contains(u'+')) {
        const QKeyCombination key = QKeySequence::fromString(step)[0];
        QTest::keyClick(w.TextS, key.key(), key.keyboardModifiers());
        return true;
    }
    MenuItem *item = w.menuItem(step);
    return item && item->press();
}

QByteArray readAll(const QString &path) { return talvek::test::readBytes(path); }

} // namespace

class TestContactWindow : public test::ContactTest {
    Q_OBJECT
    testing::LocalServer server;
    Gast1 &window() { return watchedContactWindow(); }
    Gast1 &shown()
    {
        Gast1 &w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        return w;
    }
    // The programs' settings point at the message server through a relay of the test's own,
    // which can hold the uploads or end them.
    bool throughRelay(std::unique_ptr<test::TcpRelay> &relay)
    {
        QString error;
        if (!server.ensure(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        relay = std::make_unique<test::TcpRelay>(server.settings.ftpPort);
        net::ServerSettings through = server.settings;
        through.ftpPort = relay->port();
        return through.save(net::settingsFilePath());
    }
    // Number folders on the server for one row of a test: "<stem>-<pid>-<row>-<i>", those
    // that made(i) says made afresh, the others missing; all removed when it goes.
    struct RowFolders {
        QString numbers; // the server folder the addresses lie in
        QStringList addresses;
        ~RowFolders()
        {
            for (const QString &a : addresses)
                QDir(numbers + a).removeRecursively();
        }
    };
    void makeRowFolders(RowFolders &f, const QString &stem, qsizetype n, const std::function<bool(qsizetype)> &made)
    {
        f.numbers = server.webRoot + contact::contactVariant().serverFolder;
        for (qsizetype i = 0; i < n; ++i) {
            f.addresses << QStringLiteral("%1-%2-%3-%4")
                               .arg(stem)
                               .arg(QCoreApplication::applicationPid())
                               .arg(QTest::currentDataTag())
                               .arg(i);
            f.addresses.last().replace(u' ', u'-').remove(u',');
            QDir(f.numbers + f.addresses.last()).removeRecursively();
            if (made(i))
                QVERIFY(QDir().mkpath(f.numbers + f.addresses.last()));
        }
    }
    // The message file's bytes for a text.
    static QByteArray fileOf(const QString &text) { return files::toAnsi(text + QStringLiteral("\r\n")); }
    // An address chosen in the address box (Enter: the focus goes to the send field),
    // reading stopped, and text typed into the send field.
    static void typeFor(Gast1 &w, const QString &address, const QString &text)
    {
        w.Combo2->setFocus();
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        w.stoplesen->press(); // no reading in these tests
        QTest::keyClicks(w.TextS, text);
    }
    // The sentences shown that tell a text given back, in order.
    QStringList givenBackSaid() const
    {
        QStringList told;
        for (const QString &sentence : m_help->shown)
            if (sentence.startsWith(common::kGivenBack))
                told << sentence;
        return told;
    }
    // The program ended one way: "beende3" its "Beenden", "beenden" the menu's, "close" the
    // close box.
    static void endBy(Gast1 &w, const QString &way)
    {
        if (way == QLatin1String("beende3"))
            w.beende3->press();
        else if (way == QLatin1String("beenden"))
            w.beenden->press();
        else
            w.close();
    }

private slots:
    void initTestCase() { settingsOfTheTestsOwn(); }

    void init()
    {
        QVERIFY2(startContactTest(), qPrintable(m_env->error()));
    }
    void cleanup()
    {
        endContactTest();
    }

    // ---- start

    void startLeavesTheWindowReadyWithoutAConnection()
    {
        Gast1 &w = window();
        QCOMPARE(w.caption(), test::variantUnderTest().speakOnly ? QStringLiteral("     Talvek-OT:")
                                                                  : QStringLiteral("     Talvek-NR:"));
        QCOMPARE(w.place().width, 11325);
        QCOMPARE(w.place().height, startHeight());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Klicke-Kontakt-Herstellen"));
        const QString base = contact::baseFolderLabel(net::ServerSettings::load());
        QCOMPARE(w.Combo1->count(), 2);
        QCOMPARE(w.Combo1->itemText(0), base);
        QCOMPARE(w.Combo1->itemText(1), base);
        QStringList addresses;
        for (int i = 0; i < w.Combo2->count(); ++i)
            addresses << w.Combo2->itemText(i);
        QCOMPARE(addresses, contact::builtInAddresses());
        QCOMPARE(w.Combo2->text(), contact::addressPrompt());
        QVERIFY(w.Text6->text().isEmpty());
        QVERIFY(w.Option1[0]->value());
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(w.Command5->isEnabled());
        // Nothing polled, nothing connected.
        // (a timer without an interval never ticks)
        QVERIFY(!w.receiver().pollTimer()->isEnabled() || w.receiver().pollTimer()->interval() == 0);
        QVERIFY(!w.receiver().isRunning());
        QVERIFY(!w.sender().isOpen());
        if (w.Check3)
            QVERIFY(w.Check3->value() == 1);
        QVERIFY(m_clicked.isEmpty()); // ticking "sprech" at start speaks nothing
        QVERIFY(w.Picture28->isHidden());
        QVERIFY(w.Picture2->isHidden());
        QVERIFY(w.Menuee->isHidden());
        QVERIFY(w.Picture4->isHidden());
        QVERIFY(!w.Picture3->isHidden());
        QVERIFY(!w.kontakt->isHidden());
        QCOMPARE(w.Timer7 && w.Timer7->isEnabled(), !test::variantUnderTest().speakOnly); // the print header
        QVERIFY(!isLoaded<contact::Hilfe2>() || !form<contact::Hilfe2>().isVisible());
        QVERIFY(w.WebBrowser1->hasForm());
        const QFileInfo gast(QDir(files::programFolder()).filePath(QStringLiteral("Gast.txt")));
        QVERIFY(gast.exists());
        QCOMPARE(gast.size(), 0);
        QVERIFY(boxes().isEmpty());
    }

    // The message the user types stands out from the send field behind it.
    void sendFieldShowsItsText()
    {
        Gast1 &w = window();
        w.TextS->setText(QStringLiteral("Hallo, kommst du morgen?"));
        const double contrast = test::textContrast(w.TextS);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    // ---- layout

    void layoutTogglesSetTheirSizes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QStringList>("menus");
        if (test::variantUnderTest().speakOnly) {
            // Every menu title goes and comes back; the window is lower.
            QTest::newRow("Sprecher-Ausblenden") << QStringList{"SprecherAusblenden"} << 7875 << 3150 << kAllMenus;
            QTest::newRow("Fenster minimieren") << QStringList{"menuezu"} << 7875 << 2100 << QStringList();
            QTest::newRow("Ctrl+T") << QStringList{"Ctrl+T"} << 7875 << 2100 << QStringList();
            QTest::newRow("Nur-Sprecher-Anzeigen") << QStringList{"SprecherAusblenden", "SprecherAnzeigen"} << 9525
                                                   << 3150 << kAllMenus;
            QTest::newRow("Menü öffnen after minimieren") << QStringList{"menuezu", "Menuee"} << 7875 << 3120
                                                          << kAllMenus;
            QTest::newRow("Alt+M after Ctrl+T") << QStringList{"Ctrl+T", "Alt+M"} << 7875 << 3120 << kAllMenus;
            QTest::newRow("last one decides") << QStringList{"menuezu", "SprecherAnzeigen"} << 9525 << 2100
                                              << QStringList();
            return;
        }
        const QStringList compact{"Adressbuch", "Beschreibun&g", "Hilfe"};
        QTest::newRow("Sprecher-Ausblenden") << QStringList{"SprecherAusblenden"} << 7875 << 3360 << kAllMenus;
        QTest::newRow("Fenster minimieren") << QStringList{"menuezu"} << 7875 << 2400 << compact;
        QTest::newRow("Sprecher-Anzeigen") << QStringList{"SprecherAusblenden", "SprecherAnzeigen"} << 9525 << 3360
                                           << kAllMenus;
        QTest::newRow("Text-Anzeigen") << QStringList{"TextAnzeigen"} << 11415 << 3360 << kAllMenus;
        QTest::newRow("Text-Ausblenden") << QStringList{"TextAusblenden"} << 11415 << 2430 << kAllMenus;
        QTest::newRow("Menü öffnen after minimieren") << QStringList{"menuezu", "Menuee"} << 7875 << 3360 << kAllMenus;
        QTest::newRow("last one decides") << QStringList{"menuezu", "SprecherAnzeigen", "TextAusblenden"} << 9525
                                          << 2430 << compact;
    }
    void layoutTogglesSetTheirSizes()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QStringList, menus);
        Gast1 &w = shown();
        for (const QString &s : steps)
            QVERIFY2(runStep(w, s), qPrintable(s));
        QCOMPARE(w.outerSize(), QSize(width, height));
        // Minimised, the client area holds the upper panel only, in both programs: the
        // photo row and the received text go with the menus.
        if (steps.last() == QLatin1String("menuezu") || steps.last() == QLatin1String("Ctrl+T")) {
            QCOMPARE(w.place().height, 1725);
            QVERIFY(w.beende3->mapTo(&w, QPoint(0, w.beende3->height())).y() <= w.height());
            QVERIFY(w.Command11->mapTo(&w, QPoint()).y() >= w.height());
        }
        QCOMPARE(visibleMenus(w), menus);
        QCOMPARE(w.Menuee->isHidden(), menus == kAllMenus);
    }

    void speakerToggleSetsTheReceivedTextWidth()
    {
        Gast1 &w = shown();
        w.SprecherAusblenden->press();
        QCOMPARE(toTwips(w.Text7->width()), 7620);
        w.SprecherAnzeigen->press();
        QCOMPARE(toTwips(w.Text7->width()), 9255);
    }

    void textTogglesCoverTheReceivedText()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        w.TextAusblenden->press();
        QVERIFY(w.Picture2->isVisible());
        w.TextAnzeigen->press();
        QVERIFY(w.Picture2->isHidden());
    }

    void alwaysOnTopTickAndUntickLeaveThePlace()
    {
        Gast1 &w = shown();
        const Place before = w.place();
        const auto &calls = m_env->windowOps.ops.topmostCalls;
        w.Check2->setValue(1);
        QVERIFY(w.isVisible());
        QVERIFY(!calls.isEmpty());
        QCOMPARE(calls.last().state, -1);
        w.Check2->setValue(0);
        QCOMPARE(calls.last().state, 0);
        QCOMPARE(w.place().left, before.left);
        QCOMPARE(w.place().top, before.top);
        QVERIFY(w.isVisible());
    }

    // ---- keys

    void menuShortcutsRunTheirEntries_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("item");
        const int ctrl = int(Qt::ControlModifier);
        const bool nr = !test::variantUnderTest().speakOnly;
        QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << "herstellen";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "abbrechen";
        QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << "hilfetex";
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << ctrl << "URLsenden";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << ctrl << "textabschicken";
        QTest::newRow("F7") << int(Qt::Key_F7) << 0 << "Fotoapparat";
        if (nr)
            QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << "automatischlesen1";
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << ctrl << "Play";
        QTest::newRow("Ctrl+K") << int(Qt::Key_K) << ctrl << "Klingelton";
        QTest::newRow("F9") << int(Qt::Key_F9) << 0 << "KlingelSignal1";
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << "Klingelfenster";
        if (nr)
            QTest::newRow("Ctrl+F9") << int(Qt::Key_F9) << ctrl << "druckcode";
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << ctrl << "focus2";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "focus1";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << ctrl << (nr ? "TextAnzeigen" : "menuezu");
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << "SprecherAnzeigen";
        QTest::newRow("F11") << int(Qt::Key_F11) << 0 << "FotoAnzeigen";
        if (nr)
            QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << ctrl << "TextAusblenden";
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << ctrl << "SprecherAusblenden";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "sendengast";
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << ctrl << "Bildschirmfotosenden";
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << "linkmenue";
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "beenden";
    }
    void menuShortcutsRunTheirEntries()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, item);
        Gast1 &w = shown();
        MenuItem *entry = w.menuItem(item);
        QVERIFY(entry);
        QStringList ran;
        for (MenuItem *m : w.findChildren<MenuItem *>())
            connect(m, &MenuItem::Click, this, [&ran, m] { ran << m->name(); });
        // Also while the menus are hidden: the keys work the same.
        w.menuezu->press();
        ran.clear();
        QTest::keyClick(w.TextS, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(ran, QStringList{item});
    }

    void keyTableActs()
    {
        Gast1 &w = shown();
        QTest::keyClick(w.TextS, Qt::Key_F3);
        QCOMPARE(m_clicked, QStringList{"stop"});
        QTest::keyClick(w.TextS, Qt::Key_F4);
        QTest::keyClick(w.TextS, Qt::Key_F5);
        QCOMPARE(m_clicked, (QStringList{"stop", "nochmal", "weiter"}));
        QTest::keyClick(w.TextS, Qt::Key_F8);
        QVERIFY(w.hilfetex->isChecked());
        QTest::keyClick(w.TextS, Qt::Key_F1);
        QVERIFY(!w.hilfetex->isChecked());
        QVERIFY(form<contact::Hilfe2>().isVisible());
        QVERIFY(!isLoaded<send::FotoF>());
        QTest::keyClick(w.TextS, Qt::Key_F7);
        QVERIFY(isLoaded<send::FotoF>() && form<send::FotoF>().isVisible());
        // Insert sends the message file again, also while the session is closed (then the
        // upload ends without sending).
        int uploads = 0;
        connect(&w.sender(), &contact::ContactSender::uploadFinished, this, [&uploads] { ++uploads; });
        QTest::keyClick(w.TextS, Qt::Key_Insert);
        QTRY_COMPARE(uploads, 1);
    }

    void speechButtonsClickTheirElements()
    {
        Gast1 &w = shown();
        for (PictureBox *p : {w.PicturePlay, w.PictureStop, w.PicturePause, w.PictureWeiter})
            emit p->Click();
        for (MenuItem *m : {w.Play, w.Stop, w.Pause, w.Weiter, w.Nochmal})
            m->press();
        QCOMPARE(m_clicked, (QStringList{"user1", "stop", "pause", "weiter", "user1", "stop", "pause", "weiter",
                                         "nochmal"}));
    }

    void hoverAndFocusColours()
    {
        Gast1 &w = shown();
        const QRgb row = bgr(0x00FFCF00), red = bgr(0x008080FF), light = bgr(0x0080FFFF);
        QTest::mouseMove(w.beende3);
        QCOMPARE(backColor(w.beende3), colors::Red);
        QTest::mouseMove(w.Command11);
        QCOMPARE(backColor(w.Command11), light);
        // Back over the upper panel and the free area.
        QTest::mouseMove(w.Picture1M, QPoint(5, twips(1800)));
        QCOMPARE(backColor(w.beende3), red);
        QTest::mouseMove(&w, QPoint(twips(4000), twips(startHeight()) - 1) + w.clientArea()->pos()); // below the photo row
        QCOMPARE(backColor(w.Command11), row);
        w.kontakt->setFocus();
        QCOMPARE(backColor(w.kontakt), light);
        w.TextS->setFocus();
        QCOMPARE(backColor(w.kontakt), bgr(0x00C0E0FF));
        QVERIFY(m_help->shown.contains(QStringLiteral(" Kontakt herstellen!")));
        QVERIFY(m_help->shown.contains(QStringLiteral(" Programm beenden!")));
    }

    // ---- links

    void onlyWebAddressesGoToTheShell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("http") << "http://example.org/a" << "http://example.org/a";
        QTest::newRow("https, blanks around") << "  https://example.org \r\n" << "https://example.org";
        QTest::newRow("www") << "www.example.org" << "http://www.example.org";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("path") << "/usr/bin/xterm" << "";
        QTest::newRow("program") << "Talvek-NR.exe" << "";
        QTest::newRow("plain text") << "Hallo wie geht es" << "";
        QTest::newRow("two words") << "http://a.org rm" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("scheme only") << "http://" << "";
    }
    void onlyWebAddressesGoToTheShell()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        Gast1 &w = shown();
        w.Text7->setText(text);
        w.Command11->press();
        w.linkmenue->press();
        QStringList calls;
        for (const auto &c : m_env->shellOpen.shell.calls)
            calls << c.target;
        const QStringList expected = opened.isEmpty() ? QStringList() : QStringList{opened, opened};
        QCOMPARE(calls, expected);
    }

    void helpPageAndSitesOpen()
    {
        Gast1 &w = shown();
        w.Beschreibung1->press();
        w.site4->press();
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 2);
        QCOMPARE(m_env->shellOpen.shell.calls[0].target,
                 test::variantUnderTest().speakOnly ? QStringLiteral("hilfe-Ot.html") : QStringLiteral("hilfe-Nr.html"));
        QCOMPARE(m_env->shellOpen.shell.calls[0].parent.data(), &w);
        QVERIFY(m_env->shellOpen.shell.calls[1].target.startsWith(QLatin1String("http")));
        QVERIFY(!w.site1->caption().isEmpty());
    }

    // Where the desktop cannot open the description or a received link (no web browser,
    // the opener missing or failing), the window says so: one sentence that names what is
    // missing, shown and spoken once the opener has answered. An opened one says nothing,
    // and neither does a window closed before the answer came.
    void openFailuresAreShownAndSpoken_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("said");
        const int none = int(desktop::OpenFailure::None), noProgram = int(desktop::OpenFailure::NoProgram),
                  missing = int(desktop::OpenFailure::OpenerMissing), failed = int(desktop::OpenFailure::Failed);
        const QString page = QStringLiteral("Die Seite kann nicht geöffnet werden: ");
        QTest::newRow("description, no browser")
            << "Beschreibung1" << noProgram << page + "auf diesem Desktop ist kein Web-Browser eingerichtet.";
        QTest::newRow("description, no opener")
            << "Beschreibung1" << missing << page + "das Programm „xdg-open“ fehlt (Paket xdg-utils).";
        QTest::newRow("link, no browser")
            << "linkmenue" << noProgram << page + "auf diesem Desktop ist kein Web-Browser eingerichtet.";
        QTest::newRow("link, browser fails") << "linkmenue" << failed << page + "der Web-Browser meldet einen Fehler.";
        QTest::newRow("opened") << "Beschreibung1" << none << "";
        QTest::newRow("closed before the answer") << "close" << noProgram << "";
    }
    void openFailuresAreShownAndSpoken()
    {
        QFETCH(QString, way);
        QFETCH(int, failure);
        QFETCH(QString, said);
        m_env->shellOpen.shell.openResult = desktop::OpenFailure(failure);
        Gast1 &w = shown();
        w.Text7->setText(QStringLiteral("http://www.example.org/"));
        m_help->shown.clear();
        m_help->spoken = 0;
        if (way == QLatin1String("close")) {
            w.Beschreibung1->press();
            w.beenden->press();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!isLoaded<Gast1>());
        } else {
            w.menuItem(way)->press();
        }
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        QVERIFY(m_help->shown.isEmpty()); // nothing before the opener has answered
        QCoreApplication::processEvents();
        if (said.isEmpty()) {
            QVERIFY(m_help->shown.isEmpty());
            QCOMPARE(m_help->spoken, 0);
        } else {
            QCOMPARE(m_help->shown, QStringList{said});
            QCOMPARE(m_help->spoken, 1);
        }
    }

    void programServicesAreTheContactWindows()
    {
        // Without the contact window there is no speech page, and asking makes none.
        QVERIFY(!common::SpeechPage::current().host());
        QVERIFY(!isLoaded<Gast1>());
        Gast1 &w = shown();
        QCOMPARE(common::SpeechPage::current().host(), w.WebBrowser1);
        common::ClickSpeechPageElement(QStringLiteral("Pause"));
        QCOMPARE(m_clicked, QStringList{"pause"});
        // The program's end is the contact window's end.
        w.Command14->press();
        common::EndProgram();
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(!isLoaded<send::FotoF>());
    }

    // The user's choice of a ticked menu entry turns its tick and its switch over once,
    // as its key does.
    void tickedEntriesChosenByTheUser()
    {
        Gast1 &w = shown();
        w.hilfetex->trigger();
        QVERIFY(w.hilfetex->isChecked());
        QVERIFY(form<contact::Hilfe2>().autoRead());
        if (w.automatischlesen1) { // Talvek-OT has no switch for the automatic reading
            w.automatischlesen1->trigger();
            QVERIFY(w.automatischlesen1->isChecked());
            QCOMPARE(w.automatischlesen1->caption(), Gast1::kReadOffCaption);
        }
        w.hilfetex->trigger();
        QVERIFY(!w.hilfetex->isChecked());
        QVERIFY(!form<contact::Hilfe2>().autoRead());
    }

    // ---- the end

    void escClosesTheOpenWindowsToo()
    {
        Gast1 &w = shown();
        w.Hilfe22->press();
        w.Command14->press();
        QVERIFY(isLoaded<contact::Hilfe2>());
        QVERIFY(isLoaded<send::FotoF>());
        forms::show<contact::Klingel2>();
        QTest::keyClick(w.TextS, Qt::Key_Escape);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(!isLoaded<contact::Hilfe2>());
        QVERIFY(!isLoaded<send::FotoF>());
        QVERIFY(!isLoaded<contact::Klingel2>());
    }

    // Every way out ends a ringing doorbell window through its "&OK".
    void endClosesTheDoorbellWindow_data() { endOpensNoWindowToCloseIt_data(); }
    void endClosesTheDoorbellWindow()
    {
        QFETCH(QString, way);
        Gast1 &w = shown();
        contact::Klingel2 &bell = forms::show<contact::Klingel2>();
        QVERIFY(bell.Timer1->isEnabled() || bell.Timer2->isEnabled());
        endBy(w, way);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(!isLoaded<contact::Klingel2>());
    }

    void endOpensNoWindowToCloseIt_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Beenden") << "beende3";
        QTest::newRow("menu Beenden") << "beenden";
        QTest::newRow("close box") << "close";
    }
    void endOpensNoWindowToCloseIt()
    {
        QFETCH(QString, way);
        Gast1 &w = shown();
        endBy(w, way);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(!isLoaded<contact::Hilfe2>());
        QVERIFY(!isLoaded<send::FotoF>());
    }

    // ---- sending

    void enterWithAWriteProtectedMessageFileKeepsTheText()
    {
        Gast1 &w = shown();
        // A folder in the file's place cannot be replaced by a file.
        const QString gast = QDir(files::programFolder()).filePath(QStringLiteral("Gast.txt"));
        QFile::remove(gast);
        QVERIFY(QDir().mkpath(gast));
        m_env->dialogs.d.boxes.clear();
        int uploads = 0;
        connect(&w.sender(), &contact::ContactSender::uploadFinished, this, [&uploads] { ++uploads; });
        w.TextS->setText(QStringLiteral("Hallo Welt"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(w.TextS->text(), QStringLiteral("Hallo Welt"));
        QCOMPARE(boxes(), QStringList{contact::kWriteProtected});
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QCOMPARE(uploads, 0);
        QCOMPARE(w.List2->count(), 0);
    }

    // A send refused for want of an address keeps the message in the send field, whichever
    // way the address box was left and whichever command sent it; the refusal says why.
    void sendWithoutAnAddressKeepsTheMessage_data()
    {
        QTest::addColumn<QString>("address"); // the box's text when Enter took it
        QTest::addColumn<QString>("send");    // "Enter", or the shortcut of a send command
        QTest::addColumn<QString>("refusal"); // the message box of the refused send
        const QString noAddress = contact::kNoAddress;
        QTest::newRow("empty box, Enter") << QString() << "Enter" << noAddress;
        QTest::newRow("box showing its prompt, Enter") << contact::addressPrompt() << "Enter" << noAddress;
        QTest::newRow("only blanks, Enter") << QStringLiteral("   ") << "Enter" << noAddress;
        QTest::newRow("empty box, Text-Abschicken") << QString() << "Ctrl+G" << noAddress;
        QTest::newRow("box showing its prompt, Link-Abschicken") << contact::addressPrompt() << "Ctrl+L" << noAddress;
        // An address, but no connection: refused too, and nothing typed is lost either.
        QTest::newRow("an address without contact, Enter") << QStringLiteral("4711") << "Enter"
                                                           << send::ftptext::kNoContact;
    }
    void sendWithoutAnAddressKeepsTheMessage()
    {
        QFETCH(QString, address);
        QFETCH(QString, send);
        QFETCH(QString, refusal);
        Gast1 &w = shown();
        m_env->dialogs.d.boxes.clear();
        w.Combo2->setFocus();
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return); // the word scan puts the focus into TextS
        QVERIFY(w.TextS->hasFocus());
        const QString message = QStringLiteral("Hallo Anna, bist du da?");
        QTest::keyClicks(w.TextS, message);
        QCOMPARE(w.TextS->text(), message);
        if (send == QLatin1String("Enter"))
            QTest::keyClick(w.TextS, Qt::Key_Return);
        else
            QVERIFY(runStep(w, send));
        QVERIFY(boxes().contains(refusal));
        QCOMPARE(w.TextS->text(), message);
        QVERIFY(w.TextS->hasFocus());
        if (refusal == contact::kNoAddress)
            QCOMPARE(w.List2->count(), 0);
        // Enter again: refused again, and the message still stays.
        const qsizetype before = boxes().count(refusal);
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QVERIFY(boxes().count(refusal) > before);
        QCOMPARE(w.TextS->text(), message);
    }

    // ---- the hint window's placement and the focus

    // The hint window, made by the first help sentence, places itself above the contact
    // window 2000 ms later (the menu "Hilfe": 500 ms) and puts the focus into the send
    // field, unless the user has put it into another control since: a click into the
    // address box (whose help sentence is what makes the hint window) keeps the keyboard
    // there, and what is typed lands in the box.
    void placementLeavesTheFocusWhereTheUserPutIt_data()
    {
        QTest::addColumn<QString>("arming");    // "made" or "menu Hilfe"
        QTest::addColumn<bool>("userMovesFocus"); // into the address box after the arming
        QTest::newRow("made by a hover, focus untouched") << "made" << false;
        QTest::newRow("made by the address box's focus") << "made" << true;
        QTest::newRow("menu Hilfe, focus untouched") << "menu Hilfe" << false;
        QTest::newRow("menu Hilfe, then into the address box") << "menu Hilfe" << true;
    }
    void placementLeavesTheFocusWhereTheUserPutIt()
    {
        QFETCH(QString, arming);
        QFETCH(bool, userMovesFocus);
        Gast1 &w = shown();
        w.Check2->setFocus();
        QVERIFY(w.Check2->hasFocus());
        QVERIFY(!isLoaded<contact::Hilfe2>());
        // The program's own hint window takes the help sentences from here on.
        m_helpInstall.reset();
        int delay = 2000;
        if (arming == QLatin1String("made")) {
            if (userMovesFocus) {
                QTest::mouseClick(w.Combo2->lineEdit(), Qt::LeftButton);
                QVERIFY(w.Combo2->hasFocus());
            } else {
                QTest::mouseMove(w.kontakt);
            }
            QVERIFY(isLoaded<contact::Hilfe2>());
            QCOMPARE(form<contact::Hilfe2>().sentence(),
                     userMovesFocus ? Control::of(w.Combo2)->help() : QStringLiteral(" Kontakt herstellen!"));
        } else {
            common::ShowHelpText(QStringLiteral(" Kontakt herstellen!"));
            clock().advance(2000); // the placement of the making is over
            w.Check2->setFocus();
            QApplication::setActiveWindow(&w);
            QTest::keyClick(w.Check2, Qt::Key_F1);
            QVERIFY(form<contact::Hilfe2>().isVisible());
            delay = 500;
            if (userMovesFocus) {
                QApplication::setActiveWindow(&w);
                QTest::mouseClick(w.Combo2->lineEdit(), Qt::LeftButton);
                QVERIFY(w.Combo2->hasFocus());
            }
        }
        contact::Hilfe2 &h = form<contact::Hilfe2>();
        const QPoint before = h.pos();
        clock().advance(delay - 1);
        QCOMPARE(h.pos(), before);
        clock().advance(1);
        // Placed above the contact window in every case.
        QCOMPARE(h.pos(), QPoint(twips(w.place().left), twips(w.place().top - 2100)));
        QWidget *expected = userMovesFocus ? static_cast<QWidget *>(w.Combo2) : w.TextS;
        QCOMPARE(w.focusWidget(), expected);
        if (!userMovesFocus)
            return;
        // What the user types goes into the address box, none of it into the send field.
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.Combo2, Qt::Key_Home);
        QTest::keyClick(w.Combo2, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(w.Combo2, QStringLiteral("test"));
        QCOMPARE(w.Combo2->text(), QStringLiteral("test"));
        QVERIFY(w.TextS->text().isEmpty());
        clock().advance(5000); // once per arming
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.Combo2));
    }

    void pasteTakesClipboardText()
    {
        Gast1 &w = shown();
        w.TextS->setText(QStringLiteral("alt"));
        QGuiApplication::clipboard()->clear();
        emit w.ImageG->Click();
        QCOMPARE(w.TextS->text(), QStringLiteral("alt"));
        QGuiApplication::clipboard()->setText(QString(40000, u'x'));
        emit w.ImageG->Click();
        QCOMPARE(w.TextS->text().size(), Gast1::kPasteLimit);
    }

    // ---- reading

    void ctrlOAndSprechWorkTogether()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        QCOMPARE(w.automatischlesen1->caption(), Gast1::kReadOnCaption);
        QTest::keyClick(w.TextS, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(w.automatischlesen1->isChecked());
        QCOMPARE(w.automatischlesen1->caption(), Gast1::kReadOffCaption);
        QCOMPARE(w.Check3->value(), 0);
        QCOMPARE(foreColor(w.Check3), bgr(0x0080FFFF));
        QCOMPARE(m_help->shown.last(), QStringLiteral(" Empfangener Text automatisch lesen Aus [Strg+O]"));
        QVERIFY(m_clicked.isEmpty());
        // A new text while "sprech" is clear is not spoken.
        emit w.receiver().speakStep();
        QVERIFY(m_clicked.isEmpty());
        QTest::keyClick(w.TextS, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!w.automatischlesen1->isChecked());
        QCOMPARE(w.automatischlesen1->caption(), Gast1::kReadOnCaption);
        QCOMPARE(w.Check3->value(), 1);
        QCOMPARE(foreColor(w.Check3), colors::White);
        QCOMPARE(m_clicked, QStringList{"user1"}); // the last stored text at once
        QCOMPARE(m_help->shown.last(), QStringLiteral(" Empfangener Text automatisch lesen Ein [Strg+O]"));
        emit w.receiver().speakStep();
        QCOMPARE(m_clicked, (QStringList{"user1", "user1"}));
    }

    // Talvek-OT speaks every new text at once and puts no sentence into the hint window; the
    // text reaches the received-text box, which lies outside the window in every layout.
    void receivedTextIsSpokenAtOnceAndNeverShown()
    {
        TALVEK_OT_ONLY();
        Gast1 &w = shown();
        QTest::keyClick(w.TextS, Qt::Key_O, Qt::ControlModifier); // no switch answers
        m_help->shown.clear();
        for (const QString &text : {QStringLiteral("Hallo Welt"), QStringLiteral("http://example.org")}) {
            emit w.receiver().speakStep();
            emit w.receiver().showText(text);
            QCOMPARE(w.Text7->text(), text);
        }
        QCOMPARE(m_clicked, (QStringList{"user1", "user1"}));
        QVERIFY(m_help->shown.isEmpty());
        // The link in it still opens.
        w.Command11->press();
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        for (const char *layout : {"", "Menuee", "FotoAnzeigen", "SprecherAnzeigen", "menuezu"}) {
            if (*layout)
                QVERIFY(runStep(w, QString::fromLatin1(layout)));
            QVERIFY2(!w.clientArea()->rect().intersects(w.Text7->geometry()), layout);
        }
    }

    // What Talvek-OT lacks is not made: no control, no menu entry, no key.
    void missingControlsAreUnreachable_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+O automatisch lesen") << int(Qt::Key_O) << ctrl;
        QTest::newRow("Ctrl+F9 Ausdruck-Code") << int(Qt::Key_F9) << ctrl;
        QTest::newRow("Ctrl+Y Text-Ausblenden") << int(Qt::Key_Y) << ctrl;
    }
    void missingControlsAreUnreachable()
    {
        TALVEK_OT_ONLY();
        QFETCH(int, key);
        QFETCH(int, mods);
        Gast1 &w = shown();
        for (const char *name : {"Check3", "Combo4", "Command24", "Command25", "Command26", "Command27", "Command28",
                                 "Command29", "Command30", "cmdAuslesen", "cmdSpeichern", "chkTest(0)", "Label19",
                                 "Timer7", "automatischlesen1", "druckcode", "TextAnzeigen", "TextAusblenden"})
            QVERIFY2(!w.findChild<QObject *>(QString::fromLatin1(name)), name);
        // No separator left alone where the print entry was.
        const QList<QAction *> extras = w.senden->menu<QMenu *>()->actions();
        for (qsizetype i = 1; i < extras.size(); ++i)
            QVERIFY(!(extras[i - 1]->isSeparator() && extras[i]->isSeparator()));
        QVERIFY(!extras.last()->isSeparator());

        QStringList ran;
        for (MenuItem *m : w.findChildren<MenuItem *>())
            connect(m, &MenuItem::Click, this, [&ran, m] { ran << m->name(); });
        const Place before = w.place();
        const int panelTop = w.Frame3->y();
        QTest::keyClick(w.TextS, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QVERIFY(ran.isEmpty());
        QCOMPARE(w.place(), before);
        QCOMPARE(w.Frame3->y(), panelTop);
        QVERIFY(m_clicked.isEmpty());
        QVERIFY(boxes().isEmpty());
    }

    void wordScanListsWordsOrRefusesTooMany()
    {
        Gast1 &w = shown();
        w.Text4->setText(QStringLiteral("eins  zwei drei "));
        w.ParsingK1->press();
        QCOMPARE(w.Listscan1->count(), 3);
        QCOMPARE(w.Listscan1->itemText(1), QStringLiteral("zwei"));
        QVERIFY(w.TextS->hasFocus());
        QStringList many;
        for (int i = 0; i < 502; ++i)
            many << QString::number(i);
        w.Text4->setText(many.join(u' '));
        w.ParsingK1->press();
        QCOMPARE(boxes(), QStringList{Gast1::kTooManyWords});
        QCOMPARE(w.Listscan1->count(), 0);
    }

    // The report of a number the server does not have: banner, speech stopped, and the
    // keyboard led into the address box, unless the user is typing in another field.
    void invalidAddressShowsTheBannerAndStopsSpeech()
    {
        Gast1 &w = shown();
        w.TextS->setFocus();
        emit w.receiver().invalidAddress();
        QVERIFY(w.Picture28->isVisible());
        QCOMPARE(m_clicked, (QStringList{"stop", "stop"}));
        QVERIFY(w.TextS->hasFocus());
        m_clicked.clear();
        w.Picture28->hide();
        w.start1->setFocus();
        w.Text4->setText(QStringLiteral("<?xml version=\"1.0\"?>"));
        emit w.receiver().invalidAddress();
        QVERIFY(w.Picture28->isVisible());
        QCOMPARE(m_clicked, (QStringList{"stop", "stop"}));
        QVERIFY(w.Text4->text().isEmpty());
        QVERIFY(w.Combo2->hasFocus());
        // A click on the banner leads back into the address box; the banner stays.
        w.TextS->setFocus();
        emit w.Picture28->Click();
        QVERIFY(w.Combo2->hasFocus());
        QVERIFY(w.Picture28->isVisible());
        // A new text takes it away.
        w.Text4->setText(QStringLiteral("Hallo"));
        QVERIFY(w.Picture28->isHidden());
    }

    void addressChoiceAndEnterSetTheLocations()
    {
        Gast1 &w = shown();
        const net::ServerSettings settings = net::ServerSettings::load();
        w.Combo2->setListIndex(int(contact::builtInAddresses().indexOf(QStringLiteral("test"))));
        QCOMPARE(w.Text6->text(), contact::pollUrlFor(settings, QStringLiteral("test")));
        QVERIFY(!w.receiver().isRunning());
        w.Picture28->show();
        w.Combo2->setFocus();
        w.Combo2->setText(QStringLiteral("info"));
        QCOMPARE(w.Text6->text(), contact::pollUrlFor(settings, QStringLiteral("test"))); // typing alone changes nothing
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        QCOMPARE(w.Text6->text(), contact::pollUrlFor(settings, QStringLiteral("info")));
        QVERIFY(w.Picture28->isHidden());
        QCOMPARE(w.receiver().url(), w.Text6->text());
        QCOMPARE(w.sender().folderLabel(), contact::folderLabelFor(settings, QStringLiteral("info")));
        QVERIFY(w.receiver().isRunning());
    }

    void readingButtonsStartAndStop()
    {
        Gast1 &w = shown();
        w.stoplesen->press();
        QVERIFY(w.Picture4->isHidden());
        QVERIFY(!w.Picture3->isHidden());
        w.start1->press();
        QVERIFY(w.receiver().isRunning());
        clock().advance(2000);
        QTRY_VERIFY(!w.Picture4->isHidden());
        w.Picture4->setFocus();
        emit w.Picture4->DblClick();
        QVERIFY(!w.receiver().isRunning());
        QVERIFY(w.Picture4->isHidden());
    }

    // ---- against the local message server

    // Reading a number the server does not have while the user types a message: the
    // banner shows and speech stops once, but the keyboard stays in the send field, and
    // every letter typed lands there, none in the address box.
    void missingNumberLeavesTheTypingFieldAlone()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        Gast1 &w = shown();
        const QString address = QStringLiteral("fehlt-%1").arg(QCoreApplication::applicationPid());
        w.Combo2->setFocus();
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        QVERIFY(w.receiver().isRunning());
        QCOMPARE(w.receiver().url(), contact::pollUrlFor(server.settings, address));
        w.TextS->setFocus();
        QVERIFY(w.TextS->hasFocus());
        m_clicked.clear();
        for (const char key : {'a', 'b', 'c'}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            clock().advance(2000);
            QVERIFY(test::settleFetches());
        }
        QVERIFY(w.Picture28->isVisible());
        QCOMPARE(m_clicked, (QStringList{"stop", "stop"}));
        QVERIFY(w.TextS->hasFocus());
        QCOMPARE(w.TextS->text(), QStringLiteral("abc"));
        QCOMPARE(w.Combo2->text(), address);
        QVERIFY(w.Text4->text().isEmpty());
        w.stoplesen->press();
    }

    void sentTextLandsInTheNumberFolderAndIsReadBack()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        Gast1 &w = shown();
        const QString address = QStringLiteral("nr-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(server.webRoot + contact::contactVariant().serverFolder + address));
        w.kontakt->press();
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
        QVERIFY(w.kontakt->isHidden());
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        w.TextS->setText(QStringLiteral("Grüße"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        const QString onServer = server.webRoot + contact::contactVariant().serverFolder + address + "/Gast.txt";
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer), testing::LocalServer::storedAsText(files::toAnsi("Grüße\r\n")), 20000);
        QVERIFY(w.TextS->text().isEmpty());
        // The poll reads it back: stored, shown and spoken.
        for (int i = 0; i < 20 && w.Text7->text().isEmpty(); ++i) {
            clock().advance(2000);
            QTest::qWait(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.Text7->text().trimmed(), QStringLiteral("Grüße"), 20000);
        QVERIFY(m_clicked.contains(QStringLiteral("user1")));
        w.abbr->press();
        QVERIFY(!w.sender().isOpen());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Klicke-Kontakt-Herstellen"));
        QVERIFY(!w.receiver().isRunning());
    }

    // Sends queued behind an upload that waits on the server ("Setze Pfad..."): each goes
    // to the address chosen for it and carries its own text, "Gast.txt" is written by each
    // send just before its own upload, and a send that fails gives back its own text, in
    // the order sent, never one still queued or already sent. A text that finds the field
    // holding something (written anew, or given back before) goes behind it, said in the
    // hint window and spoken, and the cursor stays where the user writes.
    void queuedSendsKeepTheirOwnText_data()
    {
        QTest::addColumn<QString>("outcomes"); // one letter a send: o arrives, x its number folder is missing
        QTest::addColumn<bool>("serverEnds");  // the server ends while the first upload waits: none arrives
        QTest::addColumn<QString>("anew");     // written into the field while the sends wait
        QTest::newRow("two, the first fails") << "xo" << false << QString();
        QTest::newRow("two, the last fails") << "ox" << false << QString();
        QTest::newRow("two, both fail") << "xx" << false << QString();
        QTest::newRow("three, all arrive") << "ooo" << false << QString();
        QTest::newRow("three, the first fails") << "xoo" << false << QString();
        QTest::newRow("three, the middle fails") << "oxo" << false << QString();
        QTest::newRow("three, the last fails") << "oox" << false << QString();
        QTest::newRow("three, the middle fails, written anew") << "oxo" << false << QStringLiteral("Neu");
        QTest::newRow("three, first and last fail, written anew") << "xox" << false << QStringLiteral("Neu");
        QTest::newRow("two, the server ends") << "oo" << true << QString();
        QTest::newRow("three, the server ends, written anew") << "ooo" << true << QStringLiteral("Neu");
    }
    void queuedSendsKeepTheirOwnText()
    {
        QFETCH(QString, outcomes);
        QFETCH(bool, serverEnds);
        QFETCH(QString, anew);
        std::unique_ptr<test::TcpRelay> relay;
        QVERIFY(throughRelay(relay));
        const qsizetype n = outcomes.size();
        RowFolders folders;
        makeRowFolders(folders, QStringLiteral("reihe"), n, [&](qsizetype i) { return outcomes.at(i) == u'o'; });
        if (QTest::currentTestFailed())
            return;
        const QString &numbers = folders.numbers;
        const QStringList &addresses = folders.addresses;
        QStringList texts;
        for (qsizetype i = 0; i < n; ++i)
            texts << QStringLiteral("Nachricht %1 an Anna").arg(i + 1);
        const QString local = files::programFile(QStringLiteral("Gast.txt"));

        Gast1 &w = shown();
        w.kontakt->press();
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
        const auto typeFor = [&](qsizetype i) { TestContactWindow::typeFor(w, addresses.at(i), texts.at(i)); };
        m_env->dialogs.d.boxes.clear();
        m_help->shown.clear();
        m_help->spoken = 0;

        // While the first upload waits on the silent server, the others are sent.
        bool held = false, waited = false;
        QByteArray localWhileWaiting;
        relay->hold(true);
        typeFor(0);
        QMetaObject::invokeMethod(this, [&] {
            held = w.sender().session().isBusy() && w.Label9->caption() == send::ftptext::kSettingFolder;
            for (qsizetype i = 1; i < n; ++i) {
                typeFor(i);
                QTest::keyClick(w.TextS, Qt::Key_Return); // returns at once: the send waits its turn
            }
            waited = w.TextS->text().isEmpty() && w.List2->count() == 0;
            localWhileWaiting = readAll(local);
            QTest::keyClicks(w.TextS, anew);
            // The first upload's folder change reaches the relay and waits there meanwhile.
            QTimer::singleShot(300, this, [&] {
                if (serverEnds)
                    relay.reset();
                else
                    relay->hold(false);
            });
        }, Qt::QueuedConnection);
        QTest::keyClick(w.TextS, Qt::Key_Return); // returns when every send has had its turn
        QVERIFY(held);
        QVERIFY(waited);
        QCOMPARE(localWhileWaiting, fileOf(texts.at(0))); // the first upload's own text

        QStringList failed, said;
        for (qsizetype i = 0; i < n; ++i) {
            const QString onServer = numbers + addresses.at(i) + "/Gast.txt";
            const bool arrives = outcomes.at(i) == u'o' && !serverEnds;
            if (arrives) {
                QCOMPARE(readAll(onServer), testing::LocalServer::storedAsText(fileOf(texts.at(i))));
                continue;
            }
            QVERIFY(!QFileInfo::exists(onServer));
            said << common::kGivenBack + texts.at(i); // said also where the field was empty
            failed << texts.at(i);
        }
        QCOMPARE(w.TextS->text(), (QStringList(anew) + failed).join(u' ').trimmed());
        // The cursor stays where the user writes: behind what was written anew, or behind
        // the text that came back into the empty field.
        QCOMPARE(w.TextS->cursorPosition(), anew.isEmpty() && !failed.isEmpty() ? failed.first().size() : anew.size());
        QCOMPARE(givenBackSaid(), said);
        QCOMPARE(m_help->spoken, said.size());
        if (serverEnds)
            QVERIFY(!boxes().isEmpty());
        else // the folder told once for the upload and once for the listing after it
            QCOMPARE(boxes(), QStringList(2 * failed.size(), send::ftptext::kNoContact));
        // The message file holds the last send's text, as each send wrote it in its turn.
        QCOMPARE(readAll(local), fileOf(texts.last()));
        QVERIFY(!w.sender().session().isBusy());
    }

    // The window closed while its sends are on the way (the close handled while an upload,
    // or the connect they wait for, yields): every send asked for before still goes in its
    // turn, the session ends after the last, and the window goes only then, with the
    // program's other windows. A send that fails after the close opens no box: its text is
    // kept for the next start.
    void closedWhileSendsWait_data()
    {
        QTest::addColumn<QString>("way");      // how the window is closed (endBy)
        QTest::addColumn<int>("sends");        // sends asked for before the close
        QTest::addColumn<bool>("duringConnect"); // closed while the connect is on its way
        QTest::addColumn<bool>("serverEnds");  // the server ends instead of answering
        QTest::newRow("Beenden, one send") << "beende3" << 1 << false << false;
        QTest::newRow("Beenden, three sends") << "beende3" << 3 << false << false;
        QTest::newRow("menu, two sends") << "beenden" << 2 << false << false;
        QTest::newRow("close box, two sends") << "close" << 2 << false << false;
        QTest::newRow("close box, two sends waiting for the connect") << "close" << 2 << true << false;
        QTest::newRow("Beenden, two sends, the server ends") << "beende3" << 2 << false << true;
    }
    void closedWhileSendsWait()
    {
        QFETCH(QString, way);
        QFETCH(int, sends);
        QFETCH(bool, duringConnect);
        QFETCH(bool, serverEnds);
        std::unique_ptr<test::TcpRelay> relay;
        QVERIFY(throughRelay(relay));
        RowFolders folders;
        makeRowFolders(folders, QStringLiteral("zu"), sends, [](qsizetype) { return true; });
        if (QTest::currentTestFailed())
            return;
        const QString &numbers = folders.numbers;
        const QStringList &addresses = folders.addresses;
        QStringList texts;
        for (int i = 0; i < sends; ++i)
            texts << QStringLiteral("Letzte Worte %1").arg(i + 1);

        Gast1 &w = shown();
        QPointer<Gast1> watch(&w);
        m_env->dialogs.d.boxes.clear();
        const auto typeFor = [&](int i) { TestContactWindow::typeFor(w, addresses.at(i), texts.at(i)); };
        const auto sendRest = [&](int from) {
            for (int i = from; i < sends; ++i) {
                typeFor(i);
                QTest::keyClick(w.TextS, Qt::Key_Return); // returns at once: the send waits its turn
            }
        };
        bool closedBusy = false;
        const auto closeAndGoOn = [&] {
            closedBusy = w.sender().session().isBusy();
            endBy(w, way);
            QTimer::singleShot(300, this, [&] {
                if (serverEnds)
                    relay.reset();
                else
                    relay->hold(false);
            });
        };
        if (duringConnect) {
            relay->hold(true);
            QMetaObject::invokeMethod(this, [&] {
                sendRest(0);
                closeAndGoOn();
            }, Qt::QueuedConnection);
            w.kontakt->press(); // returns when the connect and every send have had their turn
        } else {
            w.kontakt->press();
            QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
            relay->hold(true);
            typeFor(0);
            QMetaObject::invokeMethod(this, [&] {
                sendRest(1);
                closeAndGoOn();
            }, Qt::QueuedConnection);
            QTest::keyClick(w.TextS, Qt::Key_Return);
        }
        QVERIFY(closedBusy);
        QTRY_VERIFY_WITH_TIMEOUT(watch.isNull(), 20000);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(!isLoaded<contact::Hilfe2>());
        for (int i = 0; i < sends; ++i) {
            const QString onServer = numbers + addresses.at(i) + "/Gast.txt";
            if (serverEnds)
                QVERIFY(!QFileInfo::exists(onServer));
            else
                QCOMPARE(readAll(onServer), testing::LocalServer::storedAsText(fileOf(texts.at(i))));
        }
        // No box without the window: what failed after the close is kept without one.
        QCOMPARE(boxes(), QStringList());
        if (!serverEnds)
            return;
        // What failed after the close is kept, a text a line; the next start gives it back
        // all together, in the order sent, a blank behind, and says so in one sentence, shown
        // and spoken; the texts leave the file once they are in the field.
        const QString kept = common::unsentTextsPath();
        QByteArray lines;
        for (const QString &text : texts)
            lines += '"' + text.toUtf8() + "\"\n";
        // (The keeping file is written on the background writer: both texts once it has landed.)
        QTRY_COMPARE_WITH_TIMEOUT(readAll(kept), lines, 10000);
        m_help->shown.clear();
        m_help->spoken = 0;
        Gast1 &again = shown();
        QTRY_COMPARE(again.TextS->text(), texts.join(u' ') + u' ');
        QVERIFY(sends <= 2);
        const QString told = sends == 1 ? common::kGivenBack + texts.first()
                                        : common::kGivenBackSeveral + QStringLiteral("Text 1: %1. Text 2: %2").arg(texts.at(0), texts.at(1));
        QStringList said;
        for (const QString &sentence : m_help->shown)
            if (sentence.startsWith(QLatin1String(" Nicht gesendet")))
                said << sentence;
        QCOMPARE(said, QStringList{told});
        QCOMPARE(m_help->spoken, 1);
        QTRY_VERIFY(!QFileInfo::exists(kept));
    }

    // Sends asked for while the program connects, the address chosen before: each goes to
    // that address's number folder once the connection stands, none is refused.
    void sendsWhileConnectingGoToTheChosenAddress_data()
    {
        QTest::addColumn<int>("sends");
        QTest::newRow("one") << 1;
        QTest::newRow("two") << 2;
    }
    void sendsWhileConnectingGoToTheChosenAddress()
    {
        QFETCH(int, sends);
        std::unique_ptr<test::TcpRelay> relay;
        QVERIFY(throughRelay(relay));
        RowFolders folders;
        makeRowFolders(folders, QStringLiteral("verbinde"), 1, [](qsizetype) { return true; });
        if (QTest::currentTestFailed())
            return;
        const QString onServer = folders.numbers + folders.addresses.first() + "/Gast.txt";
        QStringList texts;
        for (int i = 0; i < sends; ++i)
            texts << QStringLiteral("Beim Verbinden %1").arg(i + 1);
        Gast1 &w = shown();
        m_env->dialogs.d.boxes.clear();
        typeFor(w, folders.addresses.first(), QString());
        relay->hold(true);
        bool connecting = false;
        QMetaObject::invokeMethod(this, [&] {
            connecting = w.sender().session().isBusy() && !w.sender().isOpen();
            for (const QString &text : texts) {
                QTest::keyClicks(w.TextS, text);
                QTest::keyClick(w.TextS, Qt::Key_Return);
            }
            QTimer::singleShot(300, this, [&] { relay->hold(false); });
        }, Qt::QueuedConnection);
        w.kontakt->press(); // returns once connected; the sends go after it
        QVERIFY(connecting);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer), testing::LocalServer::storedAsText(fileOf(texts.last())), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.sender().session().isBusy(), 20000);
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(w.TextS->text(), QString());
        QCOMPARE(w.Label9->caption(), send::ftptext::kUploadDone);
    }

    // "Speichern" while a send waits on the server: the send uploads its own text, and the
    // send list is written to "Gast.txt" after it.
    void saveWhileASendIsOnItsWay()
    {
        std::unique_ptr<test::TcpRelay> relay;
        QVERIFY(throughRelay(relay));
        RowFolders folders;
        makeRowFolders(folders, QStringLiteral("speichern"), 1, [](qsizetype) { return true; });
        if (QTest::currentTestFailed())
            return;
        const QString onServer = folders.numbers + folders.addresses.first() + "/Gast.txt";
        const QString local = files::programFile(QStringLiteral("Gast.txt"));
        Gast1 &w = shown();
        w.kontakt->press();
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
        m_env->dialogs.d.boxes.clear();
        typeFor(w, folders.addresses.first(), QStringLiteral("Die gesendete Nachricht"));
        relay->hold(true);
        QMetaObject::invokeMethod(this, [&] {
            QTest::keyClicks(w.TextS, QStringLiteral("Nur gespeichert"));
            w.hinzuT->press();
            w.speicher1->press(); // returns at once: the save waits behind the send
            QTimer::singleShot(300, this, [&] { relay->hold(false); });
        }, Qt::QueuedConnection);
        QTest::keyClick(w.TextS, Qt::Key_Return); // returns when the send and the save have had their turn
        QCOMPARE(readAll(onServer), testing::LocalServer::storedAsText(fileOf(QStringLiteral("Die gesendete Nachricht"))));
        QCOMPARE(readAll(local), fileOf(QStringLiteral("Nur gespeichert")));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Sende-Text"));
        QCOMPARE(boxes(), QStringList());
    }
};

QTEST_MAIN(TestContactWindow)
#include "test_contact_window.moc"
