// The command words of the Morse window on the virtual clock (offscreen): every word keyed
// as Morse and run by the word end, with its effect in the real target windows (created
// hidden, shown only where the word shows them); the collected text the words pass on in
// the reading modes and with a translator direction; the browser timers' delays; words
// typed letter by letter, in capitals, with blanks, and the help spellings that are no
// commands.
#include "tests/browser/BrowserTest.h"
#include "tests/morse/MorseTests.h"
#include "tests/support/PdfText.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "browser/Zwischablage.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;
using talvek::browser::Browser1B;
using talvek::receive::vergleich;
using talvek::send::Gast1;
using talvek::shell::Form3;

namespace {

// The windows a command word may create; a row names those it shows.
struct Target {
    const char *name;
    bool (*loaded)();
    QWidget *(*window)();
};
const Target kTargets[] = {
    {"Form3", isLoaded<Form3>, []() -> QWidget * { return &form<Form3>(); }},
    {"vergleich", isLoaded<vergleich>, []() -> QWidget * { return &form<vergleich>(); }},
    {"Gast1", isLoaded<Gast1>, []() -> QWidget * { return &form<Gast1>(); }},
    {"Browser1B", isLoaded<Browser1B>, []() -> QWidget * { return &form<Browser1B>(); }},
    {"Zwischablage", isLoaded<browser::Zwischablage>, []() -> QWidget * { return &form<browser::Zwischablage>(); }},
    {"hilfe1", isLoaded<shell::hilfe1>, []() -> QWidget * { return &form<shell::hilfe1>(); }},
};

int top(QWidget *w) { return placeOf(w).top; }
int left(QWidget *w) { return placeOf(w).left; }
// Twips as set, after the round trip through whole pixels.
bool near(int twips, int expected) { return qAbs(twips - expected) < 15; }

} // namespace

class TestMorseCommands : public test::MorseTest<test::BrowserTest> {
    Q_OBJECT

    // The Morse window shown, nothing pending, the hub's speech page ready; no other unit.
    MorseWindow &ready()
    {
        return test::readyMorseWindow();
    }
    // One word keyed as Morse, then the translation delay: the word end hands it on.
    void keyWord(const QString &word)
    {
        win().Text1->setText(morse::encode(word));
        advance(win().HScroll1->value());
    }

    using Check = std::function<void(MorseWindow &)>;
    struct Row {
        bool collecting = false; // "Nicht vorlesen: Sammeln für Brief:" before "hallo" is keyed
        QStringList shown;       // the targets the word shows (the others stay hidden or absent)
        Check check;
    };
    // Each word's effect, as seen after the word end. "hallo" is keyed before it, so the
    // collected text at the dispatch is "hallo" + CR LF.
    std::map<QString, Row> rows();

private slots:
    void init() { startBrowserTest(WithSharedConfig); }
    void cleanup() { endBrowserTest(); }

    void wordsActOnTheirTargets_data();
    void wordsActOnTheirTargets();
    void collectedTextInEachMode_data();
    void collectedTextInEachMode();
    void browserKeysComeAfterTheirDelay_data();
    void browserKeysComeAfterTheirDelay();
    void sameWordTwiceRunsTwice();
    void typedLetterByLetter();
    void spellingsThatAreNoCommands_data();
    void spellingsThatAreNoCommands();
    void translatorDirectionLooksUpEveryWord();
    void newLetterIsEmptiedAfterThePaste();
    void sendRolesColourTheChosenButton();
    void letterWordsActOnTheLetter_data();
    void letterWordsActOnTheLetter();
};

std::map<QString, TestMorseCommands::Row> TestMorseCommands::rows()
{
    const QString hallo = QStringLiteral("hallo");
    std::map<QString, Row> r;
    // --- sending and addresses ---
    r["saf"] = {false, {}, [=, this](MorseWindow &) { QCOMPARE(form<Gast1>().Combo2->text(), hallo); }};
    r["ak1"] = {false, {"Form3"}, [=, this](MorseWindow &) { QCOMPARE(form<Form3>().Combo1->text(), hallo); }};
    r["xk2a"] = {false, {}, [=, this](MorseWindow &) { QCOMPARE(form<vergleich>().ComboG->text(), hallo); }};
    r["wba"] = {false, {"Browser1B"}, [=, this](MorseWindow &) {
                    // The address box's own rule puts the scheme in front.
                    QCOMPARE(form<Browser1B>().Text1->text(), "http://" + hallo);
                    QVERIFY(m_web->factory.last());
                    QCOMPARE(m_web->factory.last()->loads.last(), QUrl("http://hallo"));
                }};
    r["xads"] = {false, {}, [=, this](MorseWindow &m) {
                     QVERIFY(near(top(m.Frame7), 530));
                     QCOMPARE(m.Combo1->text(), hallo);
                 }};
    for (const char *w : {"xad", "xak4"})
        r[w] = {false, {}, [](MorseWindow &m) {
                    QVERIFY(near(top(m.Frame7), 530));
                    QCOMPARE(m.Combo1->text(), QStringLiteral("soz/morse/kontakt"));
                    QVERIFY(m.auswahl4->hasFocus());
                }};
    // --- reading modes and the Morse window ---
    r["oal"] = {true, {}, [](MorseWindow &m) {
                    QVERIFY(m.Option1[0]->value());
                    QCOMPARE(m.List1->listCount(), 0);
                }};
    r["onl"] = {false, {}, [](MorseWindow &m) {
                    QVERIFY(m.Option1[1]->value());
                    QCOMPARE(m.List1->items(), QStringList{"onl"}); // kept, not spoken
                }};
    r["lsl"] = {true, {}, [=, this](MorseWindow &m) {
                    QCOMPARE(handOff(), QByteArray("hallo\r\nlsl\r\n"));
                    QCOMPARE(m.List1->listCount(), 0);
                }};
    r["pte"] = {false, {}, [](MorseWindow &m) {
                    for (CheckBox *c : {m.Check1, m.Check2, m.Check3})
                        QCOMPARE(c->value(), 1);
                    QVERIFY(m.Tonaus->isVisible());
                }};
    r["pta"] = {false, {}, [](MorseWindow &m) {
                    for (CheckBox *c : {m.Check1, m.Check2, m.Check3})
                        QCOMPARE(c->value(), 0);
                    QVERIFY(m.tonan->isVisible());
                }};
    r["lle"] = {true, {}, [](MorseWindow &m) {
                    QCOMPARE(m.List1->listCount(), 0);
                    QCOMPARE(m.Label4->caption(), QString());
                }};
    // The pointer words: the pointer ends on the "Auswahl" button or key they name.
    const auto pointerOn = [this](MorseWindow &, QWidget *w) {
        QCOMPARE(m_env->pointer.pointer.places.size(), 1);
        QVERIFY(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(m_env->pointer.pointer.places.last()));
    };
    r["xak1"] = {false, {}, [=](MorseWindow &m) { pointerOn(m, m.tabulatorForm); }};
    r["xak2"] = {false, {}, [=](MorseWindow &m) {
                     QVERIFY(near(m.outerHeight(), 8235));
                     pointerOn(m, m.briefauswahl2);
                     QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m.kopf));
                 }};
    r["xak3"] = {false, {}, [=](MorseWindow &m) {
                     QVERIFY(near(top(m.Frame5B), 888));
                     pointerOn(m, m.tabFormWB);
                 }};
    r["aaw"] = {false, {}, [=](MorseWindow &m) {
                    QVERIFY(near(top(m.Frame5B), 480));
                    QCOMPARE(left(m.Frame5B), 0);
                    pointerOn(m, m.tabFormWB);
                }};
    r["xm1"] = {false, {}, [=](MorseWindow &m) { pointerOn(m, m.eintaste); }};
    r["wb7z"] = {false, {"Browser1B"}, [](MorseWindow &m) {
                     QVERIFY(near(top(m.Frame5B), 480));
                     QVERIFY(near(placeOf(m.Text1Be).left, 2400));
                     QVERIFY(near(placeOf(m.Text1Be).top, 120));
                     QCOMPARE(m.place().left, 0);
                     QCOMPARE(m.place().top, 0);
                     QVERIFY(near(m.outerHeight(), 2100));
                     QVERIFY(near(m.outerWidth(), 5070));
                 }};
    r["bmz"] = {false, {}, [=, this](MorseWindow &m) {
                    QVERIFY(near(top(m.Frame5B), 8640));
                    QCOMPARE(placeOf(m.Text1Be).left, 0);
                    QVERIFY(near(placeOf(m.Text1Be).top, 2520));
                    QVERIFY(near(m.place().top, 2000));
                    QVERIFY(near(m.outerHeight(), 4845));
                    QVERIFY(near(m.outerWidth(), 9855));
                    QVERIFY(!m_env->pointer.pointer.places.isEmpty());
                }};
    r["xm3"] = {false, {}, [this](MorseWindow &m) {
                    QVERIFY(m.Frame3->isVisible());
                    QVERIFY(near(m.outerHeight(), 5910));
                    QWidget *key = m.dreitastmaus;
                    QVERIFY(!m_env->pointer.pointer.places.isEmpty());
                    QVERIFY(QRect(key->mapToGlobal(QPoint(0, 0)), key->size())
                                .contains(m_env->pointer.pointer.places.last()));
                }};
    r["xm2"] = {false, {}, [=, this](MorseWindow &) { QCOMPARE(m_env->pointer.pointer.places.size(), 1); }};
    r["xfh"] = {false, {}, [](MorseWindow &m) { QCOMPARE(m.Check4->value(), 0); }};
    r["xzux"] = {false, {}, [](MorseWindow &m) { QVERIFY(!m.isVisible()); }};
    // --- translator ---
    r["tra"] = {false, {"Form3"}, [](MorseWindow &m) {
                    QVERIFY(m.Option1[1]->value());
                    QVERIFY(m.Option2[0]->value());
                    QVERIFY(near(top(m.Frame5), 3240));
                    QCOMPARE(form<Form3>().TextD->text(), QStringLiteral("tra"));
                }};
    r["trae"] = {false, {"Form3"}, [](MorseWindow &m) {
                     QVERIFY(m.Option2[1]->value());
                     QCOMPARE(form<Form3>().TextD->text(), QStringLiteral("trae"));
                     QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("trae"));
                 }};
    r["trax"] = {false, {}, [](MorseWindow &m) {
                     QVERIFY(m.Option1[0]->value());
                     QVERIFY(m.Option2[2]->value());
                     QVERIFY(near(top(m.Frame5), 8880));
                     QVERIFY(isLoaded<Form3>());
                 }};
    // --- other windows ---
    r["empf"] = {false, {"Form3"}, {}};
    r["xzen"] = {false, {"vergleich"}, {}};
    r["xsen"] = {false, {"Gast1"}, {}};
    r["xzw"] = {false, {"Zwischablage"}, {}};
    r["xzx"] = {false, {}, [](MorseWindow &) { QVERIFY(!isLoaded<browser::Zwischablage>()); }};
    r["xwbl"] = {false, {"Browser1B"}, {}};
    r["xwb1"] = {false, {"Browser1B"}, {}};
    r["xhil"] = {false, {"hilfe1"}, [=, this](MorseWindow &m) {
                     QCOMPARE(form<shell::hilfe1>().place().top, 0);
                     QVERIFY(near(placeOf(form<shell::hilfe1>().HLabel1).width, 9515));
                     QCOMPARE(m.place().left, 0);
                     QVERIFY(near(m.place().top, 1800));
                     QCOMPARE(m_env->pointer.pointer.places.size(), 1);
                 }};
    r["xk1l"] = {false, {}, [](MorseWindow &) { QVERIFY(form<vergleich>().Timer1->isEnabled()); }};
    r["xk2l"] = {false, {}, [](MorseWindow &) { QVERIFY(form<vergleich>().Timer4->isEnabled()); }};
    r["xk1s"] = {false, {}, [=, this](MorseWindow &) {
                     QVERIFY(!form<vergleich>().Timer1->isEnabled());
                 }};
    r["xk2s"] = {false, {}, [=, this](MorseWindow &) {
                     QVERIFY(!form<vergleich>().Timer4->isEnabled());
                 }};
    r["xud"] = {false, {}, [](MorseWindow &) { QVERIFY(isLoaded<Form3>()); }};
    for (const char *w : {"xabc", "xbe", "xae"}) {
        const QString page = QString::fromLatin1(w) == "xabc" ? "Morsealphabet.htm"
                             : QString::fromLatin1(w) == "xbe" ? "morsebefehle.html"
                                                               : "morseerkennnung1.htm";
        const bool menuHigh = QString::fromLatin1(w) != "xabc";
        r[w] = {false, {"Browser1B"}, [this, page, menuHigh](MorseWindow &m) {
                    QVERIFY(m_web->factory.last());
                    const QList<QUrl> loads = m_web->factory.last()->loads;
                    QVERIFY(!loads.isEmpty());
                    QCOMPARE(QFileInfo(loads.last().toLocalFile()).fileName().toLower(), page.toLower());
                    QVERIFY(near(top(m.Frame5B), menuHigh ? 888 : 9120)); // 9120: parked where it was designed
                }};
    }
    // --- the letter: what the command words do themselves ---
    r["xbs"] = {false, {}, [](MorseWindow &m) { QVERIFY(m.Option3[1]->value()); }};
    r["xble"] = {false, {}, [](MorseWindow &m) { QVERIFY(m.Option3[0]->value()); }};
    for (const char *w : {"xbri", "xbrk"})
        r[w] = {false, {}, [](MorseWindow &m) {
                    QVERIFY(m.Option3[1]->value());
                    QCOMPARE(m.Label8->caption(), QString());
                    QCOMPARE(m.Text6->text(), QString());
                    QVERIFY(m.Timer22->isEnabled());
                    QCOMPARE(m.Timer22->interval(), 2500);
                }};
    r["xbzu"] = {false, {}, [](MorseWindow &m) {
                     QVERIFY(m.Option3[0]->value());
                     QVERIFY(near(m.outerHeight(), 5730));
                 }};
    // Words of the browser's key buttons press them: the browser is created, not shown.
    r["wbx"] = {false, {}, [](MorseWindow &) { QVERIFY(!isLoaded<Browser1B>()); }}; // created and closed
    r["wbm"] = {false, {}, [](MorseWindow &) {
                    QVERIFY(form<Browser1B>().mnuVollbild->isChecked());
                    QVERIFY(form<Browser1B>().windowState() & Qt::WindowMaximized);
                }};
    r["wbh"] = {false, {}, [this](MorseWindow &) {
                    QCOMPARE(m_web->factory.last()->loads.last(),
                             QUrl::fromUserInput(files::ProgramSettings::load().homePage));
                }};
    r["wbv"] = {false, {}, [this](MorseWindow &) { QCOMPARE(m_web->factory.last()->forwardCount, 1); }};
    r["wbz"] = {false, {}, [this](MorseWindow &) { QCOMPARE(m_web->factory.last()->backCount, 1); }};
    r["wbs"] = {false, {}, [](MorseWindow &) { QVERIFY(isLoaded<Browser1B>()); }};
    return r;
}

void TestMorseCommands::wordsActOnTheirTargets_data()
{
    QTest::addColumn<QString>("word");
    // A fixture per row needs the window: the table is read in the test itself.
    for (const auto &[word, row] : rows())
        QTest::newRow(qPrintable(word)) << word;
}

void TestMorseCommands::wordsActOnTheirTargets()
{
    QFETCH(QString, word);
    MorseWindow &m = ready();
    const Row row = rows().at(word);
    m.Check4->setValue(word == "xfv" ? 0 : 1);
    if (word == "pte" || word == "pta")
        (word == "pte" ? m.Tonaus : m.tonan)->press(); // the opposite first
    if (word == "bmz") {
        m.Frame5B->move(0, 0);
        m.Text1Be->move(100, 10);
    }
    if (word == "xk1s" || word == "xk2s") { // the channel polls first
        (word == "xk1s" ? form<vergleich>().start1 : form<vergleich>().startzeit2)->press();
        QVERIFY((word == "xk1s" ? form<vergleich>().Timer1 : form<vergleich>().Timer4)->isEnabled());
    }
    if (row.collecting)
        m.Option1[1]->setValue(true);
    keyWord(QStringLiteral("hallo"));
    m_env->sound.player.played.clear();
    m_env->pointer.pointer.places.clear();
    keyWord(word);
    QCOMPARE(m.Text1Be->text(), word);
    if (row.check) {
        row.check(m);
        if (QTest::currentTestFailed())
            return;
    }
    for (const Target &t : kTargets) {
        if (row.shown.contains(QLatin1String(t.name)))
            QVERIFY2(t.window()->isVisible(), t.name);
        else
            QVERIFY2(!t.loaded() || !t.window()->isVisible(), t.name);
    }
    advance(10000); // nothing pending goes wrong later
}

// The collected text the words pass on: the word before in the reading mode, every word
// since the list was emptied in the collecting mode, nothing with a translator direction.
// Address boxes take it without its last line break.
void TestMorseCommands::collectedTextInEachMode_data()
{
    QTest::addColumn<int>("mode"); // 0 reading, 1 collecting, 2 German-English
    QTest::addColumn<QString>("address");
    QTest::newRow("reading") << 0 << "soz/morse/tor";
    QTest::newRow("collecting") << 1 << "hallo\r\nsoz/morse/tor";
    QTest::newRow("translator") << 2 << "";
}
void TestMorseCommands::collectedTextInEachMode()
{
    QFETCH(int, mode);
    QFETCH(QString, address);
    MorseWindow &m = ready();
    if (mode == 1)
        m.Option1[1]->setValue(true);
    keyWord(QStringLiteral("hallo"));
    if (mode == 2)
        m.Option2[0]->setValue(true);
    keyWord(QStringLiteral("soz/morse/tor"));
    keyWord(QStringLiteral("saf"));
    QCOMPARE(form<Gast1>().Combo2->text(), address);
    QVERIFY(!form<Gast1>().isVisible());
    if (mode == 2) // the command word itself was looked up first
        QCOMPARE(form<Form3>().TextD->text(), QStringLiteral("saf"));
}

void TestMorseCommands::browserKeysComeAfterTheirDelay_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("timer");
    QTest::addColumn<int>("delay");
    QTest::newRow("wbt") << "wbt" << "Timer12" << 500;
    QTest::newRow("wbo") << "wbo" << "Timer8" << 500;
    QTest::newRow("wbu") << "wbu" << "Timer9" << 500;
    QTest::newRow("wbe") << "wbe" << "Timer11" << 800;
    QTest::newRow("wbl") << "wbl" << "Timer13" << 500;
    QTest::newRow("wbr") << "wbr" << "Timer14" << 500;
    QTest::newRow("wbp") << "wbp" << "Timer15" << 500;
    QTest::newRow("wb1p") << "wb1p" << "Timer16" << 700;
    QTest::newRow("wb7d") << "wb7d" << "Timer17" << 500;
    QTest::newRow("wbtt") << "wbtt" << "Timer8WB" << 2000;
}
void TestMorseCommands::browserKeysComeAfterTheirDelay()
{
    QFETCH(QString, word);
    QFETCH(QString, timer);
    QFETCH(int, delay);
    MorseWindow &m = ready();
    auto *t = m.findChild<talvek::Timer *>(timer);
    QVERIFY(t);
    m.Option1[1]->setValue(true);
    keyWord(QStringLiteral("hallo"));
    keyWord(QStringLiteral("welt"));
    m.Text1Be->setText(word); // typed into the command field
    QVERIFY(t->isEnabled());
    QCOMPARE(t->interval(), delay);
    advance(delay - 1);
    QVERIFY(t->isEnabled());
    advance(1);
    QVERIFY(!t->isEnabled()); // once per arming
    if (word == "wbo") {
        QVERIFY(m.Option1[1]->value());
        QVERIFY(form<Browser1B>().isVisible());
    } else if (word == "wbtt") {
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hallo welt"));
        QVERIFY(form<Browser1B>().isVisible());
    } else {
        QVERIFY(!isLoaded<Browser1B>() || !form<Browser1B>().isVisible());
    }
    // Enter into a browser that is not shown fails: the red strip says so.
    QCOMPARE(!m.Picture1->isHidden(), word == "wbe");
    advance(10 * delay);
    QVERIFY(!t->isEnabled());
}

// A word keyed twice runs twice: "wbu" arms its scroll again.
void TestMorseCommands::sameWordTwiceRunsTwice()
{
    MorseWindow &m = ready();
    keyWord(QStringLiteral("wbu"));
    advance(500);
    QVERIFY(!m.Timer9->isEnabled());
    keyWord(QStringLiteral("wbu"));
    QVERIFY(m.Timer9->isEnabled());
    // Also when the field already holds it from typing.
    advance(500);
    m.Text1Be->setText(QStringLiteral("xfh"));
    QCOMPARE(m.Check4->value(), 0);
    m.Check4->setValue(1);
    keyWord(QStringLiteral("xfh"));
    QCOMPARE(m.Check4->value(), 0);
}

// The three-button panel's plain text reaches the command field at every change: "trae"
// typed letter by letter runs "tra" at its third letter and "trae" at its fourth; capitals
// are lower-cased (and that write runs nothing again); an unchanged text runs nothing.
void TestMorseCommands::typedLetterByLetter()
{
    MorseWindow &m = ready();
    m.Text9->setText(QStringLiteral("T"));
    m.Text9->setText(QStringLiteral("TR"));
    QVERIFY(!isLoaded<Form3>());
    QVERIFY(m.Option2[2]->value());
    m.Text9->setText(QStringLiteral("TRA"));
    QCOMPARE(m.Text1Be->text(), QStringLiteral("tra"));
    QVERIFY(m.Option2[0]->value());
    QCOMPARE(form<Form3>().TextD->text(), QStringLiteral("tra"));
    QVERIFY(form<Form3>().isVisible());
    QVERIFY(m.Option1[1]->value());
    m.Text9->setText(QStringLiteral("TRAE"));
    QCOMPARE(m.Text1Be->text(), QStringLiteral("trae"));
    QCOMPARE(form<Form3>().TextD->text(), QStringLiteral("trae")); // German first, by "tra"'s choice
    QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("trae"));
    QVERIFY(m.Option2[1]->value());
    // A hundred changes in a row: each looked up once, nothing piles up.
    for (int i = 0; i < 100; ++i)
        m.Text9->setText(QStringLiteral("w%1").arg(i));
    QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("w99"));
    QCOMPARE(m.Text1Be->text(), QStringLiteral("w99"));
}

void TestMorseCommands::spellingsThatAreNoCommands_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("[xzent]") << "[xzent]";
    QTest::newRow("[xsend ]") << "[xsend ]";
    QTest::newRow("xdruck") << "xdruck";
    QTest::newRow("leading blank") << " xsen";
    QTest::newRow("trailing blank") << "xzen ";
    QTest::newRow("inside a word") << "axsenb";
    QTest::newRow("empty") << "";
}
void TestMorseCommands::spellingsThatAreNoCommands()
{
    QFETCH(QString, typed);
    MorseWindow &m = ready();
    QList<bool> before;
    for (const Target &t : kTargets)
        before << t.loaded();
    m.Text1Be->setText(typed);
    QCOMPARE(m.Text1Be->text(), typed);
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2(kTargets[i].loaded() == before[i], kTargets[i].name);
    QVERIFY(cues().isEmpty());
    QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    // In capitals the command words run.
    m.Text1Be->setText(QStringLiteral("XSEN"));
    QCOMPARE(m.Text1Be->text(), QStringLiteral("xsen"));
    QCOMPARE(m.Text1Be->cursorPosition(), 4);
    QVERIFY(form<Gast1>().isVisible());
}

// With a direction chosen, every word goes to the lookup, and the collected text and list
// are emptied first.
void TestMorseCommands::translatorDirectionLooksUpEveryWord()
{
    MorseWindow &m = ready();
    m.Option1[1]->setValue(true);
    keyWord(QStringLiteral("hallo"));
    m.Option2[1]->setValue(true);
    QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("hallo")); // the field's word at once
    QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Translator Menü Englisch-Deutsch aktivieren !"));
    QCOMPARE(m.List1->listCount(), 0);
    keyWord(QStringLiteral("house"));
    QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("house"));
    QCOMPARE(m.Label4->caption(), QString());
    m.Option2[2]->setValue(true);
    keyWord(QStringLiteral("tree"));
    QCOMPARE(form<Form3>().TextEng->text(), QStringLiteral("house"));
    QCOMPARE(m.Label4->caption(), QStringLiteral("tree\r\n"));
}

// "xbri": the letter is emptied 2500 ms after the word; the timer is not armed twice over.
void TestMorseCommands::newLetterIsEmptiedAfterThePaste()
{
    MorseWindow &m = ready();
    m.Label8->setCaption(QStringLiteral("alt"));
    m.Text6->setText(QStringLiteral(".-"));
    keyWord(QStringLiteral("xbri"));
    QCOMPARE(m.Label8->caption(), QString());
    QCOMPARE(m.Text6->text(), QString());
    QVERIFY(m.Timer22->isEnabled());
    advance(1000);
    m.Text1Be->setText(QStringLiteral("xbrk"));
    QVERIFY(m.Timer22->isEnabled());
    QCOMPARE(m.Timer22->interval(), 2500);
}

// The role buttons write the collected text into the send window's role field, send it
// and mark themselves; "xse" sends in the role last chosen.
void TestMorseCommands::sendRolesColourTheChosenButton()
{
    MorseWindow &m = ready();
    const QRgb chosen = bgr(0x0080C0FF);
    for (auto [word, button, option] : {std::tuple{"xu2", m.alsu2, 2}, std::tuple{"xg1", m.alsg, 0},
                                        std::tuple{"xu1", m.alsu1, 1}}) {
        keyWord(QString::fromLatin1(word));
        QVERIFY(m.Option4[option]->value());
        for (CommandButton *b : {m.alsg, m.alsu1, m.alsu2})
            QCOMPARE(backColor(b), b == button ? chosen : buttonFace());
    }
    QVERIFY(!form<Gast1>().isVisible());
    m.Option4[2]->setValue(true);
    keyWord(QStringLiteral("xse"));
    QCOMPARE(backColor(m.alsu2), chosen);
    QCOMPARE(backColor(m.alsu1), buttonFace());
}

// The letter's command words reach the letter, its print and its letterhead.
void TestMorseCommands::letterWordsActOnTheLetter_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("wait");      // ms after the word end before the check
    QTest::addColumn<QString>("letter"); // the letter afterwards
    QTest::newRow("xbril empties") << "xbril" << 0 << "";
    QTest::newRow("xbzu empties and closes") << "xbzu" << 0 << "";
    QTest::newRow("xbl reads it") << "xbl" << 0 << "Lieber Gast";
    QTest::newRow("xdru prints it") << "xdru" << 0 << "Lieber Gast";
    QTest::newRow("xbs opens it") << "xbs" << 0 << "Lieber Gast";
    QTest::newRow("xbri: kept at 2499 ms") << "xbri" << 2499 << "Lieber Gast";
    QTest::newRow("xbri: empty at 2500 ms") << "xbri" << 2500 << "";
    QTest::newRow("xbrk: empty at 2500 ms") << "xbrk" << 2500 << "";
}

void TestMorseCommands::letterWordsActOnTheLetter()
{
    QFETCH(QString, word);
    QFETCH(int, wait);
    QFETCH(QString, letter);
    MorseWindow &m = ready();
    m.Text7->setText(QStringLiteral("Lieber Gast"));
    m.briefkopf->setText(QStringLiteral("Absender\r\n"));
    m.Option1[1]->setValue(true); // collecting: the word itself is not spoken over the letter
    keyWord(word);
    advance(wait);
    QCOMPARE(m.Text7->text(), letter);
    if (word == "xbl")
        QCOMPARE(handOff(), QByteArray("Lieber Gast\r\n"));
    if (word == "xdru") {
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
        QCOMPARE(test::pdfText(m_env->printer.printer.jobs[0].pdf).simplified(),
                 QStringLiteral("Absender Lieber Gast"));
        QVERIFY(cues().contains(QStringLiteral("ausdrucken")));
    } else {
        QCOMPARE(m_env->printer.printer.attempts, 0);
    }
    if (word == "xbs" || word == "xbri" || word == "xbrk") {
        QVERIFY(m.Option1[1]->value());
        QVERIFY(m.outerHeight() == 8235);
    }
    if (word == "xbzu")
        QCOMPARE(m.outerHeight(), 5730);
    if (word == "xbrk") {
        QVERIFY(m.Frame6->isVisible());
        QVERIFY(near(top(m.Frame6), 4320));
    }
}

QTEST_MAIN(TestMorseCommands)
#include "test_morse_commands.moc"
