#pragma once
// Pictures of windows as the X server shows them, kept by the test run.
//
// tools/run-tests names one folder for every picture of a run (TALVEK_TEST_PICTURES, in the
// build folder) and prints it at its end, so a CI log says where they are. A test binary
// run on its own keeps them in "test-pictures" beside itself.
//
//   const QImage picture = test::pictureOfWindow(&w);   // the X server's pixels over w's frame
//   test::keepPicture(picture, "hub");                  // <folder>/hub.png

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <QtTest>

namespace talvek::test {

// The folder the run keeps its pictures in (created when missing).
inline QString picturesFolder()
{
    QString folder = qEnvironmentVariable("TALVEK_TEST_PICTURES");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/test-pictures");
    QDir().mkpath(folder);
    return folder;
}

// The window as the X server shows it: the screen's pixels over the window's frame, taken
// once the window is exposed and has painted itself afresh (an earlier picture could hold
// what lay there before). The window must be shown and lie above every other window
// there. A null image when the window was never exposed.
inline QImage pictureOfWindow(QWidget *w)
{
    if (!QTest::qWaitForWindowExposed(w))
        return QImage();
    w->repaint(); // paints and hands the pixels to the X server before the picture is asked for
    QCoreApplication::processEvents();
    const QRect frame = w->frameGeometry();
    QScreen *screen = w->screen();
    // Screen coordinates are the screen's own, relative to its top left corner.
    const QPoint at = frame.topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), frame.width(), frame.height()).toImage();
}

// The picture with everything outside shape (in the picture's coordinates) transparent:
// how a shaped window looks on an empty desktop.
inline QImage cutToShape(const QImage &picture, const QRegion &shape)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (!shape.contains(QPoint(x, y)))
                line[x] = qRgba(0, 0, 0, 0);
    }
    return out;
}

// Keeps the picture as <folder>/<name>.png; returns the file's path, or "" when it could
// not be written.
inline QString keepPicture(const QImage &picture, const QString &name)
{
    const QString path = QDir(picturesFolder()).filePath(name + QStringLiteral(".png"));
    return picture.save(path, "PNG") ? path : QString();
}

// The X server's picture of w (pictureOfWindow), kept as name (the log says where); with
// size valid, the picture is that size (no window manager runs on the test's X server: the
// frame is the client area). A null image, the test failed saying why, when the window was
// never exposed, is of another size or its picture could not be kept.
inline QImage keptPictureOf(QWidget *w, const QString &name, QSize size = QSize())
{
    const QImage taken = pictureOfWindow(w);
    if (taken.isNull()) {
        QTest::qFail("the window was never exposed", __FILE__, __LINE__);
        return QImage();
    }
    if (size.isValid() && !QTest::qCompare(taken.size(), size, "picture", "size", __FILE__, __LINE__))
        return QImage();
    const QString kept = keepPicture(taken, name);
    if (kept.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("the picture could not be kept in ") + picturesFolder()), __FILE__,
                     __LINE__);
        return QImage();
    }
    qInfo("picture of %s: %s", qPrintable(name), qPrintable(kept));
    return taken;
}

// Calls each(x, y) for every pixel of the picture inside shape (the whole picture when
// shape is empty; shape lies inside the picture).
template <class Each>
void forEachPixel(const QImage &picture, const QRegion &shape, Each each)
{
    const QRegion area = shape.isEmpty() ? QRegion(picture.rect()) : shape;
    for (const QRect &r : area)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                each(x, y);
}

// The colours of a picture inside shape (alpha left out), and how many of its pixels have
// colour c.
inline QSet<QRgb> coloursOf(const QImage &picture, const QRegion &shape = {})
{
    QSet<QRgb> colours;
    forEachPixel(picture, shape, [&](int x, int y) { colours.insert(picture.pixel(x, y) | 0xFF000000u); });
    return colours;
}
inline qint64 pixelsOf(const QImage &picture, QRgb c)
{
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) | 0xFF000000u) == (c | 0xFF000000u);
    return count;
}

// How many pixels of the picture inside shape (the whole when empty) are near colour c
// (each of red, green and blue within tolerance), and out of how many: {near, inside}.
inline std::pair<qint64, qint64> pixelsNear(const QImage &picture, QRgb c, int tolerance, const QRegion &shape = {})
{
    qint64 near = 0, inside = 0;
    forEachPixel(picture, shape, [&](int x, int y) {
        const QRgb p = picture.pixel(x, y);
        ++inside;
        near += qAbs(qRed(p) - qRed(c)) <= tolerance && qAbs(qGreen(p) - qGreen(c)) <= tolerance
            && qAbs(qBlue(p) - qBlue(c)) <= tolerance;
    });
    return {near, inside};
}

// The share of the pixels inside shape (the whole picture when shape is empty) that are
// the same in both pictures.
inline double sameShare(const QImage &a, const QImage &b, const QRegion &shape = {})
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 inside = 0, same = 0;
    forEachPixel(x, shape, [&](int px, int py) {
        ++inside;
        same += y.valid(px, py) && x.pixel(px, py) == y.pixel(px, py);
    });
    return inside ? double(same) / double(inside) : 0.0;
}

// How much of what the X server showed of w (taken) is what w paints now, inside shape. A
// paint still on its way to the X server under load is waited for: the server's picture is
// taken again, five times at most, while less than 99 % agree.
inline double shownAsPainted(QWidget *w, const QImage &taken, const QRegion &shape = {})
{
    double same = sameShare(taken, w->grab().toImage(), shape);
    for (int again = 0; again < 5 && same < 0.99; ++again)
        same = sameShare(pictureOfWindow(w), w->grab().toImage(), shape);
    return same;
}

// For a test of what the X server showed of w (taken): fails the test, saying why, unless
// the picture is no blank (8 colours at least inside shape, the whole picture when empty:
// the controls and captions bring them) and is what w paints now, not a stale picture nor
// one of another window lying over it (shownAsPainted, 99 % at least). Whether it passed.
inline bool showsWhatItPaints(QWidget *w, const QImage &taken, const QRegion &shape = {})
{
    const qsizetype colours = coloursOf(taken, shape).size();
    if (!QTest::qVerify(colours >= 8, "colours >= 8", qPrintable(QString::number(colours)), __FILE__, __LINE__))
        return false;
    const double same = shownAsPainted(w, taken, shape);
    return QTest::qVerify(same >= 0.99, "same >= 0.99", qPrintable(QString::number(same)), __FILE__, __LINE__);
}

} // namespace talvek::test
