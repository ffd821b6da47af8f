// The send window's sends: the field sends and their recipes, the role choice, the send
// list and role files, the doorbell, link and photo sends and the clipboard pictures. The
// queue that keeps sends apart is send/SendQueue.h, the recipes send/SendRecipe.h.
#include "send/Gast1.h"

#include "common/ClipboardHook.h"
#include "common/GiveBack.h"
#include "common/UnsentTexts.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/OneShot.h"
#include "send/FtpSession.h"
#include "send/Gast1Layout.h"

#include <QAction>
#include <QFileInfo>
#include <QImageReader>

#include <optional>
#include <utility>

namespace talvek::send {

using namespace talvek::forms;
using namespace talvek::send::gast1;

namespace {

bool containsDoubleStop(const QString &text) { return text.contains(QStringLiteral("..")); }

constexpr SenderRole kRoles[] = {SenderRole::Gast, SenderRole::User1, SenderRole::User2};

} // namespace

void Gast1::wireSending()
{
    // ---- sending
    // Each field sends with Enter and with a ".." in its text.
    const struct {
        TextBox *field;
        const SendRecipe &onEnter, &onDoubleStop;
    } fieldSends[] = {
        {TextS, kGuestSend, kGuestTextSend},
        {Text6, kUser1Send, kUser1Send},
        {Text7, kUser2Send, kUser2Send},
    };
    for (const auto &sends : fieldSends) {
        TextBox *field = sends.field;
        on(field, &TextBox::Change, [this, field, recipe = &sends.onDoubleStop] {
            changeRule(field, [this, recipe] { runRecipe(*recipe); });
        });
        on(field, &TextBox::KeyDown, [this, field, recipe = &sends.onEnter](KeyArgs &k) {
            if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
                k.swallow = true;
                runRecipe(*recipe);
            } else if (field == TextS) {
                sendFolderRefresh();
            }
        });
    }
    on(Text6, &TextBox::Click, [this] { sendFolderRefresh(); });
    on(Text7, &TextBox::Click, [this] { sendFolderRefresh(); });
    on(Combo2, &ComboBox::KeyDown, [this](KeyArgs &) { sendFolderRefresh(); });

    on(Commandsend, &CommandButton::Click, [this] { runRecipe(kGuestSend); });
    on(g1S, &CommandButton::Click, [this] { runRecipe(kGuestSend); });
    on(alsu1s, &CommandButton::Click, [this] { runRecipe(kUser1Send); });
    on(alsu2s, &CommandButton::Click, [this] { runRecipe(kUser2Send); });
    on(textabschicken, &QAction::triggered, [this] { runRecipe(kGuestTextSend); });
    on(KL1, &CommandButton::Click, [this] { doorbellSend(); });
    on(Klingel1, &QAction::triggered, [this] { doorbellSend(); });
    on(URLsenden, &QAction::triggered, [this] { linkSend(); });
    on(Fot1, &CommandButton::Click, [this] { photoSend(); });
    on(ImageG, &Image::Click, [this] { pasteClipboard(0); });
    on(Image1, &Image::Click, [this] { pasteClipboard(1); });
    on(Image2, &Image::Click, [this] { pasteClipboard(2); });
    onceOnTick(*this, Timer3, [this] {
        chooseRole(SenderRole::Gast);
        // A photo that did not go out keeps its failure in the status line.
        if (m_photoUploaded)
            showStatus(QStringLiteral("OK"));
    });

    // One queue operation, file writer and role choice for each role.
    for (const SenderRole role : kRoles) {
        const RoleControls c = roleControls(role);
        on(c.queue, &CommandButton::Click, [this, field = c.field] { queueField(field); });
        on(c.writer, &CommandButton::Click, [this, role] { writeRoleFile(role); });
        on(c.choose, &CommandButton::Click, [this, role] { chooseRole(role); });
    }
    on(QueueNetworkText, &CommandButton::Click, [this] { queueField(Text4); });
    on(hinzuStim1, &CommandButton::Click, [this] { List2->addItem(Stimme->text()); });
    on(h3, &CommandButton::Click, [this] { sendFolderRefresh(); });
    on(Stimme, &TextBox::Change, [this] { reseedSendList(); });

    on(user1, &CommandButton::GotFocus, [this] { userFrameFocus(1); });
    on(user2, &CommandButton::GotFocus, [this] { userFrameFocus(2); });
}

// ------------------------------------------------------------------ roles

Gast1::RoleControls Gast1::roleControls(SenderRole role) const
{
    switch (role) {
    case SenderRole::User1: return {user1, Text6, QueueUser1Text, U1S};
    case SenderRole::User2: return {user2, Text7, QueueUser2Text, U2S};
    case SenderRole::Gast: return {GastM, TextS, hinzuT, speicher1};
    default: return {nullptr, TextS, hinzuT, speicher1};
    }
}

void Gast1::chooseRole(SenderRole role)
{
    // Chosen at its own button (clicked, its access key, Space or Enter on it), the button
    // has the focus: the role's frame takes the text slot and the focus goes into the
    // role's field before the button is disabled, so what the user types next is sent as
    // the chosen role. A press by another unit finds the focus elsewhere: the frame and
    // the focus stay as they were.
    const RoleControls controls = roleControls(role);
    CommandButton *button = controls.choose;
    const bool atItsButton = button && isVisible() && focusWidget() == button;
    m_role = role;
    setMark(roleFile(role));
    KL1->setVisible(role == SenderRole::Gast);
    if (role == SenderRole::Gast) {
        moveTop(FrameGA, kTextSlot);
        moveTop(Frame1, kBelow1);
        moveTop(Frame2, kBelow2);
    } else if (atItsButton) {
        userFrameFocus(role == SenderRole::User1 ? 1 : 2);
    }
    if (atItsButton) {
        controls.field->setFocus(Qt::OtherFocusReason);
    } else if (role == SenderRole::Gast && isVisible()) {
        // A focus left in a user frame that has just left the slot would take typing that
        // nobody sees: it follows into the guest field.
        const QWidget *f = focusWidget();
        if (f && (Frame1->isAncestorOf(f) || Frame2->isAncestorOf(f)))
            TextS->setFocus(Qt::OtherFocusReason);
    }
    GastM->setEnabled(role != SenderRole::Gast);
    user1->setEnabled(role != SenderRole::User1);
    user2->setEnabled(role != SenderRole::User2);
}

void Gast1::userFrameFocus(int which)
{
    if (which == 1) {
        moveTop(Frame1, kTextSlot);
        moveTop(Frame2, kBelowUser1Focus);
        moveTop(FrameGA, kBelow2);
    } else {
        moveTop(Frame2, kTextSlot);
        moveTop(Frame1, kBelow1);
        moveTop(FrameGA, kBelow2);
    }
}

// ------------------------------------------------------------------ send list and files

void Gast1::queueField(TextBox *field)
{
    const QString text = field->text();
    if (!text.isEmpty()) {
        List2->addItem(text);
        field->setText(QString());
    }
    if (isVisible())
        field->setFocus();
}

void Gast1::reseedSendList()
{
    List2->clear();
    List2->addItem(Stimme->text());
}

bool Gast1::writeRoleFile(SenderRole role)
{
    const QString name = roleFile(role);
    const bool ok = writeProgramLines(name, List2->items());
    if (ok) {
        showStatus(kStatusWritten);
    } else {
        tell(writeProtectedMessage(name));
        showStatus(kStatusFailed);
    }
    reseedSendList();
    return ok;
}

void Gast1::restoreField(TextBox *field, const QString &text)
{
    const bool was = std::exchange(m_restoring, true);
    field->setText(text);
    m_restoring = was;
}

void Gast1::giveBackInto(TextBox *field, const QString &text)
{
    // A text with ".." that comes back is not sent again by coming back: the rule waits for
    // the user's next change of the field.
    // A window that has closed, or a program that ends, has no field to come back to: the
    // text is kept for the next start.
    if (isUnloading() || m_givenUp) {
        common::keepUnsentText(text);
        return;
    }
    const bool was = std::exchange(m_restoring, true);
    common::GiveBackInto(field, text);
    m_restoring = was;
}

void Gast1::changeRule(TextBox *field, const std::function<void()> &send)
{
    if (m_restoring || !containsDoubleStop(field->text()))
        return;
    send();
}

// ------------------------------------------------------------------ send chains

bool Gast1::writeProgramLines(const QString &name, const QStringList &lines)
{
    QByteArray bytes = files::linesBytes(lines);
    if (!files::writeBytes(files::programFile(name), bytes))
        return false;
    m_written = Written{name, std::move(bytes)};
    return true;
}

void Gast1::runSend(std::function<void()> chain)
{
    m_queue.run([this, chain = std::move(chain)] {
        m_written.reset();
        chain();
        m_written.reset();
    });
}

void Gast1::runRecipe(const SendRecipe &recipe)
{
    // A send asked for while another one is on its way waits its turn; the text it sends is
    // the one in the field now, so the field is free for the next message at once and what
    // is typed meanwhile is neither added to this one nor lost.
    if (nothingToSend(recipe)) {
        focusField(recipe.role);
        return;
    }
    std::optional<QString> early;
    int waiting = -1;
    if (m_queue.mustWait() && recipe.queuesText()) {
        TextBox *field = roleControls(recipe.role).field;
        early = field->text();
        restoreField(field, QString());
        waiting = ++m_waitNumber;
        m_waitingTexts[waiting] = *early;
    }
    runSend([this, &recipe, early, waiting] {
        m_waitingTexts.erase(waiting);
        send::runRecipe(recipe, *this, early, [](const auto &s) { step(s); });
    });
}

bool Gast1::nothingToSend(const SendRecipe &recipe) const
{
    if (!recipe.queuesText() || !roleControls(recipe.role).field->text().isEmpty())
        return false;
    const QStringList items = List2->items();
    return items.isEmpty() || (items.size() == 1 && items.front() == Stimme->text());
}

void Gast1::keepWaitingTexts()
{
    for (const auto &[number, text] : m_waitingTexts)
        common::keepUnsentText(text);
    m_waitingTexts.clear();
    m_queue.clear();
}

QString Gast1::queueText(SenderRole role, const std::optional<QString> &early)
{
    TextBox *field = roleControls(role).field;
    if (!early) {
        const QString taken = field->text();
        queueField(field);
        return taken;
    }
    if (!early->isEmpty())
        List2->addItem(*early);
    if (isVisible())
        field->setFocus();
    return *early;
}

void Gast1::giveBack(SenderRole role, const QString &text) { giveBackInto(roleControls(role).field, text); }

void Gast1::focusField(SenderRole role)
{
    if (isVisible())
        roleControls(role).field->setFocus();
}

void Gast1::doorbellSend()
{
    runSend([this] {
        common::PlaySoundFile(QStringLiteral("Klingel1"));
        List3->clear();
        const QString code = doorbellCode(Text3->text());
        Label18->setCaption(code);
        Text3->setText(code);
        List3->addItem(code);
        // The file holds the code line alone: the receivers compare their whole text with it.
        const QString name = roleFile(SenderRole::Gast);
        const bool written = writeProgramLines(name, List3->items());
        Text3->setText(kDoorbellWord);
        if (!written) {
            // An old "Gast.txt" is never sent in place of the doorbell.
            tell(writeProtectedMessage(name));
            showStatus(kStatusFailed);
            return;
        }
        sendFolderRefresh();
        setMark(name);
        upload();
    });
}

void Gast1::linkSend()
{
    if (TextS->text().isEmpty())
        return; // no link, nothing sent
    // As a field send: one that has to wait takes the link now, the field is free at once.
    std::optional<QString> early;
    int waiting = -1;
    if (m_queue.mustWait()) {
        early = TextS->text();
        restoreField(TextS, QString());
        waiting = ++m_waitNumber;
        m_waitingTexts[waiting] = *early;
    }
    runSend([this, early, waiting] {
        m_waitingTexts.erase(waiting);
        const QString name = roleFile(SenderRole::Gast);
        List2->clear();
        const QString taken = queueText(SenderRole::Gast, early);
        const bool written = writeProgramLines(name, List2->items());
        reseedSendList();
        if (!written) {
            // The old "Gast.txt" is never sent in place of the link; the link comes back.
            tell(writeProtectedMessage(name));
            showStatus(kStatusFailed);
            giveBackInto(TextS, taken);
            return;
        }
        sendFolderRefresh();
        setMark(name);
        upload([this, taken](bool went) {
            if (!went)
                giveBackInto(TextS, taken);
        });
    });
}

namespace {

// A photo worth sending: a non-empty file whose content is a picture.
bool isSendablePhoto(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0)
        return false;
    QImageReader reader(path);
    return reader.canRead();
}

} // namespace

void Gast1::photoSend()
{
    runSend([this] {
        const QString name = QStringLiteral("Foto.bmp");
        Fot1->setCursor(Qt::WaitCursor);
        readLocalFiles();
        sendFolderRefresh();
        if (!isSendablePhoto(files::programFile(name))) {
            // Nothing goes out: neither a stale mark nor an "OK" that was never true.
            m_photoUploaded = false;
            showStatus(QStringLiteral("Kein Foto gesendet"));
            tell(kPhotoMissing);
            Fot1->unsetCursor();
            return;
        }
        setMark(name);
        m_photoUploaded = false;
        QString last;
        const auto watch = connect(m_session, &FtpSession::statusChanged, this, [&last](const QString &t) { last = t; });
        upload();
        disconnect(watch);
        m_photoUploaded = last == QStringLiteral("OK");
        if (m_photoUploaded)
            showStatus(kPhotoSending);
        Timer3->setEnabled(false);
        Timer3->setEnabled(true);
        Fot1->unsetCursor();
    });
}

void Gast1::pasteClipboard(int which)
{
    TextBox *fields[] = {TextS, Text6, Text7};
    // Only the clicked picture's field takes the text (and, with "..", sends it), besides the
    // network field; the other two role fields are emptied first, so a text with ".." is
    // sent once, in the clicked role.
    for (int i = 0; i < 3; ++i) {
        if (i != which)
            restoreField(fields[i], QString());
    }
    TextBox *target = fields[which];
    common::ClipboardHook::readOnce({.text = {[target](const QString &t) { target->setText(t); },
                                              [this](const QString &t) { Text4->setText(t); }}});
}

} // namespace talvek::send
