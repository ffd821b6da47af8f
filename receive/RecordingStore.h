#pragma once
// The letter box of the recording unit: channel 3's new texts kept as dated files in the
// folder "kasten" of the program folder, and read back for the recordings browser.
//
// A recording is named by the time of its writing, "dd.mm.yyyy.hh.URnn+ss.txt"
// (10.12.2024.15.UR42+07.txt); it holds the line "[Section1]", CR LF, then the text as it
// was received, then CR LF, in Windows-1252. No window here: the unit's window arms and
// writes through this class and shows what readRecording() gives.
//
// Writing. A text Windows-1252 cannot hold whole (it can hold every text that came from
// the server, which sends Windows-1252 bytes) is written as UTF-8 with a byte-order mark
// instead, so no character of a recording is lost; readRecording() reads both. write()
// makes the folder where it is missing, as ensureFolder() does. NUL
// characters are written as the NUL bytes they were. A recording appears whole or not at
// all (a temporary file that gets its name when complete) and never takes the name of a
// file that is there: the second recording of one second is named
// "dd.mm.yyyy.hh.URnn+ss_02.txt", the third "_03" and so on up to "_99", which sorts
// right after the first ('_' comes after '.') and still begins with the recording's time.
// Nothing is written outside the folder: a folder that is a file, a symbolic link that
// leads out of the folder holding it (out of the program folder for "kasten"), or a
// folder whose owner may not write it (as the read-only attribute, also for root) takes
// nothing, and a German sentence says why.
//
// Reading (readRecording and IniReadSection share these rules):
// - The file is read whole, up to 16 MiB (no recording comes near it; a larger file is
//   read up to there). A UTF-8 byte-order mark at its start says UTF-8 and is dropped;
//   any other file is Windows-1252.
// - Lines end at CR LF, at a lone LF or at a lone CR; a last line without a line end is a
//   line; the final line end of a file makes no extra empty line. An empty file has no
//   line.
// - A NUL byte reads as a blank, so no line is cut or hidden at it.
// - A heading is a line that, without the blanks around it, starts with '[' and ends
//   with ']'; its name is what lies between, without blanks around it, compared without
//   regard to case. The first heading of the name counts; lines before it do not.
// - readRecording gives every line after the first "[Section1]" heading up to the end of
//   the file, each as it stands: blanks, empty lines and lines that look like headings
//   included. The empty recording ("[Section1]" CR LF CR LF) gives one empty line. A file
//   with no such heading (also one edited down to nothing) gives no line.
// - IniReadSection gives the lines after the heading up to the next heading, without
//   the blanks around them; empty lines (and lines of blanks) are no entries. Comment
//   lines and "key=value" lines are entries as they stand. No entry or section is cut
//   short (no limit of 32767 characters).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace talvek::receive {

class RecordingStore {
public:
    // The store in folder (an absolute path); the default is the program folder's "kasten".
    RecordingStore();
    explicit RecordingStore(const QString &folder);

    QString folder() const { return m_folder; }

    // The file name of a recording written at time: "dd.mm.yyyy.hh.URnn+ss.txt".
    static QString recordingFileName(const QDateTime &time);

    // Creates the folder where it is missing (recording is switched on). False, with a
    // German sentence in *error, when it cannot be had: it is a file, a link that leads out
    // of the program folder, its owner may not write it, or it cannot be created. Only the
    // folder itself is made, never missing folders above it.
    bool ensureFolder(QString *error = nullptr) const;

    // Writes text as a new recording at time and gives its path; a recording of the same
    // second never replaces another (the later one gets a distinct name). Empty, with a
    // German sentence in *error, when nothing could be written.
    QString write(const QString &text, const QDateTime &time, QString *error = nullptr) const;
    // write() on the background writer (files/BackgroundWrites.h), where a slow disk costs
    // the window nothing: the recording lands after every write asked for before it, and
    // done (when given) gets its path, or an empty path and the sentence, on context's
    // thread once it is over.
    void writeInBackground(const QString &text, const QDateTime &time, QObject *context,
                           std::function<void(const QString &path, const QString &error)> done = {}) const;

    // The recordings in the folder, file names only, in the order a file list shows them
    // (by name); empty when the folder is missing.
    QStringList list() const;

    // The lines of a recording after its header line "[Section1]", each as the file holds
    // it (CR LF or LF), all of them; a missing file or one without the header gives none.
    // fileName is a bare name in the folder: one with '/', '\' or "..", or a name that is
    // no regular file there (a folder, a symbolic link), reads nothing.
    QStringList readRecording(const QString &fileName) const;

    // The path where a recording named fileName lies; empty when fileName is not a bare
    // name (see readRecording).
    QString recordingPath(const QString &fileName) const;

private:
    QString m_folder;
};

// The entries of section of the INI-style file at path, in file order (rules above); a
// missing file or a missing section gives none.
QStringList IniReadSection(const QString &path, const QString &section);

} // namespace talvek::receive
