#include "forms/Region.h"

#include <QList>
#include <QRect>

namespace talvek::forms {

QRegion RegionFromPicture(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const QImage img = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();

    QList<QRect> rects;          // the bands built so far
    QList<QPair<int, int>> runs; // runs [x0, x1) of non-white pixels in the current row
    QList<QPair<int, int>> prev; // runs of the band being grown
    qsizetype bandStart = 0;     // index in rects of the current band's first rectangle

    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < w) {
            while (x < w && (line[x] & 0xFFFFFFu) == 0xFFFFFFu)
                ++x;
            if (x >= w)
                break;
            const int x0 = x;
            while (x < w && (line[x] & 0xFFFFFFu) != 0xFFFFFFu)
                ++x;
            runs.append({x0, x});
        }
        if (y > 0 && runs == prev && !runs.isEmpty()) {
            // Same runs as the row above: the band grows by one row.
            for (qsizetype i = bandStart; i < rects.size(); ++i)
                rects[i].setBottom(y);
            continue;
        }
        bandStart = rects.size();
        for (const auto &[x0, x1] : std::as_const(runs))
            rects.append(QRect(QPoint(x0, y), QPoint(x1 - 1, y)));
        prev = runs;
    }
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), int(rects.size()));
    return region;
}

} // namespace talvek::forms
