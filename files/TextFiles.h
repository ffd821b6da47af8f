#pragma once
// The small text files of the windows: Windows-1252, entries followed by CR LF.
// No function here throws; a missing or unreadable file reads as nothing and a write that
// fails returns false, so an event handler can skip the step as its window says.

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace talvek::files {

// The largest text or list file read whole. No list, option or message file of the
// windows comes near it; a larger one (a 2 GB file that is mostly holes, say) is taken
// for unreadable rather than loaded, and a window that rewrites such a file after reading
// it leaves it alone.
constexpr qint64 kMaxTextFileBytes = 16 * 1024 * 1024;

// How a file may be opened for reading.
enum class Links {
    Follow,   // a symbolic link to an ordinary file is read through
    Refuse,   // a symbolic link under the name is refused (O_NOFOLLOW)
};

// Opens file for reading on path when path names an ordinary file: opened without
// waiting, so a pipe or a device under the name (or a link to one) never holds the program
// up, and refused (false, file left closed) when it is anything else. The file has no name
// afterwards (QFile::fileName() is empty); size(), read() and atEnd() work as usual.
bool openOrdinaryFile(QFile &file, const QString &path, Links links = Links::Follow);

// The bytes of an ordinary file (at most maxBytes when maxBytes >= 0); nullopt when it is
// missing, cannot be read or is no ordinary file. Opened as openOrdinaryFile opens it.
std::optional<QByteArray> readOrdinaryFile(const QString &path, qint64 maxBytes = -1);

// Reads a file and decodes it (decodeText): at most maxBytes when maxBytes >= 0 (the
// beginning of a longer file), or else the whole file, which must not be larger than
// kMaxTextFileBytes. nullopt when the file is missing, cannot be read, is no ordinary file
// or is too large to be read whole.
std::optional<QString> readText(const QString &path, qint64 maxBytes = -1);

// The text of a list file the user may also edit in a text editor of this desktop: UTF-16
// where it starts with its byte-order mark (little or big endian), UTF-8 (with or without
// a byte-order mark) where the bytes are valid UTF-8, else Windows-1252. An empty text for
// a missing file; nullopt for one that is there but cannot be read (a folder or a pipe in
// its place, no permission, larger than kMaxTextFileBytes).
std::optional<QString> readEditableText(const QString &path);
// The bytes of such a list file's text, which readEditableText reads back as that text:
// Windows-1252 where the code page holds the text and its bytes do not also read as UTF-8
// (those of "Ã¤" do, as "ä") and do not begin like a UTF-16 byte-order mark ("ÿþ", "þÿ"),
// otherwise UTF-8 with the byte-order mark.
QByteArray editableTextBytes(const QString &text);
// The entries of a list file kept one per line as written: each line whole (a comma stays
// inside its entry), one enclosing pair of double quotes dropped.
QStringList lineEntries(const QString &text);

// What a write promises beyond "whole or not at all".
enum class Durability {
    // On the disk before the call returns (fsync of the temporary file before its rename):
    // files that hold the user's data (received messages, recordings, address books, lists,
    // settings) survive a crash or a power cut right after the write.
    Synced,
    // Left to the system to write back in its own time: files that the next step writes
    // anew and whose loss costs nothing (the speech hand-off files, the help sentence). A
    // crash may lose such a file, never leave half of it. No wait for the disk, which on a
    // busy disk costs the window more than the rest of the step.
    Volatile,
};

// Replaces a file whole with bytes: the one write path of every file the windows write.
// Refuses (false) a file that exists but is write protected, so that the windows'
// "Schreibschutz" messages still come, and a folder in the file's place; otherwise writes
// a temporary file in the same folder and renames it over the name, so nobody ever reads
// half a file and a failed write (a full disk) leaves the old file as it was. A symbolic
// link under the name is replaced by the file, never written through: its target stays
// untouched.
bool writeBytes(const QString &path, const QByteArray &bytes, Durability durability = Durability::Synced);

// Writes bytes as a new file under path, never replacing anything that holds the name (a
// file, a folder, a symbolic link): the file appears whole under its name or not at all,
// written as writeBytes writes. False when it cannot be written; *nameTaken then tells
// whether the name was already taken, so the caller can try another.
bool createBytes(const QString &path, const QByteArray &bytes, bool *nameTaken = nullptr);

namespace detail {
// The lock a writer keeps on its temporary file (see removeCutTemporaries) from before
// anybody can see the file until it has been renamed into place or removed: a descriptor
// of its own, so that the file itself can be closed (and its write errors seen) first.
class TemporaryHold {
public:
    TemporaryHold() = default;
    ~TemporaryHold() { reset(); }
    TemporaryHold(const TemporaryHold &) = delete;
    TemporaryHold &operator=(const TemporaryHold &) = delete;
    void take(int fd);
    void reset(); // the lock goes: only once the name is settled
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Makes a new temporary file beside path, named as the writers name theirs
// (".NAME.xxxxxxxx.tmp") and held by hold, with mode (-1: a new file's, 0666 less the
// umask) and gives its descriptor for writing, or -1 with errno telling why; *temp gets its
// name. Every writer of the suite that writes a file beside its name makes it this way, so
// that removeCutTemporaries knows its remains.
int openTemporary(const QString &path, int mode, QByteArray *temp, TemporaryHold &hold);
// Writes all size bytes of data to fd (again after an interrupted or short write); false
// when the file takes no more.
bool writeWhole(int fd, const char *data, qsizetype size);
} // namespace detail

// A scratch file in folder that has no name (made without one, or its name removed at
// once), so nothing of it is left when the program is cut off: its descriptor for reading
// and writing, or -1.
int openScratchFile(const QString &folder);

// A file written whole under its name or not at all, for writers that stream what they
// write (a download, a word list): the bytes go into a temporary file beside the name, and
// commit() renames it over the name. As with writeBytes, a symbolic link under the name is
// replaced by the file, never written through, and a folder under the name is refused; an
// ordinary file that is replaced keeps its mode.
class ReplacingFile : public QFile {
public:
    explicit ReplacingFile(QString path, Durability durability = Durability::Synced);
    ~ReplacingFile() override; // a file never committed is dropped

    // Opens the temporary file for writing; false when it cannot be made or a folder holds
    // the name.
    bool open();
    // Closes the temporary file and renames it over the name. False (nothing changed under
    // the name) when a write failed or the rename is refused.
    bool commit();
    // Drops what was written; the name keeps what it held.
    void cancelWriting();

    const QString &targetName() const { return m_target; }

private:
    using QFile::open;
    QString m_target;
    Durability m_durability;
    QByteArray m_temp;           // the temporary file while one is open
    detail::TemporaryHold m_hold; // its lock
};

// Removes from folder the temporary files of writes that were cut off (a program killed
// while it wrote a file, a store cut off at its end, a start killed while it seeded the
// program folder): the files the writers make beside a file they write (openTemporary:
// writeBytes, ReplacingFile, createBytes, the background writer, the program folder's
// seed), ".NAME.xxxxxxxx.tmp" (eight lower-case hex digits), of the file fileName only
// unless fileName is empty (matched without regard to case, as the program folder
// matches names). A writer holds a lock on its temporary file for as long as it writes it,
// so a file that another program of the suite (or this one) still writes is left, and one
// whose writer ended is removed at once. Only ordinary files are removed, never a link or
// a folder under such a name. Where fileName is empty the copies that starts of earlier
// versions left unlocked while seeding (".talvek-seed.<process>.<16 hex digits>.tmp") go
// too. Gives how many were removed.
int removeCutTemporaries(const QString &folder, const QString &fileName = {});

// The start's clean-up: removeCutTemporaries(folder) and the same in every folder below it,
// where lists and their indexes are written too, never through a symbolic link (nor into a
// folder deeper than a program folder has any use for). Each folder below is a step of its
// own handed to schedule, which runs it later (behind other work) or drops it; without
// schedule every step is taken at once. Gives how many were removed by the steps taken
// at once.
using CutTemporariesStep = std::function<void()>;
int removeCutTemporariesBelow(const QString &folder,
                              const std::function<void(CutTemporariesStep)> &schedule = {});

// Writes text in Windows-1252 as it stands.
bool writeText(const QString &path, const QString &text);

// Lines of a text file: split at CR LF, a lone CR or a lone LF; a final line end makes
// no extra empty line. A missing file gives an empty list.
QStringList readLines(const QString &path);
QStringList splitLines(const QString &text);

// Line layout: each entry followed by CR LF, no quotes (the SpeechLineFile layout and
// every "one entry per line" list file). Characters Windows-1252 cannot hold become '?'.
bool writeLines(const QString &path, const QStringList &entries);
// The bytes writeLines writes for entries.
QByteArray linesBytes(const QStringList &entries);

// The speech hand-off files are written Volatile: a lost one costs nothing, the next
// sentence writes it anew.
// Speech hand-off in the line layout. Where Windows-1252 cannot hold the text the file is
// written as UTF-8 with a byte-order mark instead.
bool writeSpeechLineFile(const QString &path, const QStringList &entries);
// Speech hand-off in the quoted layout: '"' + text + '"' + CR LF; quotes and line breaks
// inside the text are written unchanged.
bool writeSpeechQuotedFile(const QString &path, const QString &text);
// What a speech page speaks from a hand-off file of either layout: the text inside the
// quotes of a quoted file, otherwise the entries joined by line breaks.
QString speechTextOf(const QString &fileContent);

// What a speech page speaks from a receiving channel's store file (K1.txt..K4.txt): the
// message as the sender wrote it, Windows-1252 bytes, taken as they are (leading bytes
// EF BB BF and enclosing double quotes are part of the message), its lines joined by line
// breaks, the final line end dropped.
QString receivedTextOf(const QByteArray &bytes);

// The quoted-field reading of list files: a field ends at a comma or a line end (CR LF, a
// lone CR or a lone LF); a field enclosed in double quotes loses the quotes and keeps the
// commas and line ends inside them; an empty line gives an empty field.
struct FieldListRules {
    // Blanks before a field and after an unquoted one are dropped.
    bool trimBlanks = false;
    // Empty lines give no field (a text stored with an extra line end ends with its field).
    bool skipEmptyLines = false;
};
QStringList parseFieldList(const QString &text, FieldListRules rules = {});
// parseFieldList of a file's text; a missing file gives no field.
QStringList readFieldList(const QString &path);

// Option files: one line per option button, "True" or "False".
// The truth value of a line: "True"/"False" (case and surrounding blanks ignored), or
// nullopt for anything else.
std::optional<bool> parseTruth(const QString &line);
// The first count lines of an option file as truth values; a missing file, missing line
// or a line that is no truth value gives nullopt for that option.
std::vector<std::optional<bool>> readOptionFile(const QString &path, int count);
bool writeOptionFile(const QString &path, const std::vector<bool> &states);

} // namespace talvek::files
