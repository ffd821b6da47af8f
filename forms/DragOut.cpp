#include "forms/DragOut.h"

#include "forms/Errors.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <memory>

namespace talvek::forms {

namespace {

class QtDragStarter : public DragStarter {
public:
    Qt::DropAction start(QWidget *source, QMimeData *data, Qt::DropActions actions) override
    {
        // The drag belongs to its source; Qt keeps the pointer until the user lets go.
        QPointer<QDrag> drag = new QDrag(source);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(actions, Qt::CopyAction);
        if (drag)
            drag->deleteLater();
        return action;
    }
};

} // namespace

DragStarter &DragStarter::real()
{
    static QtDragStarter real;
    return real;
}

DragOut::DragOut(QWidget *source, Hit hit, Data data)
    : QObject(source), m_source(source), m_hit(std::move(hit)), m_data(std::move(data))
{
    source->installEventFilter(this);
}

void DragOut::replayPress()
{
    // The press held back goes to the control now, before the event that ended the wait.
    QPointer<QWidget> source(m_source);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(m_pressAt), m_pressGlobal, Qt::LeftButton,
                      Qt::LeftButton, m_pressModifiers);
    m_replaying = true;
    QApplication::sendEvent(m_source, &press);
    if (source)
        m_replaying = false;
}

bool DragOut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_source || m_replaying)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (e->source() != m_source)
            return false;
        e->setDropAction(Qt::IgnoreAction);
        e->ignore(); // back where it began: nothing happens here
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        m_state = State::Idle;
        const QPoint at = e->position().toPoint();
        bool may = false;
        if (e->button() == Qt::LeftButton)
            step([&] { may = m_hit(at); });
        if (!may)
            return false;
        m_state = State::Pressed;
        m_pressAt = at;
        m_pressGlobal = e->globalPosition();
        m_pressModifiers = e->modifiers();
        return true;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (m_state == State::Idle)
            return false;
        if (!(e->buttons() & Qt::LeftButton)) {
            // The release went elsewhere (to a drag that has ended, or to another window).
            m_state = State::Idle;
            return false;
        }
        if (m_state == State::Dragged)
            return true;
        if ((e->position().toPoint() - m_pressAt).manhattanLength() <= QApplication::startDragDistance())
            return true; // still a press, not a drag
        QMimeData *data = nullptr;
        step([&] { data = m_data(); });
        if (!data) {
            // Nothing to drag after all: the control has its press and goes on as ever.
            m_state = State::Idle;
            replayPress();
            return false;
        }
        // Qt's drag takes the release; the state ends at the next move without the button
        // or the next press.
        m_state = State::Dragged;
        step([&] { DragStarter::current().start(m_source, data, Qt::CopyAction); });
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || m_state == State::Idle)
            return false;
        const bool dragged = m_state == State::Dragged;
        m_state = State::Idle;
        if (dragged)
            return true; // the end of the drag, not a click
        replayPress();
        return false;
    }
    case QEvent::MouseButtonDblClick:
        m_state = State::Idle;
        return false;
    default:
        return false;
    }
}

bool onSelection(const QLineEdit *edit, QPoint at)
{
    if (!edit->hasSelectedText() || !edit->rect().contains(at))
        return false;
    // The two ends of the selection as the line edit draws them: the cursor at one end,
    // the anchor at the other.
    const QRectF cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QRectF anchor = edit->inputMethodQuery(Qt::ImAnchorRectangle).toRectF();
    const qreal left = std::min(cursor.center().x(), anchor.center().x());
    const qreal right = std::max(cursor.center().x(), anchor.center().x());
    return at.x() >= left && at.x() <= right;
}

DragOut *dragSelectedText(QLineEdit *edit)
{
    QPointer<QLineEdit> e(edit);
    return new DragOut(
        edit, [e](QPoint at) { return e && onSelection(e, at); },
        [e]() -> QMimeData * {
            if (!e || !e->hasSelectedText())
                return nullptr;
            auto data = std::make_unique<QMimeData>();
            data->setText(e->selectedText());
            return data.release();
        });
}

} // namespace talvek::forms
