/*
 * Builds the photo viewfinder and turns a press on one of its buttons into a picture of the screen
 * beneath it. The constructor works from one copy of the installed CameraLook, so
 * installCameraLook has to run before the window is made. The photo buttons all go through
 * Snapshot, which hides the window, copies the screen at the window's own place, fills the
 * clipboard and writes a BMP file; its result decides whether the program's follow-up action runs.
 * The work picture is parked outside the window again at the end of a photo, and GlassForm is
 * applied anew after a photo and after a resize.
 */
#include "shared/FotoF.h"

#include "clock/Clock.h"
#include "clock/Timer.h"
#include "common/FunctionKeys.h"
#include "common/Helpers.h"
#include "common/HelpSink.h"
#include "common/PhotoActions.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/Region.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>

namespace talvek::send {

using namespace forms;

namespace {
// The three states of the drag bar: kReady from the load step, kTaken once a file was written,
// kWaiting when Timer1 runs out after that.
const QString kReady = QStringLiteral("Bildschirmfoto= OK");
const QString kTaken = QStringLiteral("OK Fotografie");
const QString kWaiting = QStringLiteral("Fotografiere");
// One look for the whole process. A window copies it while it is made, so a later install changes
// the next window and not one that exists.
CameraLook g_look;
} // namespace

void installCameraLook(const CameraLook &look) { g_look = look; }
const CameraLook &cameraLook() { return g_look; }

FotoF::FotoF()
{
    const CameraLook look = g_look; // the look this window was made with
    setCaption(QStringLiteral("Bildschirmfoto - Apparat"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setTopmost(true);
    setPlace(look.windowPlace);

    lblDrag = addLabel(QStringLiteral("lblDrag"), kReady, {0, 0, look.windowPlace.width, 240}, {.help = look.dragHint});
    setForeColor(lblDrag, colors::White);
    setBackColor(lblDrag, colors::Blue);
    lblDrag->setFont(windowFont(QStringLiteral("Times New Roman"), 9, false));
    lblDrag->setCursor(Qt::SizeAllCursor);
    // "&X" and "Gast" end at the window's right edge (1800 twips; placed at 1560 and 1320
    // they would reach 15 twips, a pixel column, past it).
    Zu = addButton(QStringLiteral("Zu"), QStringLiteral("&X"), {1545, 0, 255, 255},
                   {.help = QStringLiteral("Schließe Fenster.")});
    setBackColor(Zu, colors::Red);
    if (look.mouthMark) {
        Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Mund"), {680, 1320, 334, 135},
                          {.help = QStringLiteral("Mund bereich.")});
        setBackColor(Label1, colors::Red);
        Label1->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
        common::ShowHelpOnMouseMove(Label1);
    }
    // The bottom row ends exactly at the default window's edges: 2044 + 221 = 2265 is its height,
    // and the guest button's 1305 + 495 = 1800 its width. A look with another windowPlace has to
    // allow for these fixed places.
    ok = addButton(QStringLiteral("ok"), QStringLiteral("&OK"), {0, 2044, 500, 221},
                   {.help = QStringLiteral("OK, speichert Fensterinhalt als Foto-Bitmap.")});
    ok->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, false));
    Command1 = addButton(QStringLiteral("Command1"), look.snapCaption, look.snapPlace,
                         {.help = QStringLiteral(
                              "Speichert Fensterinhalt unter  Bitmap auf  Ihrem Computer, nach Datum und Uhrzeit.")});
    Command1->setFont(windowFont(QStringLiteral("Tahoma"), 9, true));
    if (look.guestButton) {
        gast = addButton(QStringLiteral("gast"), QStringLiteral("Gast"), {1305, 2044, 495, 221},
                         {.help = QStringLiteral("Gast, speichert Fensterinhalt als Gast-Bitmap.")});
        gast->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, false));
    }
    // The work picture lies outside the window between photos (3000, 3000 pixels).
    picSnap = addPictureBox(QStringLiteral("picSnap"), {45000, 45000, 1575, 1575}, {.tabStop = false});
    Timer1 = new Timer(this, 0, false);

    // gast is null when the look has no guest button, so the list is tested entry by entry.
    for (CommandButton *b : {Zu, ok, Command1, gast})
        if (b)
            common::ShowHelpOnMouseMove(b);
    common::ShowHelpOnMouseMove(lblDrag);

    // Copies just the flag, because look is a local of the constructor and is gone when a button
    // is pressed. The handlers in turn hold their own copy of cue.
    const auto cue = [sounds = look.sounds] {
        if (sounds)
            common::PlaySoundFile(QStringLiteral("Zwischen"));
    };
    // A borderless window has no title bar to take hold of; this label stands in for it.
    on(lblDrag, &Label::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });
    on(Zu, &CommandButton::Click, [this] { unload(); });
    // The sound does not depend on the outcome: with sounds on it also follows a cancelled dialog
    // or a failed photo.
    on(Command1, &CommandButton::Click, [this, cue] {
        Snapshot(Target::Chosen);
        cue();
    });
    // The guest picture or the own photo: stored, then shown by the program's action. Only
    // a stored photo is shown; a failed one would show an older Gast.bmp or Foto.bmp.
    const auto storeAndShow = [this, cue](Target target, std::function<void()> common::PhotoActions::*show) {
        // The handler holds a pointer to the member of PhotoActions, not the action itself. It is
        // looked up at the press, so an action installed after this window was made is still
        // found, and an empty one is skipped.
        return [this, cue, target, show] {
            setFocus(Qt::OtherFocusReason);
            const bool stored = Snapshot(target);
            cue();
            const std::function<void()> &action = common::photoActions().*show;
            if (stored && action)
                action();
        };
    };
    if (gast)
        on(gast, &CommandButton::Click, storeAndShow(Target::Guest, &common::PhotoActions::guestPhoto));
    on(ok, &CommandButton::Click, storeAndShow(Target::Own, &common::PhotoActions::ownPhoto));
    // Works as a single shot by switching itself off first. Snapshot starts it with 3000 ms, so
    // the success text stands for about three seconds.
    on(Timer1, &Timer::timeout, [this] {
        Timer1->setEnabled(false);
        lblDrag->setCaption(kWaiting);
    });
}

void FotoF::load()
{
    setTopmost(true);
    lblDrag->setCaption(kReady);
}

void FotoF::resized()
{
    lblDrag->resize(width(), lblDrag->height());
    parkWorkPicture();
    GlassForm(*this);
}

// Function keys are tried first; Escape comes back through close and presses Zu. Return and Enter
// press "&OK" and so store the own photo. The keys go through the buttons so that they do the same
// as a click.
void FotoF::keyDown(KeyArgs &k)
{
    const auto close = [&] {
        k.swallow = true;
        Zu->press();
    };
    if (common::RunFunctionKey(k, {.escape = close, .f3 = nullptr}))
        return;
    if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
        k.swallow = true;
        ok->press();
    }
}

// Drops the image and moves the picture box out of sight. The numbers are the constructor's place
// in pixels, at 15 twips each: 45000 / 15 = 3000 and 1575 / 15 = 105.
void FotoF::parkWorkPicture()
{
    picSnap->setPicture(QImage());
    picSnap->setGeometry(3000, 3000, 105, 105);
}

// True only when the BMP file was written. An empty file name gives false although the clipboard
// has been offered the photo by then.
bool FotoF::Snapshot(Target target)
{
    bool stored = false;
    const QRect rect = frameGeometry();
    // Qt names its X11 platform plugin "xcb". Under Wayland a program may not simply copy the
    // screen, so the user gets a message instead of an empty picture.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        msgBox(QStringLiteral("Bildschirmfotos brauchen eine X11-Sitzung."), MsgButtons::OK, {}, MsgIcon::Exclamation);
    } else if (!rect.isValid() || !screen()) {
        msgBox(QStringLiteral("Die Abmessungen des Formulars konnten nicht bestimmt werden."), MsgButtons::OK, {},
               MsgIcon::Exclamation);
    } else {
        QScreen *scr = screen();
        // Hidden while the screen beneath repaints and is copied: the photo shows what
        // lies under the window, never the window itself.
        hide();
        yieldEvents();
        // The program's own windows beneath are painted at once; other programs repaint
        // on the expose events that the yield let through.
        for (QWidget *other : QApplication::topLevelWidgets())
            if (other != this && other->isVisible() && other->frameGeometry().intersects(rect))
                other->repaint();
        // Turns desktop coordinates into ones counted from this screen's corner: on a screen that
        // begins at x = 1920, a window at x = 2020 gives 100.
        const QRect local = rect.translated(-scr->geometry().topLeft());
        const QImage shot =
            scr->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
        show();
        // Tested after show(), so the window is back before the message comes up. A refused copy
        // touches neither the clipboard nor a file.
        if (shot.isNull() || shot.size() != rect.size()) {
            msgBox(QStringLiteral("Das Snapshot konnte nicht erstellt werden."), MsgButtons::OK, {},
                   MsgIcon::Exclamation);
        } else {
            picSnap->setGeometry(0, 0, shot.width(), shot.height());
            picSnap->setPicture(shot);
            // The clipboard gets the photo; the file is stored whatever the clipboard did.
            if (QClipboard *cb = QGuiApplication::clipboard())
                cb->setImage(shot);
            QString name;
            switch (target) {
            case Target::Chosen:
                // Year first and seconds last, so that the suggested names sort by the time of the
                // photo.
                name = showSaveFileDialog(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                          QStringLiteral(".bmp"));
                break;
            case Target::Guest:
                // A fixed name: a new guest photo replaces the one before, and the own photo below
                // does the same.
                name = files::programFile(QStringLiteral("Gast.bmp"));
                break;
            case Target::Own:
                name = files::programFile(QStringLiteral("Foto.bmp"));
                break;
            }
            if (!name.isEmpty()) {
                // The format is given outright, so the content is BMP even if the user typed a
                // name with another ending or none.
                if (shot.save(name, "BMP")) {
                    stored = true;
                    lblDrag->setCaption(kTaken);
                    Timer1->setInterval(3000);
                    Timer1->setEnabled(true);
                } else {
                    msgBox(QStringLiteral("Speichern fehlgeschlagen!"), MsgButtons::OK,
                           QStringLiteral("Fehler beim Speichern"), MsgIcon::Critical);
                }
            }
        }
    }
    // Reached on the failure paths too, so the window gets its viewfinder form back however the
    // photo went.
    parkWorkPicture();
    GlassForm(*this);
    return stored;
}

} // namespace talvek::send
