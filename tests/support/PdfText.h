#pragma once
// The text of a PDF file as pdftotext (poppler-utils) reads it, with the layout of its
// lines kept; a null string when pdftotext is missing or fails. pdfPageSize() and
// pdfTextLeft() read where the pages and the text lie.

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace talvek::test {

// What a poppler tool prints for args; a null string when it is missing or fails.
inline QString popplerOutput(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString &pdf)
{
    return popplerOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
}

// The first page's width and height in points (1/72 inch), as pdfinfo reads them; an
// empty size when pdfinfo is missing or fails.
inline QSizeF pdfPageSize(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))
                                          .match(popplerOutput(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// How far the leftmost word of the first page lies from the page's left edge, in points;
// -1 when there is no word or pdftotext fails.
inline double pdfTextLeft(const QString &pdf)
{
    const QString boxes = popplerOutput(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                      QStringLiteral("1"), pdf, QStringLiteral("-")});
    double left = -1;
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)")re"));
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const double x = it.next().captured(1).toDouble();
        if (left < 0 || x < left)
            left = x;
    }
    return left;
}

} // namespace talvek::test
