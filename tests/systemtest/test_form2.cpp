// The copy window offscreen and its copy engine on real folders: the two boxes and their
// messages, the question before a file is replaced, targets that cannot be written, and
// nothing written outside the target (links in the target, odd names).
#include "tests/support/FileBytes.h"
#include "tests/support/FileTree.h"
#include "clock/TestClock.h"
#include "desktop/Shell.h"
#include "desktop/TestDesktop.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "forms/TestDialogs.h"
#include "systemtest/DataCopy.h"
#include "systemtest/Form2.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::systemtest::Form2;

Q_DECLARE_METATYPE(QList<talvek::forms::MsgResult>)

namespace {

const QString kPagesOk = QStringLiteral("[OK] Kopier Vorgang wurden vollständig ausgeführt! Starten Sie neue Suche!");
const QString kPagesIncomplete = QStringLiteral("HTML-Datei Kopier Vorgang wurden nicht vollständig ausgeführt !");
const QString kDataOk =
    QStringLiteral("[OK] Alle Dateien Kopier Vorgang wurden vollständig ausgeführt! Starten Sie neue Suche!");
const QString kDataIncomplete = QStringLiteral("Alle Dateien Kopier Vorgang wurden nicht vollständig ausgeführt !");

// The installed data of the fixture: two pages (one in a sub-folder), a picture, a sound
// and a text file.
const QStringList kAllFiles = {QStringLiteral("Pakete.txt"), QStringLiteral("Sounds/klick.wav"),
                               QStringLiteral("Start.htm"), QStringLiteral("hilfe/BeiFehler.htm"),
                               QStringLiteral("hilfe/bild.png")};
const QStringList kPages = {QStringLiteral("Start.htm"), QStringLiteral("hilfe/BeiFehler.htm")};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path) { return test::readBytes(path, "<missing>"); }

// A tmpfs mounted for the test's lifetime (we run as root; chmod would not stop us).
struct TmpfsMount {
    explicit TmpfsMount(const QString &at, const QString &options) : path(at)
    {
        QDir().mkpath(at);
        mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), options, QStringLiteral("tmpfs"), at})
                  == 0;
    }
    ~TmpfsMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
    QString path;
    bool mounted = false;
};

// The test dialogs that also note what the window showed when the first box came up
// (the window may be gone by the end of the press).
struct PeekingDialogs : TestDialogs {
    MsgResult messageBox(const MsgBoxRequest &r) override
    {
        if (boxes.isEmpty() && peek)
            peek();
        return TestDialogs::messageBox(r);
    }
    std::function<void()> peek;
};
struct PeekingDialogsGuard : SeamGuard<Dialogs, PeekingDialogs> {
    PeekingDialogs &d = test;
};

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAsDesigned();
    void copyButton_data();
    void copyButton();
    void question_data();
    void question();
    void targetThatFails_data();
    void targetThatFails();
    void missingTargetIsMade();
    void nothingWrittenOutside();
    void namesMatchWithoutCase();
    void folderButtons();
    void mehrEnlargesAndStays();
    void command7Unloads();

private:
    Form2 &window() { return forms::form<Form2>(); }
    QString data() const { return m_dir->filePath(QStringLiteral("data")); }
    QString target() const { return m_dir->filePath(QStringLiteral("ziel")); }
    // The texts of the message boxes; a question shows as "? <file>".
    QStringList boxes() const
    {
        QStringList out;
        for (const MsgBoxRequest &b : m_dialogs->d.boxes)
            out << (b.buttons == MsgButtons::YesNoCancel ? QStringLiteral("? ") + questionFile(b.text) : b.text);
        return out;
    }
    static QString questionFile(const QString &text)
    {
        const int a = text.indexOf(u'"');
        return text.mid(a + 1, text.indexOf(u'"', a + 1) - a - 1);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestClockGuard> m_clock;
    std::unique_ptr<PeekingDialogsGuard> m_dialogs;
    std::unique_ptr<desktop::TestShellGuard> m_shell;
};

void TestForm2::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const QString &f : kAllFiles)
        QVERIFY(writeFile(QDir(data()).filePath(f), "neu:" + f.toUtf8()));
    qputenv("TALVEK_DATA_DIR", data().toUtf8());
    qputenv("TALVEK_HOME", m_dir->filePath(QStringLiteral("prog")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("xdg")).toUtf8());
    m_clock = std::make_unique<TestClockGuard>();
    m_dialogs = std::make_unique<PeekingDialogsGuard>();
    m_shell = std::make_unique<desktop::TestShellGuard>();
}

void TestForm2::cleanup()
{
    destroyAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_shell.reset();
    m_dialogs.reset();
    m_clock.reset();
    m_dir.reset();
}

void TestForm2::windowAsDesigned()
{
    Form2 &w = window();
    QCOMPARE(w.caption(), QStringLiteral("HTML im Programmordner kopieren"));
    QCOMPARE(w.place().width, 5955);
    QCOMPARE(w.place().height, 1995);
    // The target at first is the program folder in use.
    QCOMPARE(w.Text1->text(), files::programFolderPath());
    QCOMPARE(w.Label4->caption(), QStringLiteral("?"));
    QCOMPARE(w.Check2->value(), 0);
    QCOMPARE(w.Check4->value(), 0);
    QCOMPARE(w.Check1->value(), 1);
    QCOMPARE(w.Check2->caption(), QStringLiteral("&HTML-Dateien"));
    QCOMPARE(w.Check4->caption(), QStringLiteral("Alle &Dateien"));
    QVERIFY(!w.isVisible()); // touching it loads it hidden
}

// Both boxes as the user ticks them; conflicts: files the target already holds (other
// content); answers: to the boxes, in order. A file that already holds what would be
// written is not asked about (the pages copy's files, met again by the copy of all data).
void TestForm2::copyButton_data()
{
    QTest::addColumn<bool>("pages");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("conflicts");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QStringList>("expectedNew"); // files that hold the installed content after

    const QString start = QStringLiteral("Start.htm");
    const QString klick = QStringLiteral("Sounds/klick.wav");
    QTest::newRow("neither: nothing, no message") << false << false << QStringList{} << QList<MsgResult>{}
                                                  << QStringList{} << false << QStringList{};
    QTest::newRow("pages only") << true << false << QStringList{} << QList<MsgResult>{} << QStringList{kPagesOk}
                                << true << kPages;
    QTest::newRow("all data only") << false << true << QStringList{} << QList<MsgResult>{} << QStringList{kDataOk}
                                   << true << kAllFiles;
    QTest::newRow("both complete: two [OK], pages first, closed")
        << true << true << QStringList{} << QList<MsgResult>{} << QStringList{kPagesOk, kDataOk} << true << kAllFiles;
    QTest::newRow("pages aborted, all data still runs and closes")
        << true << true << QStringList{start} << QList<MsgResult>{MsgResult::Cancel, MsgResult::OK, MsgResult::Yes}
        << QStringList{"? " + start, kPagesIncomplete, "? " + start, kDataOk} << true << kAllFiles;
    QTest::newRow("both aborted: the window stays")
        << true << true << QStringList{start} << QList<MsgResult>{MsgResult::Cancel, MsgResult::OK, MsgResult::Cancel}
        << QStringList{"? " + start, kPagesIncomplete, "? " + start, kDataIncomplete} << false
        << QStringList{QStringLiteral("Pakete.txt"), klick};
    // The pages copy writes Start.htm; all data then meets it and the old sound.
    QTest::newRow("pages ok, all data aborted: closed by the first")
        << true << true << QStringList{klick} << QList<MsgResult>{MsgResult::OK, MsgResult::Cancel}
        << QStringList{kPagesOk, "? " + klick, kDataIncomplete} << true
        << QStringList{QStringLiteral("Pakete.txt"), start, QStringLiteral("hilfe/BeiFehler.htm")};
}

void TestForm2::copyButton()
{
    QFETCH(bool, pages);
    QFETCH(bool, all);
    QFETCH(QStringList, conflicts);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(bool, closed);
    QFETCH(QStringList, expectedNew);

    for (const QString &c : conflicts)
        QVERIFY(writeFile(QDir(target()).filePath(c), "alt"));
    for (MsgResult a : answers)
        m_dialogs->d.answers.enqueue(a);
    Form2 &w = show<Form2>();
    w.Text1->setText(target());
    w.Check2->setValue(pages);
    w.Check4->setValue(all);
    QRgb colour2 = 0, colour4 = 0;
    m_dialogs->d.peek = [&] {
        colour2 = foreColor(w.Check2);
        colour4 = foreColor(w.Check4);
    };
    w.Check->press();

    QCOMPARE(boxes(), expectedBoxes);
    for (const MsgBoxRequest &b : m_dialogs->d.boxes)
        QCOMPARE(b.title, QStringLiteral("System-Test Talvek"));
    QCOMPARE(!isLoaded<Form2>(), closed);
    // The boxes' texts tell what ran: white for a ticked box, light yellow for the other.
    if (!expectedBoxes.isEmpty()) {
        QCOMPARE(colour2, pages ? colors::White : bgr(0x0080FFFF));
        QCOMPARE(colour4, all ? colors::White : bgr(0x0080FFFF));
    }
    for (const QString &f : kAllFiles) {
        const QString path = QDir(target()).filePath(f);
        if (expectedNew.contains(f))
            QCOMPARE(readFile(path), "neu:" + f.toUtf8());
        else if (conflicts.contains(f))
            QCOMPARE(readFile(path), QByteArray("alt"));
        else
            QVERIFY2(!QFileInfo::exists(path), qPrintable(f));
    }
    QVERIFY(!test::relativeFilesBelow(target()).join(u' ').contains(QLatin1String(".talvek-kopie")));
}

void TestForm2::question_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QByteArray>("startAfter");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("restCopied"); // the files after the question

    QTest::newRow("Ja replaces") << MsgResult::Yes << QByteArray("neu:Start.htm") << kDataOk << true << true;
    QTest::newRow("Nein keeps, knowingly: [OK]")
        << MsgResult::No << QByteArray("alt") << kDataOk << true << true;
    QTest::newRow("Abbrechen ends the copy") << MsgResult::Cancel << QByteArray("alt") << kDataIncomplete << false
                                             << false;
}

void TestForm2::question()
{
    QFETCH(MsgResult, answer);
    QFETCH(QByteArray, startAfter);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    QFETCH(bool, restCopied);

    QVERIFY(writeFile(QDir(target()).filePath(QStringLiteral("Start.htm")), "alt"));
    m_dialogs->d.answers.enqueue(answer);
    Form2 &w = window();
    w.Text1->setText(target());
    w.Check4->setValue(1);
    w.Check->press();

    QCOMPARE(m_dialogs->d.boxes.size(), 2);
    const MsgBoxRequest &q = m_dialogs->d.boxes[0];
    QCOMPARE(q.buttons, MsgButtons::YesNoCancel);
    QVERIFY2(q.text.contains(QStringLiteral("Die Datei \"Start.htm\"")), qPrintable(q.text));
    QVERIFY2(q.text.contains(target()), qPrintable(q.text));
    QCOMPARE(m_dialogs->d.boxes[1].text, message);
    QCOMPARE(m_dialogs->d.boxes[1].buttons, MsgButtons::OK);
    QCOMPARE(!isLoaded<Form2>(), closed);
    QCOMPARE(readFile(QDir(target()).filePath(QStringLiteral("Start.htm"))), startAfter);
    // Sorted by name: the files in "hilfe" come after Start.htm; the ones before are in.
    QCOMPARE(QFileInfo::exists(QDir(target()).filePath(QStringLiteral("hilfe/BeiFehler.htm"))), restCopied);
    QVERIFY(QFileInfo::exists(QDir(target()).filePath(QStringLiteral("Pakete.txt"))));
}

// Targets that cannot take the files: the "nicht vollständig" message, the window stays,
// and what the target held before is whole.
void TestForm2::targetThatFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("target is a file") << "file";
    QTest::newRow("target below a file") << "below-file";
    QTest::newRow("empty target") << "empty";
    QTest::newRow("no installed data") << "no-source";
    QTest::newRow("read-only target (tmpfs ro)") << "read-only";
    QTest::newRow("full disk (tmpfs 16k)") << "full";
}

void TestForm2::targetThatFails()
{
    QFETCH(QString, kind);
    QString typed = target();
    std::unique_ptr<TmpfsMount> mount;
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFile(target(), "eine Datei"));
    } else if (kind == QLatin1String("below-file")) {
        QVERIFY(writeFile(target(), "eine Datei"));
        typed = target() + QStringLiteral("/talvek");
    } else if (kind == QLatin1String("empty")) {
        typed.clear();
    } else if (kind == QLatin1String("no-source")) {
        qputenv("TALVEK_DATA_DIR", m_dir->filePath(QStringLiteral("fehlt")).toUtf8());
    } else if (kind == QLatin1String("read-only")) {
        mount = std::make_unique<TmpfsMount>(target(), QStringLiteral("ro,size=64k"));
        if (!mount->mounted)
            QSKIP("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN); chmod does not stop root");
    } else if (kind == QLatin1String("full")) {
        // A page and a sound larger than the disk; the old copy of the sound must stay whole.
        QVERIFY(writeFile(QDir(data()).filePath(QStringLiteral("Start.htm")), QByteArray(64 * 1024, 'x')));
        QVERIFY(writeFile(QDir(data()).filePath(QStringLiteral("Sounds/klick.wav")), QByteArray(64 * 1024, 'x')));
        mount = std::make_unique<TmpfsMount>(target(), QStringLiteral("size=16k"));
        if (!mount->mounted)
            QSKIP("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)");
        QVERIFY(writeFile(QDir(target()).filePath(QStringLiteral("Sounds/klick.wav")), "alt"));
    }
    const QStringList before = kind == QLatin1String("file") || kind == QLatin1String("below-file")
        ? QStringList{}
        : test::relativeFilesBelow(target());

    Form2 &w = window();
    w.Text1->setText(typed);
    w.Check2->setValue(1);
    w.Check4->setValue(1);
    w.Check->press();

    QCOMPARE(boxes().filter(QRegularExpression(QStringLiteral("^[^?]"))),
             (QStringList{kPagesIncomplete, kDataIncomplete}));
    QVERIFY(isLoaded<Form2>());
    if (kind == QLatin1String("file") || kind == QLatin1String("below-file"))
        QCOMPARE(readFile(target()), QByteArray("eine Datei"));
    if (kind == QLatin1String("full")) {
        QCOMPARE(readFile(QDir(target()).filePath(QStringLiteral("Sounds/klick.wav"))), QByteArray("alt"));
        QVERIFY(!test::relativeFilesBelow(target()).join(u' ').contains(QLatin1String(".talvek-kopie")));
    }
    if (kind == QLatin1String("read-only"))
        QCOMPARE(test::relativeFilesBelow(target()), before);
}

// The program folder that is not there yet is made (the programs make it at start too).
void TestForm2::missingTargetIsMade()
{
    const QString deep = target() + QStringLiteral("/a/b/talvek");
    Form2 &w = window();
    w.Text1->setText(deep + QStringLiteral("/")); // as typed, with a trailing '/'
    w.Check4->setValue(1);
    w.Check->press();
    QCOMPARE(boxes(), QStringList{kDataOk});
    QCOMPARE(test::relativeFilesBelow(deep), kAllFiles);
}

// Links in the target are replaced, not written through; odd names in the data stay
// names inside the target.
void TestForm2::nothingWrittenOutside()
{
    const QString outside = m_dir->filePath(QStringLiteral("draussen"));
    QVERIFY(writeFile(outside + QStringLiteral("/Start.htm"), "fremd"));
    QVERIFY(writeFile(outside + QStringLiteral("/ordner/frei.txt"), "fremd"));
    QVERIFY(QDir().mkpath(target()));
    // A file link and a folder link in the target, both pointing outside it.
    QVERIFY(QFile::link(outside + QStringLiteral("/Start.htm"), target() + QStringLiteral("/Start.htm")));
    QVERIFY(QFile::link(outside + QStringLiteral("/ordner"), target() + QStringLiteral("/hilfe")));
    // Names that would leave a folder if read as Windows paths or taken apart carelessly.
    QVERIFY(writeFile(data() + QStringLiteral("/..\\..\\boese.htm"), "neu"));
    QVERIFY(writeFile(data() + QStringLiteral("/..htm"), "neu"));
    const QStringList outsideBefore = test::relativeFilesBelow(outside);

    Form2 &w = window();
    w.Text1->setText(target());
    w.Check4->setValue(1);
    w.Check->press(); // the question for Start.htm: first button, Ja

    QCOMPARE(boxes(), (QStringList{QStringLiteral("? Start.htm"), kDataOk}));
    QCOMPARE(test::relativeFilesBelow(outside), outsideBefore);
    QCOMPARE(readFile(outside + QStringLiteral("/Start.htm")), QByteArray("fremd"));
    QCOMPARE(readFile(outside + QStringLiteral("/ordner/frei.txt")), QByteArray("fremd"));
    QVERIFY(!QFileInfo(target() + QStringLiteral("/Start.htm")).isSymLink());
    QVERIFY(!QFileInfo(target() + QStringLiteral("/hilfe")).isSymLink());
    QCOMPARE(readFile(target() + QStringLiteral("/Start.htm")), QByteArray("neu:Start.htm"));
    QCOMPARE(readFile(target() + QStringLiteral("/hilfe/BeiFehler.htm")), QByteArray("neu:hilfe/BeiFehler.htm"));
    QVERIFY(QFileInfo::exists(target() + QStringLiteral("/..\\..\\boese.htm")));
    QVERIFY(QFileInfo::exists(target() + QStringLiteral("/..htm")));
    // Nothing beside the target either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("data"), QStringLiteral("draussen"), QStringLiteral("ziel")}));
}

// The programs read names in the program folder without regard to case: "hilfe/beifehler.htm"
// is the page, asked about and replaced under the user's spelling.
void TestForm2::namesMatchWithoutCase()
{
    QVERIFY(writeFile(target() + QStringLiteral("/HILFE/beifehler.htm"), "alt"));
    const systemtest::CopyOutcome out = systemtest::copyData(
        data(), target(), systemtest::CopyWhat::Pages,
        [](const QString &file) {
            return file == QLatin1String("hilfe/BeiFehler.htm") ? systemtest::ReplaceAnswer::Yes
                                                                : systemtest::ReplaceAnswer::Abort;
        });
    QVERIFY(out.complete);
    QCOMPARE(out.copied, kPages);
    QCOMPARE(test::relativeFilesBelow(target()),
             (QStringList{QStringLiteral("HILFE/beifehler.htm"), QStringLiteral("Start.htm")}));
    QCOMPARE(readFile(target() + QStringLiteral("/HILFE/beifehler.htm")), QByteArray("neu:hilfe/BeiFehler.htm"));
}

void TestForm2::folderButtons()
{
    Form2 &w = window();
    w.Label4->setCaption(QStringLiteral("/"));
    w.Command6->press();
    QCOMPARE(w.Text1->text(), m_dir->filePath(QStringLiteral("xdg/talvek"))); // TALVEK_HOME does not count
    w.Command5->press();
    QCOMPARE(w.Text1->text(), m_dir->filePath(QStringLiteral("prog")));
    // The main window presses both; the last press wins.
    w.Command6->press();
    QCOMPARE(w.Text1->text(), m_dir->filePath(QStringLiteral("xdg/talvek")));
    QCOMPARE(w.Label4->caption(), QStringLiteral("/")); // the search root stays as it was
    // Without $XDG_DATA_HOME the default lies in the home folder.
    qunsetenv("XDG_DATA_HOME");
    w.Text1->setText(QStringLiteral("getippt"));
    w.Command6->press();
    QCOMPARE(w.Text1->text(), QDir::homePath() + QStringLiteral("/.local/share/talvek"));
    // "..." opens what the box holds through the shell.
    w.Text1->setText(QStringLiteral("/irgendwo/anders"));
    w.Command1->press();
    QCOMPARE(m_shell->shell.calls.size(), 1);
    QCOMPARE(m_shell->shell.calls[0].target, QStringLiteral("/irgendwo/anders"));
    QCOMPARE(m_shell->shell.calls[0].parent.data(), &w);
}

void TestForm2::mehrEnlargesAndStays()
{
    Form2 &w = show<Form2>();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.rect().contains(w.Check2->geometry()));
    QTest::mouseClick(w.Label6, Qt::LeftButton);
    QCOMPARE(w.place().height + Form2::kBorderHeight, 3450);
    QCOMPARE(w.place().width, 5955);
    QVERIFY(w.rect().contains(w.Check2->geometry()));
    QVERIFY(w.rect().contains(w.Check4->geometry()));
    QVERIFY(w.rect().contains(w.Label8->geometry()));
    // A copy that fails and a second "mehr.." leave it enlarged.
    w.Text1->clear();
    w.Check2->setValue(1);
    w.Check->press();
    QTest::mouseClick(w.Label6, Qt::LeftButton);
    QCOMPARE(w.place().height + Form2::kBorderHeight, 3450);
}

void TestForm2::command7Unloads()
{
    Form2 &w = show<Form2>();
    w.Check2->setValue(1);
    w.Text1->setText(QStringLiteral("/anders"));
    w.Command7->press();
    QVERIFY(!isLoaded<Form2>());
    // The next touch loads it afresh with its design values.
    Form2 &again = window();
    QCOMPARE(again.Check2->value(), 0);
    QCOMPARE(again.Text1->text(), files::programFolderPath());
    // The close box unloads it as well.
    again.show();
    again.close();
    QVERIFY(!isLoaded<Form2>());
}

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
