// Handing the address field's text on: to the send unit's send address and channel 1's
// address box ("Schreiben+Kanal 1"), to the central unit's photo address, and as a whole
// channel-1 URL for the Gast, User 1 or User 2 file ("Als  &Gast lesen K1", ...). Each
// target window is created hidden where it does not exist yet; each step goes on when the
// one before it failed.

#include "addresses/BuchAA.h"

#include "net/ServerSettings.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"

namespace talvek::addresses {

using namespace talvek::forms;

void BuchAA::handToChannel(const QString &roleFile)
{
    // Only an address that names a folder below /z/ gives a URL; for any other the URL is
    // empty, so channel 1 polls nothing instead of the address it had before.
    const QString url = net::messageUrl(net::ServerSettings::load(), QString::fromLatin1(net::kTalvekReadFolder),
                                        txtFilter->text(), roleFile);
    Label1->setCaption(url);
    Text2->setText(url);
    step([&] { form<receive::vergleich>().Text2->setText(url); });
}

void BuchAA::wireHandOver()
{
    on(schreibe, &CommandButton::Click, [this] {
        const QString address = txtFilter->text();
        step([&] { form<send::Gast1>().Combo2->setText(address); });
        step([&] { form<receive::vergleich>().Combo1->setText(address); });
    });
    on(Command4, &CommandButton::Click, [this] {
        const QString address = txtFilter->text();
        step([&] { form<receive::vergleich>().Text9->setText(address); });
    });
    on(gast, &CommandButton::Click, [this] { handToChannel(kGastFile); });
    on(user1, &CommandButton::Click, [this] { handToChannel(kUser1File); });
    on(user2, &CommandButton::Click, [this] { handToChannel(kUser2File); });
    on(alle3, &CommandButton::Click, [this] {
        step([&] { schreibe->press(); });
        step([&] { Command4->press(); });
        step([&] { gast->press(); });
    });
    // gast, user1 and user2 bring the own book's selection back to the address field's text
    on(Text2, &TextBox::Change, [this] { prefixSearch(txtFilter->text()); });
}

} // namespace talvek::addresses
