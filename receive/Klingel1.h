#pragma once
// talvek's doorbell window "Achtung ein Gast hat geklingelt !" (shared/DoorbellWindow.h has
// the ring options, `Kling` and the ring modes): the cue "Gast" every 5000 ms under
// "Klingel Intervall Ein", once under "Klingel Intervall Aus"; the title "Kanal 1".
//
//   talvek::receive::showKlingel1();   // a guest rang, or the hub's label "Klingel"
//
// Showing it while it is open only brings it to the front.

#include "shared/DoorbellWindow.h"

namespace talvek::receive {

class Klingel1 : public DoorbellWindow {
    Q_OBJECT
public:
    Klingel1();

    // How this window rings and where its controls lie.
    static DoorbellStyle design();
};

// Shows the doorbell window: creates it (reading `Kling` and ringing in the chosen way)
// when it is not open, otherwise brings it to the front without ringing again. Used by
// the central unit's doorbell check and the hub's label "Klingel".
Klingel1 &showKlingel1();

} // namespace talvek::receive
