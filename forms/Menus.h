#pragma once
// The menus of a window's menu bar.
//
//   ausdrucken = addMenu("ausdrucken", "Aus&drucken");          // a menu that acts itself
//   on(ausdrucken, &MenuItem::Click, [this] { drucken(); });
//
//   MenuItem *datei = addMenu("datei", "&Datei");                // a menu with entries
//   beenden = datei->addItem("beenden", "B&eenden");
//   on(beenden, &MenuItem::Click, [this] { unload(); });
//
//   form<F3>().ausdrucken->press();                               // as the user's choice
//
// Form::addMenu (forms/Form.h) makes the window's menu bar on first use. A menu item's
// objectName is its name; Form::menuItem(name) finds it. Click fires when the user chooses
// the item (mouse, Alt + its "&" letter, keys in an open menu) and on press(); a menu
// that has entries opens them instead and fires no Click of its own. A checkable item's tick
// changes only where a handler sets it: Click sees the tick as it was before the choice.

#include <QAction>
#include <QList>
#include <QString>

class QMenu;

namespace talvek::forms {

class MenuItem : public QAction {
    Q_OBJECT
public:
    MenuItem(const QString &name, const QString &caption, QObject *parent);

    QString name() const { return objectName(); }
    QString caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }

    // Runs Click at once, as the user's choice does, also while the window or the item is
    // hidden; a disabled item does nothing. Returns whether Click ran.
    bool press();

    // An entry of this item's drop-down menu (made on the first entry); it belongs to the
    // same window as this item.
    MenuItem *addItem(const QString &name, const QString &caption);
    // A dividing line after the entries so far.
    void addSeparator();
    // The entries, in order (separators left out).
    QList<MenuItem *> items() const;

signals:
    void Click();

private:
    QMenu *m_menu = nullptr;
};

} // namespace talvek::forms
