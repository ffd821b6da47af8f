#include "common/Helpers.h"
#include "desktop/Pointer.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/TestDesktop.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek::common;
using namespace talvek::desktop;

// The suite's list box and combo box are subclasses of these.
class ListBox : public QListWidget {};
class ComboBox : public QComboBox {};

class TestCommon : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;

    QString soundPath(const QString &file) const { return m_home.filePath(QStringLiteral("Sounds/") + file); }
    // Four bytes are enough here, because playSoundFile() compares only paths and never decodes
    // the file.
    void makeSound(const QString &file)
    {
        QFile f(soundPath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("TALVEK_HOME", m_home.path().toLocal8Bit());
        // makeSound() needs this folder, since opening a QFile for writing does not create missing
        // directories.
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Sounds")));
    }

    void zeichenErsetzen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldPart");
        QTest::addColumn<QString>("newPart");
        QTest::addColumn<QString>("expected");
        // Inserted text is not searched again: each of the three "a" becomes "aa" once, which
        // gives six letters. Searching the result again would never end.
        QTest::newRow("new part holds the old one") << "aaa" << "a" << "aa" << "aaaaaa";
        QTest::newRow("point padded with blanks") << "a.b." << "." << " . " << "a . b . ";
        QTest::newRow("case matters") << "A" << "a" << "b" << "A";
        QTest::newRow("mixed case, only exact hits") << "aAa" << "a" << "x" << "xAx";
        QTest::newRow("not found") << "Hallo" << "xy" << "z" << "Hallo";
        QTest::newRow("removal") << "a-b--c" << "-" << "" << "abc";
        // The search goes on behind each hit, so "aaaa" has hits at 0 and 2, not at 0, 1 and 2.
        QTest::newRow("no overlapping hits") << "aaaa" << "aa" << "b" << "bb";
        QTest::newRow("whole text") << "abc" << "abc" << "" << "";
        QTest::newRow("line breaks") << "a\r\nb\r\n" << "\r\n" << " " << "a b ";
        QTest::newRow("empty text") << "" << "a" << "b" << "";
        // An empty old part could match at every position; it counts as nothing to replace.
        QTest::newRow("empty old part leaves text") << "abc" << "" << "x" << "abc";
        QTest::newRow("umlauts exact") << "Äpfel äpfel" << "ä" << "ae" << "Äpfel aepfel";
    }
    void zeichenErsetzen()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldPart);
        QFETCH(QString, newPart);
        QFETCH(QString, expected);
        QCOMPARE(ZeichenErsetzen(text, oldPart, newPart), expected);
    }

    void findItemExact_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rescan");
        QTest::addColumn<int>("expected");
        const QStringList twoCases{"HTTP://WWW.BEISPIEL.DE/", "http://www.beispiel.de/"};
        // Each case runs once on a list box and once on a combo box; the prefix keeps the row
        // names apart.
        for (bool combo : {false, true}) {
            const char *k = combo ? "combo: " : "list: ";
            auto row = [k](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString(k) + name));
            };
            // Without a rescan the first hit that ignores case wins, here index 0. With it, only
            // an item in the exact case counts, here index 1.
            row("capitals first, no rescan") << combo << twoCases << "http://www.beispiel.de/" << false << 0;
            row("capitals first, rescan") << combo << twoCases << "http://www.beispiel.de/" << true << 1;
            row("capitals searched, rescan") << combo << twoCases << "HTTP://WWW.BEISPIEL.DE/" << true << 0;
            row("empty list") << combo << QStringList() << "a" << false << -1;
            row("empty list, rescan") << combo << QStringList() << "a" << true << -1;
            row("not there") << combo << QStringList{"a", "b"} << "c" << false << -1;
            row("whole text only") << combo << QStringList{"abc", "ab"} << "ab" << false << 1;
            // The rescan does not fall back to the hit that ignores case: "ABC" at 0 matches
            // loosely, but no item is exactly "abc".
            row("no exact from first hit on") << combo << QStringList{"ABC", "Abc"} << "abc" << true << -1;
            // "abc" at 1 is the first loose hit, and the exact one follows at 2.
            row("exact hit before the first") << combo << QStringList{"x", "abc", "ABC"} << "ABC" << true << 2;
            row("empty text matches empty item") << combo << QStringList{"a", ""} << "" << false << 1;
        }
    }
    void findItemExact()
    {
        QFETCH(bool, combo);
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(bool, rescan);
        QFETCH(int, expected);
        ListBox list;
        ComboBox box;
        list.addItems(items);
        box.addItems(items);
        // The cast gives both branches of the conditional a common pointer type, QWidget.
        QCOMPARE(FindItemExact(combo ? static_cast<QWidget *>(&box) : &list, text, rescan), expected);
    }

    void findItemExactOtherControls()
    {
        QLineEdit text(QStringLiteral("a"));
        // -2 means that the control is neither kind of list, or null, and stays distinct from -1
        // for text not found.
        QCOMPARE(FindItemExact(&text, QStringLiteral("a"), false), -2);
        QCOMPARE(FindItemExact(&text, QStringLiteral("a"), true), -2);
        QCOMPARE(FindItemExact(nullptr, QStringLiteral("a"), false), -2);
    }

    void selectedOptionIndex()
    {
        QRadioButton a, b, c;
        // Auto-exclusive buttons can uncheck one another and refuse to be unchecked; the steps
        // below need two set at once and one cleared.
        for (auto *r : {&a, &b, &c})
            r->setAutoExclusive(false);
        const QList<QAbstractButton *> group{&a, &b, &c};
        QCOMPARE(SelectedOptionIndex(group), qint16(0)); // none set
        a.setChecked(true);
        QCOMPARE(SelectedOptionIndex(group), qint16(0)); // the same as the first set
        a.setChecked(false);
        c.setChecked(true);
        QCOMPARE(SelectedOptionIndex(group), qint16(2));
        b.setChecked(true);
        QCOMPARE(SelectedOptionIndex(group), qint16(1)); // the lowest set index wins
        // an index without a button counts as a place in the group
        QCOMPARE(SelectedOptionIndex({nullptr, &c}), qint16(1));
        QCOMPARE(SelectedOptionIndex({}), qint16(0));
        // a window's own array of option buttons
        const QList<QRadioButton *> own{&a, &b, &c};
        // b and c are still set, so the lower index 1 is expected for a list of the derived button
        // type too.
        QCOMPARE(SelectedOptionIndex(own), qint16(1));
    }

    void playSoundFile()
    {
        TestSoundGuard sound;
        // no file for the cue: nothing plays, the call returns
        PlaySoundFile(QStringLiteral("Gast"));
        QVERIFY(sound.player.played.isEmpty());
        QVERIFY(sound.player.playing.isEmpty());

        makeSound(QStringLiteral("Gast.wav"));
        makeSound(QStringLiteral("Leer.wav"));
        PlaySoundFile(QStringLiteral("Gast"));
        QCOMPARE(sound.player.playing, soundPath("Gast.wav"));
        // "leer" and "Leer" are one file; the new cue cuts off the running one
        PlaySoundFile(QStringLiteral("leer"));
        QCOMPARE(sound.player.playing, soundPath("Leer.wav"));
        QCOMPARE(sound.player.played, QStringList({soundPath("Gast.wav"), soundPath("Leer.wav")}));

        // a missing cue silences what still sounds
        PlaySoundFile(QStringLiteral("Gast"));
        PlaySoundFile(QStringLiteral("Nichtda"));
        QVERIFY(sound.player.playing.isEmpty());
        // Only the repeated "Gast" added an entry, from 2 to 3; the missing cue stops the sound
        // without being recorded as played.
        QCOMPARE(sound.player.played.size(), 3);

        // a cue name never leads out of the Sounds folder
        QFile outside(m_home.filePath(QStringLiteral("geheim.wav")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        // geheim.wav exists one folder above Sounds, so a count that stays at 3 shows that the
        // name was refused, not that the file was missing.
        PlaySoundFile(QStringLiteral("../geheim"));
        PlaySoundFile(QString());
        QCOMPARE(sound.player.played.size(), 3);
    }

    void everyCueHasItsSoundFile()
    {
        const QString source = qEnvironmentVariable("TALVEK_SOURCE_DIR");
        const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
        QFile list(source + QStringLiteral("/data/sounds/cues.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QStringList cues;
        for (const QString &line : QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'))) {
            // A cue line has the form "name|rest"; comment lines and lines without a bar are
            // skipped, and the blanks around the name are cut.
            if (line.trimmed().startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('|')))
                continue;
            cues << line.section(QLatin1Char('|'), 0, 0).trimmed();
        }
        // Without a lower bound, a list that was read wrongly as empty would let the loop below
        // pass without checking anything.
        QVERIFY(cues.size() > 20);

        // The build made a playable WAV file of each (a RIFF/WAVE header and some sound).
        for (const QString &cue : std::as_const(cues)) {
            QFile wav(talvek::files::resolveIn(data, QStringLiteral("Sounds/") + cue + QStringLiteral(".wav")));
            QVERIFY2(wav.open(QIODevice::ReadOnly), qPrintable(cue));
            const QByteArray head = wav.read(12);
            // Bytes 4 to 7 hold a length that differs from file to file, so only the marks around
            // it are compared.
            QVERIFY2(head.startsWith("RIFF") && head.mid(8, 4) == "WAVE", qPrintable(cue));
            // 44 bytes is the size of a plain PCM WAV header; more than 1000 bytes must follow it.
            QVERIFY2(wav.size() > 44 + 1000, qPrintable(cue));
        }

        // Every cue the windows play by name is one of them (names ignore case).
        static const QRegularExpression call(QStringLiteral("PlaySoundFile\\(QStringLiteral\\(\"([^\"]+)\"\\)"));
        QDirIterator it(source, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        int calls = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(source).relativeFilePath(path);
            // The tests name missing cues on purpose, such as "Nichtda", and folders starting with
            // "build" are not sources.
            if (rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1String("build")))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(f.readAll());
            // Only calls with the name written as a literal are found; a name put together at run
            // time is not checked here.
            for (auto m = call.globalMatch(code); m.hasNext();) {
                const QString cue = m.next().captured(1);
                ++calls;
                QVERIFY2(cues.contains(cue, Qt::CaseInsensitive), qPrintable(rel + ": " + cue));
            }
        }
        // Fails if the pattern no longer matches any call, which would otherwise make the check
        // above pass emptily.
        QVERIFY(calls > 0);
    }

    void confineCursorTakesClientArea()
    {
        TestPointerGuard guard;
        // Without a frame the window's content starts at its own position, which keeps the
        // expected screen coordinates exact.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 50, 400, 300);
        auto *panel = new QFrame(&window);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setLineWidth(2);
        panel->setGeometry(10, 20, 200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        ConfineCursor(panel);
        // Left is 100 + 10 + 2 and top is 50 + 20 + 2; the 2-pixel border comes off both sides, so
        // 200 x 100 shrinks to 196 x 96.
        QCOMPARE(guard.pointer.clip, QRect(112, 72, 196, 96)); // inside the border, on the screen
        ReleaseCursor();
        QVERIFY(guard.pointer.clip.isNull());
        ReleaseCursor(); // a second release does no harm
        // Both releases reach the pointer service, while the null widget below adds no confine
        // call.
        QCOMPARE(guard.pointer.releases, 2);
        ConfineCursor(nullptr);
        QCOMPARE(guard.pointer.confines.size(), 1);
    }

    void windowOpsAndShellReachTheServices()
    {
        TestWindowOpsGuard ops;
        TestShellGuard shell;
        QWidget window;
        for (int state : {-1, 0, 1, 5})
            SetTopmost(&window, state);
        SetTopmost(nullptr, -1);
        // Four states give four calls; the null window is dropped before the service sees it.
        QCOMPARE(ops.ops.topmostCalls.size(), 4);
        QCOMPARE(ops.ops.topmostCalls.at(2).state, 1); // passed on as it is: only a raise
        QCOMPARE(ops.ops.topmostCalls.at(2).window, &window);

        MoveWindow(&window);
        MoveWindow(nullptr);
        QCOMPARE(ops.ops.moves.size(), 1);

        const QString target = QStringLiteral("http://www.beispiel.de/a b");
        ShellOpen(&window, target);
        ShellOpen(nullptr, QStringLiteral("liesmich.txt"));
        // Unlike the two helpers above, ShellOpen() passes a call without a window on, and the
        // blank in the target arrives unencoded.
        QCOMPARE(shell.shell.calls.size(), 2);
        QCOMPARE(shell.shell.calls.at(0).target, target);
        QCOMPARE(shell.shell.calls.at(0).parent, &window);
    }
};

// The tests create widgets, so this needs the main function that sets up a full application
// object.
QTEST_MAIN(TestCommon)
#include "test_common.moc"
