#include "forms/TypingThrough.h"

#include "clock/Clock.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <limits>

namespace talvek::forms {

namespace {

QPointer<QWidget> g_typedInto;
qint64 g_typedAt = std::numeric_limits<qint64>::min() / 2;

bool stillTyping() { return clock().now() - g_typedAt < TypingThrough::kPauseMs; }

} // namespace

bool takesTyping(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}

void noteKeyTyped(QWidget *w)
{
    g_typedInto = w;
    g_typedAt = clock().now();
}

TypingThrough::TypingThrough(QWidget *box) : m_box(box)
{
    QWidget *field = g_typedInto.data();
    if (!box || !field || !takesTyping(field) || !stillTyping() || field == box || box->isAncestorOf(field))
        return;
    m_field = field;
    qApp->installEventFilter(this);
}

TypingThrough::~TypingThrough() { stop(); }

void TypingThrough::stop()
{
    if (m_field.isNull())
        return;
    m_field = nullptr;
    qApp->removeEventFilter(this);
}

bool TypingThrough::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || m_field.isNull() || m_box.isNull() || (target != m_box && !m_box->isAncestorOf(target)))
        return false;
    if (type == QEvent::KeyPress && !stillTyping()) {
        stop(); // a pause: the user has seen the box, the keys are its own from now on
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // No shortcut of the box takes a key that belongs to the field.
        event->accept();
        return true;
    }
    const auto *k = static_cast<const QKeyEvent *>(event);
    QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                   k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
    const QPointer<QWidget> field = m_field;
    QCoreApplication::sendEvent(field.data(), &copy);
    if (type == QEvent::KeyPress && field)
        noteKeyTyped(field); // for a field that is no control of the forms
    return true;
}

} // namespace talvek::forms
