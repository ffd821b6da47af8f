#pragma once
// The text of a PDF file as pdftotext (poppler-utils) reads it, with the layout of its
// lines kept; a null string when pdftotext is missing or fails.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace talvek::test {

inline QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                           pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace talvek::test
