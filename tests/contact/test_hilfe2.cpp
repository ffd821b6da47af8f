// The contact programs' hint window Hilfe2 and their talking menus: a new sentence is
// copied and, with automatic reading on, spoken through the program's speech page
// ("Hilfe.txt", element "Hilfe"); the same sentence again changes nothing; the mouse and
// the keys of the window; the placement above the contact window, whose send field gets
// the focus only while the user works there; the help sink; the text a highlighted menu
// item reports and the hook of each window on its own.
#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "contact/Hilfe2.h"
#include "contact/MenuSelect.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "pages/PageHost.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ContactTestEnv.h"
#include "tests/support/EnvWindowTest.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using contact::Hilfe2;

namespace {

// A window of the contact program with a field that takes the focus and a menu bar.
class HomeWindow : public Form {
public:
    HomeWindow()
    {
        datei = addMenu(QStringLiteral("datei"), QStringLiteral("&Datei"));
        beenden = datei->addItem(QStringLiteral("beenden"), QStringLiteral("B&eenden"));
        beenden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
        extras = addMenu(QStringLiteral("extras"), QStringLiteral("&Extras"));
        hilfetex = extras->addItem(QStringLiteral("hilfetex"), QStringLiteral("Hilfetext automatisch vorlesen"));
        hilfetex->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        setPlace({3000, 4500, 6000, 3000});
        TextS = addTextBox(QStringLiteral("TextS"), QString(), {120, 120, 3000, 375});
        other = addTextBox(QStringLiteral("other"), QString(), {120, 600, 3000, 375});
    }
    MenuItem *datei, *beenden, *extras, *hilfetex;
    TextBox *TextS, *other;
};
class SecondWindow : public HomeWindow {};

QMenu *menuOf(MenuItem *item) { return item->menu<QMenu *>(); }

void hover(MenuItem *item)
{
    QMenu *menu = nullptr;
    for (QMenu *m : item->parent()->findChildren<QMenu *>())
        if (m->actions().contains(item))
            menu = m;
    QVERIFY(menu);
    emit menu->hovered(item);
}

void send(QWidget *w, QEvent::Type type)
{
    const QPointF at(2, 2);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// As the window system delivers a double click: press, release, double click, release.
void doubleClick(QWidget *w)
{
    send(w, QEvent::MouseButtonPress);
    send(w, QEvent::MouseButtonRelease);
    send(w, QEvent::MouseButtonDblClick);
    send(w, QEvent::MouseButtonRelease);
}

void click(QWidget *w)
{
    send(w, QEvent::MouseButtonPress);
    send(w, QEvent::MouseButtonRelease);
}

void activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestHilfe2 : public talvek::test::EnvWindowTest<talvek::test::ContactWindowTestEnv> {
    Q_OBJECT
    std::unique_ptr<test::RecordingSpeechPage> m_page;
    std::unique_ptr<SeamInstall<common::SpeechPage>> m_pageInstall;

    QByteArray handOff() const
    {
        QFile f(files::programFile(QStringLiteral("Hilfe.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    Hilfe2 &hint()
    {
        common::ShowHelpText(QStringLiteral(" start"));
        return form<Hilfe2>();
    }

private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        m_page = std::make_unique<test::RecordingSpeechPage>(QStringList{"Stop", "Hilfe"});
        m_pageInstall = std::make_unique<SeamInstall<common::SpeechPage>>(m_page.get());
        contact::installHilfe2Sink();
    }
    void cleanup()
    {
        closeWindows();
        contact::removeHilfe2Sink();
        Hilfe2::setHome(nullptr, nullptr);
        Hilfe2::setBook(nullptr, nullptr);
        m_pageInstall.reset();
        m_page.reset();
        endWindowTest();
    }

    // The sink makes the window hidden on first use; the window shows on request; Esc
    // closes it and the next sentence makes it afresh, automatic reading off.
    void sinkMakesTheWindowHidden()
    {
        QVERIFY(!isLoaded<Hilfe2>());
        common::ShowHelpText(QStringLiteral(" Kontakt aufbauen:"));
        QVERIFY(isLoaded<Hilfe2>());
        Hilfe2 &h = form<Hilfe2>();
        QVERIFY(!h.isVisible());
        QCOMPARE(h.caption(), QStringLiteral("Hilfe-Fenster"));
        QCOMPARE(h.sentence(), QStringLiteral(" Kontakt aufbauen:"));
        QCOMPARE(h.Label2->caption(), QStringLiteral(" Kontakt aufbauen:"));
        QVERIFY(h.Label2->isHidden());
        QCOMPARE(h.outerWidth(), Hilfe2::kNormalWidth);
        common::ShowHelpWindow();
        QVERIFY(h.isVisible());

        h.setAutoRead(true);
        QTest::keyClick(h.Label1, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Hilfe2>());
        common::ShowHelpText(QStringLiteral("neu"));
        QVERIFY(!form<Hilfe2>().autoRead());
        QCOMPARE(m_page->clicked.size(), 1); // only the tick spoke

        contact::removeHilfe2Sink();
        QVERIFY(common::HelpSink::installed() == nullptr);
    }

    // Automatic reading speaks each new sentence once: the hand-off file holds it as one
    // ANSI line with CR LF, and the page's element "Hilfe" is clicked.
    void newSentencesAreSpokenOnce()
    {
        Hilfe2 &h = hint();
        QVERIFY(m_page->clicked.isEmpty());
        h.setAutoRead(true); // ticking speaks the current sentence
        QCOMPARE(m_page->clicked, QStringList{"Hilfe"});
        QCOMPARE(handOff(), QByteArray(" start\r\n"));

        common::ShowHelpText(QStringLiteral("Text schreiben: Größe"));
        QCOMPARE(m_page->clicked.size(), 2);
        QCOMPARE(handOff(), QByteArray("Text schreiben: Gr\xf6\xdf" "e\r\n"));
        common::ShowHelpText(QStringLiteral("Text schreiben: Größe")); // the mouse moves on
        QCOMPARE(m_page->clicked.size(), 2);
        common::ShowHelpText(QStringLiteral(""));
        QCOMPARE(m_page->clicked.size(), 3);
        QCOMPARE(handOff(), QByteArray("\r\n"));

        h.setAutoRead(false);
        common::ShowHelpText(QStringLiteral("still"));
        QCOMPARE(m_page->clicked.size(), 3);
        QCOMPARE(h.Label2->caption(), QStringLiteral("still"));
        common::SpeakHelpText(); // F2 of the other windows
        QCOMPARE(m_page->clicked.size(), 4);
        QCOMPARE(handOff(), QByteArray("still\r\n"));
    }

    void mouseOnTheSentence()
    {
        Hilfe2 &h = hint();
        h.show();
        doubleClick(h.Label1);
        QCOMPARE(m_page->clicked.size(), 2); // the click and the double click
        QVERIFY(h.Label2->isVisible());
        QCOMPARE(h.outerWidth(), Hilfe2::kWideWidth);
        click(h.Label2);
        QCOMPARE(m_page->clicked.size(), 2);
        QVERIFY(h.Label2->isVisible());
        doubleClick(h.Label2);
        QVERIFY(h.Label2->isHidden());
        QCOMPARE(h.outerWidth(), Hilfe2::kNormalWidth);
        QCOMPARE(m_page->clicked.size(), 2);

        // Over the check box: its own sentence.
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), h.Check1->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(h.Check1, &move);
        QCOMPARE(h.sentence(), QStringLiteral("Den Hilfetext automatisch vorlesen lassen!      [F8]!"));
        // The user's click on the check box ticks it and speaks.
        QTest::mouseClick(h.Check1, Qt::LeftButton);
        QVERIFY(h.autoRead());
        QCOMPARE(m_page->clicked.size(), 3);
        QTest::mouseClick(h.Check1, Qt::LeftButton);
        QVERIFY(!h.autoRead());
        QCOMPARE(m_page->clicked.size(), 3);
    }

    void keys_data()
    {
        QTest::addColumn<bool>("autoReadBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoReadAfter");
        QTest::addColumn<QStringList>("clicked");
        QTest::addColumn<bool>("homeShown");
        QTest::newRow("F2 speaks") << false << int(Qt::Key_F2) << false << QStringList{"Hilfe"} << false;
        QTest::newRow("F3 stops") << false << int(Qt::Key_F3) << false << QStringList{"Stop"} << false;
        QTest::newRow("F7 ticks and speaks") << false << int(Qt::Key_F7) << true << QStringList{"Hilfe"} << false;
        QTest::newRow("F7 ticked already") << true << int(Qt::Key_F7) << true << QStringList{} << false;
        QTest::newRow("F8 clears") << true << int(Qt::Key_F8) << false << QStringList{} << false;
        QTest::newRow("F1 shows the contact window") << false << int(Qt::Key_F1) << false << QStringList{} << true;
        QTest::newRow("other keys do nothing") << true << int(Qt::Key_F5) << true << QStringList{} << false;
    }
    void keys()
    {
        QFETCH(bool, autoReadBefore);
        QFETCH(int, key);
        QFETCH(bool, autoReadAfter);
        QFETCH(QStringList, clicked);
        QFETCH(bool, homeShown);
        HomeWindow &home = form<HomeWindow>();
        Hilfe2::setHome(&home, home.TextS);
        Hilfe2 &h = hint();
        h.setAutoRead(autoReadBefore);
        m_page->clicked.clear();
        h.show();
        QTest::keyClick(h.Check1, Qt::Key(key));
        QCOMPARE(h.autoRead(), autoReadAfter);
        QCOMPARE(m_page->clicked, clicked);
        QCOMPARE(home.isVisible(), homeShown);
        QVERIFY(isLoaded<Hilfe2>());
    }

    // Every creation places the window above the contact window 2000 ms later, hidden or
    // not; the send field gets the focus only while the contact window is the active one.
    void placementAboveTheContactWindow_data()
    {
        QTest::addColumn<QString>("active"); // "home", "other", "hint"
        QTest::addColumn<bool>("focusInSendField");
        QTest::newRow("contact window active") << "home" << true;
        QTest::newRow("another window active") << "other" << false;
        QTest::newRow("hint window active (menu Hilfe)") << "hint" << true;
    }
    void placementAboveTheContactWindow()
    {
        QFETCH(QString, active);
        QFETCH(bool, focusInSendField);
        HomeWindow &home = form<HomeWindow>();
        SecondWindow &other = form<SecondWindow>();
        Hilfe2::setHome(&home, home.TextS);
        home.show();
        other.show();
        home.other->setFocus();
        Hilfe2 &h = hint();
        if (active == "hint") {
            activate(&h);
            h.armHomePlacement();
        } else {
            activate(active == "home" ? static_cast<QWidget *>(&home) : &other);
        }
        clock().advance(active == "hint" ? 499 : 1999);
        QCOMPARE(h.pos(), QPoint(twips(390), twips(495)));
        clock().advance(1);
        QCOMPARE(h.pos(), QPoint(twips(3000), twips(4500 - 2100)));
        QCOMPARE(home.focusWidget() == home.TextS, focusInSendField);
        if (active == "hint")
            QCOMPARE(m_env->windowOps.ops.activations.value(0).data(), static_cast<QWidget *>(&home));
        // Once per arming.
        h.move(0, 0);
        clock().advance(5000);
        QCOMPARE(h.pos(), QPoint(0, 0));
    }

    // The book's placement, once armed by its menu "Hilfe", puts the focus into its number
    // field, unless the user has moved the focus in the book since (also when it came back
    // to the field it started in).
    void placementAboveTheBook_data()
    {
        QTest::addColumn<bool>("userMovesFocus");
        QTest::newRow("focus untouched") << false;
        QTest::newRow("clicked away and back") << true;
    }
    void placementAboveTheBook()
    {
        QFETCH(bool, userMovesFocus);
        HomeWindow &book = form<HomeWindow>();
        Hilfe2::setBook(&book, book.other);
        Hilfe2 &h = hint();
        clock().advance(5000); // Timer1 fires, Timer2 waits for its arming
        QCOMPARE(h.pos(), QPoint(twips(390), twips(495)));
        activate(&book);
        book.TextS->setFocus();
        h.armBookPlacement();
        if (userMovesFocus) {
            QTest::mouseClick(book.other, Qt::LeftButton);
            QVERIFY(book.other->hasFocus());
            QTest::mouseClick(book.TextS, Qt::LeftButton);
        }
        QVERIFY(book.TextS->hasFocus());
        clock().advance(500);
        QCOMPARE(h.pos(), QPoint(twips(3000), twips(4500 - 2100)));
        QCOMPARE(book.focusWidget(), userMovesFocus ? book.TextS : book.other);
    }

    void menuItemText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<QString>("text");
        QTest::newRow("no shortcut") << "&Play" << QKeySequence() << "&Play";
        QTest::newRow("Strg") << "B&eenden" << QKeySequence(Qt::CTRL | Qt::Key_X) << "B&eenden\tStrg+X";
        QTest::newRow("F key") << "Foto" << QKeySequence(Qt::Key_F7) << "Foto\tF7";
        QTest::newRow("Strg F key") << "Maus" << QKeySequence(Qt::CTRL | Qt::Key_F9) << "Maus\tStrg+F9";
        QTest::newRow("Umschalt Entf") << "Weg" << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << "Weg\tUmschalt+Entf";
        QTest::newRow("Einfg") << "Rein" << QKeySequence(Qt::Key_Insert) << "Rein\tEinfg";
        QTest::newRow("Bild auf") << "Hoch" << QKeySequence(Qt::Key_PageUp) << "Hoch\tBild auf";
        QTest::newRow("empty text") << "" << QKeySequence(Qt::CTRL | Qt::Key_X) << "";
        const QString longText(125, QLatin1Char('a'));
        QTest::newRow("cut with its shortcut") << longText << QKeySequence(Qt::CTRL | Qt::Key_X)
                                               << longText + "\tS";
        QTest::newRow("128 characters") << QString(128, QLatin1Char('b')) << QKeySequence()
                                        << QString(127, QLatin1Char('b'));
    }
    void menuItemText()
    {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, text);
        QAction item(caption);
        item.setShortcut(shortcut);
        QCOMPARE(contact::menuItemHelpText(&item), text);
    }

    // Each hooked window talks on its own; unhooking one leaves the other; menus made after
    // the hook talk too.
    void talkingMenus()
    {
        test::RecordingHelp help;
        SeamInstall<common::HelpSink> helpInstall(&help);
        HomeWindow &a = form<HomeWindow>();
        SecondWindow &b = form<SecondWindow>();
        contact::HookMenuSelect(&a);
        contact::HookMenuSelect(&b);
        contact::HookMenuSelect(&a); // hooked once only
        QVERIFY(contact::isMenuSelectHooked(&a));

        hover(a.beenden);
        hover(b.hilfetex);
        emit a.menuBar()->hovered(a.extras); // a title of the bar gives its text
        QCOMPARE(help.shown, (QStringList{"B&eenden\tStrg+X", "Hilfetext automatisch vorlesen\tStrg+Q", "&Extras"}));

        MenuItem *neu = a.addMenu(QStringLiteral("neu"), QStringLiteral("&Neu"));
        MenuItem *foto = neu->addItem(QStringLiteral("foto"), QStringLiteral("Foto"));
        foto->setShortcut(QKeySequence(Qt::Key_F7));
        menuOf(neu)->ensurePolished();
        help.shown.clear();
        hover(foto);
        QCOMPARE(help.shown, QStringList{"Foto\tF7"});

        contact::UnhookMenuSelect(&a);
        QVERIFY(!contact::isMenuSelectHooked(&a));
        QVERIFY(contact::isMenuSelectHooked(&b));
        help.shown.clear();
        hover(a.beenden);
        hover(foto);
        hover(b.beenden);
        QCOMPARE(help.shown, QStringList{"B&eenden\tStrg+X"});
    }

    // With automatic reading on, a highlighted item is spoken through the hint window.
    void highlightedItemIsSpoken()
    {
        HomeWindow &a = form<HomeWindow>();
        contact::HookMenuSelect(&a);
        hint().setAutoRead(true);
        hover(a.beenden);
        QCOMPARE(form<Hilfe2>().sentence(), QStringLiteral("B&eenden\tStrg+X"));
        QCOMPARE(handOff(), QByteArray("B&eenden\tStrg+X\r\n"));
        QCOMPARE(m_page->clicked.size(), 2);
    }
};

QTEST_MAIN(TestHilfe2)
#include "test_hilfe2.moc"
