#pragma once
// The look of controls as the windows give it: colours written &H00BBGGRR&, fore and back
// colour of a control, and the windows' fonts (a family, a size in points, bold or not).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

namespace talvek::forms {

// &H00BBGGRR& as a QRgb.
constexpr QRgb bgr(quint32 v) { return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

namespace colors {
constexpr QRgb Red = bgr(0x000000FF);
constexpr QRgb White = bgr(0x00FFFFFF);
constexpr QRgb Black = bgr(0x00000000);
constexpr QRgb Green = bgr(0x0000FF00);
constexpr QRgb Yellow = bgr(0x0000FFFF);
constexpr QRgb LightYellow = bgr(0x0080FFFF);
constexpr QRgb LightBlue = bgr(0x00FFC0C0);
constexpr QRgb Blue = bgr(0x00FF0000);
constexpr QRgb DarkBlue = bgr(0x00C00000);
constexpr QRgb Navy = bgr(0x00800000);
constexpr QRgb Cyan = bgr(0x00FFFF00);
constexpr QRgb Orange = bgr(0x000080FF);
constexpr QRgb Peach = bgr(0x0080C0FF);
constexpr QRgb PalePeach = bgr(0x00C0E0FF);
constexpr QRgb LightRed = bgr(0x008080FF);
constexpr QRgb Pink = bgr(0x00C0C0FF);
constexpr QRgb LightGreen = bgr(0x0080FF80);
constexpr QRgb PaleGreen = bgr(0x00C0FFC0);
constexpr QRgb PaleYellow = bgr(0x00C0FFFF);
constexpr QRgb Grey = bgr(0x00C0C0C0);
} // namespace colors

// Gives the roles of w's palette the colour c.
inline void setPaletteColor(QWidget *w, std::initializer_list<QPalette::ColorRole> roles, QRgb c)
{
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : roles)
        p.setColor(role, QColor(c));
    w->setPalette(p);
}

inline void setForeColor(QWidget *w, QRgb c)
{
    setPaletteColor(w, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}, c);
}
inline QRgb foreColor(const QWidget *w) { return w->palette().color(QPalette::WindowText).rgb(); }

inline void setBackColor(QWidget *w, QRgb c)
{
    setPaletteColor(w, {QPalette::Window, QPalette::Button, QPalette::Base}, c);
    w->setAutoFillBackground(true);
}
// The back colour of a container (a picture box, a frame) for its own area only: the
// controls inside keep their own button and field colours.
inline void setAreaColor(QWidget *w, QRgb c)
{
    setPaletteColor(w, {QPalette::Window}, c);
    w->setAutoFillBackground(true);
}

// The selection of every list, box and menu of the windows: white text on a dark blue,
// 8.3:1 (Qt's own style gives white on a light blue, 3.7:1, too faint to read a selected
// entry by).
constexpr QRgb SelectionBack = qRgb(0x1B, 0x4F, 0x8A);
constexpr QRgb SelectionText = qRgb(0xFF, 0xFF, 0xFF);
// Gives the application's palette the selection colours above, for the active and the
// inactive window alike (a disabled control keeps the style's grey). Every window does it
// before it builds its controls; doing it again changes nothing.
void useReadableSelection();

// The desktop's palette (the application's, with the selection colours above) with every
// colour set, so that a control given it keeps the desktop's colours whatever colours its
// window has.
QPalette desktopPalette();
// The desktop's colour of button faces (the windows' "button face").
QRgb buttonFace();

inline QRgb backColor(const QWidget *w) { return w->palette().color(QPalette::Window).rgb(); }

// The windows name the fonts of their own desktop: "Tahoma" (regular and bold) and
// "MS Sans Serif". Debian's fonts-wine ships fonts made to their metrics under those names,
// outside fontconfig's path; they are registered with the application before the first
// window is built. Where a file is missing, narrow stand-ins of about the same widths take
// that family's place, so that captions still fit the controls' sizes (the font that would
// be found otherwise runs far wider). Returns the families that were registered.
QStringList registerWindowFonts();
// Reads the window fonts' files and mends the bold face, as registerWindowFonts() would at
// its start: a program calls it on a thread of its own before its first window, so that
// only the registration is left to the window thread. Any thread, any number of times.
void prepareWindowFonts();

// The folder the window fonts are read from: $TALVEK_WINDOW_FONTS, else fonts-wine's.
QString windowFontFolder();

// The windows give font sizes in points for a desktop of 96 dpi, the same desktop on which
// their controls' twips are 15 to the pixel. Qt turns points into pixels with the screen's
// logical dpi, and that is not always 96: a desktop scaled by 125 % (Xft.dpi 120) whose
// factor Qt rounds to 1 (QT_SCALE_FACTOR_ROUNDING_POLICY=Round, or high-dpi scaling off)
// reports 120 dpi, one at 150 % rounded to 2 reports 72. The fonts would grow or shrink
// while the controls keep their pixels, and captions would no longer fit. So the windows'
// fonts are sized in pixels, converted from points at 96 dpi as the twips are; the
// screen's device pixel ratio then scales controls and fonts alike.
constexpr qreal DesignDpi = 96.0;

// The pixel height of a font of points at 96 dpi (8.25 pt: 11 px).
constexpr int designedPixels(qreal points)
{
    const qreal px = points * DesignDpi / 72.0;
    return int(px + 0.5);
}

// The font with its size in points turned into pixels at 96 dpi (a font sized in pixels
// stays as it is).
inline QFont atDesignDpi(QFont f)
{
    if (f.pixelSize() <= 0 && f.pointSizeF() > 0)
        f.setPixelSize(designedPixels(f.pointSizeF()));
    return f;
}

// The font of a window that names none: "MS Sans Serif" 8.25.
inline constexpr const char *kDefaultWindowFamily = "MS Sans Serif";
inline constexpr qreal kDefaultWindowPoints = 8.25;

// The installed "MS Sans Serif" is a bitmap face, and Qt uses one size of it: 13 pixels,
// the size of its 8 and 10 point captions. A larger size would show just as small, so
// larger sizes take Tahoma, the scalable face of the same design: a caption designed large
// is large.
inline constexpr int kSansSerifBitmapPixels = 13;

// A window font such as "Tahoma 12 bold", sized for 96 dpi (see above).
inline QFont windowFont(const QString &family, qreal points, bool bold)
{
    const int px = designedPixels(points);
    const bool bitmapTooSmall = px > kSansSerifBitmapPixels && family == QLatin1String(kDefaultWindowFamily);
    QFont f(bitmapTooSmall ? QStringLiteral("Tahoma") : family);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

} // namespace talvek::forms
