#pragma once
// Whether the pointer reaches every control of a window: each clickable control that is
// shown and enabled (buttons, check boxes, option buttons, text boxes, combo boxes, lists)
// must be the widget found at the centre of its visible part (itself or one of its own
// children, such as a combo box's text field), not a control laid over it. Controls lying
// wholly outside the window's visible area (the windows keep hidden helpers there) are
// not on the screen and are left out.

#include "forms/Controls.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

namespace talvek::test {

struct PointerReach {
    QStringList checked; // names of the controls found on the screen
    QStringList covered; // "<control> under <widget found at its centre>"
};

inline bool isClickableControl(QWidget *w)
{
    return qobject_cast<forms::CommandButton *>(w) || qobject_cast<forms::CheckBox *>(w)
        || qobject_cast<forms::OptionButton *>(w) || qobject_cast<forms::TextBox *>(w)
        || qobject_cast<forms::MultiLineTextBox *>(w) || qobject_cast<forms::ComboBox *>(w)
        || qobject_cast<forms::ListBox *>(w);
}

// A widget by the name of the control it belongs to.
inline QString describe(QWidget *hit)
{
    if (!hit)
        return QStringLiteral("nothing");
    QWidget *named = hit;
    while (named && !forms::Control::of(named) && named->parentWidget())
        named = named->parentWidget();
    if (named == hit || !forms::Control::of(named))
        return hit->objectName().isEmpty() ? QString::fromLatin1(hit->metaObject()->className()) : hit->objectName();
    return QString::fromLatin1(hit->metaObject()->className()) + QStringLiteral(" of ") + named->objectName();
}

// The window must be shown (the check reads what is visible now).
inline PointerReach pointerReach(QWidget *window)
{
    PointerReach out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!isClickableControl(w) || !w->isVisible() || !w->isEnabled())
            continue;
        // The part of the control that its containers and the window leave visible.
        QRect part(w->mapTo(window, QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
            part &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        part &= window->rect();
        if (part.isEmpty())
            continue;
        out.checked << w->objectName();
        QWidget *hit = window->childAt(part.center());
        if (hit != w && !w->isAncestorOf(hit))
            out.covered << w->objectName() + QStringLiteral(" under ") + describe(hit);
    }
    return out;
}

} // namespace talvek::test
