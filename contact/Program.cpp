#include "contact/Program.h"

#include "common/ProgramEnd.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "files/BackgroundWrites.h"
#include "forms/Form.h"
#include "forms/Dialogs.h"
#include "net/AsyncFetch.h"

#include <QCoreApplication>

namespace talvek::contact {

void startContactProgram()
{
    forms::setProgramTitle(QCoreApplication::applicationName());
    installContactServices();
    Gast1 &w = forms::show<Gast1>();
    // The program ends with its window, however that goes ("&Beenden", Esc, the menu, the
    // close box). Hiding the last window does not end Qt's event loop, so the end is asked
    // for here, once the window is gone: a window closed while its sends are on the way
    // goes after the last of them, and the program with it.
    QObject::connect(&w, &QObject::destroyed, qApp, [] { common::leaveProcess(); }, Qt::QueuedConnection);
}

void endContactProgram()
{
    net::shutDownFetches();
    files::stopBackgroundWrites(); // what the windows handed over lands before the end
    forms::destroyAllForms();
    removeContactServices();
}

} // namespace talvek::contact
