/*
 * Answers a popup request without opening a menu. The items are first copied by value into the
 * record, so it stays readable after the menu is gone; then one queued choice is resolved against
 * the live actions. The chosen action is returned, not triggered.
 */
#include "forms/TestPopupMenus.h"

#include <QAction>
#include <QMenu>

namespace talvek::forms {

namespace {

// A doubled marker becomes one literal '&' and a single or trailing one is dropped: "&Cut &&
// Paste" gives "Cut & Paste".
QString withoutMarkers(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

} // namespace

QStringList PopupRequest::captions() const
{
    QStringList out;
    for (const PopupItem &i : items)
        out << i.caption;
    return out;
}

QAction *TestPopupMenus::popup(QMenu &menu, const QPoint &at)
{
    PopupRequest r;
    r.at = at;
    const QList<QAction *> actions = menu.actions();
    for (QAction *a : actions)
        r.items.append({a->isSeparator() ? QStringLiteral("-") : a->text(), a->isSeparator(), a->isEnabled(),
                        a->isCheckable(), a->isChecked()});
    shown.append(r);

    const PopupChoice c = choices.isEmpty() ? PopupChoice::dismiss() : choices.dequeue();
    QAction *chosen = nullptr;
    if (c.kind == PopupChoice::ByPlace && c.place >= 1 && c.place <= actions.size())
        chosen = actions[c.place - 1];
    if (c.kind == PopupChoice::ByCaption)
        for (QAction *a : actions)
            if (!a->isSeparator() && (a->text() == c.text || withoutMarkers(a->text()) == c.text)) {
                chosen = a;
                // The first match ends the search even if disabled, so a later item with the same
                // caption is not tried.
                break;
            }
    // Hidden items are recorded and counted in places, but cannot be chosen.
    if (!chosen || chosen->isSeparator() || !chosen->isEnabled() || !chosen->isVisible())
        return nullptr;
    return chosen;
}

} // namespace talvek::forms
