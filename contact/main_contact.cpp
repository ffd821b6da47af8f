// Talvek-NR and Talvek-OT: the contact program, built once for each variant
// (TALVEK_CONTACT_PROGRAM names it). It starts with the contact window and ends with its last
// window (forms::endWithLastWindow): a contact window closed while its sends are on their way
// keeps the program until they have gone. TALVEK_REPORT_SHOWN=1 makes it print "Talvek-NR: Gast1 shown" (or Talvek-OT) once
// the contact window is shown.
#include "common/ProgramStart.h"
#include "common/ShownReporter.h"
#include "common/TerminationSignals.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1.h"
#include "contact/Program.h"
#include "desktop/Sound.h"
#include "desktop/StartWarmUp.h"
#include "forms/Form.h"
#include "forms/Look.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Fonts and plug-ins load on a thread of their own while the application object is made.
    talvek::desktop::StartWarmUp warmUp({.pictureReaders = true,
                                         .tasks = {talvek::forms::prepareWindowFonts},
                                         .libraries = {talvek::desktop::kSoundLibraryFile}});
    QApplication app(argc, argv);
    warmUp.applicationMade();
    const talvek::contact::ContactVariant &variant =
        talvek::contact::contactVariantNamed(QStringLiteral(TALVEK_CONTACT_PROGRAM));
    talvek::contact::setContactVariant(variant);
    if (!talvek::common::startProgram(
            {.name = variant.program, .errorTitle = variant.program, .quitOnLastWindowClosed = false}))
        return 1;
    talvek::forms::endWithLastWindow();
    // A termination signal closes the contact window as its close box does.
    talvek::common::catchTerminationSignals(&app, [] {
        if (talvek::forms::isLoaded<talvek::contact::Gast1>())
            talvek::forms::form<talvek::contact::Gast1>().unload();
    });
    talvek::contact::startContactProgram();
    if (talvek::forms::isLoaded<talvek::contact::Gast1>())
        talvek::common::reportShownWhenAsked(talvek::forms::form<talvek::contact::Gast1>(),
                                             variant.program.toUtf8() + ": Gast1 shown");
    const int rc = app.exec();
    talvek::contact::endContactProgram();
    return rc;
}
