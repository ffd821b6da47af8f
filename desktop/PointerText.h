#pragma once
// The text under the mouse pointer, in this program's windows and in other programs'.
// In our own windows it is the text of the control there; in another program's window
// it is the name that program gives its accessible object there (the caption of a window,
// a button, a label; never what the user typed into a field), else the window's title;
// over the bare desktop it is "".
//
// Reading other programs never blocks the caller: it is asked for with a pass at a time
// (textUnderPointer), and where an answer has not come in yet the pass says so and the
// caller keeps what it had.

#include "clock/Seam.h"

#include <QPoint>
#include <QString>
#include <optional>

namespace talvek::desktop {

class PointerText : public Seam<PointerText> {
public:
    enum class State {
        Starting,    // open() was called; whether other programs can be read is not known yet
        Ready,       // reading
        NoX11Session,       // no X11 session (nor XWayland): no window can be asked
        NoAccessibilityBus, // an X11 session without the accessibility bus (AT-SPI)
    };

    virtual ~PointerText() = default;
    // Begins reading: makes the desktop's programs publish their accessible objects
    // (org.a11y.Status IsEnabled) and connects to the accessibility bus, in the background.
    virtual void open() = 0;
    // Ends reading; switches the accessibility of the desktop off again when open() had
    // switched it on.
    virtual void close() = 0;
    virtual State state() const = 0;
    // One pass: the text under the pointer as far as it is known now; nothing while the
    // answer for another program is still out (or that program does not answer).
    virtual std::optional<QString> textUnderPointer() = 0;

    // The desktop reading of the X server and the accessibility bus; current() gives it
    // unless a test has installed another.
    static PointerText &real();
};

inline PointerText &pointerText() { return PointerText::current(); }

// The text as a one-line bar shows it and a speech hand-off carries it: at most 99
// characters, line breaks, tabs and other control characters (NULs among them) as blanks.
QString pointerTextShown(const QString &raw);

} // namespace talvek::desktop
