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

#include "forms/Controls.h"
#include "forms/Form.h"

namespace talvek::forms {

QRegion GlassRegion(const Form &window)
{
    // A frameless Qt window's region covers its client area only, so the ring is the
    // client area's offset inside the window (a menu bar above it counts as frame).
    const QWidget *client = window.clientArea();
    const QPoint off = client->mapTo(&window, QPoint(0, 0));
    QRegion r;
    for (QObject *o : client->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !Control::of(w))
            continue;
        r += w->geometry().translated(off);
    }
    if (off != QPoint(0, 0))
        r += QRegion(0, 0, window.width(), off.y());
    return r;
}

void GlassForm(Form &window)
{
    if (window.isMinimized())
        return;
    window.setMask(GlassRegion(window));
    window.update();
}

} // namespace talvek::forms
