#include "forms/Menus.h"

#include "forms/Errors.h"

#include <QMenu>
#include <QWidget>

namespace talvek::forms {

MenuItem::MenuItem(const QString &name, const QString &caption, QObject *parent) : QAction(caption, parent)
{
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this] {
        // A tick is the window's to set: the user's choice has moved it already, so it goes
        // back, and Click sees the item as press() does.
        if (isCheckable())
            setChecked(!isChecked());
        if (!m_menu)
            step([&] { emit Click(); });
    });
}

bool MenuItem::press()
{
    if (!isEnabled())
        return false;
    step([&] { emit Click(); });
    return true;
}

MenuItem *MenuItem::addItem(const QString &name, const QString &caption)
{
    if (!m_menu) {
        // The drop-down is a pop-up of the window that holds this item.
        QObject *owner = parent();
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        m_menu = new QMenu(static_cast<QWidget *>(owner));
        m_menu->setObjectName(objectName() + QStringLiteral("_menu"));
        setMenu(m_menu);
    }
    auto *item = new MenuItem(name, caption, parent());
    m_menu->addAction(item);
    return item;
}

void MenuItem::addSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

QList<MenuItem *> MenuItem::items() const
{
    QList<MenuItem *> out;
    if (m_menu)
        for (QAction *a : m_menu->actions())
            if (auto *item = qobject_cast<MenuItem *>(a))
                out << item;
    return out;
}

} // namespace talvek::forms
