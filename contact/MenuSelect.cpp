#include "contact/MenuSelect.h"

#include "common/HelpSink.h"
#include "forms/Form.h"
#include "forms/Menus.h"

#include <QAction>
#include <QEvent>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

namespace talvek::contact {

namespace {

// The most characters an item's text gives: what fits the 128-character buffer the
// windows read it into.
constexpr int kMaxItemText = 127;

// German names of the keys a shortcut text shows, as the desktop's menus write them.
QString germanKeyName(Qt::Key key)
{
    static const QHash<int, QString> names = {
        {Qt::Key_Insert, QStringLiteral("Einfg")},
        {Qt::Key_Delete, QStringLiteral("Entf")},
        {Qt::Key_PageUp, QStringLiteral("Bild auf")},
        {Qt::Key_PageDown, QStringLiteral("Bild ab")},
        {Qt::Key_Home, QStringLiteral("Pos1")},
        {Qt::Key_End, QStringLiteral("Ende")},
        {Qt::Key_Escape, QStringLiteral("Esc")},
        {Qt::Key_Backspace, QStringLiteral("Rücktaste")},
        {Qt::Key_Return, QStringLiteral("Eingabe")},
        {Qt::Key_Enter, QStringLiteral("Eingabe")},
        {Qt::Key_Space, QStringLiteral("Leertaste")},
        {Qt::Key_Tab, QStringLiteral("Tab")},
        {Qt::Key_Left, QStringLiteral("Nach-links")},
        {Qt::Key_Right, QStringLiteral("Nach-rechts")},
        {Qt::Key_Up, QStringLiteral("Nach-oben")},
        {Qt::Key_Down, QStringLiteral("Nach-unten")},
        {Qt::Key_Print, QStringLiteral("Druck")},
        {Qt::Key_Pause, QStringLiteral("Pause")},
    };
    if (const auto it = names.constFind(key); it != names.constEnd())
        return *it;
    // Letters, digits, F keys and signs are named alike in both languages.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

// "Strg+Umschalt+F9": the modifiers in the desktop's order, then the key.
QString germanShortcutText(const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return QString();
    QStringList chords;
    for (int i = 0; i < shortcut.count(); ++i) {
        const QKeyCombination c = shortcut[i];
        QString text;
        const Qt::KeyboardModifiers m = c.keyboardModifiers();
        if (m & Qt::ControlModifier)
            text += QStringLiteral("Strg+");
        if (m & Qt::ShiftModifier)
            text += QStringLiteral("Umschalt+");
        if (m & Qt::AltModifier)
            text += QStringLiteral("Alt+");
        if (m & Qt::MetaModifier)
            text += QStringLiteral("Win+");
        text += germanKeyName(c.key());
        chords << text;
    }
    return chords.join(QStringLiteral(", "));
}

// The hook of one window: talks for every menu of the window (its menu bar's, the
// drop-downs and pop-ups it owns), also for menus made after the hook. A child of the
// window, so it ends with the window; deleting it unhooks that window alone.
class MenuSelectHook : public QObject {
public:
    explicit MenuSelectHook(forms::Form *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("MenuSelectHook"));
        watch();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A menu (or the bar) made after the hook is polished before it can be hovered.
        if (watched == m_window && e->type() == QEvent::ChildPolished)
            watch();
        return QObject::eventFilter(watched, e);
    }

private:
    void watch()
    {
        if (QMenuBar *bar = m_window->menuBar(); bar && !m_watched.contains(bar)) {
            m_watched.insert(bar);
            connect(bar, &QMenuBar::hovered, this, [](QAction *item) { talk(item); });
        }
        for (QMenu *menu : m_window->findChildren<QMenu *>()) {
            if (m_watched.contains(menu))
                continue;
            m_watched.insert(menu);
            connect(menu, &QMenu::hovered, this, [](QAction *item) { talk(item); });
        }
    }
    static void talk(QAction *item)
    {
        if (item && !item->isSeparator())
            common::ShowHelpText(menuItemHelpText(item));
    }

    forms::Form *m_window;
    QSet<QObject *> m_watched;
};

MenuSelectHook *hookOf(const forms::Form *window)
{
    if (!window)
        return nullptr;
    return window->findChild<MenuSelectHook *>(QStringLiteral("MenuSelectHook"), Qt::FindDirectChildrenOnly);
}

} // namespace

QString menuItemHelpText(const QAction *item)
{
    if (!item || item->text().isEmpty())
        return QString();
    QString text = item->text();
    const QString keys = germanShortcutText(item->shortcut());
    if (!keys.isEmpty())
        text += QLatin1Char('\t') + keys;
    return text.left(kMaxItemText);
}

void HookMenuSelect(forms::Form *window)
{
    if (window && !hookOf(window))
        new MenuSelectHook(window);
}

void UnhookMenuSelect(forms::Form *window)
{
    delete hookOf(window);
}

bool isMenuSelectHooked(const forms::Form *window) { return hookOf(window) != nullptr; }

bool RunMenuShortcut(QWidget *window, forms::KeyArgs &k)
{
    const QKeySequence pressed(
        QKeyCombination(k.shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier), Qt::Key(k.key)));
    for (forms::MenuItem *item : window->findChildren<forms::MenuItem *>()) {
        if (!item->shortcut().isEmpty() && item->shortcut() == pressed && item->isEnabled()) {
            item->press();
            k.swallow = true;
            return true;
        }
    }
    return false;
}

} // namespace talvek::contact
