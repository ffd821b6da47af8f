#pragma once
// The letter box of the recording unit: channel 3's new texts kept as dated files in the
// folder "kasten" of the program folder, and read back for the recordings browser.
//
// A recording is named by the time of its writing, "dd.mm.yyyy.hh.URnn+ss.txt"
// (10.12.2024.15.UR42+07.txt); it holds the line "[Section1]", CR LF, then the text as it
// was received, then CR LF, in Windows-1252. No window here: the unit's window arms and
// writes through this class and shows what readRecording() gives.

#include <QDateTime>
#include <QString>
#include <QStringList>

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
    // of the program folder, or it cannot be created.
    bool ensureFolder(QString *error = nullptr) const;

    // Writes text as a new recording at time and gives its path; a recording of the same
    // second never replaces another (the later one gets a distinct name). Empty, with a
    // German sentence in *error, when nothing could be written.
    QString write(const QString &text, const QDateTime &time, QString *error = nullptr) const;

    // The recordings in the folder, file names only, in the order a file list shows them
    // (by name); empty when the folder is missing.
    QStringList list() const;

    // The lines of a recording after its header line "[Section1]", each as the file holds
    // it (CR LF or LF), all of them; a missing file or one without the header gives none.
    QStringList readRecording(const QString &fileName) const;

private:
    QString m_folder;
};

} // namespace talvek::receive
