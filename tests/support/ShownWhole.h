#pragma once
// Whether a control shows whole on the picture the X server shows of its window.
//
// shownShare: the share of the control's pixels (or of a part of it) that the picture shows
// as the control paints them; below 1 where a sibling covers it or an edge cuts it.
//
// frameLineMisses: whether a frame's etched line shows whole on the picture the X server shows of its
// window: the line's left, right and bottom sides (two pixels wide, below the caption) on
// the picture against the frame drawn alone, without its controls. Where a control of the
// frame reaches over the line, a sibling covers the frame, or the window's edge or the
// frame's container cuts it, the line's pixels differ.
//
//   const QImage picture = test::pictureOfWindow(&w);
//   QCOMPARE(test::frameLineMisses(picture, &w, w.Frame7), 0);
//   QCOMPARE(test::shownShare(picture, &w, w.TextStmmEN), 1.0);

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace talvek::test {

// The number of the line's pixels that the picture does not show as the frame draws them
// (also those lying outside the picture).
inline int frameLineMisses(const QImage &picture, QWidget *window, QWidget *frame)
{
    QImage alone(frame->size(), QImage::Format_RGB32);
    frame->render(&alone, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    const QPoint at = frame->mapTo(window, QPoint(0, 0));
    const int w = frame->width(), h = frame->height();
    const int top = frame->fontMetrics().height(); // below the caption and the line's top
    int misses = 0;
    const auto compare = [&](int x, int y) {
        const QPoint p = at + QPoint(x, y);
        misses += !shown.valid(p) || shown.pixel(p) != alone.pixel(x, y);
    };
    for (int y = top; y < h; ++y)
        for (int x : {0, 1, w - 2, w - 1})
            compare(x, y);
    for (int y : {h - 2, h - 1})
        for (int x = 2; x < w - 2; ++x)
            compare(x, y);
    return misses;
}

// The share of the control's pixels inside part (the whole control when part is empty; in
// the control's coordinates) that the picture of window shows as the control paints them
// over its container's back colour.
inline double shownShare(const QImage &picture, QWidget *window, QWidget *control, QRect part = {})
{
    if (part.isEmpty())
        part = control->rect();
    // A control without a back of its own (a transparent label) over its container's colour.
    QImage painted(part.size(), QImage::Format_RGB32);
    const QWidget *under = control->parentWidget() ? control->parentWidget() : control;
    painted.fill(under->palette().color(under->backgroundRole()));
    QPainter(&painted).drawPixmap(0, 0, control->grab(part));
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    const QPoint at = control->mapTo(window, part.topLeft());
    qint64 same = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            same += shown.valid(p) && shown.pixel(p) == painted.pixel(x, y);
        }
    return painted.isNull() ? 0.0 : double(same) / (double(painted.width()) * painted.height());
}

} // namespace talvek::test
