/*
 * Works out the square to copy and parses typed sizes, answering unusable input with an empty
 * result.
 */
#include "browser/LupeSquare.h"

#include <QLocale>
#include <cmath>

namespace talvek::browser {

QRect magnifierSquare(QSize screen, QPoint pointer, int n)
{
    if (n <= 0 || screen.isEmpty())
        return QRect();
    const int w = qMin(n, screen.width());
    const int h = qMin(n, screen.height());
    const int x = qBound(0, pointer.x(), screen.width() - 1);
    const int y = qBound(0, pointer.y(), screen.height() - 1);
    // With a screen 1920 wide, n 64 and the pointer at x 1900, the left edge becomes 1856.
    return QRect(qMin(x, screen.width() - w), qMin(y, screen.height() - h), w, h);
}

std::optional<int> squareSizeFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // German goes first because "1.000" means 1000 there, but 1 with a decimal point.
    double v = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double r = std::round(v); // half away from zero
    // Checked before the cast, since converting a double beyond int's range is undefined.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return int(r);
}

} // namespace talvek::browser
