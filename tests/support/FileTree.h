#pragma once
// What lies below a folder, for tests that check what a copy or a save left there.

#include <QDir>
#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace talvek::test {

// Every file and link below folder (hidden ones too; links not followed), as paths
// relative to folder, sorted.
inline QStringList relativeFilesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace talvek::test
