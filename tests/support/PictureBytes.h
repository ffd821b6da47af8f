#pragma once
// Pictures as the bytes of a picture file, for photos the tests place on the server or in
// the program folder.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace talvek::test {

// image written in format ("BMP", "PNG", ...).
inline QByteArray imageBytes(const QImage &image, const char *format = "BMP")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A BMP of size, all of one colour.
inline QByteArray oneColourBmp(QColor colour, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return imageBytes(image);
}

} // namespace talvek::test
