// The central unit's three photo views: the internet photo of the photo address (the
// pane WebBrowser1 in Frame2, behind the launcher pane Picture9), the guest photo Picture6
// (Gast.bmp, or a picture picked from disk) and the own screen photo Picture5 (Foto.bmp),
// and the way to the screen photo window. A picture that cannot be read leaves its view
// empty, never showing what it held before.

#include "receive/vergleich.h"

#include "common/HelpSink.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "net/Address.h"
#include "net/ServerSettings.h"
#include "receive/PhotoPane.h"
#include "shared/FotoF.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>

namespace talvek::receive {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {

constexpr int kReloadMs = 1000;
const QString kPhotoFile = QStringLiteral("Foto.bmp");
const QString kGuestFile = QStringLiteral("Gast.bmp");

// The picture of path, made smaller (never larger) to fit size; null when the file is
// missing or no picture.
QImage readPicture(const QString &path, const QSize &size)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() || size.isEmpty())
        return image;
    if (image.width() <= size.width() && image.height() <= size.height())
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The own screen photo view's picture until the first photo: a camera on dark blue.
QImage builtInPhoto(const QSize &size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x30, 0x60));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = image.width(), h = image.height();
    const QRectF body(w * 0.2, h * 0.38, w * 0.6, h * 0.3);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body, 4, 4);
    p.drawRect(QRectF(w * 0.3, h * 0.33, w * 0.14, h * 0.05));
    const qreal r = std::min(body.width(), body.height()) * 0.3;
    p.drawEllipse(body.center(), r, r);
    return image;
}

} // namespace

QString vergleich::photoUrl(const QString &address)
{
    const QString url = net::messageUrl(net::ServerSettings::load(), QString::fromLatin1(net::kTalvekReadFolder),
                                        address, kPhotoFile);
    // The box shows it without a scheme: the server, then the path.
    const QLatin1String scheme("http://");
    return url.startsWith(scheme) ? url.mid(scheme.size()) : url;
}

void vergleich::wirePhoto()
{
    Picture5->setPicture(builtInPhoto(Picture5->size()));

    // ---- the photo address and the internet photo ----
    on(Text9, &TextBox::Change, [this] {
        Text8->setText(photoUrl(Text9->text()));
        ShowHelpText(Text9->text());
    });
    on(Text9, &TextBox::KeyDown, [this](KeyArgs &k) {
        Text8->setText(photoUrl(Text9->text()));
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        // Loads the photo, also while the pane is closed ("&Foto-laden" then shows it).
        k.swallow = true;
        WebBrowser1->show();
        loadPhoto();
    });
    on(Text9, &TextBox::Click, [this] { ShowHelpText(Text9->text()); });
    on(Text9, &TextBox::MouseMove, [this] { ShowHelpText(Text9->text()); });
    on(Text9, &TextBox::GotFocus, [this] { forms::setBackColor(Text9, colors::LightYellow); });
    on(Text9, &TextBox::LostFocus, [this] { forms::setBackColor(Text9, colors::Orange); });
    forms::setBackColor(Text9, colors::Orange);
    on(Text8, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        AKTU->press();
    });
    on(Adress, &CommandButton::Click, [this] { Text8->setText(photoUrl(Text9->text())); });
    on(aktualB1, &CommandButton::Click, [this] {
        Frame2->show();
        WebBrowser1->hide();
        WebBrowser1->show();
        loadPhoto();
        step([&] { WebBrowser1->setFocus(Qt::OtherFocusReason); });
        Timer13->setInterval(kReloadMs);
        Timer13->setEnabled(true);
        Picture9->hide();
    });
    onceOnTick(*this, Timer13, [this] {
        AKTU->press();
    });
    on(AKTU, &CommandButton::Click, [this] {
        WebBrowser1->show();
        loadPhoto();
        step([&] { WebBrowser1->setFocus(Qt::OtherFocusReason); });
    });
    on(BildLoesch3, &CommandButton::Click, [this] {
        Frame2->hide();
        Picture9->show();
    });

    // ---- the guest photo ----
    on(auf, &CommandButton::Click, [this] {
        Picture6->show();
        showGuestPicture(files::programFile(kGuestFile));
    });
    const auto pickPicture = [this] {
        const QString path = forms::openFileName(QStringLiteral("Foto(*.bmp)|*.bmp"), QStringLiteral("Programm wählen"));
        if (!path.isEmpty()) // cancelled: the view's picture name stays
            Text7->setText(path);
        auf->press();
        bild2->show();
    };
    on(bild, &CommandButton::Click, pickPicture);
    on(bild2, &CommandButton::Click, pickPicture);
    on(Picture6, &PictureBox::Click, [this] {
        // the file picked, or a bare name ("Gast.bmp") in the current folder
        const QString name = Text7->text();
        showGuestPicture(QDir::isAbsolutePath(name) ? name : files::resolveIn(QDir::currentPath(), name));
    });
    on(BildLoesch1, &CommandButton::Click, [this] {
        Picture6->setPicture(QImage());
        Picture6->hide();
        bild2->hide();
    });

    // ---- the own screen photo ----
    const auto loadOwnPhoto = [this] {
        Picture5->setPicture(readPicture(files::programFile(kPhotoFile), Picture5->size()));
    };
    on(LADE1, &CommandButton::Click, loadOwnPhoto);
    on(Picture5, &PictureBox::Click, loadOwnPhoto);
    on(BildLoesch2, &CommandButton::Click, [this] { Picture5->setPicture(QImage()); });

    // ---- the screen photo window and the way to the photo address ----
    const auto showCamera = [] {
        send::FotoF &camera = forms::show<send::FotoF>();
        camera.raise();
    };
    on(LabelFoto, &Label::Click, showCamera);
    on(foto, &CommandButton::Click, showCamera);
    on(foto, &CommandButton::GotFocus, [this] { forms::setForeColor(LabelFoto, colors::LightYellow); });
    on(foto, &CommandButton::LostFocus, [this] { forms::setForeColor(LabelFoto, colors::Cyan); });
    on(LabelFF, &Label::Click, [this] { Text9->setFocus(Qt::OtherFocusReason); });
    on(Label1, &Label::Click, [this] { Text9->setFocus(Qt::OtherFocusReason); });

    // ---- help sentences ----
    for (CommandButton *b : {aktualB1, auf, bild, LADE1}) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
    }
    for (CommandButton *b : {bild2, BildLoesch1, BildLoesch2, BildLoesch3, foto})
        common::ShowHelpOnMouseMove(b);
    for (Label *l : {LabelFoto, LabelFF, Label1})
        common::ShowHelpOnMouseMove(l);
    for (PictureBox *p : {Picture5, Picture6, Picture9})
        common::ShowHelpOnMouseMove(p);
}

void vergleich::loadPhoto()
{
    WebBrowser1->navigate(Text8->text()); // one fetch, also of the address shown
}

void vergleich::showGuestPicture(const QString &path)
{
    Picture6->setPicture(readPicture(path, Picture6->size()));
}

} // namespace talvek::receive
