// The program's end while dictionaries are being prepared, under AddressSanitizer and
// UBSan: the dictionary layer and the layers it stands on built instrumented into a small
// program of their own. The German-English index (from the installed Debian dictionaries)
// and the index of a user's own large word list are being made when the program ends:
//   end      the application quits (as the programs end), then the statics go
//   statics  main returns without quitting, so only the statics' end stops the builds
// Either way the builds stop, are waited for, and post nothing afterwards; the sanitizers
// end the run with an error on any use of what is gone. Exit 77: the dictionaries are not
// installed.

#include "dictionary/DictionaryBuilds.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace talvek::dictionary;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("TALVEK_HOME", home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        const QString mode = app.arguments().value(1);
        if (mode != QLatin1String("end") && mode != QLatin1String("statics")) {
            std::fprintf(stderr, "usage: dictionary_end_sanitized end|statics\n");
            return 2;
        }
        if (!sourcesInstalled(LanguagePair::English)) {
            std::fprintf(stderr, "the German-English dictionaries are not installed\n");
            return 77;
        }
        // A user's own list that takes a while to index.
        const QString list = home.path() + QStringLiteral("/eigene.txt");
        {
            QFile f(list);
            if (!f.open(QIODevice::WriteOnly))
                return 1;
            for (int i = 0; i < 400000; ++i)
                f.write(QStringLiteral("Wort%1 = word%1 thing\r\n").arg(i).toLatin1());
        }
        DictionaryBuilds &builds = DictionaryBuilds::instance();
        bool pairGoes = false, listGoes = false, ended = false;
        QEventLoop loop;
        QObject::connect(&builds, &DictionaryBuilds::progress, &loop, [&](LanguagePair, int) {
            pairGoes = true;
            if (listGoes)
                loop.quit();
        });
        QObject::connect(&builds, &DictionaryBuilds::listProgress, &loop, [&](const QString &, int) {
            listGoes = true;
            if (pairGoes)
                loop.quit();
        });
        QObject::connect(&builds, &DictionaryBuilds::finished, &loop, [&] { ended = true; });
        if (!builds.start(LanguagePair::English) || !builds.startList(list)) {
            std::fprintf(stderr, "the builds did not start\n");
            return 1;
        }
        QTimer::singleShot(60000, &loop, [&] { loop.quit(); });
        loop.exec();
        if (!pairGoes || !listGoes || ended) {
            std::fprintf(stderr, "the builds were not both under way (pair %d, list %d, ended %d)\n", pairGoes, listGoes,
                         ended);
            rc = 1;
        }
        if (mode == QLatin1String("end")) {
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            app.exec();
            if (builds.running(LanguagePair::English) && !builds.percent(LanguagePair::English))
                rc = 1;
        }
    }
    std::fprintf(stderr, "ended while the builds ran\n");
    return rc;
}
