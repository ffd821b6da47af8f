// The send window's network-share mode: the frame Frame3 "Netzwerk:". The own message file
// is written into the user folder below the program folder and copied into a shared folder
// of another computer (field 3); channels 1 and 2 of the central unit read shares named in
// fields 1 and 2 ("file://\\computer\share\Gast.txt"), or channel 2 the own message file.
//
// The copy goes through the share layer (net/ShareAsync.h) on its worker: the window never
// waits on the network, and the answer comes back through the event loop. The layer copies
// to a temporary name in the share and renames it over "Gast.txt", so no reader gets half
// a message. Before it replaces a "Gast.txt" already there the window asks; "Nein" ends
// the copy with kCopyAborted.

#include "send/Gast1.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "net/ShareAddress.h"
#include "receive/vergleich.h"
#include "send/FtpSession.h"
#include "send/Gast1Layout.h"
#include "send/UserName.h"
#include "send/user.h"

#include <QAction>
#include <QFileInfo>

namespace talvek::send {

using namespace talvek::forms;
using namespace talvek::send::gast1;

const QString Gast1::kCopyAborted = QStringLiteral("Vorgang wurden nicht vollständig ausgeführt (Abbruch) !");
const QString Gast1::kNetworkHelp =
    QStringLiteral("Nachrichten über Netzwerk verschicken. Adressen Beispiel :[Rechner1\\UserX].");

namespace {

// The window heights of the mode count the title bar and the menu bar, which took 750
// twips on the screens the window was laid out on: with the mode on the client area ends
// with the frame's lower edge, with the mode off it is a little lower than at creation.
constexpr int kTitleAndMenu = 750;
constexpr int kHeightModeOn = 3285;
constexpr int kHeightModeOff = 2640;
// Tops of the frame: over the lower half of the window, or below the visible area.
constexpr int kFrameOn = 960;
constexpr int kFrameOff = 2500;
const QString kStatusOffline = QStringLiteral("Offline");
const QString kStatusModeOff = QStringLiteral("Klicke-Verbindung-Herstellen");
// The write failure names the user folder's file, whatever the cause.
const QString kOwnFileName = QStringLiteral("User-Ordner:Gast.txt");


QString shareOf(const QString &field) { return QStringLiteral("\\\\") + field; }

bool isEnter(const KeyArgs &k) { return k.key == Qt::Key_Return || k.key == Qt::Key_Enter; }

// The focus leaves a button that disables itself for the one the user goes on with.
void handFocus(CommandButton *from, QWidget *to)
{
    if (from->hasFocus() && to->isEnabled())
        to->setFocus(Qt::OtherFocusReason);
}

} // namespace

QString Gast1::networkChannelUrl(const QString &address)
{
    return QStringLiteral("file://\\\\") + address + QStringLiteral("\\Gast.txt");
}

void Gast1::wireNetwork()
{
    on(netzwerk, &QAction::triggered, [this] { toggleNetworkMode(); });
    on(Command15, &CommandButton::Click, [this] { toggleNetworkMode(); });
    on(freigegebene, &QAction::triggered, [] { step([] { forms::show<send::user>(); }); });
    on(userneu, &QAction::triggered, [this] { changeUserName(); });

    // Writing and copying.
    on(netzspeichern, &CommandButton::Click, [this] { writeOwnMessageFile(false); });
    on(Text4, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        k.swallow = true;
        writeOwnMessageFile(false);
    });
    on(Command14, &CommandButton::Click, [this] { writeOwnMessageFile(true); });
    on(Command13, &CommandButton::Click, [this] { copyOwnMessageFile(); });

    // Reading: the fields rewrite the channels' URLs at every change.
    on(Text8, &TextBox::Change,
       [this] { step([&] { form<receive::vergleich>().Text2->setText(networkChannelUrl(Text8->text())); }); });
    on(Text9, &TextBox::Change,
       [this] { step([&] { form<receive::vergleich>().Text3->setText(networkChannelUrl(Text9->text())); }); });
    on(Command8, &CommandButton::Click, [this] { readAddress1(); });
    on(Command9, &CommandButton::Click, [this] { readAddress2(); });
    on(Command10, &CommandButton::Click, [this] { readOwnText(); });
    on(Command11, &CommandButton::Click, [] { step([] { form<receive::vergleich>().Command5->press(); }); });
    on(Command12, &CommandButton::Click, [this] { stopReading2(); });

    // The target in the shell, and the help.
    on(Command17, &CommandButton::Click, [this] { openTarget(); });
    on(Text10, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        k.swallow = true;
        openTarget();
    });
    on(Command16, &CommandButton::Click, [this] { networkHelp(); });

    // Help sentences; "lese Netzwerk Adresse 2.>" clears the line first, the own-text button
    // shows the user name afresh and "<Test" names its target.
    for (CommandButton *b : {Command8, Command11, Command12, Command13, Command14, Command15, Command16})
        common::ShowHelpOnMouseMove(b);
    for (TextBox *t : {Text8, Text9, Text10})
        common::ShowHelpOnMouseMove(t);
    on(Command9, &CommandButton::MouseMove, [this] {
        common::ShowHelpText(QString());
        common::ShowHelpText(Command9->help());
    });
    on(Command10, &CommandButton::MouseMove, [this] {
        showOwnFolderCaption();
        common::ShowHelpText(Command10->help());
    });
    on(Command17, &CommandButton::MouseMove, [this] {
        Command17->setToolTip(QStringLiteral("Test öffne: ") + Text10->text());
        common::ShowHelpText(Command17->help());
    });
}

// ------------------------------------------------------------------ the mode

void Gast1::setClientHeight(int clientTwips)
{
    Place area = placeOf(m_client);
    area.height = clientTwips;
    forms::setPlace(m_client, area);
    Place p = place();
    p.height = clientTwips + m_menuHeight;
    setPlace(p);
}

void Gast1::toggleNetworkMode()
{
    if (!m_networkMode) {
        // The FTP session and the mode exclude each other: while the session is open the
        // menu entry is off, and so is its twin "X" (reached by Tab outside the frame).
        if (!netzwerk->isEnabled())
            return;
        m_networkMode = true;
        netzwerk->setChecked(true);
        setClientHeight(kHeightModeOn - kTitleAndMenu);
        moveTop(Frame3, kFrameOn);
        Frame3->raise(); // over the lower half: the controls there lie under it
        // The network field lies in the guest frame: the guest frame takes the text slot
        // (the role stays as it is).
        moveTop(FrameGA, kTextSlot);
        moveTop(Frame1, kBelow1);
        moveTop(Frame2, kBelow2);
        TextS->hide();
        Text4->show();
        if (isVisible())
            Text4->setFocus();
        herstellen->setEnabled(false);
        abbrechen->setEnabled(false);
        kontakt->setEnabled(false); // lies under the frame; its access key would connect
        if (isVisible())
            Combo2->setFocus();
    } else {
        m_networkMode = false;
        setClientHeight(kHeightModeOff - kTitleAndMenu);
        moveTop(Frame3, kFrameOff);
        netzwerk->setChecked(false);
        Text4->hide();
        TextS->show();
        if (isVisible())
            TextS->setFocus();
        herstellen->setEnabled(true);
        abbrechen->setEnabled(true);
        kontakt->setEnabled(true);
        hinzuT->press();
        showStatus(kStatusModeOff);
    }
}

void Gast1::showOwnFolderCaption()
{
    Command10->setCaption(QStringLiteral("lese Ordner:  ") + userNameSetting());
}

void Gast1::changeUserName()
{
    const QString current = userNameSetting();
    const QString name = inputBox(QStringLiteral("Ihr User-Name (der Name Ihres User-Ordners im Programm-Ordner):"),
                                  QStringLiteral("User Name Wechsel"), current);
    if (name.isEmpty() || name == current)
        return; // cancelled, or nothing changed
    const QString problem = userNameProblem(name);
    if (!problem.isEmpty()) {
        step([&] { msgBox(problem); });
        return;
    }
    if (!setUserNameSetting(name)) {
        step([&] { msgBox(QStringLiteral("Der User-Name konnte nicht gespeichert werden !")); });
        return;
    }
    showOwnFolderCaption();
}

// ------------------------------------------------------------------ writing and copying

bool Gast1::writeOwnMessageFile(bool copy)
{
    queueField(Text4);
    showStatus(kStatusOffline);
    const QString name = userNameSetting();
    const QString problem = userNameProblem(name);
    bool written = false;
    if (problem.isEmpty()) {
        // Only into a real folder of the program folder: never through a link to elsewhere,
        // and the folder is not made here (the share browser makes it).
        const QFileInfo folder(files::programFile(name));
        written = folder.isDir() && !folder.isSymLink()
                  && files::writeLines(files::programFile(ownMessageFile(name)), List2->items());
    }
    if (!written) {
        // The queued entries stay in the send list: the next write sends them.
        step([&] { msgBox(problem.isEmpty() ? writeProtectedMessage(kOwnFileName) : problem); });
        showStatus(kStatusFailed);
        return false;
    }
    showStatus(kStatusWritten);
    reseedSendList();
    if (copy)
        copyOwnMessageFile();
    return true;
}

void Gast1::copyOwnMessageFile()
{
    if (isCopying()) {
        // One copy at a time; this one follows with the file as it is then.
        m_copyAgain = true;
        return;
    }
    const QString name = userNameSetting();
    const QString problem = userNameProblem(name);
    if (!problem.isEmpty()) {
        step([&] { msgBox(problem); });
        return;
    }
    const QString source = files::programFile(ownMessageFile(name));
    const QFileInfo file(source);
    if (!file.isFile() || QFileInfo(file.absolutePath()).isSymLink()) {
        step([&] { msgBox(net::shareMessage(net::ShareStatus::NotFound, name + QStringLiteral("\\Gast.txt"))); });
        return;
    }
    startOwnCopy(source, Text10->text(), false);
}

void Gast1::startOwnCopy(const QString &source, const QString &field3, bool replace)
{
    setCursor(Qt::WaitCursor);
    m_copy = net::startShareCopy(source, shareOf(field3), replace, this,
                                 [this, source, field3, replace](const net::ShareResult &r) {
                                     guarded([&] { copyAnswered(r, source, field3, replace); });
                                 });
}

void Gast1::copyAnswered(const net::ShareResult &r, const QString &source, const QString &field3, bool replace)
{
    m_copyAnswerOpen = true;
    if (r.status == net::ShareStatus::Exists && !replace) {
        const QString target = shareOf(field3) + QStringLiteral("\\Gast.txt");
        const MsgResult answer =
            msgBox(net::shareMessage(net::ShareStatus::Exists, target), MsgButtons::YesNo, {}, MsgIcon::Question);
        if (answer == MsgResult::Yes) {
            m_copyAnswerOpen = false;
            startOwnCopy(source, field3, true);
            return;
        }
        step([&] { msgBox(kCopyAborted); });
    } else if (!r.ok()) {
        step([&] { msgBox(net::shareMessage(r.status, field3)); });
    }
    m_copyAnswerOpen = false;
    copyEnded();
}

void Gast1::copyEnded()
{
    if (!m_session->isBusy())
        unsetCursor();
    if (m_copyAgain) {
        m_copyAgain = false;
        copyOwnMessageFile();
    }
}

// ------------------------------------------------------------------ reading

// The URL goes into the channel before its start: a start finds the URL it is to poll
// (a channel without one does not start).
void Gast1::readAddress1()
{
    Command8->setCursor(Qt::WaitCursor);
    step([&] {
        receive::vergleich &z = form<receive::vergleich>();
        z.Text2->setText(networkChannelUrl(Text8->text()));
        z.start1->press();
    });
    Command8->unsetCursor();
}

void Gast1::readAddress2()
{
    step([&] {
        receive::vergleich &z = form<receive::vergleich>();
        z.Text3->setText(networkChannelUrl(Text9->text()));
        z.startzeit2->press();
    });
    Command10->setEnabled(true);
    Text9->setEnabled(true);
    handFocus(Command9, Command12);
    Command9->setEnabled(false);
}

void Gast1::readOwnText()
{
    const QString name = userNameSetting();
    const QString problem = userNameProblem(name);
    if (!problem.isEmpty()) {
        step([&] { msgBox(problem); });
        return;
    }
    Command10->setCursor(Qt::WaitCursor);
    step([&] {
        receive::vergleich &z = form<receive::vergleich>();
        z.Text3->setText(QStringLiteral("file://") + name + QStringLiteral("\\Gast.txt"));
        z.startzeit2->press();
    });
    Command9->setEnabled(true);
    handFocus(Command10, Command12);
    Command10->setEnabled(false);
    Text9->setEnabled(false);
    Command10->unsetCursor();
}

void Gast1::stopReading2()
{
    step([] { form<receive::vergleich>().Command8->press(); });
    Command9->setEnabled(true);
    Text9->setEnabled(true);
    Command10->setEnabled(true);
}

// ------------------------------------------------------------------ the shell and the help

void Gast1::openTarget()
{
    const QString url = net::shareOpenUrl(shareOf(Text10->text()));
    if (url.isEmpty()) {
        step([&] { msgBox(net::shareMessage(net::ShareStatus::BadAddress, Text10->text())); });
        return;
    }
    common::ShellOpen(this, url);
}

void Gast1::networkHelp()
{
    common::ShowHelpText(kNetworkHelp);
    common::SpeakHelpText();
    common::ShellOpen(this, QStringLiteral("hilfe\\netzwerk.html"));
}

} // namespace talvek::send
