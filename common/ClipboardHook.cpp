/*
 * Hands clipboard text and pictures to fixed targets. HookClipboard() ties read() to the
 * clipboard's change signal, and each read goes through the static readOnce(), which
 * ClipboardText() uses too. There the data is first taken into locals and only then handed out, so
 * a handler that changes the clipboard does not alter what later targets of that read get.
 */
#include "common/ClipboardHook.h"

#include "common/Helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace talvek::common {

namespace {

template <class F>
void guarded(F &&f)
{
    try {
        f();
    } catch (...) {
        // a failing target is skipped
    }
}

} // namespace

ClipboardHook::ClipboardHook(Targets targets, QObject *parent) : QObject(parent), m_targets(std::move(targets)) {}

ClipboardHook::~ClipboardHook()
{
    UnhookClipboard();
}

bool ClipboardHook::HookClipboard()
{
    if (m_connection)
        return false;
    QClipboard *cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    // Connected before the first read, so isHooked() is already true while the targets' handlers
    // run.
    m_connection = connect(cb, &QClipboard::dataChanged, this, [this] { read(); });
    read();
    return true;
}

void ClipboardHook::UnhookClipboard()
{
    if (m_connection)
        disconnect(m_connection);
    m_connection = {};
}

ClipboardHook::Read ClipboardHook::read()
{
    return readOnce(m_targets);
}

ClipboardHook::Read ClipboardHook::readOnce(const Targets &targets)
{
    Read r;
    QString text;
    QImage picture;
    guarded([&] {
        const QClipboard *cb = QGuiApplication::clipboard();
        const QMimeData *data = cb ? cb->mimeData() : nullptr;
        if (!data)
            return;
        if (data->hasText()) {
            r.text = true;
            text = data->text().left(kMaxChars);
        }
        if (targets.picture && data->hasImage()) {
            picture = qvariant_cast<QImage>(data->imageData());
            // Data that converts to a null image counts as no picture: neither target nor cue
            // runs.
            r.picture = !picture.isNull();
        }
    });
    if (r.text) {
        // A copy: a target's handler may change the hook's owner.
        const QList<TextTarget> text_targets = targets.text;
        for (const TextTarget &t : text_targets)
            if (t)
                guarded([&] { t(text); });
    }
    if (r.picture) {
        guarded([&] { targets.picture(picture); });
        // Plays even when the picture target threw, as guarded() has swallowed the exception.
        if (!targets.pictureCue.isEmpty())
            PlaySoundFile(targets.pictureCue);
    }
    return r;
}

QString ClipboardText(bool *ok)
{
    bool has = false;
    QString text;
    // Without a picture target pictures are ignored; has tells an empty text from no text.
    ClipboardHook::readOnce({.text = {[&](const QString &t) { has = true; text = t; }}});
    if (ok)
        *ok = has;
    return text;
}

} // namespace talvek::common
