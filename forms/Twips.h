#pragma once
// Positions and sizes in twips, as the windows give them: 15 twips are one pixel
// (at 96 dpi; Qt's device-independent pixels take care of other screens).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace talvek::forms {

constexpr int TwipsPerPixel = 15;

// Twips to pixels, rounded to the nearest pixel.
constexpr int twips(int tw)
{
    return tw >= 0 ? (tw + TwipsPerPixel / 2) / TwipsPerPixel : -((-tw + TwipsPerPixel / 2) / TwipsPerPixel);
}
// Pixels to twips.
constexpr int toTwips(int px) { return px * TwipsPerPixel; }

// A place in twips: left, top, width, height (relative to the container).
struct Place {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    QRect toPixels() const { return QRect(twips(left), twips(top), twips(width), twips(height)); }
    static Place fromPixels(const QRect &r)
    {
        return Place{toTwips(r.x()), toTwips(r.y()), toTwips(r.width()), toTwips(r.height())};
    }
    friend bool operator==(const Place &, const Place &) = default;
};

// Places a control (or a window: position of its frame, size of its client area) in twips.
inline void setPlace(QWidget *w, const Place &p)
{
    const QRect r = p.toPixels();
    w->move(r.topLeft());
    w->resize(r.size());
}

// The place of a control (or a window) in twips.
inline Place placeOf(const QWidget *w)
{
    return Place{toTwips(w->x()), toTwips(w->y()), toTwips(w->width()), toTwips(w->height())};
}

// Moves a control to left, top (twips), its size unchanged; moveTop keeps its left.
inline void moveTo(QWidget *w, int left, int top)
{
    Place p = placeOf(w);
    p.left = left;
    p.top = top;
    setPlace(w, p);
}
inline void moveTop(QWidget *w, int top) { moveTo(w, placeOf(w).left, top); }

} // namespace talvek::forms
