#include "translate/TranslationPage.h"
#include "dictionary/DictionaryBuilds.h"

#include <QHash>
#include <QUrlQuery>

#include <memory>

namespace talvek::translate {

using dictionary::Dictionary;
using dictionary::DictionaryBuilds;
using dictionary::DictionaryEntry;
using dictionary::Direction;
using dictionary::LanguagePair;

namespace {

struct PairChoice {
    const char *value;   // the form's value
    const char *caption; // shown in the choice
    LanguagePair pair;
    Direction direction;
};

const PairChoice kPairs[] = {
    {"de-en", "Deutsch-Englisch", LanguagePair::English, Direction::German},
    {"en-de", "Englisch-Deutsch", LanguagePair::English, Direction::Foreign},
    {"de-it", "Deutsch-Italienisch", LanguagePair::Italian, Direction::German},
    {"it-de", "Italienisch-Deutsch", LanguagePair::Italian, Direction::Foreign},
    {"de-fr", "Deutsch-Französisch", LanguagePair::French, Direction::German},
    {"fr-de", "Französisch-Deutsch", LanguagePair::French, Direction::Foreign},
    {"de-el", "Deutsch-Griechisch", LanguagePair::Greek, Direction::German},
    {"el-de", "Griechisch-Deutsch", LanguagePair::Greek, Direction::Foreign},
    {"de-es", "Deutsch-Spanisch", LanguagePair::Spanish, Direction::German},
    {"es-de", "Spanisch-Deutsch", LanguagePair::Spanish, Direction::Foreign},
};

bool isWordChar(QChar c) { return c.isLetter() || c.isMark(); }

void sourcesOpened(LanguagePair pair);

// The dictionaries of the pairs, opened at their first use (a lookup of the same pair
// reuses them). Their sources are opened on a worker and taken when it ends (or by a
// lookup before); a user's own list is indexed on a worker, and where a pair's shared index
// is missing, it is made off this thread. The words stay as they are meanwhile.
Dictionary &dictionaryOf(LanguagePair pair)
{
    static QHash<int, std::shared_ptr<Dictionary>> open;
    auto it = open.find(int(pair));
    if (it == open.end()) {
        it = open.insert(int(pair), std::shared_ptr<Dictionary>(dictionary::dictionaryFor(pair)));
        (*it)->setIndexLater([](const QString &listPath) { DictionaryBuilds::instance().startList(listPath); });
        (*it)->setOpenElsewhere([pair](std::function<void()> job) {
            DictionaryBuilds::instance().run(std::move(job), [pair] { sourcesOpened(pair); });
        });
    }
    return **it;
}

// Requests of the page that wait for their pair's dictionary to be opened.
struct Waiting {
    QUrl url;
    std::function<void(const QByteArray &)> reply;
};
QHash<int, QList<Waiting>> &waiting()
{
    static QHash<int, QList<Waiting>> requests;
    return requests;
}

// The page for url handed to reply; a page that cannot be made is handed over empty.
void answerNow(const QUrl &url, const std::function<void(const QByteArray &)> &reply)
{
    QByteArray html;
    try {
        html = TranslationPage::answer(url);
    } catch (...) {
        html.clear();
    }
    reply(html);
}

// An open of pair's dictionary ended: its sources are taken, and the requests that waited
// for them are answered.
void sourcesOpened(LanguagePair pair)
{
    Dictionary &dictionary = dictionaryOf(pair);
    dictionary.takeOpened();
    if (dictionary.opening())
        return;
    const QList<Waiting> requests = waiting().take(int(pair));
    for (const Waiting &w : requests)
        answerNow(w.url, w.reply);
}

QString escaped(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

TranslationPage::Request TranslationPage::requestOf(const QUrl &url)
{
    Request r;
    const QUrlQuery query(url);
    r.sent = query.hasQueryItem(QLatin1String(kTextField));
    QString text = query.queryItemValue(QLatin1String(kTextField), QUrl::FullyDecoded);
    if (text.size() > kMaxTextChars) {
        // Never cut a character in two.
        int end = kMaxTextChars;
        if (text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
        r.cut = true;
    }
    r.text = text;
    const QString pair = query.queryItemValue(QLatin1String(kPairField), QUrl::FullyDecoded);
    for (const PairChoice &p : kPairs)
        if (pair == QLatin1String(p.value)) {
            r.pair = p.pair;
            r.direction = p.direction;
        }
    return r;
}

QString TranslationPage::translateWords(const QString &text, LanguagePair pair, Direction direction)
{
    Dictionary &dictionary = dictionaryOf(pair);
    // Opened (on a worker) if it is not yet; the lookups below take what that open found.
    if (!dictionary.isOpen() && !dictionary.opening())
        dictionary.open();
    QHash<QString, QString> known; // a word met again is not looked up again
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        if (!isWordChar(text.at(i))) {
            out.append(text.at(i++));
            continue;
        }
        int end = i;
        while (end < text.size() && isWordChar(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        auto hit = known.constFind(word);
        if (hit == known.constEnd()) {
            const QList<DictionaryEntry> found = dictionary.lookup(direction, word, 1);
            QString translated = word;
            if (!found.isEmpty()) {
                const QString t = direction == Direction::German ? found.first().foreign : found.first().german;
                if (!t.trimmed().isEmpty())
                    translated = t.trimmed();
            }
            hit = known.insert(word, translated);
        }
        out.append(*hit);
        i = end;
    }
    dictionary.takeOpened();
    if (dictionary.sourcesKnown() && !dictionary.hasShared() && !dictionary.listAlone())
        DictionaryBuilds::instance().start(pair);
    return out;
}

void TranslationPage::answerWhenReady(const QUrl &url, std::function<void(const QByteArray &html)> reply)
{
    const Request r = requestOf(url);
    if (r.sent) {
        Dictionary &dictionary = dictionaryOf(r.pair);
        dictionary.takeOpened();
        if (!dictionary.isOpen() && !dictionary.opening())
            dictionary.open();
        if (dictionary.opening()) {
            waiting()[int(r.pair)].append({url, std::move(reply)});
            return;
        }
    }
    answerNow(url, reply);
}

QByteArray TranslationPage::answer(const QUrl &url)
{
    const Request r = requestOf(url);
    QString options;
    for (const PairChoice &p : kPairs) {
        const bool chosen = p.pair == r.pair && p.direction == r.direction;
        options += QStringLiteral("<option value=\"%1\"%2>%3</option>")
                       .arg(QLatin1String(p.value), chosen ? QStringLiteral(" selected") : QString(),
                            QString::fromUtf8(p.caption));
    }
    QString result;
    if (r.sent) {
        const QString translated = translateWords(r.text, r.pair, r.direction);
        result = QStringLiteral("<h2>Übersetzung</h2>\n<p id=\"ergebnis\" style=\"white-space: pre-wrap\">%1</p>\n")
                     .arg(escaped(translated));
        // A user's own list whose index is being made gives no words yet: the page says so.
        const Dictionary &dictionary = dictionaryOf(r.pair);
        if (dictionary.listPreparing()) {
            const QString list = dictionary.listPath();
            const auto &builds = DictionaryBuilds::instance();
            result += QStringLiteral("<p id=\"vorbereitung\">%1</p>\n")
                          .arg(escaped(DictionaryBuilds::listProgressSentence(list, builds.listPercent(list))));
        }
        if (r.cut)
            result += QStringLiteral("<p id=\"gekuerzt\">Nur die ersten %1 Zeichen wurden übersetzt.</p>\n")
                          .arg(kMaxTextChars);
    }
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">"
        "<title>Übersetzer</title></head>\n<body>\n"
        "<h1>Übersetzer</h1>\n"
        "<p>Übersetzt Wort für Wort mit dem Wörterbuch, keine ganzen Sätze.</p>\n"
        "<form method=\"get\" action=\"translate_t\">\n"
        "<textarea name=\"%1\" rows=\"6\" cols=\"60\" maxlength=\"%2\">%3</textarea><br>\n"
        "<select name=\"%4\">%5</select>\n"
        "<input type=\"submit\" name=\"go\" value=\"Übersetzen\">\n"
        "</form>\n%6</body></html>\n")
                             .arg(QLatin1String(kTextField))
                             .arg(kMaxTextChars)
                             .arg(escaped(r.text), QLatin1String(kPairField), options, result);
    return html.toUtf8();
}

} // namespace talvek::translate
