// Placeholder until the talking menus are in.
#include "contact/MenuSelect.h"
#include <QAction>
namespace talvek::contact {
QString menuItemHelpText(const QAction *item) { return item ? item->text() : QString(); }
void HookMenuSelect(forms::Form *) {}
void UnhookMenuSelect(forms::Form *) {}
bool isMenuSelectHooked(const forms::Form *) { return false; }
} // namespace talvek::contact
