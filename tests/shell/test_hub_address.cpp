// The hub's address box, favourites, volume sliders, clock, one-shot clipboard read and
// drag bar, on the offscreen platform with the virtual clock.
#include "tests/support/MouseMoves.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"
#include "files/Ansi.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "forms/TestDialogs.h"
#include "receive/Channel.h"
#include "receive/vergleich.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QtTest>

#include <memory>
#include <thread>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;
using files::Favourites;
using talvek::test::readBytes;
using talvek::test::writeRaw;

namespace {

const QString kCannotRead = QStringLiteral(
    "Die Favoriten-Datei favo.txt kann nicht gelesen werden. Die Adresse wurde nicht gespeichert, "
    "die Datei bleibt, wie sie ist.");
const QString kCannotWrite = QStringLiteral(
    "Die Favoriten-Datei favo.txt kann nicht geschrieben werden (schreibgeschützt?). Die Adresse "
    "bleibt bis zum Programmende in der Liste und wird beim nächsten Speichern wieder versucht.");

QString favo() { return files::programFile(QStringLiteral("favo.txt")); }

QByteArray ansi(const char *latin1) { return QByteArray(latin1); }

QString helpSentence() { return form<hilfe1>().HLabel1->caption(); }

} // namespace

class TestHubAddress : public test::WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startTextIsWhatChannel1Reads();
    void mirrorTakesOutLineFeedPairs_data();
    void mirrorTakesOutLineFeedPairs();
    void listChoiceAndKeysMirrorAsTheyStand();
    void selectionDragsOut_data();
    void selectionDragsOut();
    void favouritesRoundTrip();
    void favouritesFromAwkwardFiles_data();
    void favouritesFromAwkwardFiles();
    void duplicateIgnoringCase();
    void saveTakesInTheOtherUnitsChanges();
    void concurrentWritersLoseNothing();
    void openFavouritesInTheEditor();
    void slidersSetTheGainOnlyWhenMoved_data();
    void slidersSetTheGainOnlyWhenMoved();
    void clockAndDate();
    void uhrdatumSpeaksWhileHidden();
    void oneShotClipboardRead();
    void smallLabels();

private:
    Form3 &hub() { return form<Form3>(); }
    // The hub made anew, as at the next start of the program.
    Form3 &restartHub();
};

void TestHubAddress::init()
{
    startWindowTest();
}

void TestHubAddress::cleanup()
{
    QFile::setPermissions(favo(), QFile::ReadOwner | QFile::WriteOwner);
    endWindowTest();
}

Form3 &TestHubAddress::restartHub()
{
    destroyAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return hub();
}

void TestHubAddress::startTextIsWhatChannel1Reads()
{
    // The box's start text reaches the central unit at load, without any change of the box;
    // a central unit closed and made afresh by the hub's launcher takes it again.
    Form3 &h = hub();
    QCOMPARE(h.Combo1->text(), QStringLiteral("talvek/test"));
    QCOMPARE(form<receive::vergleich>().Combo1->text(), QStringLiteral("talvek/test"));
    h.Combo1->setText(QStringLiteral("talvek/andere"));
    QVERIFY(unload<receive::vergleich>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isLoaded<receive::vergleich>());
    h.control<CommandButton>("les")->press();
    QCOMPARE(form<receive::vergleich>().Combo1->text(), QStringLiteral("talvek/andere"));
    QVERIFY(form<receive::vergleich>().channel1->isRunning());
    QVERIFY(!h.Label18->isHidden());
    form<receive::vergleich>().channel1->stop();
}

void TestHubAddress::mirrorTakesOutLineFeedPairs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::newRow("two line feeds") << "talvek\n\ntest" << "talvektest";
    QTest::newRow("one line feed stays") << "talvek\ntest" << "talvek\ntest";
    QTest::newRow("CR LF stays") << "talvek\r\ntest" << "talvek\r\ntest";
    QTest::newRow("two CR LF stay") << "a\r\n\r\nb" << "a\r\n\r\nb";
    QTest::newRow("three leave one") << "a\n\n\nb" << "a\nb";
    QTest::newRow("four vanish") << "a\n\n\n\nb" << "ab";
    QTest::newRow("at the end") << "soz/suche\n\n" << "soz/suche";
}

void TestHubAddress::mirrorTakesOutLineFeedPairs()
{
    // Whatever sets the text (the mouse keyboard, the Morse unit): the central unit ends
    // with the cleaned text, and so does the box and the help sentence.
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    Form3 &h = hub();
    QStringList central;
    connect(form<receive::vergleich>().Combo1, &ComboBox::Change, this,
            [&] { central << form<receive::vergleich>().Combo1->text(); });
    h.Combo1->setText(typed);
    QCOMPARE(h.Combo1->text(), cleaned);
    QCOMPARE(form<receive::vergleich>().Combo1->text(), cleaned);
    QCOMPARE(central.last(), cleaned);
    QCOMPARE(central.size(), typed == cleaned ? 1 : 2); // the text as set, then cleaned
    QCOMPARE(helpSentence(), cleaned);
}

void TestHubAddress::selectionDragsOut_data()
{
    // Places are cursor positions of "talvek/test"; a half (8.5) is the middle of a letter.
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<double>("pressAt");
    QTest::addColumn<double>("moveTo"); // a place, or -1: straight down past the drag distance
    QTest::addColumn<QString>("dragged"); // "": no drag
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<int>("cursorAfter"); // -1: not looked at
    QTest::newRow("part of the address") << 7 << 4 << 8.5 << -1.0 << "test" << "test" << -1;
    QTest::newRow("the whole address") << 0 << 11 << 2.5 << -1.0 << "talvek/test" << "talvek/test" << -1;
    QTest::newRow("one letter") << 6 << 1 << 6.5 << -1.0 << "/" << "/" << -1;
    // a press on the selection without moving far is a click: the cursor goes there
    QTest::newRow("short move is a click") << 7 << 4 << 9.0 << 9.2 << "" << "" << 9;
    // beside the selection, or with none, the mouse selects as ever
    QTest::newRow("press beside the selection") << 7 << 4 << 1.0 << 5.0 << "" << "alve" << 5;
    QTest::newRow("no selection") << 0 << 0 << 1.0 << 5.0 << "" << "alve" << 5;
}

void TestHubAddress::selectionDragsOut()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(double, pressAt);
    QFETCH(double, moveTo);
    QFETCH(QString, dragged);
    QFETCH(QString, selectedAfter);
    QFETCH(int, cursorAfter);
    const QList<TestDrag::Drag> &drags = m_env->drags.d.drags;
    Form3 &h = test::showActive<Form3>();
    QLineEdit *edit = h.Combo1->lineEdit();
    QCOMPARE(h.Combo1->text(), QStringLiteral("talvek/test"));
    // where the line edit draws each cursor place
    QList<int> x;
    for (int i = 0; i <= edit->text().size(); ++i) {
        edit->setCursorPosition(i);
        x << edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    }
    const auto at = [&](double place) {
        const int i = int(place);
        const double f = place - i;
        return QPoint(int(x[i] + f * (x[std::min(i + 1, int(x.size()) - 1)] - x[i])), edit->height() / 2);
    };
    const QString central = form<receive::vergleich>().Combo1->text();
    if (selLength)
        edit->setSelection(selStart, selLength);
    else
        edit->setCursorPosition(selStart);
    const QPoint press = at(pressAt);
    const QPoint to = moveTo < 0 ? press + QPoint(0, QApplication::startDragDistance() + 4) : at(moveTo);
    QTest::mousePress(edit, Qt::LeftButton, {}, press);
    QTest::mouseMove(edit, (press + to) / 2);
    QTest::mouseMove(edit, to);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, to);

    if (dragged.isEmpty()) {
        QCOMPARE(drags.size(), 0);
    } else {
        QCOMPARE(drags.size(), 1);
        const TestDrag::Drag &d = drags.first();
        QCOMPARE(d.source.data(), static_cast<QWidget *>(edit));
        QCOMPARE(d.formats, QStringList{QStringLiteral("text/plain")});
        QCOMPARE(d.text, dragged);
        QCOMPARE(d.actions, Qt::DropActions(Qt::CopyAction)); // the box keeps its address
    }
    QCOMPARE(edit->selectedText(), selectedAfter);
    if (cursorAfter >= 0)
        QCOMPARE(edit->cursorPosition(), cursorAfter);
    // dragging never changes the address, here or in the central unit
    QCOMPARE(h.Combo1->text(), QStringLiteral("talvek/test"));
    QCOMPARE(form<receive::vergleich>().Combo1->text(), central);
}

void TestHubAddress::listChoiceAndKeysMirrorAsTheyStand()
{
    Form3 &h = hub();
    // a choice from the list goes on as it stands, line feeds and all
    h.Combo1->addItem(QStringLiteral("x\n\ny"));
    h.Combo1->setListIndex(h.Combo1->listCount() - 1);
    QCOMPARE(form<receive::vergleich>().Combo1->text(), QStringLiteral("x\n\ny"));
    QCOMPARE(h.Combo1->text(), QStringLiteral("x\n\ny"));
    QCOMPARE(helpSentence(), QStringLiteral("x\n\ny"));

    // a key: the middle text and the central unit get the text before the key
    h.Combo1->setText(QStringLiteral("abc"));
    show<Form3>();
    QApplication::setActiveWindow(&h);
    QVERIFY(QTest::qWaitForWindowActive(&h));
    h.Combo1->setFocus();
    h.Combo1->lineEdit()->end(false);
    form<receive::vergleich>().Combo1->setText(QStringLiteral("anders"));
    QStringList central;
    connect(form<receive::vergleich>().Combo1, &ComboBox::Change, this,
            [&] { central << form<receive::vergleich>().Combo1->text(); });
    QTest::keyClick(h.Combo1, Qt::Key_D);
    QCOMPARE(h.Label1->caption(), QStringLiteral("abc"));
    QCOMPARE(central, (QStringList{QStringLiteral("abc"), QStringLiteral("abcd")}));
    QTest::keyClick(h.Combo1, Qt::Key_Backspace);
    QCOMPARE(h.Label1->caption(), QStringLiteral("abcd"));
    QCOMPARE(h.Combo1->text(), QStringLiteral("abc"));
    // Enter does nothing more: channel 1 does not start
    QTest::keyClick(h.Combo1, Qt::Key_Return);
    QCOMPARE(h.Label1->caption(), QStringLiteral("abc"));
    QCOMPARE(h.Combo1->text(), QStringLiteral("abc"));
    QVERIFY(!form<receive::vergleich>().channel1->isRunning());
}

void TestHubAddress::favouritesRoundTrip()
{
    // Addresses with a comma, quotes, umlauts and 300 characters are written one per line
    // in Windows-1252 with CR LF, and come back whole and in order at the next start.
    const QStringList addresses = {
        QStringLiteral("soz/suche,arbeit"),
        QStringLiteral("\"zitat\" und, \"mehr\""),
        QStringLiteral("Müller/Grüße/straße"),
        QString(300, u'x'),
        QStringLiteral("  mit Leerzeichen "),
    };
    QVERIFY(!QFile::exists(favo()));
    Form3 &h = hub();
    QCOMPARE(h.List2->count(), 0);
    for (const QString &a : addresses) {
        h.Combo1->setText(a);
        QVERIFY(h.spVavo->press());
    }
    QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    QByteArray expected;
    for (const QString &a : addresses)
        expected += files::toAnsi(a) + "\r\n";
    QCOMPARE(readBytes(favo()), expected);
    QCOMPARE(readBytes(favo()).count('\n'), 5);

    Form3 &again = restartHub();
    QCOMPARE(again.List2->items(), addresses);
    QCOMPARE(again.Combo1->items(), addresses);
    QCOMPARE(again.Combo1->text(), QStringLiteral("talvek/test")); // the box text is not changed
}

void TestHubAddress::favouritesFromAwkwardFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("before");   // favo.txt as it is at the start ("" with kind missing)
    QTest::addColumn<QStringList>("loaded");   // the favourites after the start
    QTest::addColumn<QString>("message");      // the box a save of "neu/adresse" shows
    QTest::addColumn<QByteArray>("after");     // favo.txt after that save

    QTest::newRow("missing") << "missing" << QByteArray() << QStringList() << QString()
                             << QByteArray("neu/adresse\r\n");
    QTest::newRow("empty") << "file" << QByteArray() << QStringList() << QString()
                           << QByteArray("neu/adresse\r\n");
    QTest::newRow("blank lines and lone line ends")
        << "file" << QByteArray("\r\na\r\n   \r\nb\nc\r\r\n") << QStringList{"a", "b", "c"} << QString()
        << QByteArray("a\r\nb\r\nc\r\nneu/adresse\r\n");
    QTest::newRow("Windows-1252 with its unassigned bytes")
        << "file" << ansi("M\xFCller\x81\r\n\x80uro\r\n") << QStringList{QStringLiteral("Müller\u0081"), QStringLiteral("€uro")}
        << QString() << ansi("M\xFCller\x81\r\n\x80uro\r\nneu/adresse\r\n");
    QTest::newRow("UTF-8 from a text editor")
        << "file" << QByteArray("M\xC3\xBCller/stra\xC3\x9F" "e\r\n") << QStringList{QStringLiteral("Müller/straße")}
        << QString() << ansi("M\xFCller/stra\xDF" "e\r\nneu/adresse\r\n");
    QTest::newRow("UTF-8 that Windows-1252 cannot hold")
        << "file" << QByteArray("\xEF\xBB\xBF\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\r\n")
        << QStringList{QStringLiteral("Αθήνα")} << QString()
        << QByteArray("\xEF\xBB\xBF\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\r\nneu/adresse\r\n");
    QTest::newRow("read-only") << "read-only" << QByteArray("a\r\n") << QStringList{"a"} << kCannotWrite
                               << QByteArray("a\r\n");
    QTest::newRow("unreadable (a folder)") << "folder" << QByteArray() << QStringList() << kCannotRead << QByteArray();
}

void TestHubAddress::favouritesFromAwkwardFiles()
{
    // No crash, nothing lost from favo.txt, and a failed save is said, never silent.
    QFETCH(QString, kind);
    QFETCH(QByteArray, before);
    QFETCH(QStringList, loaded);
    QFETCH(QString, message);
    QFETCH(QByteArray, after);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(favo()));
    } else if (kind != QLatin1String("missing")) {
        QVERIFY(writeRaw(favo(), before));
        if (kind == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(favo(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    Form3 &h = hub();
    QCOMPARE(h.List2->items(), loaded);
    QCOMPARE(m_env->dialogs.d.boxes.size(), 0);

    h.Combo1->setText(QStringLiteral("neu/adresse"));
    QVERIFY(h.spVavo->press());
    if (message.isEmpty()) {
        QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    } else {
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, message);
        QCOMPARE(m_env->dialogs.d.boxes[0].buttons, MsgButtons::OK);
        // the address stays for this run
        QVERIFY(h.List2->items().contains(QStringLiteral("neu/adresse")));
    }
    if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(favo()).isDir());
    else
        QCOMPARE(readBytes(favo()), after);

    if (kind == QLatin1String("read-only")) {
        // once it can be written, the next save writes both addresses
        QVERIFY(QFile::setPermissions(favo(), QFile::ReadOwner | QFile::WriteOwner));
        h.Combo1->setText(QStringLiteral("zweite"));
        QVERIFY(h.spVavo->press());
        QCOMPARE(readBytes(favo()), QByteArray("a\r\nneu/adresse\r\nzweite\r\n"));
    }
}

void TestHubAddress::duplicateIgnoringCase()
{
    QVERIFY(writeRaw(favo(), "soz/suche/arbeit\r\n"));
    Form3 &h = hub();
    h.Combo1->setText(QStringLiteral("Soz/Suche/Arbeit"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
    QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Bereits da!"));
    QCOMPARE(m_env->dialogs.d.boxes[0].buttons, MsgButtons::OK);
    QCOMPARE(readBytes(favo()), QByteArray("soz/suche/arbeit\r\n"));
    QCOMPARE(h.List2->items(), QStringList{QStringLiteral("soz/suche/arbeit")});
    QCOMPARE(h.Combo1->listCount(), 1);

    // a line break only at the end is no part of the address
    h.Combo1->setText(QStringLiteral("SOZ/suche/arbeit\r\n"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(m_env->dialogs.d.boxes.last().text, QStringLiteral("Bereits da!"));
    // one inside it cannot be kept on one line: said, nothing written
    h.Combo1->setText(QStringLiteral("zwei\r\nzeilen"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(m_env->dialogs.d.boxes.last().text,
             QStringLiteral("Eine Adresse mit Zeilenumbruch kann nicht als Favorit gespeichert werden."));
    QCOMPARE(readBytes(favo()), QByteArray("soz/suche/arbeit\r\n"));
}

void TestHubAddress::saveTakesInTheOtherUnitsChanges()
{
    // The hub and the Morse unit each keep a copy read at their start; each save takes in
    // what the other saved since, and an address the user deleted in the editor stays gone.
    QVERIFY(writeRaw(favo(), "a\r\nb\r\n"));
    Form3 &h = hub();
    Favourites morse(favo());
    QVERIFY(morse.load());

    QCOMPARE(morse.add(QStringLiteral("vom/morsen")), Favourites::Outcome::Saved);
    h.Combo1->setText(QStringLiteral("vom/hub"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(readBytes(favo()), QByteArray("a\r\nb\r\nvom/morsen\r\nvom/hub\r\n"));
    QCOMPARE(h.List2->items(), (QStringList{"a", "b", "vom/morsen", "vom/hub"}));
    QVERIFY(h.Combo1->items().contains(QStringLiteral("vom/morsen")));

    // the Morse unit's next save keeps the hub's
    QCOMPARE(morse.add(QStringLiteral("noch/einer")), Favourites::Outcome::Saved);
    QCOMPARE(readBytes(favo()), QByteArray("a\r\nb\r\nvom/morsen\r\nvom/hub\r\nnoch/einer\r\n"));

    // the user deletes "a" in the editor: no save brings it back
    QVERIFY(writeRaw(favo(), "b\r\nvom/morsen\r\nvom/hub\r\nnoch/einer\r\n"));
    h.Combo1->setText(QStringLiteral("dritte"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(readBytes(favo()), QByteArray("b\r\nvom/morsen\r\nvom/hub\r\nnoch/einer\r\ndritte\r\n"));

    // an address the other unit saved meanwhile counts as there
    h.Combo1->setText(QStringLiteral("NOCH/EINER"));
    QVERIFY(h.spVavo->press());
    QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
    QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Bereits da!"));
}

void TestHubAddress::concurrentWritersLoseNothing()
{
    // Two programs save at the same time, each from its own copy: every address of both
    // ends in the file once.
    QVERIFY(writeRaw(favo(), QByteArray()));
    const QString path = favo();
    constexpr int kEach = 40;
    std::thread other([path] {
        Favourites copy(path);
        copy.load();
        for (int i = 0; i < kEach; ++i)
            copy.add(QStringLiteral("andere/%1").arg(i));
    });
    Favourites mine(path);
    mine.load();
    for (int i = 0; i < kEach; ++i)
        QCOMPARE(mine.add(QStringLiteral("meine/%1").arg(i)), Favourites::Outcome::Saved);
    other.join();
    const std::optional<QStringList> saved = Favourites::read(path);
    QVERIFY(saved);
    QCOMPARE(saved->size(), 2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        QVERIFY(saved->contains(QStringLiteral("meine/%1").arg(i)));
        QVERIFY(saved->contains(QStringLiteral("andere/%1").arg(i)));
    }
    QVERIFY(!QFile::exists(path + QStringLiteral(".lock")));
}

void TestHubAddress::openFavouritesInTheEditor()
{
    // "öffne" opens favo.txt in the desktop's editor; a missing file is made (empty) first
    Form3 &h = hub();
    QVERIFY(h.favori->press());
    QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
    QCOMPARE(QFileInfo(m_env->shellOpen.shell.calls[0].target).canonicalFilePath(), QFileInfo(favo()).canonicalFilePath());
    QCOMPARE(readBytes(favo(), "missing"), QByteArray());
    // help sentences on hover
    test::moveOver(h.spVavo);
    QCOMPARE(helpSentence(), QStringLiteral("Adressen-Favorit speichern !"));
    test::moveOver(h.favori);
    QCOMPARE(helpSentence(), QStringLiteral("Adressen-Favorit öffnen!"));
}

void TestHubAddress::slidersSetTheGainOnlyWhenMoved_data()
{
    QTest::addColumn<int>("left");  // slider "L"
    QTest::addColumn<int>("right"); // slider "R"
    QTest::addColumn<quint32>("word");
    QTest::addColumn<double>("leftGain");
    QTest::addColumn<double>("rightGain");
    QTest::newRow("both loudest") << 0 << 0 << quint32(0x7FFF7FFF) << 1.0 << 1.0;
    QTest::newRow("L at its right end") << 32767 << 0 << quint32(0x7FFF0000) << 0.0 << 1.0;
    QTest::newRow("R at its right end") << 0 << 32767 << quint32(0x00007FFF) << 1.0 << 0.0;
    QTest::newRow("half") << 16384 << 8192 << quint32((24575u << 16) + 16383u) << 16383.0 / 32767 << 24575.0 / 32767;
}

void TestHubAddress::slidersSetTheGainOnlyWhenMoved()
{
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(quint32, word);
    QFETCH(double, leftGain);
    QFETCH(double, rightGain);
    auto &speechGains = m_env->speech.service.gains;
    auto &cueGains = m_env->sound.player.gains;
    Form3 &h = hub();
    // the design values, once: left 32667, right 32767
    QCOMPARE(h.volumeWord(), quint32((32767u << 16) + 32667u));
    QCOMPARE(speechGains.size(), 1);
    QCOMPARE(speechGains[0].first, 32667.0 / 32767);
    QCOMPARE(speechGains[0].second, 1.0);
    QCOMPARE(cueGains, speechGains);

    // no timer sets it again: another program's volume is never overridden
    clock().advance(5000);
    QCOMPARE(speechGains.size(), 1);

    h.HScroll2->setValue(left);
    h.HScroll1->setValue(right);
    QCOMPARE(h.volumeWord(), word);
    QVERIFY(speechGains.size() <= 3);
    QCOMPARE(speechGains.last().first, leftGain);
    QCOMPARE(speechGains.last().second, rightGain);
    QCOMPARE(cueGains, speechGains);
    const qsizetype set = speechGains.size();
    clock().advance(1000);
    h.HScroll2->setValue(left);
    QCOMPARE(speechGains.size(), set);
}

void TestHubAddress::clockAndDate()
{
    auto &clock = this->clock();
    clock.setLocalDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 850)));
    Form3 &h = hub();
    QCOMPARE(h.uhr1->caption(), QStringLiteral("Uhr"));
    QCOMPARE(h.datum1->caption(), QStringLiteral("Datum"));
    clock.advance(100);
    QCOMPARE(h.uhr1->caption(), QStringLiteral("23:59:59"));
    QCOMPARE(h.datum1->caption(), QStringLiteral("31.12.2024"));
    clock.advance(100); // the first tick after midnight
    QCOMPARE(h.uhr1->caption(), QStringLiteral("00:00:00"));
    QCOMPARE(h.datum1->caption(), QStringLiteral("01.01.2025"));
    clock.setLocalDateTime(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)));
    clock.advance(100);
    QCOMPARE(h.uhr1->caption(), QStringLiteral("14:05:09"));

    // a click reads it aloud; hovering says how
    const qsizetype before = spoken().size();
    QTest::mouseClick(h.uhr1, Qt::LeftButton);
    QCOMPARE(h.Label1->caption(), QStringLiteral("14:05:09"));
    QTest::mouseClick(h.datum1, Qt::LeftButton);
    QCOMPARE(spoken().mid(before), (QStringList{QStringLiteral("14:05:09"), QStringLiteral("07.03.2024")}));
    test::moveOver(h.uhr1);
    QCOMPARE(helpSentence(), QStringLiteral("Mit Klick lese Ich die Uhrzeit!........14:05:09"));
    QCOMPARE(h.Label1->caption(), QStringLiteral(" Mit Klick lese Ich die Uhrzeit!"));
    test::moveOver(h.datum1);
    QCOMPARE(helpSentence(), QStringLiteral("Mit Klick lese Ich das Datum!......07.03.2024"));
    QCOMPARE(h.Label1->caption(), QStringLiteral(" Mit Klick lese Ich das Datum! "));
}

void TestHubAddress::uhrdatumSpeaksWhileHidden()
{
    Form3 &h = hub();
    QVERIFY(!h.isVisible());
    clock().advance(100);
    QVERIFY(h.uhrdatum->press());
    QCOMPARE(h.Label1->caption(), QStringLiteral("14:05:09Uhr.    07.03.2024"));
    QCOMPARE(spoken().last(), QStringLiteral("14:05:09Uhr.    07.03.2024"));
}

void TestHubAddress::oneShotClipboardRead()
{
    Form3 &h = hub();
    QClipboard *cb = QGuiApplication::clipboard();
    // 40000 characters: the first 32767 arrive, the list follows each change of Text1
    const QString big = QString(20000, u'a') + QString(20000, u'b');
    cb->setText(big);
    QVERIFY(h.EINFUEGEN->press());
    QCOMPARE(h.Text1->text(), big.left(32767));
    QCOMPARE(h.List1->items(), QStringList{big.left(32767)});

    // a picture: Text1 is emptied and stays empty
    auto *mime = new QMimeData;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    mime->setImageData(picture);
    cb->setMimeData(mime);
    QVERIFY(h.EINFUEGEN->press());
    QCOMPARE(h.Text1->text(), QString());
    QCOMPARE(h.List1->items(), QStringList{QString()});

    // nothing on it: the same
    cb->clear();
    QVERIFY(h.EINFUEGEN->press());
    QCOMPARE(h.Text1->text(), QString());
    QCOMPARE(h.List1->count(), 0);
}

void TestHubAddress::smallLabels()
{
    Form3 &h = hub();
    show<Form3>();
    QApplication::setActiveWindow(&h);
    QVERIFY(QTest::qWaitForWindowActive(&h));

    // the drag bar moves the window with the left button only
    QTest::mousePress(h.lblDrag, Qt::RightButton);
    QTest::mouseRelease(h.lblDrag, Qt::RightButton);
    QTest::mousePress(h.lblDrag, Qt::MiddleButton);
    QTest::mouseRelease(h.lblDrag, Qt::MiddleButton);
    QCOMPARE(m_env->windowOps.ops.moves.size(), 0);
    QTest::mousePress(h.lblDrag, Qt::LeftButton);
    QTest::mouseRelease(h.lblDrag, Qt::LeftButton);
    QCOMPARE(m_env->windowOps.ops.moves.size(), 1);
    QCOMPARE(m_env->windowOps.ops.moves[0].data(), static_cast<QWidget *>(&h));
    test::moveOver(h.lblDrag);
    QCOMPARE(helpSentence(), QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !"));

    // "K1>" hands the focus to the address box
    h.Hilfe->setFocus();
    test::moveOver(h.Label26);
    QCOMPARE(h.Label1->caption(), QStringLiteral("Lese denn Adressenfavorit  von Kanal 1. Standardmäßig als Gast."));
    QCOMPARE(helpSentence(), h.Label1->caption());
    QTest::mouseClick(h.Label26, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(h.Combo1));

    // "Tipps:" shows its tip and reads the middle text
    test::moveOver(h.Label19);
    QVERIFY(h.Label1->caption().startsWith(QStringLiteral("In diesem Fenster kann der Mausbereich mit der F12 Taste")));
    QVERIFY(h.Label1->caption().contains(QStringLiteral("Und im  Maus-Tastatur Fenster!")));
    QCOMPARE(helpSentence(), h.Label1->caption());
    QTest::mouseClick(h.Label19, Qt::LeftButton);
    QCOMPARE(spoken().last(), h.Label1->caption());

    // the sliders' help sentences
    test::moveOver(h.Label21T);
    QCOMPARE(helpSentence(), QStringLiteral("Lautstärke einstellen:"));
    h.HScroll2->setFocus();
    QCOMPARE(helpSentence(), QStringLiteral("Lautstärke einstellen Links:"));
    h.HScroll2->clearFocus();
    QCOMPARE(helpSentence(), QStringLiteral("Lautstärke einstellen:"));
    h.HScroll1->setValue(5);
    QCOMPARE(helpSentence(), QStringLiteral("Lautstärke einstellen Rechts:"));
}

QTEST_MAIN(TestHubAddress)
#include "test_hub_address.moc"
