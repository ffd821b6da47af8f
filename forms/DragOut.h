#pragma once
// Dragging data out of a control with the mouse, as the windows' "drag out" controls offer
// it: a left press where the control has something to offer, then a move farther than the
// platform's drag distance with the button held, starts a drag of that data to wherever
// the user lets go (another window, another program). Only a copy is offered: the control
// keeps what it holds.
//
//  - A press where nothing can be dragged goes to the control as ever.
//  - A press that may start a drag is held back; a release before the pointer has moved far
//    enough gives the control that press and the release, so a click stays a click (a text
//    box then puts its cursor there).
//  - A drag let go on the control it came from changes nothing there.
//
// The drag itself goes through the seam DragStarter: the real one runs Qt's drag (QDrag,
// which keeps the pointer until the user lets go); tests install TestDragGuard
// (forms/TestDrag.h), which records each drag and gives back the action the test chose.

#include "clock/Seam.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QComboBox;
class QLineEdit;
class QMimeData;
class QMouseEvent;
class QWidget;

namespace talvek::forms {

class DragStarter : public Seam<DragStarter> {
public:
    virtual ~DragStarter() = default;
    // Drags data (taken over) from source; returns the action of the drop, Qt::IgnoreAction
    // when it was let go where nothing takes it.
    virtual Qt::DropAction start(QWidget *source, QMimeData *data, Qt::DropActions actions) = 0;

    // Qt's drag; current() gives it unless a test has installed another.
    static DragStarter &real();
};

// Watches source (as its event filter, owned by it) and starts drags out of it.
class DragOut : public QObject {
public:
    // Whether a press at this point (source's coordinates) may start a drag.
    using Hit = std::function<bool(QPoint at)>;
    // What a drag starting now carries; nullptr when there is nothing after all.
    using Data = std::function<QMimeData *()>;

    DragOut(QWidget *source, Hit hit, Data data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { Idle, Pressed, Dragged };
    void replayPress();

    QWidget *m_source;
    Hit m_hit;
    Data m_data;
    State m_state = State::Idle;
    QPoint m_pressAt;
    QPointF m_pressGlobal;
    Qt::KeyboardModifiers m_pressModifiers;
    bool m_replaying = false;
};

// The selected text of a line edit can be dragged out as plain text: the press must be on
// the selection.
DragOut *dragSelectedText(QLineEdit *edit);
// Whether x (the line edit's coordinates) lies on its selected text as it is drawn.
bool onSelection(const QLineEdit *edit, QPoint at);

} // namespace talvek::forms
