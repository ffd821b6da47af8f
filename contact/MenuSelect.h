#pragma once
// Talking menus: while a menu item of a hooked window is highlighted, its text with the
// German shortcut text behind a tab ("Beenden\tStrg+X") goes to the program's help sink,
// at most 127 characters. Each window is hooked and unhooked on its own.

#include <QString>

class QAction;
class QWidget;

namespace talvek::forms {
class Form;
}

namespace talvek::contact {

// The text a highlighted item reports: caption as the menu holds it ("&" marks kept), a
// tab and the shortcut in German key names when it has one; cut to 127 characters.
QString menuItemHelpText(const QAction *item);

void HookMenuSelect(forms::Form *window);
void UnhookMenuSelect(forms::Form *window);
bool isMenuSelectHooked(const forms::Form *window);

} // namespace talvek::contact
