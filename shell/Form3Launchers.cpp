// The hub's buttons that open other units' windows or reach into them: "&Info" opens the
// talking browser, "zwi" the clipboard monitor, "StopK X" (and "Stop-Lesen:") stops the
// reading of channel 1 in the receiving unit; "schlOption" closes the options frame, and
// the last tab stop hands the focus back to the first.

#include "shell/Form3.h"

#include "browser/Browser1B.h"
#include "browser/Zwischablage.h"
#include "receive/vergleich.h"

namespace talvek::shell {

using namespace talvek::forms;

void Form3::wireLaunchers()
{
    on(Hilfe, &CommandButton::Click, [this] {
        forms::show<browser::Browser1B>();
        Label2->setCaption(QString());
    });
    on(zwi, &CommandButton::Click, [] { forms::show<browser::Zwischablage>(); });
    on(STK, &CommandButton::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(Label6, &Label::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(schlOpti, &CommandButton::Click, [this] { Frame1->move(Frame1->x(), 565); });
    on(focusletzte, &CommandButton::GotFocus, [this] { Hilfe->setFocus(Qt::TabFocusReason); });
}

} // namespace talvek::shell
