#pragma once
// The look of controls as the windows give it: colours written &H00BBGGRR&, fore and back
// colour of a control, and the windows' fonts (a family, a size in points, bold or not).

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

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
} // namespace colors

inline void setForeColor(QWidget *w, QRgb c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, QColor(c));
    p.setColor(QPalette::ButtonText, QColor(c));
    p.setColor(QPalette::Text, QColor(c));
    w->setPalette(p);
}
inline QRgb foreColor(const QWidget *w) { return w->palette().color(QPalette::WindowText).rgb(); }

inline void setBackColor(QWidget *w, QRgb c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(c));
    p.setColor(QPalette::Button, QColor(c));
    p.setColor(QPalette::Base, QColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
inline QRgb backColor(const QWidget *w) { return w->palette().color(QPalette::Window).rgb(); }

// The windows name the fonts of their own desktop: "Tahoma" (regular and bold) and
// "MS Sans Serif". Debian's fonts-wine ships fonts made to their metrics under those names,
// outside fontconfig's path; they are registered with the application before the first
// window is built. Where a file is missing, narrow stand-ins of about the same widths take
// that family's place, so that captions still fit the controls' sizes (the font that would
// be found otherwise runs far wider). Returns the families that were registered.
QStringList registerWindowFonts();

// The folder the window fonts are read from: $TALVEK_WINDOW_FONTS, else fonts-wine's.
QString windowFontFolder();

// The font of a window that names none: "MS Sans Serif" 8.25.
inline constexpr const char *kDefaultWindowFamily = "MS Sans Serif";
inline constexpr qreal kDefaultWindowPoints = 8.25;

// A window font such as "Tahoma 12 bold".
inline QFont windowFont(const QString &family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace talvek::forms
