#include "contact/ContactServices.h"

#include "common/PhotoActions.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "contact/Gast1.h"
#include "contact/Hilfe2.h"
#include "forms/Form.h"
#include "shared/FotoF.h"

namespace talvek::contact {

namespace {

// The contact window's speech page. The contact window is the program's main window: a
// click on the page after it has gone (its end is under way) is not a reason to make it
// again, so then there is no page.
class ContactSpeechPage : public common::SpeechPage {
public:
    pages::PageHost *host() override
    {
        return forms::isLoaded<Gast1>() ? forms::form<Gast1>().WebBrowser1 : nullptr;
    }
};

// The program ends with the contact window; without it, the process simply ends.
class ContactEnd : public common::ProgramEnd {
public:
    void endProgram() override
    {
        if (forms::isLoaded<Gast1>() && !forms::form<Gast1>().isUnloading())
            forms::step([] { forms::form<Gast1>().unload(); });
        else if (!forms::isLoaded<Gast1>())
            common::leaveProcess();
    }
};

ContactSpeechPage g_page;
ContactEnd g_end;

} // namespace

void installContactServices()
{
    installHilfe2Sink();
    common::SpeechPage::install(&g_page);
    common::ProgramEnd::install(&g_end);
    // The screen photo window in the contact programs' look; its stored photo is shown in
    // the contact window's photo box ("Lokales Foto  laden...").
    send::installCameraLook(Gast1::cameraLook());
    common::installPhotoActions({{}, [] {
                                     if (forms::isLoaded<Gast1>() && !forms::form<Gast1>().isUnloading())
                                         forms::form<Gast1>().bildlokal->press();
                                 }});
}

void removeContactServices()
{
    removeHilfe2Sink();
    common::SpeechPage::install(nullptr);
    common::ProgramEnd::install(nullptr);
    common::installPhotoActions({});
    send::installCameraLook({});
}

} // namespace talvek::contact
