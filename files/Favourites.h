#pragma once
// The favourite addresses of the address boxes, kept in the program folder's "favo.txt":
// one address per line, each followed by CR LF, in Windows-1252. The hub and the Morse unit
// each keep a copy, read when their window loads, and each saves an address by rewriting the
// file. A save first takes in what the file holds now, so an address that the other unit
// (or the user in the text editor) added or removed since this copy was read is neither
// lost nor brought back; a lock file keeps two programs from rewriting it at the same moment.
//
// No window code here: the windows map the outcomes to their messages.

#include <QString>
#include <QStringList>
#include <optional>

namespace talvek::files {

class Favourites {
public:
    enum class Outcome {
        Saved,      // the address is in the file now
        Duplicate,  // the list already holds it (case ignored): nothing changed
        Unreadable, // the file exists but cannot be read: it was left alone
        Unwritable, // the file (or its folder) cannot be written: it was left alone
        Empty,      // no address to save
        LineBreak,  // the address holds a line break, which one line cannot hold
    };

    explicit Favourites(QString path);

    // Reads the file into the copy, replacing it. A missing file gives no addresses and
    // is no failure; false when the file exists but cannot be read (the copy is then empty).
    bool load();
    // The copy: the file's addresses as last read or written, plus those saved since.
    const QStringList &entries() const { return m_entries; }
    bool contains(const QString &address) const;

    // Saves an address: takes in the file as it is now, then appends the address unless
    // the list holds it already (case ignored) and rewrites the file whole. Line breaks at
    // the ends of the address are dropped. Whatever the outcome, an address saved in this
    // run stays in entries() and is written with the next save that succeeds.
    Outcome add(const QString &address);

    // The addresses of a favourites file's text: one per line (CR LF, a lone CR or a lone
    // LF), taken as they stand, blank lines left out.
    static QStringList parse(const QString &text);
    // The file's addresses; an empty list for a missing file, nullopt for a file that
    // exists but cannot be read. Text that is valid UTF-8 (with or without its byte-order
    // mark), as a text editor may save it, is read as UTF-8, anything else as Windows-1252.
    static std::optional<QStringList> read(const QString &path);
    // Rewrites the file with the addresses, one per line with CR LF, in Windows-1252; where
    // that code page cannot hold an address, or its bytes would read as other letters in
    // UTF-8, the file is written as UTF-8 with a byte-order mark instead, so no character is
    // lost or changed. False when it cannot be written.
    static bool write(const QString &path, const QStringList &addresses);

private:
    QString m_path;
    QStringList m_entries;
    QStringList m_base; // the file's addresses when last read or written
};

} // namespace talvek::files
