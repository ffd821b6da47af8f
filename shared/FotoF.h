#pragma once
// The screen photo window of the send unit: a borderless viewfinder above the other
// windows whose middle is see-through. A photo copies the screen under the window, puts it
// on the clipboard and stores it as a BMP file: under a chosen name ("S"), as the guest
// picture Gast.bmp ("Gast") or as the own photo Foto.bmp ("&OK"), both in the program
// folder. Two programs show it (talvek's central unit and the contact programs), so it
// lives in the shared windows; what follows a stored guest or own photo is the program's
// (common/PhotoActions.h).

#include "forms/Controls.h"
#include "forms/Form.h"

namespace talvek {
class Timer;
}

namespace talvek::send {

// What one program's photo window differs in. talvek's send unit has the default; another
// program installs its own before the window is first made (the contact programs at start:
// no sound, no guest button, no mouth mark, its own drag hint and snapshot button "Sp").
// Help sentences and F1 go to the program's help services either way.
struct CameraLook {
    bool sounds = true;      // the snapshot button and "&OK" play the cue "Zwischen"
    bool guestButton = true; // "Gast" stores Gast.bmp
    bool mouthMark = true;   // the label "Mund" with its hint
    QString dragHint = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !");
    QString snapCaption = QStringLiteral("S");
    forms::Place snapPlace{794, 2007, 255, 255};
    forms::Place windowPlace{6435, 2475, 1800, 2265};
};
void installCameraLook(const CameraLook &look);
const CameraLook &cameraLook();

class FotoF : public forms::Form {
    Q_OBJECT
public:
    enum class Target { Chosen = 0, Guest = 1, Own = 2 };

    FotoF();

    // Takes one photo for target. True when the photo was stored as a file.
    bool Snapshot(Target target);

    forms::Label *lblDrag;
    forms::Label *Label1 = nullptr; // the mouth mark, where the look has one
    forms::CommandButton *Zu, *ok, *Command1;
    forms::CommandButton *gast = nullptr; // where the look has a guest button
    forms::PictureBox *picSnap;
    Timer *Timer1;

protected:
    void load() override;
    void resized() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    void parkWorkPicture();
};

} // namespace talvek::send
