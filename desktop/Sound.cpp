#include "desktop/Sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace talvek::desktop {
namespace {

// One QSoundEffect per cue: the running one is stopped and dropped before the next
// starts, so at most one cue sounds. Without an audio output nothing is created at all,
// which keeps machines without sound (CI, a session without PulseAudio) quiet.
class QtSoundPlayer : public QObject, public SoundPlayer {
public:
    explicit QtSoundPlayer(QObject *parent) : QObject(parent) {}

    void play(const QString &path) override
    {
        stop();
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return;
        if (QMediaDevices::audioOutputs().isEmpty())
            return;
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
        m_effect->setLoopCount(1);
        m_effect->play(); // starts once loaded; returns at once
    }

    void stop() override
    {
        if (!m_effect)
            return;
        m_effect->stop();
        m_effect->deleteLater();
        m_effect = nullptr;
    }

private:
    QPointer<QSoundEffect> m_effect;
};

// Stands in when there is no application object to hang a player on.
class SilentPlayer : public SoundPlayer {
public:
    void play(const QString &) override {}
    void stop() override {}
};

QPointer<QtSoundPlayer> g_real;

} // namespace

SoundPlayer &SoundPlayer::real()
{
    if (!g_real) {
        if (!QCoreApplication::instance()) {
            static SilentPlayer silent;
            return silent;
        }
        g_real = new QtSoundPlayer(QCoreApplication::instance());
    }
    return *g_real;
}

} // namespace talvek::desktop
