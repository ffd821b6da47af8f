#include "receive/RecordingStore.h"

#include "files/ProgramFolder.h"

namespace talvek::receive {

RecordingStore::RecordingStore() : m_folder(files::programFile(QStringLiteral("kasten"))) {}

RecordingStore::RecordingStore(const QString &folder) : m_folder(folder) {}

QString RecordingStore::recordingFileName(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy.HH.'UR'mm+ss")) + QStringLiteral(".txt");
}

bool RecordingStore::ensureFolder(QString *) const { return false; }

QString RecordingStore::write(const QString &, const QDateTime &, QString *) const { return {}; }

QStringList RecordingStore::list() const { return {}; }

QStringList RecordingStore::readRecording(const QString &) const { return {}; }

} // namespace talvek::receive
