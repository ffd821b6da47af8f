#pragma once
// How well a control's text stands out, measured on the control as drawn: inside its
// frame, the contrast ratio (1 to 21, as for readable text on screens) between its back
// colour, taken as its commonest pixel, and the pixel that differs most from it.

#include <QHash>
#include <QImage>
#include <QWidget>
#include <cmath>

namespace talvek::test {

inline double relativeLuminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

inline double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The best contrast of any pixel against the back colour inside the control's frame
// (a few pixels in from its edge); 1 when it shows no text at all.
inline double textContrast(QWidget *control)
{
    const QImage picture = control->grab().toImage().copy(control->rect().adjusted(4, 3, -4, -3));
    QHash<QRgb, int> count;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++count[picture.pixel(x, y)];
    QRgb back = 0;
    int most = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            back = it.key();
        }
    double best = 1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        best = qMax(best, contrastRatio(it.key(), back));
    return best;
}

} // namespace talvek::test
