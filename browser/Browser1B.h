#pragma once
// The talking browser window. So far only what the hub and the help window reach: the
// window itself and the clipboard read-aloud (`zwisch`, its buffer `TextC` and its hidden
// speech page).

#include "forms/Form.h"

namespace talvek::pages {
class PageHost;
}

namespace talvek::browser {

class Browser1B : public forms::Form {
public:
    Browser1B();

    forms::CommandButton *zwisch; // reads the clipboard aloud
    forms::TextBox *TextC;        // the text to speak
    pages::PageHost *Sprecher;    // hidden speech page "sprech.htm"

    // The most a clipboard copy takes over.
    static constexpr int kMaxClipboardChars = 32767;

protected:
    void load() override;
};

} // namespace talvek::browser
