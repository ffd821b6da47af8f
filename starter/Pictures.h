#pragma once
// The starter's pictures, drawn at run time: the background, the home picture and one
// emblem per target (a coloured disc with a short sign).
#include <QImage>
#include <QSize>
#include <QString>
#include <QColor>

namespace talvek::starter {

QImage backgroundPicture(QSize px);
QImage homePicture(QSize px);
QImage emblem(QSize px, const QColor &colour, const QString &sign);

} // namespace talvek::starter
