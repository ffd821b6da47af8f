// Everyday German sentences through the whole-text translator as a user runs it: the text in
// the German source field, "Speak", a German pass on the virtual clock over the dictionary
// page T2, which looks the words up in the shared German-English index the build makes
// from the installed Debian dictionaries (the program folder holds no list of its own).
//
// After its voice-tag line, List1 must hold one place per word of the text, in order, each
// with an English word a user accepts for the German word at that place; the place of a
// mark of punctuation may be blank or hold the mark. Words of a sentence are mostly
// inflected (ist, gehe, ging, Kinder, kleines, Hause…), so this is where the forms of
// the dictionaries' entries count. The end of the run says how many word places were right.
#include "tests/translate/DictionaryAnswers.h"
#include "tests/support/WindowTest.h"

#include "dictionary/WordLists.h"
#include "pages/PageHost.h"
#include "translate/TextUeberA.h"

#include <QFileInfo>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::TextUeberA;

using talvek::test::comparable;

namespace {

const QString kHead = QStringLiteral("#Standar Sprecher#");
// The slider's default pace: one word every 260 ms, its answers 140 ms after it.
constexpr int kStepMs = 260;

// What a place of List1 may hold. A place of a word: its accepted answers and, where the
// Debian dictionaries themselves cannot give any of them, why (counted as wrong in the
// share, but no failure). A place of a mark: blank or the mark.
struct WordPlace {
    QStringList accepted;
    QString known;
    bool mark = false;
};

WordPlace accept(const QStringList &accepted, const QString &known = {}) { return {accepted, known, false}; }
WordPlace markPlace() { return {{}, {}, true}; }

struct Sentence {
    const char *text;
    QStringList words; // the text's words as the window splits it
    QList<WordPlace> places;
};

// "den" is a field of ding's relative pronoun (who, whom) only; the article's forms stand in
// a note of "der {art} (des; dem; den)".
// ding has "im" only inside an example of "in" ("im (= in dem) Haus": in the house).
const QString kNoIm = QStringLiteral("ding has \"im\" only inside an example of \"in\"");
const QString kNoDen = QStringLiteral("ding has \"den\" as a field of the relative pronoun only");

QList<Sentence> sentences()
{
    const auto the = accept({"the", "that"});
    const auto nach = accept({"to", "after", "towards", "toward", "for"});
    const auto hause = accept({"home", "house"});
    const auto im = accept({"in the", "in"}, kNoIm);
    return {
        {"Das Haus ist klein. Ich gehe nach Hause.",
         {"Das", "Haus", "ist", "klein", ".", "Ich", "gehe", "nach", "Hause", "."},
         {the, accept({"house"}), accept({"is"}), accept({"small", "little"}), markPlace(), accept({"I"}), accept({"go"}),
          nach, hause, markPlace()}},
        {"Der Mann ging nach Hause.",
         {"Der", "Mann", "ging", "nach", "Hause", "."},
         {accept({"the"}), accept({"man"}), accept({"went", "walked"}), nach, hause, markPlace()}},
        {"Der Hund und die Katze schlafen gut im Garten",
         {"Der", "Hund", "und", "die", "Katze", "schlafen", "gut", "im", "Garten"},
         {accept({"the"}), accept({"dog"}), accept({"and"}), accept({"the"}), accept({"cat"}), accept({"sleep"}),
          accept({"good", "well"}), im, accept({"garden"})}},
        {"Die Kinder spielen im Garten!",
         {"Die", "Kinder", "spielen", "im", "Garten", "!"},
         {accept({"the"}), accept({"children"}), accept({"play"}), im, accept({"garden"}), markPlace()}},
        {"Wo ist der Hund?",
         {"Wo", "ist", "der", "Hund", "?"},
         {accept({"where"}), accept({"is"}), accept({"the"}), accept({"dog"}), markPlace()}},
        // "…" is no sign the window splits off: it stays with its word, and the lookup leaves
        // it out as it does every mark.
        {"Wir warten auf den Bus…",
         {"Wir", "warten", "auf", "den", "Bus…"},
         {accept({"we"}), accept({"wait", "wait for"}), accept({"on", "for", "at", "up"}), accept({"the"}, kNoDen),
          accept({"bus"})}},
        {"Ich habe ein kleines Haus.",
         {"Ich", "habe", "ein", "kleines", "Haus", "."},
         {accept({"I"}), accept({"have"}), accept({"a", "an", "one"}), accept({"small", "little"}), accept({"house"}),
          markPlace()}},
        {"Er kam gestern nach Hause.",
         {"Er", "kam", "gestern", "nach", "Hause", "."},
         {accept({"he"}), accept({"came"}), accept({"yesterday"}), nach, hause, markPlace()}},
        {"Heute ist ein schöner Tag.",
         {"Heute", "ist", "ein", "schöner", "Tag", "."},
         {accept({"today"}), accept({"is"}), accept({"a", "an", "one"}),
          accept({"beautiful", "more beautiful", "nice", "nicer", "fine", "lovely"}), accept({"day"}), markPlace()}},
        {"Häuser", {"Häuser"}, {accept({"houses"})}},
        // Only marks: the leading blank the split puts before "?" gives an empty first word.
        {"?!.", {"", "?", "!", "."}, {markPlace(), markPlace(), markPlace(), markPlace()}},
    };
}

void runPosted() { QCoreApplication::sendPostedEvents(); }

} // namespace

Q_DECLARE_METATYPE(QList<WordPlace>)

class TestTextueberSentences : public test::WindowTest {
    Q_OBJECT
    int m_right = 0, m_asked = 0;

private slots:
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }
    void sentences_data();
    void sentences();
    void cleanupTestCase();
};

void TestTextueberSentences::sentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<WordPlace>>("places");
    for (const Sentence &s : ::sentences()) {
        QVERIFY2(s.words.size() == s.places.size(), s.text);
        QTest::newRow(s.text) << QString::fromUtf8(s.text) << s.words << s.places;
    }
}

void TestTextueberSentences::sentences()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(QList<WordPlace>, places);
    bool haveIndex = false;
    for (const QString &path : dictionary::sharedIndexPaths(dictionary::LanguagePair::English))
        haveIndex = haveIndex || QFileInfo::exists(path);
    if (!haveIndex)
        QSKIP("the German-English index was not made: its Debian dictionaries are not installed");

    TextUeberA &w = form<TextUeberA>();
    QVERIFY(w.wbrWebBrowser->load(QStringLiteral("T2")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.wbrWebBrowser->dictionaryPreparing(), 20000); // opened on a worker
    QVERIFY2(w.wbrWebBrowser->dictionaryProblem().isEmpty(), qPrintable(w.wbrWebBrowser->dictionaryProblem()));
    w.Option1_0->setValue(true); // no reading aloud after the pass
    w.Text->setText(text);
    w.SpeakButton->press();
    runPosted();
    QCOMPARE(w.List1D->items(), words);
    clock().advance(int(words.size()) * kStepMs + 1000);
    QCOMPARE(clock().armedCount(), 0);

    const QStringList got = w.List1->items();
    QCOMPARE(got.value(0), kHead);
    QVERIFY2(got.size() == words.size() + 1,
             qPrintable(QStringLiteral("%1 places for %2 words: %3")
                            .arg(got.size() - 1)
                            .arg(words.size())
                            .arg(got.mid(1).join(QStringLiteral(" / ")))));
    QStringList wrong, knownWrong;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const WordPlace &p = places[i];
        const QString answer = got[i + 1];
        if (p.mark) {
            if (!answer.isEmpty() && answer != words[i])
                wrong << QStringLiteral("\"%1\" -> \"%2\" (blank or the mark)").arg(words[i], answer);
            continue;
        }
        QStringList wanted;
        for (const QString &a : p.accepted)
            wanted << comparable(a);
        const bool ok = wanted.contains(comparable(answer));
        ++m_asked;
        m_right += ok ? 1 : 0;
        if (ok)
            continue;
        const QString line = QStringLiteral("\"%1\" -> \"%2\" (accepted: %3)")
                                 .arg(words[i], answer, p.accepted.join(QStringLiteral(", ")));
        (p.known.isEmpty() ? wrong : knownWrong) << line;
        if (!p.known.isEmpty())
            qInfo("known: %s: %s", qPrintable(line), qPrintable(p.known));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(got.mid(1).join(QStringLiteral(" / ")) + QStringLiteral("\n   ")
                                         + wrong.join(QStringLiteral("\n   "))));
}

void TestTextueberSentences::cleanupTestCase()
{
    qInfo("word places right: %d of %d (%.1f %%)", m_right, m_asked, m_asked ? 100.0 * m_right / m_asked : 0.0);
}

QTEST_MAIN(TestTextueberSentences)
#include "test_textueber_sentences.moc"
