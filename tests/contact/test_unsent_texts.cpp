// Texts kept for the program's next start (common/UnsentTexts.h) and given back by it
// (common/GiveBack.h: GiveBackKeptTexts): kept by two processes of one program folder at
// once, taken by a start whose window closes at once or whose process ends, by two starts
// at once, from files that cannot be read or changed, from a file of 10 000 texts; in the
// contact window, what the user types after them.
//
// The test binary is its own helper process: "--keep" and "--take" (see main()).

#include "tests/support/FileBytes.h"
#include "common/GiveBack.h"
#include "common/UnsentTexts.h"
#include "contact/Gast1.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "ContactTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QtTest>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace talvek;
using talvek::forms::TextBox;

namespace {

QString program() { return QCoreApplication::applicationName(); }
QString keepingFile() { return common::unsentTextsPath(); }
QString asideName(int n) { return QStringLiteral("%1 nicht gesendet, nicht lesbar %2.txt").arg(program()).arg(n); }

// The entries of a keeping file in its order, taken by a start or not: each text, and
// "beiseite: <name>" for a file set aside; "<nicht lesbar>" for a line that is no entry.
QStringList entriesIn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        const QJsonArray one = QJsonDocument::fromJson('[' + line + ']').array();
        const QJsonValue v = one.isEmpty() ? QJsonValue() : one.first();
        if (v.isString())
            out << v.toString();
        else if (v.toObject().contains(QLatin1String("text")))
            out << v.toObject().value(QLatin1String("text")).toString();
        else if (v.toObject().contains(QLatin1String("beiseite")))
            out << QStringLiteral("beiseite: ") + v.toObject().value(QLatin1String("beiseite")).toString();
        else
            out << QStringLiteral("<nicht lesbar>");
    }
    return out;
}

// Keeps texts as a send path keeps them, and waits until they have landed.
bool keepNow(const QStringList &texts)
{
    common::keepUnsentTexts(texts);
    const bool landed = files::waitForBackgroundWrites(20000);
    QCoreApplication::processEvents(); // the report
    return landed;
}

// Waits until the background writer is idle and its reports have been delivered (a report
// may ask for another write: a start's confirmation).
bool settle()
{
    for (int round = 0; round < 4; ++round) {
        if (!files::waitForBackgroundWrites(20000))
            return false;
        QCoreApplication::processEvents();
    }
    return files::waitForBackgroundWrites(20000);
}

QStringList numberedTexts(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("%1 %2").arg(stem).arg(i);
    return out;
}

// A window with a send field, as a program's window gives kept texts back at its start;
// counts the field's changes.
struct StartWindow {
    QPointer<forms::Form> form = new forms::Form;
    TextBox *field = form->addTextBox(QStringLiteral("TextS"), QString(), {0, 0, 3000, 300});
    int changes = 0;
    StartWindow()
    {
        QObject::connect(field, &QLineEdit::textChanged, field, [this] { ++changes; });
    }
    ~StartWindow() { delete form.data(); }
    void start() { common::GiveBackKeptTexts(form, field); }
};

// The program folder mounted read-only over itself while the object lives (as root too);
// mounted() false where the test may not mount.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0)
            return;
        m_bound = true;
        m_readOnly = ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() { writable(); }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    bool mounted() const { return m_readOnly; }
    void writable()
    {
        if (std::exchange(m_bound, false))
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

private:
    QByteArray m_folder;
    bool m_bound = false, m_readOnly = false;
};

// A helper process of this binary (main()), ended with the object.
struct Child {
    QProcess proc;
    explicit Child(const QStringList &arguments)
    {
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(QCoreApplication::applicationFilePath(), arguments);
    }
    ~Child()
    {
        proc.closeWriteChannel();
        if (!proc.waitForFinished(10000))
            proc.kill();
        proc.waitForFinished(5000);
    }
    // The rest of the next line it writes that starts with word; "<none>" where none comes.
    QString lineAfter(const QByteArray &word)
    {
        for (;;) {
            while (!proc.canReadLine())
                if (!proc.waitForReadyRead(20000))
                    return QStringLiteral("<none>");
            const QByteArray line = proc.readLine().trimmed();
            if (line.startsWith(word))
                return QString::fromUtf8(line.mid(word.size())).trimmed();
        }
    }
    QStringList taken()
    {
        QStringList out;
        for (const QJsonValue v : QJsonDocument::fromJson(lineAfter("TAKEN").toUtf8()).array())
            out << v.toString();
        return out;
    }
};

} // namespace

class TestUnsentTexts : public test::ContactTest {
    Q_OBJECT

    contact::Gast1 &shownWindow()
    {
        contact::Gast1 &w = watchedContactWindow();
        w.show();
        QApplication::setActiveWindow(&w);
        return w;
    }
    // The sentences shown since the last call, where each was spoken at once; then forgotten.
    QStringList said()
    {
        const QStringList out = m_help->shown;
        if (m_help->spoken != out.size())
            return {QStringLiteral("shown %1, spoken %2").arg(out.size()).arg(m_help->spoken)};
        m_help->shown.clear();
        m_help->spoken = 0;
        return out;
    }
    // The sentences of texts given back shown since the last call (the contact window shows
    // its controls' help sentences too); then every sentence is forgotten.
    QStringList givenBackSaid()
    {
        QStringList out;
        for (const QString &sentence : m_help->shown)
            if (sentence.startsWith(QLatin1String(" Nicht gesendet")))
                out << sentence;
        m_help->shown.clear();
        m_help->spoken = 0;
        return out;
    }
    // A start of the bare window: the field's text and changes once everything has settled.
    struct Started {
        QString text;
        int changes = 0;
    };
    Started startOnce()
    {
        StartWindow w;
        w.start();
        settle();
        return {w.field->text(), w.changes};
    }

private slots:
    void initTestCase() { settingsOfTheTestsOwn(); }
    void init() { QVERIFY2(startContactTest(), qPrintable(m_env->error())); }
    void cleanup()
    {
        settle();
        endContactTest();
    }

    // Two processes of one program folder keep texts at the same time, each a text at a time:
    // the file ends with every text of both, each run's in its order, behind what the file
    // held (also a file of the earlier layout, one JSON array).
    void keepsOfTwoProcessesAllStay_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("held");
        QTest::newRow("no file") << QByteArray() << QStringList();
        QTest::newRow("a file of the earlier layout")
            << QByteArray("[\"alt 1\",\"alt \\\"2\\\"\\nzwei Zeilen\"]") << QStringList{"alt 1", "alt \"2\"\nzwei Zeilen"};
    }
    void keepsOfTwoProcessesAllStay()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, held);
        if (!before.isEmpty())
            QVERIFY(test::writeRaw(keepingFile(), before));
        constexpr int kEach = 120;
        {
            Child a({QStringLiteral("--keep"), program(), QStringLiteral("Anna"), QString::number(kEach)});
            Child b({QStringLiteral("--keep"), program(), QStringLiteral("Bert"), QString::number(kEach)});
            QVERIFY(a.proc.waitForFinished(120000) && b.proc.waitForFinished(120000));
            QCOMPARE(a.proc.exitCode(), 0);
            QCOMPARE(b.proc.exitCode(), 0);
        }
        const QStringList entries = entriesIn(keepingFile());
        QCOMPARE(entries.mid(0, held.size()), held);
        QStringList anna, bert;
        for (const QString &e : entries.mid(held.size()))
            (e.startsWith(QLatin1String("Anna")) ? anna : bert) << e;
        QCOMPARE(anna, numberedTexts(QStringLiteral("Anna"), 1, kEach));
        QCOMPARE(bert, numberedTexts(QStringLiteral("Bert"), 1, kEach));
        // Nothing of the writes is left beside the file.
        const QStringList beside = QDir(files::programFolder()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        QCOMPARE(beside, QStringList());
    }

    // A start whose window goes before the texts are in its field (before the writer has
    // read them, or while its report waits), or whose process ends after taking them: the
    // texts stay in the file, the next start gives them back, once.
    void startEndedEarlyLeavesTheTexts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window closed before the read") << "before the read";
        QTest::newRow("window closed while the report waits") << "report waits";
        QTest::newRow("process ends after taking") << "process ends";
    }
    void startEndedEarlyLeavesTheTexts()
    {
        QFETCH(QString, how);
        const QStringList texts{"eins", "zwei"};
        QVERIFY(keepNow(texts));
        if (how == QLatin1String("process ends")) {
            Child other({QStringLiteral("--take"), program()});
            QCOMPARE(other.taken(), texts);
        } else {
            QPointer<contact::Gast1> w = &watchedContactWindow();
            if (how == QLatin1String("report waits"))
                QVERIFY(files::waitForBackgroundWrites(20000));
            w->unload();
            QVERIFY(settle());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(settle());
        QCOMPARE(entriesIn(keepingFile()), texts);
        QCOMPARE(givenBackSaid(), QStringList());

        contact::Gast1 &again = shownWindow();
        QVERIFY(settle());
        QCOMPARE(again.TextS->text(), QStringLiteral("eins zwei "));
        QCOMPARE(givenBackSaid(), QStringList{common::kGivenBackSeveral + "Text 1: eins. Text 2: zwei"});
        QVERIFY(!QFileInfo::exists(keepingFile()));
        closeWindows();
        QCOMPARE(startOnce().text, QString()); // nothing comes back twice
    }

    // Two starts at once: the texts one has taken are not given back by the other while it
    // runs; a start removes only its own texts, and what the other left unconfirmed when it
    // ended comes back at the next start.
    void twoStartsAtOnceNeverShareATextAndRemoveOnlyTheirOwn_data()
    {
        QTest::addColumn<bool>("otherConfirms");
        QTest::newRow("the other start confirms") << true;
        QTest::newRow("the other start ends without") << false;
    }
    void twoStartsAtOnceNeverShareATextAndRemoveOnlyTheirOwn()
    {
        QFETCH(bool, otherConfirms);
        QVERIFY(keepNow({"A 1", "A 2"}));
        auto other = std::make_unique<Child>(QStringList{QStringLiteral("--take"), program()});
        QCOMPARE(other->taken(), QStringList({"A 1", "A 2"}));
        QVERIFY(keepNow({"B 1"})); // kept while the other start runs

        QCOMPARE(startOnce().text, QStringLiteral("B 1 "));
        QCOMPARE(said(), QStringList{common::kGivenBack + "B 1"});
        QCOMPARE(entriesIn(keepingFile()), QStringList({"A 1", "A 2"}));
        if (otherConfirms) {
            other->proc.write("confirm\n");
            QCOMPARE(other->lineAfter("CONFIRMED"), QString(""));
        }
        other.reset();
        QCOMPARE(startOnce().text, otherConfirms ? QString() : QStringLiteral("A 1 A 2 "));
        QCOMPARE(said(), otherConfirms ? QStringList() : QStringList{common::kGivenBackSeveral + "Text 1: A 1. Text 2: A 2"});
        QVERIFY(!QFileInfo::exists(keepingFile()));
    }

    // A keeping file that cannot be read, is no list of texts or is far too large is
    // renamed under a new name, never written over; the start says the new name, shown and
    // spoken. Whether a keep or the start finds it first.
    void unreadableFileGoesAsideAndIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keepFirst"); // a text is kept before the start
        for (const bool keepFirst : {false, true}) {
            const char *when = keepFirst ? ", found by a keep" : ", found by the start";
            for (const char *kind : {"not JSON", "an array holding a number", "a line of 2 GB (holes)",
                                     "an earlier layout over 16 MB", "a folder", "first new name taken"})
                QTest::newRow(qPrintable(QString::fromLatin1(kind) + QString::fromLatin1(when)))
                    << QString::fromLatin1(kind) << keepFirst;
        }
    }
    void unreadableFileGoesAsideAndIsSaid()
    {
        QFETCH(QString, kind);
        QFETCH(bool, keepFirst);
        const QString path = keepingFile();
        const QString folder = files::programFolder();
        QByteArray bytes = "Hallo\r\nWelt\r\n";
        qint64 size = -1; // a file of holes: its size
        if (kind == QLatin1String("an array holding a number"))
            bytes = "[\"gut\", 3]";
        if (kind == QLatin1String("a line of 2 GB (holes)")) {
            bytes = "\"Anfang";
            size = 2LL * 1024 * 1024 * 1024;
        }
        if (kind == QLatin1String("an earlier layout over 16 MB")) {
            bytes = "[\n";
            while (bytes.size() < 17 * 1024 * 1024)
                bytes += "\"Ein Text von vielen\",\n";
            bytes += "\"Ende\"]\n";
        }
        int aside = 1;
        if (kind == QLatin1String("first new name taken")) {
            QVERIFY(test::writeRaw(QDir(folder).filePath(asideName(1)), "anderes"));
            aside = 2;
        }
        if (kind == QLatin1String("a folder")) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/drin")));
        } else {
            QVERIFY(test::writeRaw(path, bytes));
            if (size > 0)
                QVERIFY(QFile::resize(path, size));
        }
        if (keepFirst)
            QVERIFY(keepNow({"neu"}));

        StartWindow w;
        w.start();
        QVERIFY(settle());
        QCOMPARE(w.field->text(), keepFirst ? QStringLiteral("neu ") : QString());
        const QString asideSaid = QStringLiteral(" Die Datei der nicht gesendeten Texte war nicht lesbar und heißt jetzt: ")
                                  + asideName(aside) + u'.';
        QCOMPARE(said(), QStringList{keepFirst ? common::kGivenBack + "neu." + asideSaid : asideSaid});

        const QString moved = QDir(folder).filePath(asideName(aside));
        if (kind == QLatin1String("a folder")) {
            QVERIFY(QFileInfo::exists(moved + QStringLiteral("/drin")));
        } else if (size > 0) {
            QCOMPARE(QFileInfo(moved).size(), size);
        } else {
            QCOMPARE(test::readBytes(moved), bytes);
        }
        if (aside == 2)
            QCOMPARE(test::readBytes(QDir(folder).filePath(asideName(1))), QByteArray("anderes"));
        QVERIFY(!QFileInfo::exists(path)); // the note went with the start's confirmation

        // The next keep starts a new file; the moved one stays as it is, and is not said again.
        QVERIFY(keepNow({"danach"}));
        QCOMPARE(entriesIn(path), QStringList{"danach"});
        QCOMPARE(startOnce().text, QStringLiteral("danach "));
        QCOMPARE(said(), QStringList{common::kGivenBack + "danach"});
        QVERIFY(QFileInfo::exists(moved));
    }

    // A keeping file that cannot be changed (write protected, or in a read-only folder):
    // the start gives nothing back, which would come back at every start, but says where
    // the texts wait, at each start; a keep that cannot be written is said with its text.
    // Once the file can be changed again, its texts come back, once.
    void fileThatCannotBeChanged_data()
    {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::newRow("write-protected file") << false;
        QTest::newRow("read-only folder") << true;
    }
    void fileThatCannotBeChanged()
    {
        QFETCH(bool, readOnlyFolder);
        const QString path = keepingFile();
        QVERIFY(keepNow({"eins", "zwei"}));
        const QByteArray before = test::readBytes(path);
        std::unique_ptr<ReadOnlyFolder> mounted;
        if (readOnlyFolder) {
            mounted = std::make_unique<ReadOnlyFolder>(files::programFolder());
            if (!mounted->mounted())
                QSKIP("cannot mount the program folder read-only here");
        } else {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QString where = QStringLiteral(" Nicht gesendete Texte liegen in der Datei %1 nicht gesendet.txt. Sie lässt sich "
                                             "nicht ändern, darum kommen die Texte nicht ins Textfeld.")
                                  .arg(program());
        for (int start = 0; start < 2; ++start) {
            QCOMPARE(startOnce().text, QString());
            QCOMPARE(said(), QStringList{where});
        }
        QVERIFY(keepNow({"drei"}));
        QVERIFY(settle());
        QCOMPARE(said(), QStringList{common::kNotKept + "drei"});
        QCOMPARE(test::readBytes(path), before);

        if (mounted)
            mounted->writable();
        else
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(startOnce().text, QStringLiteral("eins zwei "));
        QCOMPARE(startOnce().text, QString());
    }

    // Several texts come back in one step: one change of the field, behind what it holds
    // (the cursor staying where the user writes), a blank behind them, and one sentence that
    // names each of them.
    void severalTextsInOneChangeAndOneSentence_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("typed");   // in the field before they come, the cursor at 1
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("sentence");
        const QStringList three{"Hallo", "Wie geht's?", "Bis bald"};
        const QString threeSaid = common::kGivenBackSeveral + "Text 1: Hallo. Text 2: Wie geht's? Text 3: Bis bald";
        QTest::newRow("three into an empty field") << three << "" << "Hallo Wie geht's? Bis bald " << 27 << threeSaid;
        QTest::newRow("three behind typed text") << three << "abc" << "abc Hallo Wie geht's? Bis bald " << 1 << threeSaid;
        QTest::newRow("three behind a blank") << three << "abc " << "abc Hallo Wie geht's? Bis bald " << 1 << threeSaid;
        QTest::newRow("one") << QStringList{"Hallo"} << "" << "Hallo " << 6 << common::kGivenBack + "Hallo";
    }
    void severalTextsInOneChangeAndOneSentence()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(int, cursor);
        QFETCH(QString, sentence);
        QVERIFY(keepNow(texts));
        StartWindow w;
        w.field->setText(typed);
        w.field->setCursorPosition(1);
        w.changes = 0;
        w.start();
        QVERIFY(settle());
        QCOMPARE(w.field->text(), field);
        QCOMPARE(w.field->cursorPosition(), cursor);
        QCOMPARE(w.changes, 1);
        QCOMPARE(said(), QStringList{sentence});
    }

    // 10 000 kept texts: each start gives back a bounded share of them in one step, the window doing
    // nothing until the writer has read it; the rest waits in the file. Every text comes
    // back, once, in the order kept.
    void tenThousandTextsComeBackInSharesEachOnce()
    {
        const QStringList texts = numberedTexts(QStringLiteral("Nachricht"), 1, 10000);
        QVERIFY(keepNow(texts));
        QStringList back;
        int starts = 0;
        for (; starts < 1000 && back.size() < texts.size(); ++starts) {
            StartWindow w;
            w.start();
            QCOMPARE(w.field->text(), QString()); // the window goes on at once
            QVERIFY(settle());
            QCOMPARE(w.changes, 1);
            const QStringList words = w.field->text().chopped(1).split(u' ');
            QVERIFY(words.size() > 0 && words.size() <= 2 * common::kMostTextsPerStart);
            for (qsizetype i = 0; i + 1 < words.size(); i += 2)
                back << words.at(i) + u' ' + words.at(i + 1);
            const QStringList sentences = said();
            QCOMPARE(sentences.size(), 1);
            QVERIFY(sentences.first().contains(QStringLiteral("Text %1: %2").arg(words.size() / 2).arg(back.last())));
            const qsizetype rest = texts.size() - back.size();
            if (rest > 1)
                QVERIFY2(sentences.first().endsWith(
                             QStringLiteral(" Weitere %1 nicht gesendete Texte kommen bei den nächsten Starts.").arg(rest)),
                         qPrintable(sentences.first().right(80)));
        }
        QCOMPARE(back, texts);
        QCOMPARE(starts, 10000 / common::kMostTextsPerStart);
        QVERIFY(!QFileInfo::exists(keepingFile()));
    }

    // In the contact window: what the user types after a text given back at the start stands
    // apart from it; typed before the texts came, it stays in front, the cursor in it.
    void typedTextStandsApartFromTextsGivenBack_data()
    {
        QTest::addColumn<QString>("before"); // typed before the texts come
        QTest::addColumn<QString>("after");  // typed after
        QTest::addColumn<QString>("field");
        QTest::newRow("typed after") << "" << "521" << "F5 silent 9107Q1 521";
        QTest::newRow("typed before and after") << "ab" << "c" << "abc F5 silent 9107Q1 ";
    }
    void typedTextStandsApartFromTextsGivenBack()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, field);
        QVERIFY(keepNow({"F5 silent 9107Q1"}));
        contact::Gast1 &w = shownWindow();
        w.TextS->setFocus();
        QTest::keyClicks(w.TextS, before); // the writer's report has not come yet
        QVERIFY(settle());
        QTest::keyClicks(w.TextS, after);
        QCOMPARE(w.TextS->text(), field);
        QCOMPARE(givenBackSaid(), QStringList{common::kGivenBack + "F5 silent 9107Q1"});
    }
};

namespace {

// --keep <program> <stem> <n>: keeps "<stem> 1" .. "<stem> n" for program, each its own
// change of the file.
int keepingChild(const QString &programName, const QString &stem, int n)
{
    for (int i = 1; i <= n; ++i) {
        common::keepUnsentText(QStringLiteral("%1 %2").arg(stem).arg(i), programName);
        if (!files::waitForBackgroundWrites(20000))
            return 2;
    }
    files::stopBackgroundWrites();
    return 0;
}

// --take <program>: takes the texts as a start does and writes "TAKEN <JSON array>"; then
// "confirm" on its input confirms them ("CONFIRMED"); the end of its input ends the
// process at once, without confirming.
int takingChild(const QString &programName)
{
    QObject context;
    std::shared_ptr<common::TakenTexts> taken;
    common::takeUnsentTexts(&context, [&](std::shared_ptr<common::TakenTexts> t) { taken = std::move(t); },
                            programName);
    for (int round = 0; round < 4; ++round) {
        files::waitForBackgroundWrites(20000);
        QCoreApplication::processEvents();
    }
    const QStringList texts = taken ? taken->texts : QStringList();
    std::printf("TAKEN %s\n", QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin) || qstrncmp(line, "confirm", 7) != 0 || !taken)
        ::_exit(0); // as a program that ends (or is killed) does: its locks go with it
    bool over = false;
    taken->confirm(&context, [&](bool removed) {
        over = true;
        std::printf(removed ? "CONFIRMED\n" : "NOT CONFIRMED\n");
        std::fflush(stdout);
    });
    while (!over) {
        files::waitForBackgroundWrites(20000);
        QCoreApplication::processEvents();
    }
    std::fgets(line, sizeof line, stdin);
    ::_exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--keep") == 0) {
        QCoreApplication app(argc, argv);
        return keepingChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--take") == 0) {
        QCoreApplication app(argc, argv);
        return takingChild(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestUnsentTexts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_unsent_texts.moc"
