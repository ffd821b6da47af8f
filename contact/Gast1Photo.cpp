// The photo exchange: the screen photo column of the contact window. The own photo
// ("Foto.bmp" of the program folder, stored by the screen photo window) is shown in
// Picture1 and uploaded into the number folder of the current address; the partner's photo
// (the number folder's "Foto.bmp" on the message server) is fetched and shown in the
// picture view WebBrowser2 over the column.
//
// Every photo file is the program folder's, whatever the current folder is (the photo
// window's save dialog moves the current folder). A photo goes out only when it is one that
// the partner's view can show (a picture of at most PhotoPane::kMaxPhotoBytes); otherwise
// nothing is uploaded and the status line says that no photo was sent, as it does when the
// upload fails. The partner photo is fetched off the window's thread with the central
// unit's photo view; an answer that is no picture leaves the view empty, and a server that
// never answers is given up after kPartnerPhotoWaitMs on the suite's clock.
#include "contact/Gast1.h"

#include "clock/Timer.h"
#include "common/HelpSink.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/Gast1Design.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "receive/PhotoPane.h"
#include "shared/FotoF.h"

namespace talvek::contact {

using namespace talvek::forms;

const QString Gast1::kPhotoSending = QStringLiteral("Foto wird übertragen....");
const QString Gast1::kPhotoSent = QStringLiteral("OK");
const QString Gast1::kPhotoNotSent = QStringLiteral("Kein Foto gesendet");
const QString Gast1::kPhotoMissing =
    QStringLiteral("Kein Foto zum Senden! Bitte zuerst mit dem Fotoapparat ein Bildschirmfoto speichern.");

namespace {
const QString kPhotoFile = QStringLiteral("Foto.bmp");
const QString kMessageFile = QStringLiteral("Gast.txt");
constexpr QRgb kRowColour = bgr(0x00FFCF00);
constexpr QRgb kFocusColour = bgr(0x0080FFFF);
constexpr int kFrameShownTop = 50;
constexpr int kFrameHiddenTop = 3000;

// The picture made smaller (never larger) to fit size.
QImage fitted(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty() || (image.width() <= size.width() && image.height() <= size.height()))
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
} // namespace

send::CameraLook Gast1::cameraLook()
{
    send::CameraLook look;
    look.sounds = false;
    look.guestButton = false;
    look.mouthMark = false;
    look.dragHint = QStringLiteral("Mit gedrückter linker-Maus kann das Fenster verschoben werden ! Mit Klick auf "
                                   "[OK] wird der Fensterinhalt als Foto abgespeichert.");
    look.snapCaption = QStringLiteral("Sp");
    look.snapPlace = {1418, 2007, 397, 255};
    look.windowPlace = {3630, 5040, 1815, 2265};
    return look;
}

QString Gast1::partnerPhotoUrl() const { return photoUrlFor(m_sender->settings(), Combo2->text()); }

void Gast1::markLocalFile(const QString &name)
{
    // The local list is read afresh and the name becomes its marked entry (when it is there).
    m_sender->setMarked(name);
    readLocalFiles();
}

// ---- the local photo

void Gast1::showLocalPhoto()
{
    Picture5->hide();
    moveTop(Frame2, kFrameHiddenTop);
    setOuterWidth(kPhotoColumnWidth);
    Picture2->hide();
    // A missing or unusable file leaves the photo box as it was.
    const QImage photo = receive::PhotoPane::readPhotoFile(files::programFile(kPhotoFile));
    if (!photo.isNull())
        Picture1->setPicture(fitted(photo, Picture1->size()));
}

// ---- the photo send

void Gast1::sendPhoto()
{
    Timer6->setEnabled(false);
    Timer3->setEnabled(false);
    m_photoFailed = false;
    if (receive::PhotoPane::readPhotoFile(files::programFile(kPhotoFile)).isNull()) {
        failPhotoSend();
        step([] { msgBox(kPhotoMissing); });
        return;
    }
    markLocalFile(kPhotoFile);
    showStatus(kPhotoSending);
    Timer6->setInterval(kPhotoUploadDelayMs);
    Timer6->setEnabled(true);
}

void Gast1::uploadPhoto()
{
    Timer6->setEnabled(false);
    // The photo may have gone or changed in the meantime.
    if (receive::PhotoPane::readPhotoFile(files::programFile(kPhotoFile)).isNull()) {
        failPhotoSend();
        step([] { msgBox(kPhotoMissing); });
        return;
    }
    m_sender->setMarked(kPhotoFile);
    m_photoUploading = true;
    m_photoFailed = false;
    m_photoInPress = true;
    // The upload button; without a session it is disabled, and the upload runs as its
    // key does, so the failure is told rather than nothing happening.
    if (!Command1->press())
        upload();
    m_photoInPress = false;
    if (m_photoUploading) {
        // The upload waits behind another transfer: its end decides (uploadFinished).
        return;
    }
    endPhotoSend();
}

void Gast1::endPhotoSend()
{
    // The next text goes as "Gast.txt" again, however the photo went.
    markLocalFile(kMessageFile);
    showStatus(m_photoFailed ? kPhotoNotSent : kPhotoSending);
    Timer3->setEnabled(false);
    Timer3->setInterval(kPhotoSentDelayMs);
    Timer3->setEnabled(true);
}

void Gast1::failPhotoSend()
{
    m_photoUploading = false;
    m_photoFailed = true;
    Timer6->setEnabled(false);
    Timer3->setEnabled(false);
    markLocalFile(kMessageFile);
    showStatus(kPhotoNotSent);
}

// ---- the partner's photo

void Gast1::loadPartnerPhoto()
{
    WebBrowser2->navigate(Text8->text()); // one fetch, also of the address shown
    PhotoWait->setEnabled(false);
    if (WebBrowser2->isLoading()) {
        PhotoWait->setInterval(kPartnerPhotoWaitMs);
        PhotoWait->setEnabled(true);
    }
}

void Gast1::showPartnerPhoto()
{
    Picture5->hide();
    Frame2->show();
    moveTop(Frame2, kFrameShownTop);
    bildlokal->raise(); // the view's lower edge would cover the button's caption
    Text8->setText(partnerPhotoUrl());
    WebBrowser2->show();
    loadPartnerPhoto();
    setOuterWidth(kPhotoColumnWidth);
    Timer5->setEnabled(false);
    Timer5->setInterval(kPhotoReloadMs);
    Timer5->setEnabled(true);
}

void Gast1::partnerPhotoIntoBox()
{
    Text8->setText(partnerPhotoUrl());
    m_boxFetch.cancel();
    const QString url = receive::PhotoPane::photoUrl(Text8->text());
    if (url.isEmpty())
        return;
    m_boxFetch = net::startFetch(url, kPollAgent, WebBrowser2->fetchOptions(), this, [this](const net::FetchResult &r) {
        if (!WebBrowser2->isLoading())
            PhotoWait->setEnabled(false);
        // Only a whole picture replaces the box's picture.
        if (!r.ok || r.truncated || r.status != 200)
            return;
        const QImage photo = receive::PhotoPane::decodePhoto(r.body);
        if (!photo.isNull())
            Picture1->setPicture(fitted(photo, Picture1->size()));
    });
    PhotoWait->setEnabled(false);
    PhotoWait->setInterval(kPartnerPhotoWaitMs);
    PhotoWait->setEnabled(true);
}

// ---- wiring

void Gast1::wirePhoto()
{
    // The photo box and the cover over the column start with their own pictures, drawn at
    // build time (a missing file leaves them black).
    setAreaColor(Picture1, colors::Black);
    Picture1->setPicture(QImage(files::programFile(QStringLiteral("pictures/kontakt-foto.png"))));
    Picture5 = addPictureBox(QStringLiteral("Picture5"), {9360, 0, 1935, gast1Design().picture5Height});
    setAreaColor(Picture5, colors::Black);
    Picture5->setPicture(QImage(files::programFile(QStringLiteral("pictures/kontakt-deckel.png"))));
    Picture5->hide();
    WebBrowser2->hide();
    Timer6 = addTimer(QStringLiteral("Timer6"), 0, false);
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, false);
    PhotoWait = addTimer(QStringLiteral("PhotoWait"), 0, false);

    // "Fotoapparat [..]" (F7 and the menu entry "Bildschirm-Fotoapparat" press it or do
    // the same): the screen photo window.
    on(bildlokal, &CommandButton::Click, [this] { showLocalPhoto(); });
    on(Fot1, &CommandButton::Click, [this] { sendPhoto(); });
    on(Bildschirmfotosenden, &MenuItem::Click, [this] { Fot1->press(); });
    on(Command13, &CommandButton::Click, [this] { showPartnerPhoto(); });
    on(FotoAnzeigen, &MenuItem::Click, [this] {
        setOuterSize(kPhotoColumnWidth, gast1Design().menusOpenHeight);
        Picture2->hide();
    });
    on(Picture1, &PictureBox::Click, [this] { partnerPhotoIntoBox(); });
    on(Frame2, &Frame::Click, [this] {
        // the local photo in the partner photo's place
        WebBrowser2->showImage(receive::PhotoPane::readPhotoFile(files::programFile(kPhotoFile)));
    });
    on(Picture2, &PictureBox::Click, [this] { Picture2->hide(); });
    on(Picture2, &PictureBox::MouseMove, [this] { setBackColor(KL1, colors::White); });

    // ---- the timers of the photo send and of the partner photo
    on(Timer6, &talvek::Timer::timeout, [this] { uploadPhoto(); });
    onceOnTick(*this, Timer3, [this] {
        showStatus(m_photoFailed ? kPhotoNotSent : kPhotoSent);
        markLocalFile(kMessageFile);
    });
    onceOnTick(*this, Timer5, [this] {
        Frame2->show();
        WebBrowser2->show();
        loadPartnerPhoto();
    });
    on(PhotoWait, &talvek::Timer::timeout, [this] {
        // No answer in time: the view stays empty and the box keeps its picture.
        PhotoWait->setEnabled(false);
        if (WebBrowser2->isLoading())
            WebBrowser2->stop();
        m_boxFetch.cancel();
    });
    connect(WebBrowser2, &receive::PhotoPane::loaded, this, [this] {
        if (!m_boxFetch.isPending())
            PhotoWait->setEnabled(false);
    });
    connect(m_sender, &ContactSender::uploadFinished, this, [this](bool ok) {
        if (!m_photoUploading)
            return;
        m_photoUploading = false;
        m_photoFailed = !ok;
        // An upload that ended inside the press is finished there; a queued one here.
        if (!m_photoInPress)
            endPhotoSend();
    });

    // ---- looks and help sentences
    const struct {
        CommandButton *b;
        const char *focus, *move;
    } help[] = {
        {Command14, " Mit Klick Bildschirm-Fotoapparat öffnen !", " Mit Klick Bildschirm-Fotoapparat öffnen !"},
        {bildlokal, " Gemachtes Lokales-Bildschirmfoto - laden !", " Gemachtes Lokales-Bildschirmfoto - laden !"},
        {Fot1, " Mit Doppelklick gemachtes Bildschirm-Foto senden, an die Adresse in Adressenfeld ",
         " Mit Klick gemachtes Bildschirm-Foto senden, an die Adresse in Adressenfeld "},
        {Command13, " Mit Doppelklick  Internet-Foto laden...", " Mit Klick  Internet-Foto laden..."},
    };
    for (const auto &h : help) {
        CommandButton *b = h.b;
        b->setHelp(QString::fromUtf8(h.move));
        on(b, &CommandButton::GotFocus, [b, s = QString::fromUtf8(h.focus)] {
            setBackColor(b, kFocusColour);
            common::ShowHelpText(s);
        });
        on(b, &CommandButton::MouseMove, [b, s = QString::fromUtf8(h.move)] {
            setBackColor(b, kFocusColour);
            common::ShowHelpText(s);
        });
        on(b, &CommandButton::LostFocus, [b] { setBackColor(b, kRowColour); });
    }
}

} // namespace talvek::contact
