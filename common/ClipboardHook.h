#pragma once
// The clipboard hook: the one way the suite's windows take text (and the clipboard monitor
// pictures) from the clipboard without a paste command.
//
// A hook belongs to one window and has fixed targets: text targets, written in their
// order, and optionally a picture target with its sound cue. HookClipboard() reads the
// clipboard at once (as joining a clipboard viewer does) and from then on reads it on every
// change of the clipboard, also changes made by other programs (QClipboard::dataChanged;
// on X11 Qt follows the selection owner); UnhookClipboard() stops following it. A one-shot
// read is the two calls in a row, or ClipboardHook::readOnce().
//
// On each read:
//  - when the clipboard offers text, its first kMaxChars characters are handed to each text
//    target in order; each target (a field's setText, whose change handler runs inside)
//    is done before the next is written. Without text the targets are not touched;
//  - when the clipboard offers a picture and the hook has a picture target, the target
//    gets it and the cue plays. Text targets never get a picture.
// A failing target is skipped; the remaining targets still run. Nothing is reported.

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>

namespace talvek::common {

class ClipboardHook : public QObject {
    Q_OBJECT
public:
    // The most of a clipboard text that reaches a target.
    static constexpr int kMaxChars = 32767;

    using TextTarget = std::function<void(const QString &)>;
    using PictureTarget = std::function<void(const QImage &)>;

    struct Targets {
        QList<TextTarget> text;
        PictureTarget picture;  // none: pictures are ignored
        QString pictureCue;     // sound cue after a picture arrived ("" for none)
    };

    explicit ClipboardHook(Targets targets, QObject *parent = nullptr);
    ~ClipboardHook() override;

    // Starts following the clipboard and reads it once now. False (and nothing happens)
    // when the hook is installed already: a hook is never installed twice.
    bool HookClipboard();
    // Stops following the clipboard; harmless when not installed.
    void UnhookClipboard();
    bool isHooked() const { return bool(m_connection); }

    // Reads the clipboard once into the targets. What came: whether it offered text and
    // whether it offered a picture.
    struct Read {
        bool text = false;
        bool picture = false;
    };
    Read read();

    // One read into targets without a hook object (install and remove at once).
    static Read readOnce(const Targets &targets);

private:
    Targets m_targets;
    QMetaObject::Connection m_connection;
};

// The clipboard's text as the hook reads it: its first kMaxChars characters; empty when
// the clipboard offers no text (ok, when given, says whether it did).
QString ClipboardText(bool *ok = nullptr);

} // namespace talvek::common
