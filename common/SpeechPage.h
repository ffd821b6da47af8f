#pragma once
// The program's speech page: the page host whose elements speak the hand-off files
// ("stop", "Pause", "Weiter", "Hilfe", a channel's element, ...). In talvek it is the
// hub's page, in the contact programs the contact window's own. Each program installs its
// own at start; windows other than the program's own main windows reach it only through
// here.

#include "clock/Seam.h"
#include <QString>

namespace talvek::pages {
class PageHost;
}

namespace talvek::common {

class SpeechPage : public Seam<SpeechPage> {
public:
    virtual ~SpeechPage() = default;
    // The page host (its window is created where it does not exist yet); nullptr where
    // the program has none.
    virtual pages::PageHost *host() = 0;

    // Where nothing is installed (Seam<>::current()).
    static SpeechPage &real();
};

// Clicks element on the program's speech page (nothing without a page).
void ClickSpeechPageElement(const QString &element);
// Stops the program's speech page (clicks its element "stop").
void StopSpeechPage();

} // namespace talvek::common
