#pragma once
// Pointer confinement: keeps the mouse pointer inside a rectangle of the screen until
// it is released, whatever moves it (the mouse, a warp by a program, injected motion).

#include <QList>
#include <QRect>

namespace talvek::desktop {

class Pointer {
public:
    virtual ~Pointer() = default;
    // Confines the pointer to rect, given in Qt's global (screen) coordinates. A pointer
    // outside the rectangle is brought to its nearest edge. A new call replaces the old clip.
    virtual void confineCursor(const QRect &rect) = 0;
    // Frees the pointer: it may move over the whole screen again. Harmless when not confined.
    virtual void releaseCursor() = 0;

    // The pointer control in use: the X11 one on an X server (none elsewhere) unless a
    // test has installed another.
    static Pointer &current();
    // Installs a pointer control (not owned); nullptr goes back to the real one.
    static void install(Pointer *pointer);
};

inline Pointer &pointer() { return Pointer::current(); }

// Records the calls; the confinement in force is `clip` (null rect: free).
class TestPointer : public Pointer {
public:
    void confineCursor(const QRect &rect) override
    {
        confines.append(rect);
        clip = rect;
    }
    void releaseCursor() override
    {
        ++releases;
        clip = QRect();
    }

    QList<QRect> confines;
    int releases = 0;
    QRect clip;
};

class TestPointerGuard {
public:
    TestPointerGuard() { Pointer::install(&pointer); }
    ~TestPointerGuard() { Pointer::install(nullptr); }
    TestPointer pointer;
};

} // namespace talvek::desktop
