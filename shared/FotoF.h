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

class FotoF : public forms::Form {
    Q_OBJECT
public:
    enum class Target { Chosen = 0, Guest = 1, Own = 2 };

    FotoF();

    // Takes one photo for target. True when the photo was stored as a file.
    bool Snapshot(Target target);

    forms::Label *lblDrag, *Label1;
    forms::CommandButton *Zu, *ok, *Command1, *gast;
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
