#include "forms/TypingThrough.h"

#include "clock/Clock.h"
#include "forms/Form.h"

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

// Whether the field can take keys now: shown and enabled, in a window that is not being
// unloaded. (A hidden or disabled widget drops the keys it is sent.)
bool fieldOpen(const QWidget *field)
{
    if (!field || !field->isVisible() || !field->isEnabled())
        return false;
    const auto *form = qobject_cast<const Form *>(field->window());
    return !form || !form->isUnloading();
}

// The keys a box takes as its answer.
bool answersBox(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Escape;
}

bool holdsText(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return !line->text().isEmpty();
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return !text->document()->isEmpty();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return !plain->document()->isEmpty();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(field))
        return !spin->text().isEmpty();
    return false;
}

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
    if (!box || !field || !takesTyping(field) || !fieldOpen(field) || !stillTyping() || field == box
        || box->isAncestorOf(field))
        return;
    m_field = field;
    qApp->installEventFilter(this);
}

TypingThrough::~TypingThrough() { stop(); }

void TypingThrough::heldFor(qint64 ms)
{
    if (passing() && ms > 0)
        g_typedAt += ms;
}

void TypingThrough::stop()
{
    if (m_field.isNull())
        return;
    m_field = nullptr;
    m_boxPresses.clear();
    qApp->removeEventFilter(this);
}

bool TypingThrough::toField(const QKeyEvent *k)
{
    if (!stillTyping() || !fieldOpen(m_field)) {
        stop(); // a pause (the user has seen the box), or the field has closed: the box's keys
        return false;
    }
    // Enter, Space or Escape typed into an empty field answers the box; typed after text,
    // it goes on with what the user writes.
    return !(answersBox(k->key()) && !holdsText(m_field));
}

void TypingThrough::pass(const QKeyEvent *k)
{
    QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                   k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count());
    const QPointer<QWidget> field = m_field;
    QCoreApplication::sendEvent(field.data(), &copy);
    if (k->type() == QEvent::KeyPress && field)
        noteKeyTyped(field); // for a field that is no control of the forms
}

bool TypingThrough::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || m_field.isNull() || m_box.isNull() || (target != m_box && !m_box->isAncestorOf(target)))
        return false;
    const auto *k = static_cast<const QKeyEvent *>(event);
    switch (type) {
    case QEvent::ShortcutOverride:
        if (!toField(k))
            return false; // the box's own shortcuts see it as usual
        // No shortcut of the box takes a key that belongs to the field.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (!toField(k)) {
            if (!m_field.isNull())
                m_boxPresses.append(k->key());
            return false;
        }
        pass(k);
        return true;
    default: // KeyRelease: where its press went (a press before the box went to the field)
        if (m_boxPresses.removeOne(k->key()) || !fieldOpen(m_field))
            return false;
        pass(k);
        return true;
    }
}

} // namespace talvek::forms
