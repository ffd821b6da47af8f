#pragma once
// The look of controls as the windows give it: colours written &H00BBGGRR&, fore and back
// colour of a control, and the windows' fonts (a family, a size in points, bold or not).

#include <QColor>
#include <QFont>
#include <QPalette>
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

// The windows name the fonts of their own desktop. Where these are missing, narrow stand-ins
// of about the same widths take their place, so that captions fit the controls' sizes
// (the font that would be found otherwise runs far wider). Called once, before the first
// window is built.
inline void substituteWindowFonts()
{
    static const bool done = [] {
        const QStringList narrowSans = {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                                        QStringLiteral("Liberation Sans")};
        for (const char *family : {"Tahoma", "MS Sans Serif", "Microsoft Sans Serif"})
            QFont::insertSubstitutions(QString::fromLatin1(family), narrowSans);
        return true;
    }();
    (void)done;
}

// A window font such as "Tahoma 12 bold".
inline QFont windowFont(const QString &family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace talvek::forms
