/*
 * Keeps texts as dated files in one folder and reads them back as lines. write() first has
 * ensureFolder() judge the folder by folderState() and make it if missing, then tries numbered
 * names until one is free; writeInBackground() runs the same write() on a copy of the store.
 * readRecording() and IniReadSection() share fileLines() and sectionStart() and differ in where a
 * section ends. The folder's path is the store's only state, and the folder is looked at afresh on
 * each write, listing and reading of a recording.
 */
#include "receive/RecordingStore.h"

#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace talvek::receive {

namespace {

const QString kSection = QStringLiteral("Section1");
constexpr qint64 kMaxReadBytes = 16 * 1024 * 1024;
// Two digits at most, which fits the two-digit field of the suffix in write().
constexpr int kMaxSameSecond = 99;

enum class FolderState { Usable, Missing, NotAFolder, LeadsOut, ReadOnly };

// What the folder is, looked at without following a link blindly: a link counts only
// when it leads to a folder inside the folder that holds the link.
FolderState folderState(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    // Every failure of lstat counts as Missing, not just an absent name; in ensureFolder() the
    // mkdir that follows then decides.
    if (::lstat(name.constData(), &st) != 0)
        return FolderState::Missing;
    if (S_ISLNK(st.st_mode)) {
        const QFileInfo info(folder);
        const QString target = info.canonicalFilePath();
        const QString holder = QFileInfo(info.absolutePath()).canonicalFilePath();
        // A link to nothing has an empty canonical path. The added slash keeps a neighbour with a
        // longer name out: for the holder "/opt/prog", "/opt/prog/box" is inside and
        // "/opt/prog2/box" is not.
        if (target.isEmpty() || holder.isEmpty() || !target.startsWith(holder + QLatin1Char('/')))
            return FolderState::LeadsOut;
        // Fills st anew with the link's target, so that the tests below judge the folder and not
        // the link.
        if (::stat(name.constData(), &st) != 0)
            return FolderState::LeadsOut;
    }
    if (!S_ISDIR(st.st_mode))
        return FolderState::NotAFolder;
    // The owner's bit itself is tested, because a check of access rights would let root through
    // even on a folder marked read-only.
    if (!(st.st_mode & S_IWUSR))
        return FolderState::ReadOnly;
    return FolderState::Usable;
}

bool canRead(FolderState state) { return state == FolderState::Usable || state == FolderState::ReadOnly; }

QString folderSentence(FolderState state, const QString &folder)
{
    // Without a default case the compiler can warn when a new FolderState has no sentence here.
    switch (state) {
    case FolderState::NotAFolder:
        return QStringLiteral("Der Briefkasten \"%1\" ist eine Datei und kein Ordner, die Aufnahme wird nicht gespeichert.").arg(folder);
    case FolderState::LeadsOut:
        return QStringLiteral("Der Briefkasten \"%1\" ist eine Verknüpfung, die aus dem Programmordner hinausführt, die Aufnahme wird nicht gespeichert.").arg(folder);
    case FolderState::ReadOnly:
        return QStringLiteral("Der Briefkasten \"%1\" ist schreibgeschützt, die Aufnahme wird nicht gespeichert.").arg(folder);
    case FolderState::Missing:
        return QStringLiteral("Der Briefkasten \"%1\" fehlt, die Aufnahme wird nicht gespeichert.").arg(folder);
    case FolderState::Usable:
        break;
    }
    return {};
}

void setError(QString *error, const QString &sentence)
{
    if (error)
        *error = sentence;
}

// The lines of a file as the reading rules take them; nullopt when it cannot be read.
std::optional<QStringList> fileLines(const QString &path)
{
    auto text = files::readText(path, kMaxReadBytes);
    if (!text)
        return std::nullopt;
    text->replace(QChar(0), QLatin1Char(' '));
    return files::splitLines(*text);
}

// The name of a heading line, or nullopt for a line that is no heading.
std::optional<QString> headingName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return std::nullopt;
    // "[]" gives an empty name, not nullopt, so it still counts as a heading and ends a section in
    // IniReadSection().
    return t.mid(1, t.size() - 2).trimmed();
}

// The index of the line after the first heading named section, or -1.
qsizetype sectionStart(const QStringList &lines, const QString &section)
{
    // When the heading is the last line, the result equals lines.size(); both callers then give no
    // lines. -1 is kept for a heading that was not found.
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = headingName(lines[i]);
        if (name && name->compare(wanted, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return -1;
}

// ".." is refused anywhere in the name, so "a..txt" is no bare name either.
bool isBareName(const QString &fileName)
{
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
        && !fileName.contains(QLatin1String("..")) && !fileName.contains(QChar(0)) && fileName != QLatin1String(".");
}

} // namespace

RecordingStore::RecordingStore() : m_folder(files::programFile(QStringLiteral("kasten"))) {}

RecordingStore::RecordingStore(const QString &folder) : m_folder(folder) {}

QString RecordingStore::recordingFileName(const QDateTime &time)
{
    // The ending is added after formatting, since a "t" in the format string would be replaced by
    // the time zone.
    return time.toString(QStringLiteral("dd.MM.yyyy.HH.'UR'mm+ss")) + QStringLiteral(".txt");
}

bool RecordingStore::ensureFolder(QString *error) const
{
    FolderState state = folderState(m_folder);
    if (state == FolderState::Missing) {
        // Only the folder itself is made, inside a folder that is there.
        if (::mkdir(QFile::encodeName(m_folder).constData(), 0777) != 0 && errno != EEXIST) {
            setError(error, QStringLiteral("Der Briefkasten \"%1\" kann nicht angelegt werden, die Aufnahme wird nicht gespeichert.").arg(m_folder));
            return false;
        }
        // Looked at again even after EEXIST: something else may have taken the name since the
        // first look, and it may be a file or a link.
        state = folderState(m_folder);
    }
    if (state != FolderState::Usable) {
        setError(error, folderSentence(state, m_folder));
        return false;
    }
    return true;
}

QString RecordingStore::write(const QString &text, const QDateTime &time, QString *error) const
{
    if (!ensureFolder(error))
        return {};
    const QByteArray bytes = files::toHandOffBytes(QStringLiteral("[Section1]\r\n") + text + QStringLiteral("\r\n"));
    const QString first = recordingFileName(time);
    const QString stem = first.chopped(4); // without ".txt"
    for (int n = 1; n <= kMaxSameSecond; ++n) {
        // The number is padded to two digits: n = 2 turns "10.12.2024.15.UR42+07.txt" into
        // "10.12.2024.15.UR42+07_02.txt".
        const QString fileName = n == 1 ? first : QStringLiteral("%1_%2.txt").arg(stem).arg(n, 2, 10, QLatin1Char('0'));
        const QString path = QDir(m_folder).filePath(fileName);
        bool taken = false;
        if (files::createBytes(path, bytes, &taken))
            return path;
        // Only a name in use leads on to the next number. After any other failure the loop stops
        // with an error instead of trying the remaining names.
        if (!taken) {
            setError(error, QStringLiteral("Die Aufnahme \"%1\" kann nicht gespeichert werden.").arg(path));
            return {};
        }
    }
    setError(error, QStringLiteral("In der Sekunde %1 liegen schon %2 Aufnahmen, diese wird nicht gespeichert.").arg(stem).arg(kMaxSameSecond));
    return {};
}

void RecordingStore::writeInBackground(const QString &text, const QDateTime &time, QObject *context,
                                       std::function<void(const QString &, const QString &)> done) const
{
    struct Outcome {
        QString path, error;
    };
    // Shared by both functions below: the write fills it on the writer's thread, and done reads it
    // afterwards on the context's thread, when this call has long returned.
    const auto outcome = std::make_shared<Outcome>();
    // Ordered as a write of the folder: the recording's own name is found on the writer.
    files::runWriteInBackground(
        m_folder,
        [store = *this, text, time, outcome] {
            // store is a copy, so the write does not depend on the caller's RecordingStore still
            // being there.
            outcome->path = store.write(text, time, &outcome->error);
            return !outcome->path.isEmpty();
        },
        context,
        [outcome, done = std::move(done)](bool) {
            // done is empty by default, and calling an empty std::function throws.
            if (done)
                done(outcome->path, outcome->error);
        });
}

QStringList RecordingStore::list() const
{
    if (!canRead(folderState(m_folder)))
        return {};
    QStringList names;
    // Links are left out because readRecording() would refuse them. Sorting by name puts the day
    // before month and year: 01.02.2025 comes before 10.12.2024.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &e : entries) {
        if (e.fileName().endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            names << e.fileName();
    }
    return names;
}

QString RecordingStore::recordingPath(const QString &fileName) const
{
    return isBareName(fileName) ? QDir(m_folder).filePath(fileName) : QString();
}

QStringList RecordingStore::readRecording(const QString &fileName) const
{
    const QString path = recordingPath(fileName);
    if (path.isEmpty() || !canRead(folderState(m_folder)))
        return {};
    struct stat st {};
    // lstat does not follow a link, so a link is refused even when it leads to a regular file.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const auto lines = fileLines(path);
    if (!lines)
        return {};
    const qsizetype start = sectionStart(*lines, kSection);
    return start < 0 ? QStringList() : lines->mid(start);
}

QStringList IniReadSection(const QString &path, const QString &section)
{
    const auto lines = fileLines(path);
    if (!lines)
        return {};
    QStringList entries;
    // A missing section gives -1, which ends the loop before its first round.
    for (qsizetype i = sectionStart(*lines, section); i >= 0 && i < lines->size(); ++i) {
        // Any heading ends the section, also a second one of the same name: from [A] x [B] y [A]
        // z, section A gives only x.
        if (headingName(lines->at(i)))
            break;
        const QString entry = lines->at(i).trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

} // namespace talvek::receive
