// The recordings' file menu: where it shows, the caller's extra items in their places,
// the three events and the cancel flag, and the file commands on real files in a folder of
// their own (the trash is a temporary one).

#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"
#include "receive/ShellMenu.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using talvek::forms::MsgIcon;
using talvek::forms::PopupChoice;
using talvek::receive::clsShellMenu;
using Command = clsShellMenu::Command;

namespace {

const QString kOpen = QStringLiteral("Ö&ffnen");
const QString kCopy = QStringLiteral("Pfad &kopieren");
const QString kRename = QStringLiteral("&Umbenennen …");
const QString kTrash = QStringLiteral("In den &Papierkorb");
const QString kProperties = QStringLiteral("&Eigenschaften");
const QStringList kCommands{kOpen, kCopy, kRename, kTrash, kProperties};

// Every event of one menu object, in order, as "before <caption>", "after <caption>" or
// "custom <index>", each with the paths value it carried.
struct Events {
    QStringList seen;
    QList<QStringList> paths;
    std::function<void(bool &)> onBefore; // may set the cancel flag

    explicit Events(clsShellMenu &m)
    {
        QObject::connect(&m, &clsShellMenu::ItemClickedBeforeAction,
                         [this](bool &cancel, const QString &caption, const QStringList &p) {
                             QVERIFY(!cancel);
                             seen << QStringLiteral("before ") + caption;
                             paths << p;
                             if (onBefore)
                                 onBefore(cancel);
                         });
        QObject::connect(&m, &clsShellMenu::ItemClickedAfterAction,
                         [this](const QString &caption, const QStringList &p) {
                             seen << QStringLiteral("after ") + caption;
                             paths << p;
                         });
        QObject::connect(&m, &clsShellMenu::CustomItemClicked, [this](int index, const QStringList &p) {
            seen << QStringLiteral("custom %1").arg(index);
            paths << p;
        });
    }
};

QStringList listing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

bool writeFile(const QString &path, const QByteArray &bytes) { return talvek::test::writeRaw(path, bytes); }

} // namespace

class TestShellMenu : public talvek::test::WindowTest {
    Q_OBJECT
    QTemporaryDir home; // HOME and XDG_DATA_HOME: the trash lands in here
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<QWidget> owner;
    QString dir; // the files' folder, inside home so that the trash is the home's
    QString a, b;

    forms::TestPopupMenus &menus() { return m_env->popupMenus.m; }
    forms::TestDialogs &dialogs() { return m_env->dialogs.d; }
    QString trashFiles() const { return QDir(home.path()).filePath(QStringLiteral("data/Trash/files")); }

    // Shows the menu of paths at at, choosing choice.
    bool choose(clsShellMenu &m, const QStringList &paths, PopupChoice choice, QPoint at = {10, 20})
    {
        menus().choices.enqueue(choice);
        return m.ShellMenu(owner.get(), paths, &at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral("data")).toUtf8());
    }

    void init()
    {
        if (!startWindowTest())
            return;
        work = std::make_unique<QTemporaryDir>(QDir(home.path()).filePath(QStringLiteral("work-XXXXXX")));
        QVERIFY(work->isValid());
        dir = work->path();
        a = QDir(dir).filePath(QStringLiteral("12.12.2026.18.URa+01.txt"));
        b = QDir(dir).filePath(QStringLiteral("b.txt"));
        QVERIFY(writeFile(a, "[Section1]\r\nHallo\r\n"));
        QVERIFY(writeFile(b, "zwei"));
        owner = std::make_unique<QWidget>();
        clsShellMenu::ClearExtraItems();
        QDir(QDir(home.path()).filePath(QStringLiteral("data/Trash"))).removeRecursively();
    }

    void cleanup()
    {
        clsShellMenu::ClearExtraItems();
        owner.reset();
        work.reset();
        endWindowTest();
    }

    // The commands in their order at the place given; (0,0) stands for the pointer, whose
    // place is written back, any other pair is kept. Dismissed: false and no event.
    void showsAtPlaceOrPointer_data()
    {
        QTest::addColumn<QPoint>("given");
        QTest::addColumn<QPoint>("shownAt");
        QTest::newRow("0,0: pointer") << QPoint(0, 0) << QPoint(321, 123);
        QTest::newRow("0,y") << QPoint(0, 40) << QPoint(0, 40);
        QTest::newRow("x,0") << QPoint(40, 0) << QPoint(40, 0);
        QTest::newRow("x,y") << QPoint(500, 300) << QPoint(500, 300);
    }
    void showsAtPlaceOrPointer()
    {
        QFETCH(QPoint, given);
        QFETCH(QPoint, shownAt);
        menus().pointer = {321, 123};
        clsShellMenu m;
        Events ev(m);
        QPoint at = given;
        QVERIFY(!m.ShellMenu(owner.get(), {a}, &at));
        QCOMPARE(at, shownAt);
        QCOMPARE(menus().shown.size(), 1);
        QCOMPARE(menus().shown[0].at, shownAt);
        QCOMPARE(menus().shown[0].captions(), kCommands);
        for (const auto &item : menus().shown[0].items)
            QVERIFY(item.enabled && !item.checkable);
        QCOMPARE(ev.seen, QStringList());
        QCOMPARE(m.paths(), QStringList{a});
    }

    // Extra items go to their 1-based places in the menu as it is when each is added (0 or
    // past the end: at the end); "-" is a separator; disabled and checked items show so.
    // An empty first item counts as no item, and the next one takes its place; a new menu
    // object starts without extra items.
    void extraItemsInTheirPlaces()
    {
        clsShellMenu m;
        clsShellMenu::AddExtraItem(QString(), 1);
        clsShellMenu::AddExtraItem(QStringLiteral("&Vorlesen"), 1);
        clsShellMenu::AddExtraItem(QStringLiteral("-"), 2);
        clsShellMenu::AddExtraItem(QStringLiteral("Aus"), 0, false);
        clsShellMenu::AddExtraItem(QStringLiteral("Gewählt"), 3, true, true);
        clsShellMenu::AddExtraItem(QStringLiteral("Ende"), 99);
        QCOMPARE(clsShellMenu::extraItems().size(), 5);
        QCOMPARE(clsShellMenu::extraItems()[0].caption, QStringLiteral("&Vorlesen"));

        QVERIFY(!choose(m, {a}, PopupChoice::dismiss()));
        const auto &shown = menus().shown.last();
        QCOMPARE(shown.captions(), (QStringList{QStringLiteral("&Vorlesen"), QStringLiteral("-"),
                                                QStringLiteral("Gewählt"), kOpen, kCopy, kRename, kTrash,
                                                kProperties, QStringLiteral("Aus"), QStringLiteral("Ende")}));
        QVERIFY(shown.items[1].separator);
        QVERIFY(shown.items[2].checkable && shown.items[2].checked && shown.items[2].enabled);
        QVERIFY(!shown.items[8].enabled);
        QVERIFY(shown.items[9].enabled && !shown.items[9].checked);

        // A greyed item or a separator cannot be chosen.
        Events ev(m);
        QVERIFY(!choose(m, {a}, PopupChoice::caption(QStringLiteral("Aus"))));
        QVERIFY(!choose(m, {a}, PopupChoice::at(2)));
        QCOMPARE(ev.seen, QStringList());

        clsShellMenu other;
        QCOMPARE(clsShellMenu::extraItems().size(), 0);
        QVERIFY(!choose(m, {a}, PopupChoice::dismiss()));
        QCOMPARE(menus().shown.last().captions(), kCommands);
    }

    // Commands and extra items never stand for one another, whatever their number and
    // captions: each place of a menu with extra items among the commands (some captioned
    // as commands, more of them than commands) raises exactly its own event. An extra item
    // runs nothing; a command's events carry its caption and the paths.
    void extraItemsAndCommandsApart()
    {
        clsShellMenu m;
        // Extra items 0..11; 0 and 1 read like commands.
        clsShellMenu::AddExtraItem(kTrash, 1);
        clsShellMenu::AddExtraItem(kOpen, 3);
        for (int i = 2; i < 12; ++i)
            clsShellMenu::AddExtraItem(QStringLiteral("Eigenes %1").arg(i), i % 2 ? 0 : i);
        QVERIFY(!choose(m, {a}, PopupChoice::dismiss()));
        const QList<forms::PopupItem> items = menus().shown.last().items;
        QCOMPARE(items.size(), 17);

        Events ev(m);
        ev.onBefore = [](bool &cancel) { cancel = true; }; // keep the files for the next place
        int commandsSeen = 0;
        QList<int> extrasSeen;
        for (int place = 1; place <= items.size(); ++place) {
            ev.seen.clear();
            ev.paths.clear();
            QVERIFY(choose(m, {a}, PopupChoice::at(place)));
            QCOMPARE(ev.seen.size(), 1);
            QCOMPARE(ev.paths, QList<QStringList>{QStringList{a}});
            if (ev.seen[0].startsWith(QStringLiteral("before "))) {
                QCOMPARE(ev.seen[0], QStringLiteral("before ") + items[place - 1].caption);
                QCOMPARE(kCommands.indexOf(items[place - 1].caption), commandsSeen++);
            } else {
                QVERIFY2(ev.seen[0].startsWith(QStringLiteral("custom ")), qPrintable(ev.seen[0]));
                const int index = ev.seen[0].mid(7).toInt();
                QCOMPARE(items[place - 1].caption, clsShellMenu::extraItems()[index].caption);
                extrasSeen << index;
            }
        }
        QCOMPARE(commandsSeen, 5);
        std::sort(extrasSeen.begin(), extrasSeen.end());
        QCOMPARE(extrasSeen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

        // Extra items captioned as commands, chosen: nothing ran.
        ev.onBefore = nullptr;
        ev.seen.clear();
        QVERIFY(choose(m, {a}, PopupChoice::at(1))); // the extra "In den Papierkorb"
        QCOMPARE(ev.seen, QStringList{QStringLiteral("custom 0")});
        QVERIFY(QFile::exists(a));
        QVERIFY(m_env->shellOpen.shell.calls.isEmpty());
        QVERIFY(dialogs().boxes.isEmpty() && dialogs().inputs.isEmpty());
        // The real command of the same caption runs (the first match by caption is the
        // extra item, so choose it by its place).
        const int trashPlace = [&] {
            for (int i = items.size() - 1; i >= 0; --i)
                if (items[i].caption == kTrash)
                    return i + 1;
            return 0;
        }();
        QVERIFY(trashPlace > 1);
        QVERIFY(choose(m, {a}, PopupChoice::at(trashPlace)));
        QCOMPARE(ev.seen, (QStringList{QStringLiteral("custom 0"), QStringLiteral("before ") + kTrash,
                                       QStringLiteral("after ") + kTrash}));
        QVERIFY(!QFile::exists(a));
    }

    // A handler that sets the cancel flag stops every command: no file touched, nothing
    // opened, asked or shown, no after event; the menu still counts as chosen.
    void cancelFlagStopsCommand_data()
    {
        QTest::addColumn<QString>("caption");
        for (const QString &c : kCommands)
            QTest::newRow(qPrintable(c)) << c;
    }
    void cancelFlagStopsCommand()
    {
        QFETCH(QString, caption);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        clsShellMenu m;
        Events ev(m);
        ev.onBefore = [](bool &cancel) { cancel = true; };
        dialogs().inputAnswers.enqueue(QStringLiteral("neu.txt"));
        QVERIFY(choose(m, {a}, PopupChoice::caption(caption)));
        QCOMPARE(ev.seen, QStringList{QStringLiteral("before ") + caption});
        QCOMPARE(listing(dir), (QStringList{QStringLiteral("12.12.2026.18.URa+01.txt"), QStringLiteral("b.txt")}));
        QVERIFY(m_env->shellOpen.shell.calls.isEmpty());
        QVERIFY(dialogs().boxes.isEmpty() && dialogs().inputs.isEmpty());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        QVERIFY(!QDir(trashFiles()).exists() || listing(trashFiles()).isEmpty());
    }

    // The trash takes the given files and nothing else; they can be had back from it.
    void trashTakesOnlyGivenFiles()
    {
        const QString c = QDir(dir).filePath(QStringLiteral("c.txt"));
        QVERIFY(writeFile(c, "drei"));
        clsShellMenu m;
        Events ev(m);
        QVERIFY(choose(m, {a}, PopupChoice::caption(QStringLiteral("In den Papierkorb"))));
        QCOMPARE(ev.seen, (QStringList{QStringLiteral("before ") + kTrash, QStringLiteral("after ") + kTrash}));
        QCOMPARE(listing(dir), (QStringList{QStringLiteral("b.txt"), QStringLiteral("c.txt")}));
        QCOMPARE(listing(trashFiles()), QStringList{QStringLiteral("12.12.2026.18.URa+01.txt")});
        QFile back(QDir(trashFiles()).filePath(QStringLiteral("12.12.2026.18.URa+01.txt")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("[Section1]\r\nHallo\r\n"));

        // Several files: one menu for all of them.
        QVERIFY(choose(m, {b, c}, PopupChoice::caption(kTrash)));
        QCOMPARE(listing(dir), QStringList());
        QCOMPARE(listing(trashFiles()).size(), 3);
        QVERIFY(dialogs().boxes.isEmpty());
    }

    // Where no trash can be had, the file stays where it is and the user is told; nothing
    // lands in the current folder (the program folder), as Qt would do it.
    void noTrashNoLoss()
    {
        const QString blocked = QDir(home.path()).filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        QVERIFY(writeFile(QDir(blocked).filePath(QStringLiteral("Trash")), "kein Ordner"));
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", blocked.toUtf8());
        const QStringList program = listing(QDir::currentPath());
        clsShellMenu m;
        Events ev(m);
        const bool chosen = choose(m, {a}, PopupChoice::caption(kTrash));
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(chosen);
        QCOMPARE(ev.seen, (QStringList{QStringLiteral("before ") + kTrash, QStringLiteral("after ") + kTrash}));
        QCOMPARE(listing(dir), (QStringList{QStringLiteral("12.12.2026.18.URa+01.txt"), QStringLiteral("b.txt")}));
        QCOMPARE(listing(QDir::currentPath()), program);
        QCOMPARE(listing(blocked), QStringList{QStringLiteral("Trash")});
        QCOMPARE(dialogs().boxes.size(), 1);
        QCOMPARE(dialogs().boxes[0].text,
                 QStringLiteral("Die Datei \"12.12.2026.18.URa+01.txt\" konnte nicht in den Papierkorb "
                                "gelegt werden."));
    }

    // Renaming keeps the file in its folder; a name that would leave it, stand for another
    // file (also one that differs only in case) or mean nothing is refused with a message,
    // and no file changes.
    void renameStaysInFolder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("after"); // the folder afterwards
        QTest::addColumn<QString>("message");   // start of the message; empty: none
        const QString aName = QStringLiteral("12.12.2026.18.URa+01.txt");
        const QString refused = QStringLiteral("\"%1\" ist kein Dateiname");
        QTest::newRow("new name") << "Neu 1.txt" << QStringList{"Neu 1.txt", "b.txt"} << QString();
        QTest::newRow("blanks around") << "  neu.txt " << QStringList{"b.txt", "neu.txt"} << QString();
        QTest::newRow("case only") << "12.12.2026.18.URA+01.TXT" << QStringList{"12.12.2026.18.URA+01.TXT", "b.txt"}
                                   << QString();
        QTest::newRow("cancelled") << "" << QStringList{aName, "b.txt"} << QString();
        QTest::newRow("same name") << aName << QStringList{aName, "b.txt"} << QString();
        QTest::newRow("up") << "../x.txt" << QStringList{aName, "b.txt"} << refused.arg("../x.txt");
        QTest::newRow("into folder") << "sub/x.txt" << QStringList{aName, "b.txt"} << refused.arg("sub/x.txt");
        QTest::newRow("absolute") << "/tmp/x.txt" << QStringList{aName, "b.txt"} << refused.arg("/tmp/x.txt");
        QTest::newRow("backslash") << "..\\x.txt" << QStringList{aName, "b.txt"} << refused.arg("..\\x.txt");
        QTest::newRow("dot dot") << ".." << QStringList{aName, "b.txt"} << refused.arg("..");
        QTest::newRow("dot") << "." << QStringList{aName, "b.txt"} << refused.arg(".");
        QTest::newRow("line break") << "x\ny.txt" << QStringList{aName, "b.txt"} << refused.arg("x\ny.txt");
        QTest::newRow("taken") << "b.txt" << QStringList{aName, "b.txt"}
                               << QStringLiteral("Eine Datei namens \"b.txt\" gibt es");
        QTest::newRow("taken in other case") << "B.TXT" << QStringList{aName, "b.txt"}
                                             << QStringLiteral("Eine Datei namens \"b.txt\" gibt es");
    }
    void renameStaysInFolder()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, after);
        QFETCH(QString, message);
        const QStringList outside = listing(home.path());
        clsShellMenu m;
        Events ev(m);
        dialogs().inputAnswers.enqueue(answer);
        QVERIFY(choose(m, {a}, PopupChoice::caption(QStringLiteral("Umbenennen …"))));
        QCOMPARE(ev.seen, (QStringList{QStringLiteral("before ") + kRename, QStringLiteral("after ") + kRename}));
        QCOMPARE(dialogs().inputs.size(), 1);
        QCOMPARE(dialogs().inputs[0].text, QStringLiteral("12.12.2026.18.URa+01.txt"));
        QCOMPARE(dialogs().inputs[0].prompt, QStringLiteral("Neuer Name für \"12.12.2026.18.URa+01.txt\":"));
        QCOMPARE(listing(dir), after);
        QCOMPARE(listing(home.path()), outside);
        QCOMPARE(QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        if (message.isEmpty()) {
            QCOMPARE(dialogs().boxes.size(), 0);
        } else {
            QCOMPARE(dialogs().boxes.size(), 1);
            QVERIFY2(dialogs().boxes[0].text.startsWith(message), qPrintable(dialogs().boxes[0].text));
        }
        QFile b2(b);
        QVERIFY(b2.open(QIODevice::ReadOnly));
        QCOMPARE(b2.readAll(), QByteArray("zwei"));
    }

    // Rename is for one file: greyed when the menu is for several.
    void renameGreyedForSeveral()
    {
        clsShellMenu m;
        QVERIFY(!choose(m, {a, b}, PopupChoice::caption(kRename)));
        const auto &items = menus().shown.last().items;
        QCOMPARE(items[2].caption, kRename);
        QVERIFY(!items[2].enabled);
        QVERIFY(dialogs().inputs.isEmpty());
        QCOMPARE(listing(dir), (QStringList{QStringLiteral("12.12.2026.18.URa+01.txt"), QStringLiteral("b.txt")}));
    }

    // Open hands each file to the desktop's opener with the owner; Copy path puts the full
    // paths on the clipboard, one a line.
    void openAndCopyPath()
    {
        clsShellMenu m;
        QVERIFY(choose(m, {a, b}, PopupChoice::caption(kOpen)));
        const auto &calls = m_env->shellOpen.shell.calls;
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[0].target, a);
        QCOMPARE(calls[1].target, b);
        QCOMPARE(calls[0].parent.data(), owner.get());

        QVERIFY(choose(m, {a, b}, PopupChoice::caption(QStringLiteral("Pfad kopieren"))));
        QCOMPARE(QGuiApplication::clipboard()->text(), a + QLatin1Char('\n') + b);
        QCOMPARE(calls.size(), 2);
    }

    // Properties: name, folder, size and date of each file in one message box.
    void propertiesText()
    {
        QVERIFY(writeFile(b, QByteArray(1234, 'x')));
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
        for (const QString &f : {a, b}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        }
        QVERIFY(writeFile(QDir(dir).filePath(QStringLiteral("one")), "1"));
        clsShellMenu m;
        QVERIFY(choose(m, {b, a, QDir(dir).filePath(QStringLiteral("one"))}, PopupChoice::caption(kProperties)));
        QCOMPARE(dialogs().boxes.size(), 1);
        const auto &box = dialogs().boxes[0];
        QCOMPARE(box.title, QStringLiteral("Eigenschaften"));
        QCOMPARE(box.icon, MsgIcon::Information);
        const QString folder = QDir::toNativeSeparators(dir);
        QCOMPARE(box.text, QStringLiteral("Name: b.txt\nOrdner: %1\nGröße: 1.234 Bytes\n"
                                          "Geändert: 04.03.2026 05:06:07\n\n"
                                          "Name: 12.12.2026.18.URa+01.txt\nOrdner: %1\nGröße: 19 Bytes\n"
                                          "Geändert: 04.03.2026 05:06:07\n\n"
                                          "Name: one\nOrdner: %1\nGröße: 1 Byte\nGeändert: %2")
                               .arg(folder, QFileInfo(QDir(dir).filePath(QStringLiteral("one")))
                                                .lastModified()
                                                .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
    }

    // No menu for what is not a file: nothing given, a missing file, a folder. A later
    // path that is gone is left out; the events still carry the paths as given.
    void noMenuWithoutFile_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("empty path") << QStringList{QString()};
        QTest::newRow("missing") << QStringList{QStringLiteral("/nirgends/da.txt")};
        QTest::newRow("folder") << QStringList{QDir::tempPath()};
        QTest::newRow("first missing") << QStringList{QStringLiteral("/nirgends/da.txt"),
                                                      QStringLiteral("/etc/passwd")};
    }
    void noMenuWithoutFile()
    {
        QFETCH(QStringList, paths);
        clsShellMenu m;
        Events ev(m);
        QPoint at(0, 0);
        menus().pointer = {7, 8};
        menus().choices.enqueue(PopupChoice::caption(kTrash));
        QVERIFY(!m.ShellMenu(owner.get(), paths, &at));
        QCOMPARE(at, QPoint(7, 8));
        QCOMPARE(menus().shown.size(), 0);
        QCOMPARE(ev.seen, QStringList());
    }
    void laterMissingPathLeftOut()
    {
        clsShellMenu m;
        Events ev(m);
        const QString gone = QDir(dir).filePath(QStringLiteral("weg.txt"));
        QVERIFY(choose(m, {a, gone, a}, PopupChoice::caption(kOpen)));
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        QCOMPARE(m_env->shellOpen.shell.calls[0].target, a);
        QCOMPARE(ev.paths.last(), (QStringList{a, gone, a}));
        QVERIFY(menus().shown.last().items[2].enabled); // rename: one file is there
    }

    // A file that goes while its menu is open: the command says so, touches nothing else,
    // and the after event still comes.
    void fileGoneMeanwhile_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        const QString gone = QStringLiteral("Die Datei \"12.12.2026.18.URa+01.txt\" gibt es nicht mehr.");
        QTest::newRow("open") << kOpen << gone;
        QTest::newRow("rename") << kRename << gone;
        QTest::newRow("trash") << kTrash << gone;
        QTest::newRow("properties") << kProperties << gone;
    }
    void fileGoneMeanwhile()
    {
        QFETCH(QString, caption);
        QFETCH(QString, message);
        clsShellMenu m;
        Events ev(m);
        ev.onBefore = [this](bool &) { QVERIFY(QFile::remove(a)); };
        dialogs().inputAnswers.enqueue(QStringLiteral("neu.txt"));
        QVERIFY(choose(m, {a}, PopupChoice::caption(caption)));
        QCOMPARE(ev.seen, (QStringList{QStringLiteral("before ") + caption, QStringLiteral("after ") + caption}));
        QCOMPARE(dialogs().boxes.size(), 1);
        QCOMPARE(dialogs().boxes[0].text, message);
        QVERIFY(dialogs().inputs.isEmpty());
        QVERIFY(m_env->shellOpen.shell.calls.isEmpty());
        QCOMPARE(listing(dir), QStringList{QStringLiteral("b.txt")});
        QVERIFY(!QDir(trashFiles()).exists() || listing(trashFiles()).isEmpty());
    }

    // The owner window or the menu object going in a handler ends the call quietly.
    void ownerOrObjectGoneInHandler()
    {
        auto m = std::make_unique<clsShellMenu>();
        connect(m.get(), &clsShellMenu::ItemClickedBeforeAction, [this](bool &, const QString &, const QStringList &) {
            owner.reset();
        });
        QVERIFY(choose(*m, {a}, PopupChoice::caption(kOpen)));
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        QVERIFY(m_env->shellOpen.shell.calls[0].parent.isNull());

        owner = std::make_unique<QWidget>();
        auto *raw = new clsShellMenu;
        bool after = false;
        connect(raw, &clsShellMenu::ItemClickedBeforeAction, [raw](bool &, const QString &, const QStringList &) {
            delete raw;
        });
        connect(raw, &clsShellMenu::ItemClickedAfterAction, [&after] { after = true; });
        QVERIFY(choose(*raw, {a}, PopupChoice::caption(kTrash)));
        QVERIFY(!after);
        QVERIFY(QFile::exists(a));
    }

    // One menu at a time: a menu asked for while another is open does not show.
    void oneMenuAtATime()
    {
        struct Nested : forms::TestPopupMenus {
            std::function<void()> whileOpen;
            QAction *popup(QMenu &menu, const QPoint &at) override
            {
                if (whileOpen)
                    whileOpen();
                return TestPopupMenus::popup(menu, at);
            }
        };
        SeamGuard<forms::PopupMenus, Nested> nested;
        clsShellMenu m, second;
        bool inner = true;
        nested.test.whileOpen = [&] {
            QPoint at(1, 1);
            inner = second.ShellMenu(owner.get(), {b}, &at);
        };
        nested.test.choices.enqueue(PopupChoice::caption(kOpen));
        QPoint at(1, 1);
        QVERIFY(m.ShellMenu(owner.get(), {a}, &at));
        QVERIFY(!inner);
        QCOMPARE(nested.test.shown.size(), 1);
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
    }
};

QTEST_MAIN(TestShellMenu)
#include "test_shell_menu.moc"
