#pragma once
// Colours as the windows give them (&H00BBGGRR&) and the fore and back colour of a control.

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace talvek::shell {

// &H00BBGGRR& as a QColor.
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

} // namespace talvek::shell
