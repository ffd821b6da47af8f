#pragma once
// Talking menus: while a menu item of a hooked window is highlighted, its text with the
// German shortcut text behind a tab ("Beenden\tStrg+X") goes to the program's help sink,
// at most 127 characters. Each window is hooked and unhooked on its own. The contact
// windows' own key handling runs their menus' shortcuts (RunMenuShortcut).

#include <QString>

class QAction;
class QWidget;

namespace talvek::forms {
class Form;
struct KeyArgs;
}

namespace talvek::contact {

// The text a highlighted item reports: caption as the menu holds it ("&" marks kept), a
// tab and the shortcut in German key names when it has one; cut to 127 characters.
QString menuItemHelpText(const QAction *item);

void HookMenuSelect(forms::Form *window);
void UnhookMenuSelect(forms::Form *window);
bool isMenuSelectHooked(const forms::Form *window);

// A key the window previews: presses the first enabled menu item of window whose shortcut
// is this key with Ctrl, Alt and Shift as held, and swallows the key. True when one ran.
bool RunMenuShortcut(QWidget *window, forms::KeyArgs &k);

} // namespace talvek::contact
