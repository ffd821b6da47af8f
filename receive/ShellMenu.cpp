#include "receive/ShellMenu.h"

namespace talvek::receive {

clsShellMenu::clsShellMenu(QObject *parent) : QObject(parent) {}

clsShellMenu::~clsShellMenu() = default;

bool clsShellMenu::ShellMenu(QWidget *, const QStringList &, QPoint *) { return false; }

void clsShellMenu::AddExtraItem(const QString &, int, bool, bool) {}

void clsShellMenu::ClearExtraItems() {}

} // namespace talvek::receive
