#pragma once
// Test implementation of the popup menu seam: records every menu offered and chooses from
// a queue, by caption or by place.
//
//   TestPopupMenusGuard menus;
//   menus.m.choices.enqueue(PopupChoice::caption("&Umbenennen …"));
//   ... code under test calls popupMenu(menu, at) ...
//   QCOMPARE(menus.m.shown.last().captions(), (QStringList{...}));
//
// An empty queue dismisses the menu, as Esc or a click elsewhere does.

#include "forms/PopupMenus.h"

#include <QList>
#include <QPoint>
#include <QQueue>
#include <QString>
#include <QStringList>

namespace talvek::forms {

// One item of a menu as it was offered.
struct PopupItem {
    QString caption; // as the menu holds it, '&' included; "-" for a separator
    bool separator = false;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
};

struct PopupRequest {
    QPoint at;
    QList<PopupItem> items; // in the menu's order, separators included

    QStringList captions() const;
};

// What a test user does with the next menu.
struct PopupChoice {
    enum Kind { Dismiss, ByCaption, ByPlace } kind = Dismiss;
    QString text; // ByCaption: the caption, with or without its '&'
    int place = 0; // ByPlace: 1-based place in the menu, separators counted

    static PopupChoice dismiss() { return {}; }
    static PopupChoice caption(const QString &c) { return {ByCaption, c, 0}; }
    static PopupChoice at(int place) { return {ByPlace, {}, place}; }
};

// Records every menu and answers from `choices`. A caption that no item has, a place
// outside the menu, a separator or a disabled item dismisses the menu, as a click there
// would choose nothing; the caption of the first item that matches is chosen.
class TestPopupMenus : public PopupMenus {
public:
    QAction *popup(QMenu &menu, const QPoint &at) override;
    QPoint pointerPos() const override { return pointer; }

    QList<PopupRequest> shown;
    QQueue<PopupChoice> choices;
    QPoint pointer{0, 0}; // the pointer's place to report
};

struct TestPopupMenusGuard : SeamGuard<PopupMenus, TestPopupMenus> {
    TestPopupMenus &m = test;
};

} // namespace talvek::forms
