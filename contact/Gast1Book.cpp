// The contact window's ways into the address-number book: the menu "Adressbuch" shows it,
// and the book reaches the address box, the photo box, the send field, the speech page and
// the entries "Nochmal" and "Weiter" only through the home given here. The window's end
// closes an open book through its "Ende", so that the shown entry is stored.
#include "contact/Gast1.h"

#include "contact/frmAdressen.h"
#include "pages/PageHost.h"

#include <QPointer>

namespace talvek::contact {

using namespace talvek::forms;

void Gast1::wireBook()
{
    on(Adressbuch1, &MenuItem::Click, [] { step([] { forms::show<frmAdressen>(); }); });

    const QPointer<Gast1> self(this);
    // Usable while this window is there and not on its way out.
    const auto here = [self] { return self && !self->isUnloading() ? self.data() : nullptr; };
    BookHome home;
    home.address = [here] { Gast1 *w = here(); return w ? w->Combo2->text() : QString(); };
    home.takeAddress = [here](const QString &number) {
        if (Gast1 *w = here()) {
            w->Combo2->setText(number);
            w->Command19->press();
        }
    };
    home.photo = [here] { Gast1 *w = here(); return w ? w->Picture1->picture() : QImage(); };
    home.focusMessageField = [here] {
        if (Gast1 *w = here(); w && w->isVisible())
            w->TextS->setFocus();
    };
    home.clickSpeech = [here](const QString &element) {
        if (Gast1 *w = here())
            w->clickSpeech(element);
    };
    home.again = [here] {
        if (Gast1 *w = here())
            w->Nochmal->press();
    };
    home.goOn = [here] {
        if (Gast1 *w = here())
            w->Weiter->press();
    };
    frmAdressen::setHome(home);

    connect(this, &Form::unloaded, this, safe([] {
        if (isLoaded<frmAdressen>())
            form<frmAdressen>().cmdExit->press();
    }));
}

} // namespace talvek::contact
