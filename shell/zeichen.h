#pragma once
// The tray window: never seen; it puts up the tray icon, answers the icon's mouse actions
// and holds the unit menu. Closing it ends the program.

#include "forms/Form.h"

#include <QAction>
#include <QMenu>

namespace talvek::shell {

class zeichen : public forms::Form {
public:
    zeichen();
    ~zeichen() override;

    static const QString kTip; // "Talvek !"

    forms::PictureBox *Picture1; // receives the icon's mouse messages
    forms::CommandButton *ende;  // closes the tray window and ends the process
    QMenu *mnBar;                // the unit menu, shown only as a pop-up menu
    QAction *HilfeFenster, *privat, *mnNix, *gast, *morsemorsen, *Aufnahme, *Zwischenablage, *zwischenab1, *leer,
        *mnExit;

    // The icon's mouse message: x carries the code of the mouse action.
    void iconMouse(double x);
    // "Ende" in the unit menu.
    void mnExitClick();

protected:
    void load() override;
    bool queryUnload(forms::UnloadReason why) override;
};

} // namespace talvek::shell
