// Makes the shared indexes of the dictionaries into a folder of the installed data, at
// build time:
//
//   talvek-make-dictionaries <folder> [--dictd <folder>] [--ding <file>]
//
// One index per language pair whose Debian dictionaries are installed ("DeEn.idx", ...);
// a pair whose dictionaries are missing or damaged is left out (and an index of it from
// an earlier run removed), so the build goes on without it. Exit status 1 only when an
// index cannot be written.

#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace talvek::dictionary;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    DebianSources sources;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dictd") && i + 1 < args.size())
            sources.dictdFolder = args[++i];
        else if (args[i] == QLatin1String("--ding") && i + 1 < args.size())
            sources.dingFile = args[++i];
        else
            folder = args[i];
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: talvek-make-dictionaries <folder> [--dictd <folder>] [--ding <file>]\n");
        return 2;
    }
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    int status = 0;
    for (LanguagePair pair : {LanguagePair::English, LanguagePair::Italian, LanguagePair::French, LanguagePair::Greek,
                              LanguagePair::Spanish}) {
        const QString target = QDir(folder).filePath(sharedIndexName(pair));
        QString error;
        if (!sourcesInstalled(pair, sources, &error)) {
            QFile::remove(target);
            std::fprintf(stderr, "%s: left out: %s\n", qPrintable(sharedIndexName(pair)), qPrintable(error));
            continue;
        }
        if (!buildSharedIndex(pair, target, sources, &error)) {
            QFile::remove(target);
            std::fprintf(stderr, "%s: not made: %s\n", qPrintable(sharedIndexName(pair)), qPrintable(error));
            if (error.contains(QLatin1String("geschrieben")))
                status = 1;
            continue;
        }
        std::printf("%s\n", qPrintable(target));
    }
    return status;
}
