// The end of the contact window, and with it of the program: the program's other windows
// are closed through their own close steps, and only those that are open.
#include "contact/Gast1.h"

#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/Hilfe2.h"
#include "contact/Klingel2.h"
#include "contact/MenuSelect.h"
#include "shared/FotoF.h"

namespace talvek::contact {

using namespace talvek::forms;

namespace {
template <class W>
void closeIfOpen()
{
    if (isLoaded<W>())
        step([] { form<W>().unload(); });
}

// The doorbell window ends through its "&OK", which also stops the ringing.
void closeDoorbellIfOpen()
{
    if (isLoaded<Klingel2>())
        step([] { form<Klingel2>().Command2->press(); });
}
} // namespace

void Gast1::endWithOthers()
{
    // "&Beenden" and Esc: the doorbell window and the photo window first, then this window.
    closeDoorbellIfOpen();
    closeIfOpen<send::FotoF>();
    unload();
}

bool Gast1::queryUnload(UnloadReason)
{
    closeIfOpen<Hilfe2>();
    closeIfOpen<send::FotoF>();
    closeDoorbellIfOpen();
    return true;
}

void Gast1::unloadStep()
{
    // The session ends without the "Log off..." status and reading stops. Sends asked for
    // before still go, each in its turn, and the session ends after the last of them; the
    // window goes only then (waitsForWork).
    step([&] { m_receiver->stop(); });
    m_sender->session().setUnattended(true);
    const auto endSession = [this] {
        const QSignalBlocker quiet(m_sender);
        m_sender->close();
    };
    if (m_sends.mustWait())
        m_sends.run(endSession);
    else
        step(endSession);
    step([&] { UnhookMenuSelect(this); });
    closeIfOpen<Hilfe2>();
    closeIfOpen<send::FotoF>();
    closeDoorbellIfOpen();
}

bool Gast1::waitsForWork() const { return m_sends.hasWaiting(); }

} // namespace talvek::contact
