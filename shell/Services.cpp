/*
 * Links the program's general services to talvek's own windows. Help requests go to the window
 * hilfe1, the speech page is the hub's Browser, and an end request presses the hub's schliessen
 * button. The service objects hold no state and look their window up on each call, so no window
 * has to be remembered here. installTalvekServices() registers them; removeTalvekServices() puts
 * null or empty ones in their place.
 */
#include "shell/Services.h"

#include "common/HelpSink.h"
#include "common/PhotoActions.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "forms/Form.h"
#include "receive/vergleich.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"

namespace talvek::shell {

namespace {

class HelpWindowSink : public common::HelpSink {
public:
    void show(const QString &sentence) override { ShowHelpText(sentence); }
    void speak() override { SpeakHelpText(); }
    void say(const QString &sentence) override
    {
        // The sentence is set before the speech starts, because speaking takes the caption that
        // HLabel1 has at that moment. The window comes up without focus, so the keyboard stays
        // where the user works.
        ShowHelpText(sentence);
        common::ShowWithoutFocus(&forms::form<hilfe1>());
        SpeakHelpText();
    }
    void showWindow() override { forms::show<hilfe1>(); }
    void showWindowInFront() override
    {
        hilfe1 &h = forms::show<hilfe1>();
        h.raise();
        h.activateWindow();
    }
    void showWindowAcrossTop(int width, int sentenceWidth) override
    {
        hilfe1 &h = forms::show<hilfe1>();
        // Only the height is kept: a width of 9000 gives the place 0, 0, 9000 by the present
        // height.
        h.setPlace({0, 0, width, h.place().height});
        forms::Place label = forms::placeOf(h.HLabel1);
        label.width = sentenceWidth;
        forms::setPlace(h.HLabel1, label);
    }
};

class HubSpeechPage : public common::SpeechPage {
public:
    pages::PageHost *host() override { return forms::form<Form3>().Browser; }
};

class HubEnd : public common::ProgramEnd {
public:
    void endProgram() override
    {
        // Once the end has begun, further requests are dropped, so schliessen is not pressed a
        // second time.
        if (!endBegun())
            forms::step([] { forms::form<Form3>().schliessen->press(); });
    }
};

// Installed by address, so they have to live as long as the process.
HelpWindowSink g_help;
HubSpeechPage g_page;
HubEnd g_end;

} // namespace

void installTalvekServices()
{
    common::HelpSink::install(&g_help);
    common::SpeechPage::install(&g_page);
    common::ProgramEnd::install(&g_end);
    // A stored screen photo is shown by the central unit: the guest picture through its
    // guest picture name and "Bild-hole&n", the own photo through "&Bildschirmfoto".
    common::installPhotoActions({[] {
                                     receive::vergleich &v = forms::form<receive::vergleich>();
                                     // The name goes in before the press, so that auf finds it
                                     // there.
                                     v.Text7->setText(QStringLiteral("Gast.bmp"));
                                     v.auf->press();
                                 },
                                 [] { forms::form<receive::vergleich>().LADE1->press(); }});
}

void removeTalvekServices()
{
    common::HelpSink::install(nullptr);
    common::SpeechPage::install(nullptr);
    common::ProgramEnd::install(nullptr);
    common::installPhotoActions({});
}

} // namespace talvek::shell
