// The sending word translator's sends: sender roles, the send chain over the send window,
// "&G", reading a list aloud and removing entries.
//
// A send writes the send list as the role's file in the program folder, empties both
// lists, has the send window choose the role (which marks that file for its upload),
// starts the next message with the voice tag, and has the send window refresh its send
// folder from its address box and upload over its FTP session.
//
// When the file cannot be written nothing else happens: the send window's message, both
// lists as they were, nothing pressed, so no older file goes out. When the send window
// reports that the upload failed (or its upload button is off: no session open), both lists get the sent entries back in front of what
// has come since, without the voice tag this send started the next message with: the
// message stands as it did before Enter, its own tag at its head, and Enter sends it again.
#include "translate/uebersetzer.h"

#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"

#include <QPointer>

namespace talvek::translate {

using namespace talvek::forms;
using send::SenderRole;

namespace {

const QString kHandOff = QStringLiteral("hilfe.txt");
// Item data of the voice-tag entries a send appended: that send's number.
constexpr int kSendRole = Qt::UserRole + 1;

// One entry is one line of the message: line breaks inside an entry become blanks.
QString oneLine(QString entry)
{
    entry.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    entry.replace(QLatin1Char('\r'), QLatin1Char(' '));
    entry.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return entry;
}

CommandButton *roleButton(send::Gast1 &g, SenderRole role)
{
    switch (role) {
    case SenderRole::User1: return g.user1;
    case SenderRole::User2: return g.user2;
    default: return g.GastM;
    }
}

void markLastEntry(ListBox *list, int countBefore, quint64 sendId)
{
    if (list->listCount() > countBefore)
        list->item(list->listCount() - 1)->setData(kSendRole, sendId);
}

} // namespace

void uebersetzer::wireSend()
{
    struct Input {
        TextBox *field;
        CommandButton *send;
        SenderRole role;
    };
    const Input inputs[] = {
        {txtName, sendenG, SenderRole::Gast},
        {TextEng, sendenGEN, SenderRole::Gast},
        {TextU1, sendenU1, SenderRole::User1},
        {TextU2, sendenU2, SenderRole::User2},
    };
    for (const Input &in : inputs) {
        // A word still standing in the field is not looked up and stays there.
        on(in.field, &TextBox::KeyPress, [this, role = in.role](KeyArgs &k) {
            if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
                k.swallow = true;
                sendAs(role);
            }
        });
        on(in.send, &CommandButton::Click, [this, role = in.role] { sendAs(role); });
    }

    on(GastM, &CommandButton::Click, [this] { chooseRole(SenderRole::Gast); });
    on(user1, &CommandButton::Click, [this] { chooseRole(SenderRole::User1); });
    on(user2, &CommandButton::Click, [this] { chooseRole(SenderRole::User2); });

    // "&G": the send list into Gast.txt, nothing uploaded, no voice tag.
    on(speicherngast, &CommandButton::Click, [this] {
        const QString file = send::Gast1::roleFile(SenderRole::Gast);
        if (!writeSendList(file)) {
            msgBox(send::Gast1::writeProtectedMessage(file));
            return;
        }
        ListT->clear();
        ListT2->clear();
    });

    on(Picture7, &PictureBox::Click, [this] { readSendList(); });
    on(Label6, &Label::Click, [this] { readSendList(); });
    on(PictureS, &PictureBox::Click, [this] { readAloud(ListT2); });

    on(loeschenA, &CommandButton::Click, [this] { removeSelected(ListT); });
    on(ListT, &ListBox::DblClick, [this] { removeSelected(ListT); });
    on(ListT2, &ListBox::DblClick, [this] { removeSelected(ListT2); });
    on(loeschenfeld, &CommandButton::Click, [this] {
        ListT->clear();
        ListT2->clear();
    });
}

bool uebersetzer::writeSendList(const QString &fileName)
{
    // Windows-1252, CR LF, as every message file; what Windows-1252 cannot hold becomes '?'.
    QStringList lines = ListT->items();
    for (QString &line : lines)
        line = oneLine(line);
    return files::writeLines(files::programFile(fileName), lines);
}

void uebersetzer::readSendList() { readAloud(ListT); }

void uebersetzer::readAloud(const ListBox *list)
{
    // The hub's speech page speaks the help hand-off file (as the help window's "sprech").
    const QStringList entries = list->items();
    pages::PageHost *host = nullptr;
    step([&] { host = common::SpeechPage::current().host(); });
    step([&] { SpeakViaPage(host, files::programFile(kHandOff), entries, QStringLiteral("Hilfe")); });
}

void uebersetzer::removeSelected(ListBox *list)
{
    for (int i = list->listCount() - 1; i >= 0; --i)
        if (list->item(i)->isSelected())
            list->removeItem(i);
    list->setFocus(Qt::OtherFocusReason);
}

void uebersetzer::chooseRole(SenderRole role)
{
    step([&] { roleButton(form<send::Gast1>(), role)->press(); });
    const struct {
        SenderRole role;
        Frame *frame;
        CommandButton *button;
    } roles[] = {{SenderRole::Gast, Frame1, GastM}, {SenderRole::User1, Frame4, user1}, {SenderRole::User2, Frame5, user2}};
    for (const auto &r : roles) {
        const bool chosen = r.role == role;
        if (chosen) {
            Place p = placeOf(r.frame);
            p.top = kRoleFrameTop;
            forms::setPlace(r.frame, p);
        }
        r.frame->setVisible(chosen);
        r.button->setEnabled(!chosen);
    }
}

void uebersetzer::sendAs(SenderRole role)
{
    // While an upload runs, the session takes no other: a send started then (Enter pressed
    // again while the upload waits on the server, or the send window's own upload) would
    // rewrite the role file under it and take the other upload's report for its own. It
    // waits, and runs with the lists as they are when its turn comes.
    send::FtpSession &session = form<send::Gast1>().session();
    if (m_sendRunning || session.isBusy() || !m_waitingSends.isEmpty()) {
        m_waitingSends.append(role);
        if (m_watchedSession != &session) {
            m_watchedSession = &session;
            connect(&session, &send::FtpSession::busyChanged, this, safe([this](bool busy) {
                if (!busy)
                    runWaitingSends();
            }));
            connect(&session, &QObject::destroyed, this, [this] { m_watchedSession = nullptr; });
        }
        runWaitingSends(); // nothing runs now if the session is still busy
        return;
    }
    m_sendRunning = true;
    QPointer<uebersetzer> self(this);
    sendNow(role);
    if (!self)
        return;
    m_sendRunning = false;
    runWaitingSends();
}

void uebersetzer::runWaitingSends()
{
    QPointer<uebersetzer> self(this);
    while (self && !m_sendRunning && !m_waitingSends.isEmpty()) {
        if (isLoaded<send::Gast1>() && form<send::Gast1>().session().isBusy())
            return; // the session says when it is free again
        const SenderRole role = m_waitingSends.takeFirst();
        m_sendRunning = true;
        sendNow(role);
        if (self)
            m_sendRunning = false;
    }
}

void uebersetzer::sendNow(SenderRole role)
{
    const QString file = send::Gast1::roleFile(role);
    if (!writeSendList(file)) {
        // Nothing else happens: an older file of the role is not sent in this one's place.
        msgBox(send::Gast1::writeProtectedMessage(file));
        return;
    }
    const QStringList sent = ListT->items();
    const QStringList sentAdditional = ListT2->items();
    ListT->clear();
    ListT2->clear();

    QPointer<uebersetzer> self(this);
    send::Gast1 &g = form<send::Gast1>();
    QPointer<send::Gast1> gast(&g);
    step([&] { roleButton(g, role)->press(); });
    if (!self)
        return;

    const quint64 id = ++m_sends;
    const int countT = ListT->listCount(), countT2 = ListT2->listCount();
    appendVoiceTag();
    markLastEntry(ListT, countT, id);
    markLastEntry(ListT2, countT2, id);

    // The send window would upload another file than the one just written (its role
    // could not be chosen): nothing is uploaded, and the message is given back.
    if (!gast || gast->outgoingMark().compare(file, Qt::CaseInsensitive) != 0) {
        restoreSent(sent, sentAdditional, id);
        return;
    }

    // The press returns after the whole upload; an upload queued behind another operation
    // of the session reports later, and the first report after the press is this one's.
    bool heard = false, ok = true;
    const QMetaObject::Connection during =
        connect(&g.session(), &send::FtpSession::uploadFinished, this, [&heard, &ok](bool success) {
            if (!heard) {
                heard = true;
                ok = success;
            }
        });
    bool pressed = false;
    step([&] { g.h3->press(); });
    step([&] {
        if (gast)
            pressed = gast->Command1->press();
    });
    if (!self)
        return; // closed while the upload ran: the lists are gone with the window
    disconnect(during);
    if (!pressed) {
        // The upload button is off while the send window has no session open, and a press
        // of it does nothing: said here in the send window's words for a folder it cannot
        // reach, and the message is given back.
        restoreSent(sent, sentAdditional, id);
        msgBox(send::ftptext::kNoContact);
        return;
    }
    if (heard) {
        if (!ok)
            restoreSent(sent, sentAdditional, id);
        return;
    }
    if (gast)
        connect(
            &gast->session(), &send::FtpSession::uploadFinished, this,
            [this, sent, sentAdditional, id](bool success) {
                if (!success)
                    restoreSent(sent, sentAdditional, id);
            },
            Qt::SingleShotConnection);
}

void uebersetzer::restoreSent(const QStringList &sendList, const QStringList &additional, quint64 sendId)
{
    const struct {
        ListBox *list;
        const QStringList &entries;
    } lists[] = {{ListT, sendList}, {ListT2, additional}};
    for (const auto &l : lists) {
        for (int i = l.list->listCount() - 1; i >= 0; --i)
            if (l.list->item(i)->data(kSendRole).toULongLong() == sendId)
                l.list->removeItem(i);
        for (int i = 0; i < l.entries.size(); ++i)
            l.list->addItem(l.entries.at(i), i);
    }
}

} // namespace talvek::translate
