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

// The best contrast of any pixel of a picture against its commonest colour; 1 when it is
// one colour. For a control: inside its frame (a few pixels in from its edge).
inline double textContrast(const QImage &picture)
{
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

// For text drawn over a picture: the best contrast of a pixel of `withText` against the
// same pixel of `without` (the same place drawn without the text); 1 when nothing differs.
inline double contrastOverPicture(const QImage &withText, const QImage &without)
{
    double best = 1;
    for (int y = 0; y < qMin(withText.height(), without.height()); ++y)
        for (int x = 0; x < qMin(withText.width(), without.width()); ++x)
            best = qMax(best, contrastRatio(withText.pixel(x, y), without.pixel(x, y)));
    return best;
}

inline double textContrast(QWidget *control)
{
    return textContrast(control->grab().toImage().copy(control->rect().adjusted(4, 3, -4, -3)));
}

} // namespace talvek::test
