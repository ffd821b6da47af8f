// The contact window's connection, sending, reading and address box. The network steps
// are ContactSender's and ContactReceiver's; the window runs them in the order of its
// commands and shows what they report.
#include "contact/Gast1.h"

#include "common/HelpSink.h"
#include "common/ClipboardHook.h"
#include "common/GiveBack.h"
#include "common/UnsentTexts.h"
#include "common/Helpers.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/TypingThrough.h"
#include "pages/PageHost.h"
#include "send/FtpPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <memory>
#include <utility>

namespace talvek::contact {

using namespace talvek::forms;

namespace {
const QString kStatusFailed = QStringLiteral("Fehler");
const QString kStatusWritten = QStringLiteral("Sende-Text");
constexpr QRgb kAddressColour = bgr(0x0080C0FF);
} // namespace

void Gast1::showStatus(const QString &text)
{
    Label9->setCaption(text);
    Label9->repaint();
}

void Gast1::tell(const QString &text)
{
    // A box needs its window: once the window is closed a failure goes into the kept texts
    // without a word that nobody could answer.
    if (isUnloading())
        return;
    step([&] { msgBox(text); });
}

void Gast1::readLocalFiles()
{
    // The program folder's message file and photo, "Foto.bmp" before "Gast.txt".
    File1->clear();
    const QDir dir(files::programFolder());
    for (const QString &name : dir.entryList({QStringLiteral("Gast.txt"), QStringLiteral("Foto.bmp")},
                                             QDir::Files, QDir::Name | QDir::IgnoreCase))
        File1->addItem(name);
    const QString marked = m_sender->marked().isEmpty() ? QStringLiteral("Gast.txt") : m_sender->marked();
    for (int i = 0; i < File1->count(); ++i)
        if (File1->itemText(i).compare(marked, Qt::CaseInsensitive) == 0)
            File1->setListIndex(i);
}

void Gast1::connectSession()
{
    const Busy busy(*this);
    step([&] { m_sender->open(); });
}

void Gast1::disconnectSession()
{
    const Busy busy(*this);
    step([&] { m_sender->close(); });
}

QString Gast1::queueText()
{
    const QString typed = TextS->text();
    if (!typed.isEmpty()) {
        List2->addItem(typed);
        TextS->setText(QString());
    }
    if (isVisible())
        TextS->setFocus();
    return typed;
}

QStringList Gast1::takeSendList()
{
    QStringList entries;
    for (int i = 0; i < List2->count(); ++i)
        entries << List2->itemText(i);
    List2->clear();
    return entries;
}

bool Gast1::writeLines(const QStringList &lines)
{
    if (m_sender->writeMessage(lines))
        return true;
    // The text did not reach the file: it comes back rather than being lost, and the file
    // that is there is not sent in its place.
    giveBack(lines.join(u' '));
    tell(kWriteProtected);
    showStatus(kStatusFailed);
    return false;
}

bool Gast1::writeMessage(const QStringList &lines)
{
    if (!writeLines(lines))
        return false;
    showStatus(kStatusWritten);
    return true;
}

void Gast1::saveInTurn()
{
    // "Gast.txt" is what a send on its way uploads: the send list is written after the
    // sends asked for before it, never under one of them.
    runSend([this, lines = takeSendList()] { writeMessage(lines); });
}

void Gast1::runSend(std::function<void()> chain) { m_sends.run(std::move(chain)); }

void Gast1::sendLines(SendKind kind, const QStringList &lines)
{
    const UploadOrder order = m_sender->messageUpload();
    runSend([this, kind, lines, asked = order] {
        UploadOrder order = asked;
        if (kind == SendKind::Bell) {
            if (!m_sender->writeMessage(lines)) {
                // The old message must not go out as the ring.
                tell(kWriteProtected);
                return;
            }
            order.content = m_sender->writtenMessage();
            uploadNow(order, QString());
            return;
        }
        if (!writeLines(lines))
            return;
        if (kind == SendKind::Text)
            showStatus(kStatusWritten);
        // What goes out is what was just written for this send, even where another send
        // (of this program or of another one sharing the folder) writes "Gast.txt" before
        // the upload reaches the server.
        order.content = m_sender->writtenMessage();
        uploadNow(order, lines.join(u' '));
    });
}

void Gast1::uploadNow(const UploadOrder &order, const QString &text)
{
    // Without a valid address the sender refuses the send ("Sie haben keine Empfänger
    // Adresse angegeben!"): the message comes back before the refusal is shown, so the user
    // chooses the address and sends it with Enter again.
    if (!isValidAddress(order.address)) {
        giveBack(text);
        step([&] { m_sender->upload(order); });
        return;
    }
    // In its turn the session is free and the upload runs to its end in here, so the first
    // end reported is this upload's own; the sends after it still wait.
    auto reported = std::make_shared<QMetaObject::Connection>();
    *reported = connect(m_sender, &ContactSender::uploadFinished, this, [this, reported, text](bool ok) {
        disconnect(*reported);
        if (!ok)
            giveBack(text);
    });
    step([&] { m_sender->upload(order); });
}

void Gast1::giveBack(const QString &text)
{
    // (A send that fails after the window was closed has no field to come back to: its
    // text is kept for the program's next start, common/UnsentTexts.h.)
    if (isUnloading()) {
        common::keepUnsentText(text);
        return;
    }
    common::GiveBackInto(TextS, text);
}

void Gast1::upload()
{
    const UploadOrder order = m_sender->nextUpload();
    runSend([this, order] { uploadNow(order, QString()); });
}

void Gast1::sendChain()
{
    queueText();
    // An empty field with nothing on the send list sends nothing: an empty message would
    // only write over the recipient's last one (an Enter meant for a box, say).
    if (List2->count() == 0) {
        if (isVisible())
            TextS->setFocus();
        return;
    }
    sendLines(SendKind::Text, takeSendList());
    if (isVisible())
        TextS->setFocus();
}

void Gast1::linkSend()
{
    // The link goes out as the message: one line holding the send field's text. It shows
    // no "Sende-Text"; a file that cannot be written stops it as any send.
    List2->clear();
    if (queueText().isEmpty())
        return; // no link, nothing sent
    sendLines(SendKind::Link, takeSendList());
}

void Gast1::pasteClipboard()
{
    common::ClipboardHook::readOnce({.text = {[this](const QString &t) { TextS->setText(t.left(kPasteLimit)); }}});
}

void Gast1::speakStep()
{
    if (!Check3) {
        // Talvek-OT reads every new text aloud, without a word in the hint window.
        step([&] { ClickPageElement(WebBrowser1, QStringLiteral("user1")); });
        return;
    }
    if (Check3->value() == 1) {
        step([&] { ClickPageElement(WebBrowser1, QStringLiteral("user1")); });
        setForeColor(Check3, colors::White);
        common::ShowHelpText(QStringLiteral(" Empfangener Text automatisch lesen Ein [Strg+O]"));
    } else {
        setForeColor(Check3, bgr(0x0080FFFF));
        common::ShowHelpText(QStringLiteral(" Empfangener Text automatisch lesen Aus [Strg+O]"));
    }
}

void Gast1::switchAutoRead()
{
    if (!automatischlesen1->isChecked()) {
        automatischlesen1->setChecked(true);
        Check3->setValue(0);
        automatischlesen1->setCaption(kReadOffCaption);
    } else {
        automatischlesen1->setChecked(false);
        automatischlesen1->setCaption(kReadOnCaption);
        Check3->setValue(1);
    }
}

void Gast1::wordScan()
{
    Picture28->hide();
    bool tooMany = false;
    const QStringList words = scanWords(Text4->text(), &tooMany);
    Listscan1->clear();
    if (tooMany) {
        msgBox(kTooManyWords);
        return;
    }
    for (const QString &w : words)
        Listscan1->addItem(w);
    if (isVisible())
        TextS->setFocus();
}

void Gast1::bannerClick()
{
    if (isVisible())
        Combo2->setFocus();
    if (QLineEdit *edit = Combo2->lineEdit())
        edit->end(false);
}

namespace {

// True while the keyboard is in a field the user types into (a text box, an editable
// list's field) other than `except`: a report that comes from a poll leaves it there, so
// that nothing typed lands elsewhere.
bool typingOutside(const QWidget *except)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || focus == except || except->isAncestorOf(focus))
        return false;
    return takesTyping(focus);
}

} // namespace

void Gast1::onInvalidAddress()
{
    // The banner's click step, except that the keyboard stays where the user types.
    if (!typingOutside(Combo2))
        bannerClick();
    Picture28->show();
    ClickPageElement(WebBrowser1, QStringLiteral("Stop"));
    ClickPageElement(WebBrowser1, QStringLiteral("Stop"));
    Text4->setText(QString());
    Picture28->show();
}

void Gast1::pollAddress()
{
    const QString url = pollUrlFor(m_sender->settings(), Combo2->text());
    Text6->setText(url);
    m_receiver->setUrl(url);
}

void Gast1::wireTraffic()
{
    // ---- the engine's reports
    connect(m_sender, &ContactSender::statusChanged, this, [this](const QString &t) { showStatus(t); });
    connect(m_sender, &ContactSender::messageBox, this, [this](const QString &t) { tell(t); });
    // A closed window's sends still go, each in its turn; the first that fails ends the
    // rest at once, so their texts are kept for the next start rather than waiting on a
    // server that does not answer, one time-out after another.
    const auto giveUpWhenClosed = [this](bool ok) {
        if (!ok && isUnloading())
            m_sender->session().abandon();
    };
    connect(m_sender, &ContactSender::connectFinished, this, giveUpWhenClosed);
    connect(m_sender, &ContactSender::uploadFinished, this, giveUpWhenClosed);
    connect(m_sender, &ContactSender::busyChanged, this, [this](bool busy) {
        if (busy) {
            setCursor(Qt::WaitCursor);
        } else {
            unsetCursor();
            m_sends.sessionFreed(this); // a send that waited for a connect goes now
        }
    });
    connect(m_sender, &ContactSender::openChanged, this, [this](bool open) {
        send::showSessionState({Command1, Command2, Command4, Command5, Check1}, open);
        if (!open)
            Label1->setCaption(QString());
    });
    connect(m_sender, &ContactSender::connectFinished, this, [this](bool) {
        Label1->setCaption(m_sender->folderLabel());
        readLocalFiles();
    });
    connect(m_receiver, &ContactReceiver::readingChanged, this, [this](bool active) {
        Picture4->setVisible(active);
        Picture3->setVisible(!active);
    });
    connect(m_receiver, &ContactReceiver::busyChanged, this, [this](bool busy) {
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    connect(m_receiver, &ContactReceiver::textChanged, this, [this](const QString &t) { Text4->setText(t); });
    connect(m_receiver, &ContactReceiver::showText, this, [this](const QString &t) { Text7->setText(t); });
    connect(m_receiver, &ContactReceiver::speakStep, this, [this] { speakStep(); });
    connect(m_receiver, &ContactReceiver::invalidAddress, this, [this] { onInvalidAddress(); });
    // A new fetched text takes the banner away.
    on(Text4, &TextBox::Change, [this] {
        if (!Text4->text().contains(QStringLiteral("<?xml")))
            Picture28->hide();
    });

    // ---- connection
    on(Command5, &CommandButton::Click, [this] { connectSession(); });
    on(Command4, &CommandButton::Click, [this] { disconnectSession(); });
    on(Command1, &CommandButton::Click, [this] { upload(); });
    on(kontakt, &CommandButton::Click, [this] {
        herstellen->press();
        kontakt->hide();
        abbr->show();
    });
    on(abbr, &CommandButton::Click, [this] {
        step([&] { Command4->press(); });
        abbr->hide();
        kontakt->show();
        showStatus(kClickConnect);
        step([&] { stoplesen->press(); });
    });
    on(Option1[0], &OptionButton::Click, [this] { m_sender->session().setTransferType(send::TransferType::Ascii); });
    on(Option1[1], &OptionButton::Click, [this] { m_sender->session().setTransferType(send::TransferType::Binary); });
    on(Check1, &CheckBox::Click, [this] { m_sender->session().setPassive(Check1->value() == 1); });
    on(File1, &ListBox::Click, [this] {
        m_sender->setMarked(File1->text());
        Label5->setCaption(files::programFolder() + u'/' + File1->text());
    });
    on(Combo1, &ComboBox::Change, [this] { m_sender->setFolderLabel(Combo1->text()); });
    on(Combo1, &ComboBox::Click, [this] { m_sender->setFolderLabel(Combo1->text()); });

    // ---- sending
    on(TextS, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            sendChain();
        }
    });
    on(hinzuT, &CommandButton::Click, [this] { queueText(); });
    on(speicher1, &CommandButton::Click, [this] { saveInTurn(); });
    on(Commandsend, &CommandButton::Click, [this] { sendChain(); });
    on(g1S, &CommandButton::Click, [this] { sendChain(); });
    on(sendengast, &MenuItem::Click, [this] { upload(); });
    on(ImageG, &Image::Click, [this] { pasteClipboard(); });

    // ---- reading
    on(start1, &CommandButton::Click, [this] { m_receiver->start(); });
    on(stoplesen, &CommandButton::Click, [this] {
        m_receiver->stop();
        Picture3->show();
        Picture4->hide();
    });
    on(Picture3, &PictureBox::DblClick, [this] { start1->press(); });
    on(Picture4, &PictureBox::DblClick, [this] { stoplesen->press(); });
    if (Check3)
        on(Check3, &CheckBox::Click, [this] { speakStep(); });
    on(ParsingK1, &CommandButton::Click, [this] { wordScan(); });
    on(Listscan1, &ListBox::Click, [this] { TextscannK1->setText(Listscan1->text()); });

    // ---- the address box
    on(h3, &CommandButton::Click, [this] {
        m_sender->setAddress(Combo2->text());
        Label1->setCaption(m_sender->folderLabel());
    });
    on(Command19, &CommandButton::Click, [this] {
        h3->press();
        pollAddress();
    });
    on(Command10, &CommandButton::Click, [this] { pollAddress(); });
    on(Command10, &CommandButton::GotFocus, [this] { pollAddress(); });
    on(Combo2, &ComboBox::Click, [this] {
        h3->press();
        pollAddress();
    });
    on(Combo2, &ComboBox::Change, [this] {
        Timer4->setEnabled(false);
        Timer4->setInterval(1500);
        Timer4->setEnabled(true);
    });
    on(Combo2, &ComboBox::KeyDown, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        pollAddress();
        Picture28->hide();
        ParsingK1->press();
        h3->press();
        start1->press();
    });
    on(Combo2, &ComboBox::GotFocus, [this] { setBackColor(Combo2, colors::LightYellow); });
    on(Combo2, &ComboBox::LostFocus, [this] { setBackColor(Combo2, kAddressColour); });
    on(Picture28, &PictureBox::Click, [this] { bannerClick(); });
    on(LabelAdresse, &Label::Click, [this] { bannerClick(); });

    // ---- timers
    on(Timer4, &talvek::Timer::timeout, [this] { Timer4->setEnabled(false); });
    // Timer5 reloads the partner photo (Gast1Photo.cpp).
}

} // namespace talvek::contact
