#pragma once
// The page host: shows one of the suite's own pages and carries out what its elements
// declare. The page is parsed with libxml2's HTML parser; the first form of the page and
// its named elements (name or id attribute, case ignored) are what can be clicked. No
// script runs: each element declares its action in its attributes:
//
//   data-action="speak" data-file="hilfe.txt"   speak that hand-off file of the program
//                                                folder (line or quoted layout; UTF-8
//                                                when it starts with a byte-order mark)
//   data-layout="received"                       with speak: the file is a receiving
//                                                channel's store file (K1.txt..K4.txt),
//                                                the message's Windows-1252 bytes as
//                                                received, spoken as they are
//   data-action="stop" | "pause" | "resume" | "again"
//
// Dictionary pages (the built-in T2..T6 and a user's own "*.buch" pages) declare their
// word list and lookups the same way; the host looks the words up itself (dictionary/
// Dictionary.h) inside the click, so the answer is in the fields when click() returns:
//
//   <form data-wordlist="TranslateDeGb/DeEn.txt"   the first form: the word list, named
//         data-language="Englisch">                 inside the program folder, and the
//                                                   name of its other language
//   data-action="lookup" data-query="SuchDeu"       on a button of the first form: look
//   data-direction="german" | "foreign"             up the text of that field, as a German
//                                                   word or as a word of the other language
//   data-answer="german" | "foreign" | "additional" on the fields of the second form that
//                                                   take the first hit's German word, foreign
//                                                   word and additional text (without any,
//                                                   the fields Textfeld, Textfeld2, Textfeld3)
//   data-hits="20"                                  on any element (a div): the hits are
//                                                   shown in it as a list, at most that many
//
// Nothing found (or no word list): the three answer fields are emptied and the hit area
// says so. A page without data-wordlist answers no lookup. A page naming one of the five
// built-in lists ("TranslateDeGb/DeEn.txt", ...) looks up the user's own list over the
// shared index of the dictionaries (dictionary/WordLists.h); where that index is missing
// and the dictionaries are installed, it is prepared off the window's thread, its
// progress shown in the hit area and spoken (dictionaryProblem() says it meanwhile).
// The window's thread never reads a word list or an index file's header: the page's
// dictionary is opened on a worker when the page is shown (and again when its list
// changed), and a list without its index is indexed on a worker. Until then the list gives
// no hits (dictionaryPreparing()): a lookup answers with the word itself and the list's
// progress sentence, and with the shared index's words where the list holds only the
// user's additions.
//
// Links of the page whose target is "#name" click the element of that name, so the
// visible speaker panels can be used with the mouse. Each host owns its own player.
//
// Live pages (the keyboard page) show their first form as native controls instead of
// drawn text, so that its fields can be typed into and its keys pressed:
//
//   <form data-live="281x265">                    the first form is live, laid out in that
//                                                  many pixels from the view's top left
//                                                  corner (the rest of the view stays empty)
//   <input type="text" name="Textfeld">            a real line edit: its value is what
//                                                  field() reads and setField() writes; it
//                                                  takes the focus, the clipboard keys and
//                                                  undo (focusField(), editField())
//   data-action="type" data-text="ä"               a key: types that text into the live
//                                                  field at its caret (replacing a
//                                                  selection); the caption is the value
//                                                  attribute, else the text
//   data-action="backspace"                        a key: deletes the character before
//                                                  the caret (or the selection)
//   data-action="shift"                            a key: the next letter typed is a
//                                                  capital; the letter keys show capitals
//                                                  until then
//   data-wide="3"                                  on a key: as wide as that many keys
//
// Each element (a p, div or tr) that holds keys or fields is one row of the form, in
// document order. Keys never take the focus, so the caret stays in the field; a key
// types into the live field that last had the focus (at first the form's first one).
// Keys need no name; named ones can be clicked by name like any element.

#include "speech/Player.h"

#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBrowser>

#include <memory>

class QAbstractButton;
class QLineEdit;

struct _xmlDoc;
struct _xmlNode;

namespace talvek::pages {

struct PageElement {
    QString tag;    // "input", "button", "a", ...
    QString name;   // the name attribute
    QString id;     // the id attribute
    QString action; // data-action, lower case
    QString file;   // data-file
    QString layout; // data-layout, lower case: "received" or empty (a hand-off file)
    QString query;     // data-query: with lookup, the field of the first form looked up
    QString direction; // data-direction, lower case: "german" or "foreign"
    QString text;      // data-text: with type, what the key types
};

// The editing operations on a live field (editField()).
enum class FieldEdit { Paste, CopyAll, Undo };

class PageHost : public QTextBrowser {
    Q_OBJECT
public:
    explicit PageHost(QWidget *parent = nullptr);
    ~PageHost() override;

    // Shows the page of that name from the program folder (name case ignored). False when
    // the page cannot be read; the host then has no document.
    bool load(const QString &pageName);
    // Shows a page given as HTML (the file name is only for pageName()).
    void setPage(const QByteArray &html, const QString &pageName = QString());
    // Drops the page: no document.
    void clearPage();

    QString pageName() const { return m_pageName; }
    bool hasDocument() const { return m_hasDocument; }
    bool hasForm() const { return m_hasForm; }
    // The named elements of the first form, in document order.
    const QList<PageElement> &elements() const { return m_elements; }
    // The first element whose name or id equals name (case ignored); nullptr if none.
    const PageElement *element(const QString &name) const;

    // Runs the click of the named element of the first form. Returns at once; false when
    // there is no document, form or element (then nothing happens).
    bool click(const QString &name);

    speech::Player *player() const { return m_player; }

    // --- fields of the page's forms (dictionary pages answer through them) ---
    // The value of the named field of form `form` (0: the page's first form, 1: its second).
    // ok (when given) is false when there is no document, no such form or no such field.
    QString field(int form, const QString &name, bool *ok = nullptr) const;
    // Sets the value of the named field of form `form`; false when it is missing.
    bool setField(int form, const QString &name, const QString &value);
    // Empty while the page needs no word list or its word list is there; otherwise a German
    // sentence saying that the dictionary is missing (for the window to show and speak).
    QString dictionaryProblem() const;
    // Whether the page's word list is not there yet: its sources are being opened on a
    // worker or its index is being made (lookups meanwhile answer with dictionaryProblem()).
    bool dictionaryPreparing() const { return m_dictionary && m_dictionary->listPreparing(); }
    // The word list the page names (data-wordlist), as written in the page; empty when
    // the page is no dictionary page.
    QString wordList() const { return m_wordList; }
    // The hits of the last lookup (as many as the hit area shows, at least the one in the
    // answer fields), first the one in the answer fields.
    const QList<dictionary::DictionaryEntry> &hits() const { return m_hits; }
    // --- live pages (the keyboard page) ---
    // Whether the page's first form is shown live (data-live).
    bool isLive() const { return m_live != nullptr; }
    // Gives the named live field of form `form` the keyboard focus; false when it is no
    // live field (no document, no such field, or the page is not live).
    bool focusField(int form, const QString &name);
    // Runs one editing operation on the named live field as its clipboard keys and Ctrl+Z
    // would: paste the clipboard's text (a clipboard without text pastes nothing), select
    // all and copy, undo the last input. False when it is no live field.
    bool editField(int form, const QString &name, FieldEdit edit);
    // The live line edit of that field (nullptr when there is none).
    QLineEdit *liveField(int form, const QString &name) const;
    // The keys of the live form, in document order.
    QList<QAbstractButton *> keys() const;
    // The key that types text (or, for "backspace" and "shift", the key of that action);
    // nullptr when there is none.
    QAbstractButton *key(const QString &textOrAction) const;

    // The most hits a hit area can ask for.
    static constexpr int kMaxHits = 200;

    // The most a speak action reads of a hand-off file.
    static constexpr qint64 kMaxFileBytes = 1 << 20;

signals:
    // An element has been clicked (after its action started).
    void elementClicked(const QString &name);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    static bool isStoreFile(const QString &file);
    void speakFile(const QString &file, bool received);
    struct Field {
        QString name;
        QString id;
        QString value;
        QString answer; // data-answer, lower case
        _xmlNode *node = nullptr;
        QLineEdit *live = nullptr; // on a live form: the line edit that holds the value
    };
    Field *findField(int form, const QString &name);
    const Field *findField(int form, const QString &name) const;
    void setNodeValue(Field &f);
    void lookup(const PageElement &el);
    dictionary::DictionaryEntry notFound(const QString &query) const;
    void prepareSharedDictionary();
    void showHits(const QString &query);
    void freeDocument();
    void buildLiveForm(_xmlNode *form, const QString &size);
    void placeLiveForm();
    void typeText(const QString &text);
    void backspace();
    void setShift(bool on);
    QLineEdit *keyTarget() const;

    speech::Player *m_player;
    QString m_pageName;
    bool m_hasDocument = false;
    bool m_hasForm = false;
    QList<PageElement> m_elements;
    _xmlDoc *m_doc = nullptr;
    QList<QList<Field>> m_forms;
    _xmlNode *m_hitArea = nullptr;
    int m_hitLimit = 20;
    QString m_wordList;
    QString m_language;
    std::unique_ptr<dictionary::Dictionary> m_dictionary;
    bool m_builtInList = false; // the page names one of the five built-in lists
    dictionary::LanguagePair m_pair = dictionary::LanguagePair::English;
    bool m_startedBuild = false; // this host started the build of its shared index
    int m_spokenQuarter = 0;
    bool m_startedListBuild = false; // this host asked for its own list's index
    int m_spokenListQuarter = 0;
    // The page's dictionary made for the list at path: its sources are opened on a worker
    // (their result taken in sourcesOpened()) and the user's own list is indexed on a
    // worker; lookups meanwhile say that the list is being prepared.
    void useDictionary(const QString &path, const QStringList &sharedIndexes);
    void sourcesOpened();
    QString m_lastQuery;          // of the last lookup, for the hit area drawn again
    bool m_problemShown = false;  // the hit area says that the dictionary is not there
    QList<dictionary::DictionaryEntry> m_hits;
    QWidget *m_live = nullptr;  // the live form's panel over the view
    QSize m_liveSize;
    QList<QAbstractButton *> m_keys;
    QPointer<QLineEdit> m_lastField;
    bool m_shift = false;
};

} // namespace talvek::pages

namespace talvek {

// Runs the click of the named element of the first form of the host's page (ignoring
// case). No host, document, form or element: nothing happens.
void ClickPageElement(pages::PageHost *host, const QString &element);

// Sets the value of the named input of the first form (no host, document, form or element:
// nothing happens).
void SetPageField(pages::PageHost *host, const QString &element, const QString &value);
// The value of the named field of form `form` (0 or 1); ok is false when it cannot be read
// (no host, document, form or field), and the value is then empty.
QString ReadPageField(pages::PageHost *host, int form, const QString &element, bool *ok = nullptr);

// Writes the hand-off file completely, closes it, then clicks the element. A file named
// with a folder (as files::programFile gives it) gets the line layout (the text as one
// entry, or each entry on its line); a bare name is written in the current folder in the
// quoted layout. When the file cannot be written nothing is clicked, so an older text is
// not spoken in its place. Nothing comes back.
void SpeakViaPage(pages::PageHost *host, const QString &file, const QString &text, const QString &element);
void SpeakViaPage(pages::PageHost *host, const QString &file, const QStringList &entries, const QString &element);

} // namespace talvek
