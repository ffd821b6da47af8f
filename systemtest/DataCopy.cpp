#include "systemtest/DataCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::systemtest {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const QString &p) { return fs::path(QFile::encodeName(p).toStdString()); }
QString nameOf(const fs::path &p) { return QFile::decodeName(QByteArray::fromStdString(p.string())); }

bool isPage(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return suffix.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0
           || suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

// The files of source to copy, as relative names with '/', sorted. Symbolic links to
// folders are not followed (no loops, nothing from outside the data folder's tree).
QStringList filesToCopy(const QString &source, CopyWhat what, bool subFolders)
{
    QStringList out;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System,
                    subFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    const QDir base(source);
    while (it.hasNext()) {
        const QString path = it.next();
        if (what == CopyWhat::Pages && !isPage(path))
            continue;
        out << base.relativeFilePath(path);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A relative name that stays inside the folder it is joined to.
bool staysInside(const QStringList &parts)
{
    if (parts.isEmpty())
        return false;
    return std::none_of(parts.begin(), parts.end(), [](const QString &p) {
        return p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..");
    });
}

// The entry of dir named name, matched without regard to case where no entry has the
// exact name; name itself when none matches.
QString entryIn(const fs::path &dir, const QString &name)
{
    std::error_code ec;
    if (fs::symlink_status(dir / pathOf(name), ec).type() != fs::file_type::not_found)
        return name;
    const QStringList entries = QDir(nameOf(dir)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return name;
}

// Makes dir/name a real folder: an existing folder stays, a symbolic link (to anything) is
// replaced by a new folder, a missing one is made. False when that cannot be done (a file
// of that name, no right to write).
bool realFolder(const fs::path &dir, const QString &name, fs::path &out)
{
    out = dir / pathOf(entryIn(dir, name));
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(out, ec);
    if (st.type() == fs::file_type::directory)
        return true;
    if (st.type() == fs::file_type::symlink) {
        if (!fs::remove(out, ec) || ec)
            return false;
    } else if (st.type() != fs::file_type::not_found) {
        return false; // a file or something else the user keeps
    }
    return fs::create_directory(out, ec) && !ec;
}

// Whether path lies in folder (both real paths, no links left on the way).
bool within(const fs::path &folder, const fs::path &path)
{
    std::error_code ec;
    const fs::path f = fs::canonical(folder, ec);
    if (ec)
        return false;
    const fs::path p = fs::canonical(path, ec);
    if (ec)
        return false;
    auto fi = f.begin();
    auto pi = p.begin();
    for (; fi != f.end(); ++fi, ++pi)
        if (pi == p.end() || *fi != *pi)
            return false;
    return true;
}

// Whether the files hold the same bytes.
bool sameBytes(const QString &a, const fs::path &b)
{
    QFile fa(a), fb(nameOf(b));
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    char ba[64 * 1024], bb[64 * 1024];
    for (;;) {
        const qint64 na = fa.read(ba, sizeof ba);
        const qint64 nb = fb.read(bb, sizeof bb);
        if (na != nb || na < 0)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(ba, bb, size_t(na)) != 0)
            return false;
    }
}

// Copies the file src into dir under name: written to a temporary name in dir, then renamed
// over dir/name (which replaces a symbolic link there instead of writing through it).
bool writeFile(const QString &src, const fs::path &dir, const QString &name)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile tmp(nameOf(dir / ".talvek-kopie-XXXXXX"));
    if (!tmp.open())
        return false;
    char buf[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (tmp.write(buf, n) != n)
            return false;
    }
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0)
        return false;
    ::fchmod(tmp.handle(), 0644);
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(nameOf(dir / pathOf(name)));
    if (std::rename(from.constData(), to.constData()) != 0)
        return false; // the temporary file goes with tmp
    tmp.setAutoRemove(false);
    return true;
}

} // namespace

CopyOutcome copyData(const QString &source, const QString &target, CopyWhat what,
                     const std::function<ReplaceAnswer(const QString &)> &ask)
{
    return copyData(source, target, what, ask, CopyOptions{});
}

CopyOutcome copyData(const QString &source, const QString &target, CopyWhat what,
                     const std::function<ReplaceAnswer(const QString &)> &ask, const CopyOptions &options)
{
    CopyOutcome out;
    const QFileInfo src(source);
    if (source.isEmpty() || !src.isDir() || !src.isReadable()) {
        out.failed << source;
        return out;
    }
    const QStringList names = filesToCopy(source, what, options.subFolders);

    // The target folder, made when it is missing (with its parents).
    std::error_code ec;
    const fs::path root = target.isEmpty() ? fs::path() : fs::absolute(pathOf(target), ec);
    bool rootReady = !target.isEmpty() && !ec;
    if (rootReady && !fs::is_directory(root, ec)) {
        fs::create_directories(root, ec);
        rootReady = !ec && fs::is_directory(root, ec);
    }
    if (!rootReady) {
        out.failed = names.isEmpty() ? QStringList{target} : names;
        return out;
    }

    for (const QString &rel : names) {
        const QStringList parts = rel.split(QLatin1Char('/'));
        if (!staysInside(parts)) {
            out.failed << rel;
            continue;
        }
        fs::path dir = root;
        bool ok = true;
        for (qsizetype i = 0; ok && i + 1 < parts.size(); ++i) {
            fs::path next;
            ok = realFolder(dir, parts[i], next);
            dir = next;
        }
        if (!ok || !within(root, dir)) {
            out.failed << rel;
            continue;
        }
        const QString name = entryIn(dir, parts.last());
        const fs::file_status st = fs::symlink_status(dir / pathOf(name), ec);
        if (st.type() == fs::file_type::directory) {
            out.failed << rel; // a folder of the user's where the file would go
            continue;
        }
        if (st.type() == fs::file_type::regular && sameBytes(QDir(source).filePath(rel), dir / pathOf(name))) {
            out.unchanged << rel;
            continue;
        }
        if (st.type() != fs::file_type::not_found) {
            const ReplaceAnswer a = ask ? ask(rel) : ReplaceAnswer::Yes;
            if (a == ReplaceAnswer::Abort) {
                out.aborted = true;
                break;
            }
            if (a == ReplaceAnswer::No) {
                out.kept << rel;
                continue;
            }
        }
        if (writeFile(QDir(source).filePath(rel), dir, name))
            out.copied << rel;
        else
            out.failed << rel;
    }
    out.complete = !out.aborted && out.failed.isEmpty();
    return out;
}

} // namespace talvek::systemtest
