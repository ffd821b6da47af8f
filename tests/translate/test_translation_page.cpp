// The suite's own translation page without a window: word-by-word answers from fixture word
// lists, the form keeping the sent text and pair, escaping of everything the request
// brings, and a sent text of any size cut to what the page translates.
#include "dictionary/Dictionary.h"
#include "files/ProgramFolder.h"
#include "translate/TranslationPage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace talvek;
using translate::TranslationPage;

namespace {

QUrl pageUrl(const QString &text, const QString &pair)
{
    QUrl url(QStringLiteral("talvek://uebersetzer/translate_t"));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("text"), QString::fromUtf8(QUrl::toPercentEncoding(text)));
    q.addQueryItem(QStringLiteral("sl"), QString::fromUtf8(QUrl::toPercentEncoding(pair)));
    url.setQuery(q);
    return url;
}

// The text of the answer's result paragraph ("" when it has none).
QString resultOf(const QString &html)
{
    const QString open = QStringLiteral("<p id=\"ergebnis\" style=\"white-space: pre-wrap\">");
    const qsizetype at = html.indexOf(open);
    if (at < 0)
        return {};
    const qsizetype from = at + open.size();
    return html.mid(from, html.indexOf(QStringLiteral("</p>"), from) - from);
}

} // namespace

class TestTranslationPage : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("TALVEK_HOME", home.path().toUtf8());
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("TranslateDeGb"))));
        const QByteArray lists[][2] = {
            {"DeEn.txt", "Haus\thouse\nhallo\thello\nrot\tred\n# Kommentar\n"},
            {"DeIt.txt", "Haus\tcasa\n"},
        };
        for (const auto &l : lists) {
            QFile f(home.filePath(QStringLiteral("TranslateDeGb/") + QString::fromLatin1(l[0])));
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(l[1]) > 0);
        }
        QCOMPARE(files::programFile(QStringLiteral("TranslateDeGb")), home.filePath(QStringLiteral("TranslateDeGb")));
        // The words stay as they are until a pair's list is opened and indexed on workers
        // (a generous time-out, only against a hang).
        QTRY_COMPARE_WITH_TIMEOUT(TranslationPage::translateWords(QStringLiteral("Haus"), dictionary::LanguagePair::English,
                                                                  dictionary::Direction::German),
                                  QStringLiteral("house"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(TranslationPage::translateWords(QStringLiteral("Haus"), dictionary::LanguagePair::Italian,
                                                                  dictionary::Direction::German),
                                  QStringLiteral("casa"), 20000);
    }

    // Before its list is there, a pair answers with the words as they are; it never reads
    // the list for a request.
    void wordsStayUntilTheListIsThere()
    {
        QFile f(home.filePath(QStringLiteral("TranslateDeGb/DeFr.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write("Haus\tmaison\n") > 0);
        f.close();
        const auto french = [] {
            return TranslationPage::translateWords(QStringLiteral("Haus rot"), dictionary::LanguagePair::French,
                                                   dictionary::Direction::German);
        };
        QCOMPARE(french(), QStringLiteral("Haus rot"));
        QTRY_COMPARE_WITH_TIMEOUT(french(), QStringLiteral("maison rot"), 20000);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("TranslateDeGb/.DeFr.txt.idx"))));
    }

    // The page sent from the browser waits for its dictionary: a request while the pair's
    // sources are being opened is answered once they are, with the words translated; where
    // the user's own list is still being indexed, the page says so beside the words as they
    // are, and a later request finds them.
    void pageWaitsForItsDictionary()
    {
        const auto write = [&](const char *name, const QByteArray &bytes) {
            QFile f(home.filePath(QStringLiteral("TranslateDeGb/") + QLatin1String(name)));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write("DeSp.txt", "Quarxel\tcuarxel\n"));
        const QString spanish = home.filePath(QStringLiteral("TranslateDeGb/DeSp.txt"));
        QVERIFY(dictionary::Dictionary::buildIndexFile(spanish, dictionary::Dictionary::indexPathFor(spanish), false,
                                                       nullptr));
        QVERIFY(write("DeGr.txt", "Quarxel\tkwarxel\n"));

        QList<QByteArray> spanishPages, greekPages;
        TranslationPage::answerWhenReady(pageUrl(QStringLiteral("Quarxel"), QStringLiteral("de-es")),
                                         [&](const QByteArray &html) { spanishPages << html; });
        TranslationPage::answerWhenReady(pageUrl(QStringLiteral("Quarxel"), QStringLiteral("de-el")),
                                         [&](const QByteArray &html) { greekPages << html; });
        QTRY_COMPARE_WITH_TIMEOUT(spanishPages.size(), 1, 20000);
        QCOMPARE(resultOf(QString::fromUtf8(spanishPages[0])), QStringLiteral("cuarxel"));
        QVERIFY(!spanishPages[0].contains("vorbereitung"));

        QTRY_COMPARE_WITH_TIMEOUT(greekPages.size(), 1, 20000);
        const QString greek = QString::fromUtf8(greekPages[0]);
        if (resultOf(greek) == QStringLiteral("Quarxel"))
            QVERIFY2(greek.contains(QStringLiteral("<p id=\"vorbereitung\">Das Wörterbuch Deutsch-Griechisch wird")),
                     qPrintable(greek));
        // The index made, a request finds the word.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     // (an answer that comes later goes into a page of its own)
                                     auto html = std::make_shared<QByteArray>();
                                     TranslationPage::answerWhenReady(pageUrl(QStringLiteral("Quarxel"), QStringLiteral("de-el")),
                                                                      [html](const QByteArray &h) { *html = h; });
                                     return resultOf(QString::fromUtf8(*html)) == QStringLiteral("kwarxel");
                                 }()),
                                 20000);
        QCOMPARE(spanishPages.size(), 1);
    }

    // Words, not sentences: each word replaced by its first translation, unknown words and
    // everything between the words kept.
    void wordByWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("result");
        QTest::newRow("one word") << "Haus" << "de-en" << "house";
        QTest::newRow("case folded") << "haus" << "de-en" << "house";
        QTest::newRow("into German") << "house" << "en-de" << "Haus";
        QTest::newRow("Italian list") << "Haus" << "de-it" << "casa";
        QTest::newRow("sentence kept as words") << "Das Haus ist rot, hallo!\nHaus"
                                               << "de-en" << "Das house ist red, hello!\nhouse";
        QTest::newRow("unknown pair is German-English") << "Haus" << "xx-yy" << "house";
        QTest::newRow("empty text") << "" << "de-en" << "";
    }
    void wordByWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, pair);
        QFETCH(QString, result);
        const QString html = QString::fromUtf8(TranslationPage::answer(pageUrl(text, pair)));
        QVERIFY(html.contains(QStringLiteral("<p id=\"ergebnis\"")));
        QCOMPARE(resultOf(html), result.toHtmlEscaped());
        // The form keeps the text and the pair it was sent with.
        QVERIFY(html.contains(QStringLiteral("<form method=\"get\" action=\"translate_t\">")));
        QVERIFY(html.contains(QStringLiteral(">") + text.toHtmlEscaped() + QStringLiteral("</textarea>")));
    }

    // The form alone when nothing was sent; German-English chosen.
    void formWithoutRequest()
    {
        const QString html = QString::fromUtf8(TranslationPage::answer(QUrl(QStringLiteral("talvek://uebersetzer/translate_t"))));
        QVERIFY(!html.contains(QStringLiteral("ergebnis")));
        QVERIFY(html.contains(QStringLiteral("<option value=\"de-en\" selected>Deutsch-Englisch</option>")));
        QVERIFY(html.contains(QStringLiteral("name=\"text\"")));
        QVERIFY(html.contains(QStringLiteral("type=\"submit\"")));
    }

    // Markup, quotes and placeholders in the text or the pair reach the page as text only.
    void escapesTheRequest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pair");
        QTest::newRow("script in the text") << "<script>alert(1)</script> Haus" << "de-en";
        QTest::newRow("textarea closed") << "</textarea><img src=x onerror=alert(1)>" << "de-en";
        QTest::newRow("quotes and ampersand") << "\"'&amp; Haus" << "de-en";
        QTest::newRow("placeholders") << "%1 %2 %6 Haus" << "de-en";
        QTest::newRow("markup in the pair") << "Haus" << "\"><script>alert(1)</script>";
    }
    void escapesTheRequest()
    {
        QFETCH(QString, text);
        QFETCH(QString, pair);
        const QString html = QString::fromUtf8(TranslationPage::answer(pageUrl(text, pair)));
        QVERIFY(!html.contains(QStringLiteral("<script")));
        QVERIFY(!html.contains(QStringLiteral("<img")));
        QCOMPARE(html.count(QStringLiteral("</textarea>")), 1);
        QVERIFY(html.contains(text.toHtmlEscaped() + QStringLiteral("</textarea>")));
        QCOMPARE(resultOf(html), translate::TranslationPage::translateWords(text, dictionary::LanguagePair::English,
                                                                           dictionary::Direction::German)
                                     .toHtmlEscaped());
    }

    // 100 KB sent: the first kMaxTextChars characters are translated and the page says so;
    // a character is never cut in two.
    void bigTextIsCut()
    {
        QString text;
        while (text.size() < 100 * 1024)
            text += QStringLiteral("Haus hallo Zzz ");
        const QString html = QString::fromUtf8(TranslationPage::answer(pageUrl(text, QStringLiteral("de-en"))));
        QVERIFY(html.contains(QStringLiteral("id=\"gekuerzt\"")));
        const QString result = resultOf(html);
        QVERIFY(result.startsWith(QStringLiteral("house hello Zzz house")));
        QVERIFY(html.size() < 4 * TranslationPage::kMaxTextChars);

        QString surrogates = QString(TranslationPage::kMaxTextChars - 1, u'a') + QString::fromUtf8("😀");
        const TranslationPage::Request r = TranslationPage::requestOf(pageUrl(surrogates, QStringLiteral("de-en")));
        QVERIFY(r.cut);
        QCOMPARE(r.text.size(), TranslationPage::kMaxTextChars - 1);
        QVERIFY(!r.text.back().isHighSurrogate());
    }
};

QTEST_GUILESS_MAIN(TestTranslationPage)
#include "test_translation_page.moc"
