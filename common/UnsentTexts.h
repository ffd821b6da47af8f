#pragma once
// Texts whose send failed where no send field could take them back (the window closed, the
// program quitting): each is kept in the program folder, one file per program ("talvek
// nicht gesendet.txt", "Talvek-NR nicht gesendet.txt"), and the program's next start gives
// it back into its send field (common/GiveBack.h: GiveBackKeptTexts). No window here.
//
// The file holds one entry a line, oldest first, each a JSON value: a string is a kept
// text; {"text": ..., "start": id} a text that a start has taken and not yet put into its
// field; {"beiseite": name} says that an unreadable file was moved aside under name (the
// next start tells the user), with "start" as for a text. A file of an earlier version
// (one JSON array of strings) is read as well.
//
// Every change happens on the background writer (files/BackgroundWrites.h) under a lock
// (flock on ".<file name>.lock" beside the file), so several processes of one program
// folder may keep and take at once; each change is written whole (a temporary file
// renamed over the name) and reads the file line by line, so a large file costs time on
// the writer, never memory or the window's time.
//
// A start takes in three steps, so that nothing is lost and nothing comes back twice:
// take marks the first texts as its own (a lock on ".<file name>.<id>.start" says that it
// still runs), the window puts them into its field, and confirm removes exactly those.
// Texts kept meanwhile stay; where the start ends before confirming (its window closed at
// once, the program killed), its lock goes with it and the next start takes them again.
// A file that cannot be changed gives nothing back (its texts would come back at every
// start): the start says where the texts lie instead. A file that cannot be read or is no
// such list is renamed ("<program> nicht gesendet, nicht lesbar 1.txt", never over
// another file), never written over, and the next start says its new name.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace talvek::common {

// The keeping file of program in the program folder; the running program's where program
// is empty (QCoreApplication::applicationName()).
QString unsentTextsPath(const QString &program = {});

// Adds texts to the keeping file, behind what it holds (empty texts are left out). Keeps
// asked for while one waits for the writer go with it, in one change of the file. A text
// that cannot be stored is said, shown and spoken through the program's help sink
// (kNotKept).
void keepUnsentText(const QString &text, const QString &program = {});
void keepUnsentTexts(const QStringList &texts, const QString &program = {});

// " Nicht gesendeter Text konnte nicht gespeichert werden: " (one text) and the same for
// several ("Nicht gesendete Texte konnten nicht gespeichert werden: Text 1: ... Text 2: ...").
extern const QString kNotKept;
extern const QString kNotKeptSeveral;

// Several texts as one sentence names them: "Text 1: Hallo. Text 2: Wie geht's?".
QString numberedTexts(const QStringList &texts);

// At most this many texts, and texts of at most this many characters together (but always
// one), come back at one start; the rest waits in the file for the starts after it.
constexpr int kMostTextsPerStart = 50;
constexpr int kMostCharsPerStart = 5000;

// What a start has taken from the keeping file.
class TakenTexts {
public:
    TakenTexts(const TakenTexts &) = delete;
    TakenTexts &operator=(const TakenTexts &) = delete;
    // Dropped without confirm(): the texts stay in the file for the next start.
    ~TakenTexts();

    // The texts to give back, oldest first.
    QStringList texts;
    // Kept texts left in the file for a later start (beyond the limits above).
    qsizetype waiting = 0;
    // Files moved aside because they could not be read (their new names, no folder).
    QStringList setAside;
    // Where kept texts lie in a file that cannot be changed or cannot be read (none of its
    // texts are taken), its name; empty otherwise.
    QString cannotChange;
    bool unreadable = false; // that file cannot be read either (and not be moved aside)

    // Whether there is anything to give back or to say.
    bool isEmpty() const { return texts.isEmpty() && setAside.isEmpty() && cannotChange.isEmpty(); }

    // The texts are in the field: they go from the file (on the writer), and so do the notes
    // of files set aside. Once only; done(removed) follows on context's thread, if given.
    void confirm(QObject *context = nullptr, std::function<void(bool removed)> done = {});

    struct Claim; // the start's mark in the file and its lock
    explicit TakenTexts(std::shared_ptr<Claim> claim);

private:
    std::shared_ptr<Claim> m_claim;
};

// Takes the texts kept by earlier runs of program (the running program where empty), on the
// background writer behind the writes asked for before. done(taken) follows on context's
// thread, never after context is gone; not at all where there is nothing to give back or
// to say.
void takeUnsentTexts(QObject *context, std::function<void(std::shared_ptr<TakenTexts>)> done,
                     const QString &program = {});

} // namespace talvek::common
