// The program chooser "Home Versionen öffnen" on the offscreen platform: what it lists,
// its notice line, starting through the shell's "Open" (recorded), its messages for names
// that start nothing, and its ways to close. The programs it finds are fake files that the
// tests make, never the suite's programs.
#include "tests/support/WindowTest.h"
#include "browser/Zwischablage.h"
#include "desktop/Shell.h"
#include "forms/Look.h"
#include "forms/TestDialogs.h"
#include "shell/Form3.h"
#include "shell/Units.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "speech/TestSpeech.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>
#include <memory>
#include <unistd.h>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;

namespace {

// A fake file: a script when runnable, a line of text otherwise.
void makeFile(const QString &path, bool runnable)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(runnable ? "#!/bin/sh\nexit 0\n" : "kein Programm\n");
    f.close();
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (runnable)
        p |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(f.setPermissions(p));
}

// Fake files in folder: "name" runnable, "name-" not ("Talvek-NR-" is a plain file
// "Talvek-NR"), "name/" a folder.
void populate(const QString &folder, const QStringList &entries)
{
    QVERIFY(QDir().mkpath(folder));
    for (const QString &e : entries) {
        if (e.endsWith('/'))
            QVERIFY(QDir(folder).mkpath(e.chopped(1)));
        else if (e.endsWith('-'))
            makeFile(QDir(folder).filePath(e.chopped(1)), false);
        else
            makeFile(QDir(folder).filePath(e), true);
    }
}

void closeAsUser(QWidget *w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}


} // namespace

class TestChooser : public test::WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAsDesigned();
    void listing_data();
    void listing();
    void lokalListsTheInstalledFolder();
    void startButtonFollowsTheName();
    void notice_data();
    void notice();
    void start_data();
    void start();
    void doubleClickStartsAndCloses();
    void enterStartsOnlyWithAName();
    void pickedNameStartsFromTheListedFolder();
    void namesThatStartNothing_data();
    void namesThatStartNothing();
    void fileDialog();
    void closing_data();
    void closing();
    void keys();

private:
    homeoeffnen &chooser() { return form<homeoeffnen>(); }
    homeoeffnen &shown() { return test::showActive<homeoeffnen>(); }
    QList<desktop::TestShell::Call> &calls() { return m_env->shellOpen.shell.calls; }
    QList<MsgBoxRequest> &boxes() { return m_env->dialogs.d.boxes; }
    QString installed() const { return m_env->outside() + QStringLiteral("/installiert"); }
    void pick(homeoeffnen &w, const QString &name)
    {
        const int i = w.File1->items().indexOf(name);
        QVERIFY2(i >= 0, qPrintable(w.File1->items().join(", ")));
        w.File1->setListIndex(i);
    }

};

void TestChooser::init()
{
    if (!startWindowTest())
        return;
    QVERIFY(QDir().mkpath(installed()));
    m_env->shellOpen.shell.installed = installed();
}

void TestChooser::cleanup()
{
    endWindowTest();
}

void TestChooser::windowAsDesigned()
{
    homeoeffnen &w = chooser();
    QCOMPARE(w.caption(), QStringLiteral("Home Versionen öffnen"));
    QVERIFY(!w.showInTaskbar());
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w.place(), (Place{3090, 2985, 4365, 3570}));
    QVERIFY(w.keyPreview());
    QCOMPARE(w.Label2->caption(), homeoeffnen::kDesignText);
    QCOMPARE(w.Command1->caption(), QStringLiteral("<&öffnen "));
    QCOMPARE(w.Command2->caption(), QStringLiteral("&Abbrechen"));
    QCOMPARE(w.Command4->caption(), QStringLiteral("Lokal..."));
    QCOMPARE(w.oeffne2->caption(), QStringLiteral("Pfad ö&ffne..."));
    QCOMPARE(w.LabelURL->caption(), QStringLiteral("*.*"));
    QCOMPARE(w.Text1->text(), QString());
    QVERIFY(!w.Command1->isEnabled());
    // The address-like label lies below the visible area.
    QVERIFY(placeOf(w.LabelURL).top >= w.place().height);
}

void TestChooser::listing_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("no programs") << QStringList{"notiz.txt", "Sounds/"} << QStringList{};
    QTest::newRow("the suite's programs under the windows' names")
        << QStringList{"talvek", "Talvek-NR", "Talvek-OT", "Start-Talvek", "Systemtest"}
        << QStringList{"Start-Talvek.exe", "Systemtest.exe", "Talvek-Nr.exe", "Talvek-Ot.exe", "talvek.exe"};
    // Any letter case and a Windows name count; a second spelling of one program is one entry.
    QTest::newRow("letter case and .exe") << QStringList{"TALVEK-nr", "talvek-ot.exe", "Talvek", "talvek"}
                                          << QStringList{"Talvek-Nr.exe", "Talvek-Ot.exe", "talvek.exe"};
    // Only runnable files of the suite's names are programs.
    QTest::newRow("not programs") << QStringList{"Talvek-NR-", "Systemtest/", "fremd", "fremd.exe", "talvek.exe.txt"}
                                  << QStringList{};
}

void TestChooser::listing()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, listed);
    populate(QDir::currentPath(), entries);
    homeoeffnen &w = chooser();
    QCOMPARE(w.listedFolder(), QDir::currentPath());
    QCOMPARE(w.File1->items(), listed);
    QCOMPARE(w.File1->listIndex(), -1);
    QCOMPARE(w.Text1->text(), QString());
}

void TestChooser::lokalListsTheInstalledFolder()
{
    populate(QDir::currentPath(), {"talvek"});
    populate(installed(), {"Talvek-NR", "Systemtest"});
    homeoeffnen &w = chooser();
    QCOMPARE(w.File1->items(), QStringList{"talvek.exe"});
    pick(w, "talvek.exe");
    w.Command4->press();
    QCOMPARE(w.listedFolder(), installed());
    QCOMPARE(w.File1->items(), (QStringList{"Systemtest.exe", "Talvek-Nr.exe"}));
    QCOMPARE(w.File1->listIndex(), -1);
    QCOMPARE(w.Text1->text(), QStringLiteral("talvek.exe")); // the name stays

    // The label below the window does the same; a folder that has gone lists nothing.
    unload<homeoeffnen>();
    m_env->shellOpen.shell.installed = m_env->outside() + QStringLiteral("/weg");
    homeoeffnen &again = chooser();
    QCOMPARE(again.File1->items(), QStringList{"talvek.exe"});
    QTest::mouseClick(again.LabelURL, Qt::LeftButton);
    QCOMPARE(again.File1->items(), QStringList{});
}

void TestChooser::startButtonFollowsTheName()
{
    homeoeffnen &w = shown();
    w.Text1->setFocus();
    QVERIFY(!w.Command1->isEnabled());
    QTest::keyClick(w.Text1, Qt::Key_T);
    QVERIFY(w.Command1->isEnabled());
    QCOMPARE(w.Label2->caption(), homeoeffnen::kChooseText);
    QTest::keyClick(w.Text1, Qt::Key_Backspace);
    QVERIFY(!w.Command1->isEnabled());
    QVERIFY(!w.Command1->press());
    QCOMPARE(calls().size(), 0);
}

void TestChooser::notice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("running");
    QTest::newRow("talvek.exe") << "talvek.exe" << true;
    QTest::newRow("capital T") << "Talvek.exe" << false;
    QTest::newRow("full path") << "/opt/talvek/talvek.exe" << false;
    QTest::newRow("blank behind") << "talvek.exe " << false;
    QTest::newRow("another program") << "Talvek-Nr.exe" << false;
}

void TestChooser::notice()
{
    QFETCH(QString, name);
    QFETCH(bool, running);
    form<Form3>(); // the speech page that reads help sentences aloud
    form<hilfe1>().Check1->setValue(1);
    const int spokenBefore = m_env->speech.service.texts().size();
    homeoeffnen &w = chooser();
    w.Text1->setText(name);
    QCOMPARE(w.Label2->caption(), running ? homeoeffnen::kRunningText : homeoeffnen::kChooseText);
    QCOMPARE(backColor(w.Label2), running ? colors::Yellow : buttonFace());
    // The name is the help sentence, read aloud while automatic reading is on.
    QCOMPARE(form<hilfe1>().HLabel1->caption(), name);
    QCOMPARE(m_env->speech.service.texts().mid(spokenBefore).size(), 1);
    // Back to another name: the other text on the button face again.
    w.Text1->setText(QStringLiteral("x"));
    QCOMPARE(backColor(w.Label2), buttonFace());
}

void TestChooser::start_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // Picked from the list (the current folder is the installed one here).
    QTest::newRow("Talvek-Nr.exe") << "Talvek-Nr.exe" << "Talvek-NR";
    // The notice does not keep the main program from starting once more.
    QTest::newRow("talvek.exe") << "talvek.exe" << "talvek";
    QTest::newRow("typed in other letters") << "SYSTEMTEST.EXE" << "Systemtest";
    QTest::newRow("typed without .exe") << "Talvek-OT" << "Talvek-OT";
    // A file that is no program goes to the desktop's opener, as any shell "Open" does.
    QTest::newRow("a document") << "Notiz.TXT" << "notiz.txt";
}

void TestChooser::start()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    m_env->shellOpen.shell.installed = QDir::currentPath();
    populate(QDir::currentPath(), {"talvek", "Talvek-NR", "Talvek-OT", "Systemtest", "notiz.txt-"});
    homeoeffnen &w = chooser();
    if (w.File1->items().contains(name))
        pick(w, name);
    else
        w.Text1->setText(name);
    QCOMPARE(w.Text1->text(), name);
    QPointer<homeoeffnen> window(&w);
    QVERIFY(w.Command1->press());

    QCOMPARE(calls().size(), 1);
    const QString path = QDir(QDir::currentPath()).filePath(file);
    QCOMPARE(calls()[0].target, path);
    QCOMPARE(calls()[0].parent.data(), static_cast<QWidget *>(window.data()));
    QVERIFY(!isLoaded<homeoeffnen>());
    QCOMPARE(boxes().size(), 0);
    // The real shell starts that very program without arguments, or opens the document.
    const desktop::OpenCommand c = desktop::openCommandFor(calls()[0].target, QDir::currentPath());
    if (file.endsWith(".txt")) {
        QCOMPARE(c.program, QStringLiteral("xdg-open"));
        QCOMPARE(c.arguments, QStringList{QUrl::fromLocalFile(path).toString()});
    } else {
        QCOMPARE(c.program, path);
        QCOMPARE(c.arguments, QStringList{});
    }
}

void TestChooser::doubleClickStartsAndCloses()
{
    m_env->shellOpen.shell.installed = QDir::currentPath();
    populate(QDir::currentPath(), {"Talvek-NR", "Talvek-OT"});
    homeoeffnen &w = shown();
    QListWidgetItem *item = w.File1->item(1);
    QCOMPARE(item->text(), QStringLiteral("Talvek-Ot.exe"));
    const QPoint at = w.File1->visualItemRect(item).center();
    QTest::mouseDClick(w.File1->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls()[0].target, QDir::current().filePath("Talvek-OT"));
    QVERIFY(!isLoaded<homeoeffnen>());
}

void TestChooser::enterStartsOnlyWithAName()
{
    m_env->shellOpen.shell.installed = QDir::currentPath();
    populate(QDir::currentPath(), {"Talvek-NR"});
    homeoeffnen &w = shown();
    w.Text1->setFocus();
    QTest::keyClick(w.Text1, Qt::Key_Return);
    QCOMPARE(calls().size(), 0);
    QVERIFY(isLoaded<homeoeffnen>());
    QCOMPARE(boxes().size(), 0);

    // Enter in the list starts the chosen name as well.
    pick(w, "Talvek-Nr.exe");
    w.File1->setFocus();
    QTest::keyClick(w.File1, Qt::Key_Return);
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls()[0].target, QDir::current().filePath("Talvek-NR"));
    QVERIFY(!isLoaded<homeoeffnen>());
}

void TestChooser::pickedNameStartsFromTheListedFolder()
{
    // The current folder holds a copy of its own of one program and none of the other;
    // "Lokal..." lists the installed folder, and what is picked there starts from there.
    populate(QDir::currentPath(), {"Talvek-NR"});
    populate(installed(), {"Talvek-NR", "Talvek-OT"});
    homeoeffnen &w = chooser();
    w.Command4->press();
    pick(w, "Talvek-Ot.exe");
    w.Command1->press();
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls()[0].target, installed() + "/Talvek-OT");

    homeoeffnen &again = chooser();
    again.Command4->press();
    pick(again, "Talvek-Nr.exe");
    again.Command1->press();
    QCOMPARE(calls().size(), 2);
    QCOMPARE(calls()[1].target, installed() + "/Talvek-NR"); // not the current folder's copy
    QCOMPARE(boxes().size(), 0);

    // What the real shell makes of it: the installed program, and that one only.
    for (const auto &call : calls()) {
        const desktop::OpenCommand c = desktop::openCommandFor(call.target, installed());
        QCOMPARE(c.program, call.target);
        QVERIFY(c.arguments.isEmpty());
    }

    // A program the listed folder lacks, named bare, is the installed one.
    homeoeffnen &third = chooser();
    third.Text1->setText(QStringLiteral("Talvek-Ot.exe"));
    third.Command1->press();
    QCOMPARE(calls().size(), 3);
    QCOMPARE(calls()[2].target, installed() + "/Talvek-OT");
}

void TestChooser::namesThatStartNothing_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("missing"); // true: "not found", false: "cannot be started"
    const QStringList none;
    QTest::newRow("program not installed") << none << "Talvek-Nr.exe" << true;
    QTest::newRow("unknown program") << none << "Gibtsnicht.exe" << true;
    QTest::newRow("bare unknown name") << none << "nichts" << true;
    QTest::newRow("blanks only") << none << "   " << true;
    QTest::newRow("missing path") << none << "/nirgends/Talvek-NR" << true;
    QTest::newRow("Windows path") << none << "C:\\Programme\\Talvek\\Talvek-Nr.exe" << true;
    QTest::newRow("not runnable") << QStringList{"Talvek-NR-"} << "Talvek-Nr.exe" << true;
    QTest::newRow("a foreign program") << QStringList{"fremd"} << "fremd" << false;
    QTest::newRow("a Windows program") << QStringList{"fremd.exe-"} << "fremd.exe" << false;
    // A copy of the suite's program outside the installed folder is not started.
    QTest::newRow("a copy elsewhere") << QStringList{"Talvek-NR"} << "Talvek-Nr.exe" << false;
}

void TestChooser::namesThatStartNothing()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(bool, missing);
    populate(QDir::currentPath(), entries);
    homeoeffnen &w = shown();
    w.Text1->setText(name);
    w.Command1->press();

    QCOMPARE(calls().size(), 0);
    QCOMPARE(boxes().size(), 1);
    const QString text = missing ? QStringLiteral("Das Programm \"%1\" wurde nicht gefunden.").arg(name)
                                 : QStringLiteral("Das Programm \"%1\" kann nicht gestartet werden: Talvek startet nur "
                                                  "seine eigenen Programme aus dem Programmordner.")
                                       .arg(name);
    QCOMPARE(boxes()[0].text, text);
    // The chooser stays, with the name, for another choice.
    QVERIFY(isLoaded<homeoeffnen>());
    QCOMPARE(w.Text1->text(), name);
}

void TestChooser::fileDialog()
{
    auto &d = m_env->dialogs.d;
    homeoeffnen &w = chooser();
    // Cancelled before anything was ever chosen: the name is emptied.
    w.Text1->setText(QStringLiteral("getippt"));
    w.oeffne2->press();
    QCOMPARE(d.fileDialogs.size(), 1);
    QCOMPARE(d.fileDialogs[0].save, false);
    QCOMPARE(d.fileDialogs[0].title, QStringLiteral("Programm wählen"));
    QVERIFY(d.fileDialogs[0].filter.startsWith(QStringLiteral("Talvek-Programm-Auswahl(*.exe)|*.exe")));
    QCOMPARE(d.fileDialogs[0].folder, w.listedFolder());
    QCOMPARE(w.Text1->text(), QString());
    QVERIFY(!w.Command1->isEnabled());

    // A choice gives the full path; a later Cancel gives it back.
    populate(installed(), {"Talvek-NR"});
    const QString chosen = installed() + "/Talvek-NR";
    d.fileAnswers.enqueue(chosen);
    w.oeffne2->press();
    QCOMPARE(w.Text1->text(), chosen);
    w.Text1->setText(QStringLiteral("anders"));
    w.oeffne2->press();
    QCOMPARE(d.fileDialogs.last().fileName, chosen);
    QCOMPARE(w.Text1->text(), chosen);
    QCOMPARE(w.Label2->caption(), homeoeffnen::kChooseText);

    w.Command1->press();
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls()[0].target, chosen);
}

void TestChooser::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Abbrechen") << "Command2";
    QTest::newRow("Alt+A") << "Alt+A";
    QTest::newRow("Esc in the name") << "Esc";
    QTest::newRow("Esc in the list") << "EscList";
    QTest::newRow("close box") << "user";
    QTest::newRow("the hub's E N D E") << "Label7";
}

void TestChooser::closing()
{
    QFETCH(QString, how);
    populate(QDir::currentPath(), {"talvek"});
    homeoeffnen &w = shown();
    w.Text1->setText(QStringLiteral("talvek.exe"));
    bool cancelled = false;
    connect(w.Command2, &CommandButton::Click, this, [&] { cancelled = true; });

    if (how == "Command2")
        QTest::mouseClick(w.Command2, Qt::LeftButton);
    else if (how == "Alt+A")
        QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
    else if (how == "Esc")
        QTest::keyClick(w.Text1, Qt::Key_Escape);
    else if (how == "EscList")
        QTest::keyClick(w.File1, Qt::Key_Escape);
    else if (how == "user")
        closeAsUser(&w);
    else if (how == "Label7") {
        Form3 &h = show<Form3>();
        QTest::mouseClick(h.Label7, Qt::LeftButton);
        QVERIFY(cancelled); // through its "&Abbrechen"
        QCOMPARE(m_env->end.ends, 1);
    }
    QVERIFY(!isLoaded<homeoeffnen>());
    QCOMPARE(calls().size(), 0);
    if (how != "Label7")
        QCOMPARE(m_env->end.ends, 0);

    // The next show creates it afresh: empty name, disabled start, the current folder.
    homeoeffnen &again = chooser();
    QCOMPARE(again.Text1->text(), QString());
    QVERIFY(!again.Command1->isEnabled());
    QCOMPARE(again.Label2->caption(), homeoeffnen::kDesignText);
    QCOMPARE(again.File1->items(), QStringList{"talvek.exe"});

    // Closing what is not open creates nothing.
    unload<homeoeffnen>();
    closeProgramChooser();
    QVERIFY(!isLoaded<homeoeffnen>());
}

void TestChooser::keys()
{
    form<Form3>(); // the speech page
    homeoeffnen &w = shown();
    w.Text1->setText(QStringLiteral("Talvek-Nr.exe"));

    QTest::keyClick(w.Text1, Qt::Key_F1);
    QVERIFY(form<hilfe1>().isVisible());

    const int spokenBefore = m_env->speech.service.texts().size();
    QTest::keyClick(w.Text1, Qt::Key_F2);
    QCOMPARE(m_env->speech.service.texts().mid(spokenBefore), QStringList{"Talvek-Nr.exe"});

    QTest::keyClick(w.Text1, Qt::Key_F3);
    QCOMPARE(m_env->speech.service.speakingCount(), 0);
    QCOMPARE(m_env->speech.service.log.last(), QStringLiteral("stop"));

    QTest::keyClick(w.Text1, Qt::Key_F9);
    QVERIFY(isLoaded<browser::Zwischablage>() && form<browser::Zwischablage>().isVisible());

    // None of them starts, closes or ends anything.
    QVERIFY(isLoaded<homeoeffnen>());
    QCOMPARE(calls().size(), 0);
    QCOMPARE(m_env->end.ends, 0);
}

QTEST_MAIN(TestChooser)
#include "test_chooser.moc"
