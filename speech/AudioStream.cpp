// The loader of the sound output's library (see AudioStream.h).
#include "speech/AudioStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace talvek::speech {

namespace {

bool g_loaded = false;

// Where the library may be, most specific first: $TALVEK_AUDIO, beside the executable, the
// installed library folder next to the executable's (an installed program), the build tree
// (a program of the build tree), the folder it is installed to.
QStringList candidates()
{
    QStringList paths;
    const QString own = qEnvironmentVariable("TALVEK_AUDIO");
    if (!own.isEmpty())
        paths << own;
    const QString name = QStringLiteral(TALVEK_AUDIO_FILE);
    const QString dir = QCoreApplication::applicationDirPath();
    if (!dir.isEmpty()) {
        paths << QDir(dir).filePath(name);
        paths << QDir(dir).filePath(QStringLiteral("../lib/talvek/") + name);
    }
    paths << QStringLiteral(TALVEK_AUDIO_BUILT);
    paths << QStringLiteral(TALVEK_AUDIO_INSTALLED);
    return paths;
}

// The library's entry, loaded at the first call (the window thread's first text).
TalvekAudioOpen opener()
{
    static const TalvekAudioOpen open = []() -> TalvekAudioOpen {
        const QStringList paths = candidates();
        for (const QString &path : paths) {
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path); // never unloaded: its streams live on
            if (!library.load()) {
                qWarning("speech: %s", qPrintable(library.errorString()));
                continue;
            }
            if (auto entry = reinterpret_cast<TalvekAudioOpen>(library.resolve(TALVEK_AUDIO_OPEN))) {
                g_loaded = true;
                return entry;
            }
        }
        qWarning("speech: no sound output: %s not found in %s", TALVEK_AUDIO_FILE,
                 qPrintable(paths.join(QLatin1String(", "))));
        return nullptr;
    }();
    return open;
}

} // namespace

AudioStream *openAudioStream(int sampleRate, int channels, int bufferMs, QObject *parent)
{
    if (qEnvironmentVariableIsSet("TALVEK_NO_AUDIO"))
        return nullptr;
    const TalvekAudioOpen open = opener();
    return open ? open(sampleRate, channels, bufferMs, parent) : nullptr;
}

bool audioLibraryLoaded() { return g_loaded; }

} // namespace talvek::speech
