#pragma once
// The suite's own translation page, as the talking browser's web translator shows it when
// no outside service is set: a form with a text field, the language pair and a button,
// sent by GET (the page is served in-process by the web view's library, which sees no
// request body), and its answer: the text translated word by word through the word lists
// of the dictionaries (dictionary/Dictionary.h). It translates words, not sentences: each
// word is looked up on its own and replaced by its first translation; a word the list
// does not know stays as it is, and everything between the words (blanks, punctuation,
// line breaks) is kept.
//
// No window here: the web view's library asks for the page through WebView's page hook
// (browser/WebView.h), which the talking browser points at answer().

#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace talvek::translate {

class TranslationPage {
public:
    // The most characters of a sent text that are translated (the rest is left off and the
    // page says so); keeps a request of any size cheap.
    static constexpr int kMaxTextChars = 10000;
    // The form's field names and the language pair's values ("de-en", "en-de", ...).
    static constexpr const char *kTextField = "text";
    static constexpr const char *kPairField = "sl";

    struct Request {
        QString text;            // at most kMaxTextChars characters
        dictionary::LanguagePair pair = dictionary::LanguagePair::English;
        dictionary::Direction direction = dictionary::Direction::German; // German: from German into the pair's language
        bool cut = false;        // the sent text was longer and was cut
        bool sent = false;       // the form was sent (a text field in the query)
    };

    // The request a URL of the page carries (its query; a missing or unknown pair is
    // German-English).
    static Request requestOf(const QUrl &url);
    // text translated word by word with the list of pair in direction.
    static QString translateWords(const QString &text, dictionary::LanguagePair pair, dictionary::Direction direction);
    // The page for url: the form (holding the sent text and pair) and, when a text was
    // sent, its translation, and where the user's own list of the pair is still being
    // indexed, a sentence saying so. HTML in UTF-8; every text of the request is escaped.
    static QByteArray answer(const QUrl &url);
    // The page for url handed to reply: at once, or (where the pair's dictionary is being
    // opened off the window thread) once it is open; empty where it could not be made.
    static void answerWhenReady(const QUrl &url, std::function<void(const QByteArray &html)> reply);
};

} // namespace talvek::translate
