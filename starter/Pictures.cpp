/*
 * Paints each picture into a new QImage of the pixel size asked for and returns it; the main
 * shapes scale with that size, so callers pass the size of the box that will show it.
 */
#include "starter/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace talvek::starter {

QImage backgroundPicture(QSize px)
{
    QImage img(px, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, px.height());
    g.setColorAt(0, QColor(10, 20, 60));
    g.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(40, 60, 120), 2));
    p.setBrush(Qt::NoBrush);
    const QPointF c(px.width() / 2.0, px.height() * 0.38);
    // The step is fixed, so a larger picture gets more rings, not wider gaps: a width of 200 gives
    // radii 60 and 130.
    for (int r = 60; r < px.width(); r += 70)
        p.drawEllipse(c, r, r * 0.8);
    return img;
}

QImage homePicture(QSize px)
{
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 255), 3));
    const int w = px.width(), h = px.height();
    QPolygon roof({QPoint(w / 2, h / 8), QPoint(w / 2 - h / 3, h / 2), QPoint(w / 2 + h / 3, h / 2)});
    p.drawPolygon(roof);
    p.drawRect(w / 2 - h / 4, h / 2, h / 2, h / 3);
    return img;
}

QImage emblem(QSize px, const QColor &colour, const QString &sign)
{
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the corners around the disc are never painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The 4 leaves room for the outline: 72 x 76 gives a disc of 68 at (2, 4).
    const qreal d = qMin(px.width(), px.height()) - 4;
    const QRectF disc((px.width() - d) / 2, (px.height() - d) / 2, d, d);
    QRadialGradient g(disc.center() - QPointF(d / 6, d / 6), d / 1.5);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(1, colour.darker(150));
    p.setBrush(g);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(disc);
    QFont f;
    f.setPixelSize(int(d / 3));
    f.setBold(true);
    p.setFont(f);
    p.drawText(disc, Qt::AlignCenter, sign);
    return img;
}

} // namespace talvek::starter
