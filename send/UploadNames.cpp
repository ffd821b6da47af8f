/*
 * Builds and reads the names under which uploads wait in a message folder. newSenderField()
 * gathers the process number, host name and random number, senderField() joins them into one
 * field, temporaryName() sets that field into a name, and parseTemporaryName() takes such a name
 * apart again. The builders and the patterns must change together, or a sender's names come back
 * as kind None.
 */
#include "send/UploadNames.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

namespace talvek::send {

// senderField(7, "pc-01.lan", 255) gives "7-pc01lan-00000000000000ff"; with '-' and '.' dropped
// from the host, the field's separators stay unambiguous.
QString senderField(qint64 pid, const QString &host, quint64 random)
{
    QString kept;
    for (QChar c : host) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
            kept += c;
        if (kept.size() == 32)
            break;
    }
    if (kept.isEmpty())
        kept = QStringLiteral("host");
    return QString::number(pid) + u'-' + kept + u'-' + QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0'));
}

QString newSenderField()
{
    return senderField(QCoreApplication::applicationPid(), QSysInfo::machineHostName(),
                       QRandomGenerator::system()->generate64());
}

QString temporaryName(const QString &target, const QString &sender, int n, TemporaryName::Kind kind)
{
    return target + u'.' + sender + u'-' + QString::number(n)
        + (kind == TemporaryName::Backup ? QStringLiteral(".old") : QStringLiteral(".part"));
}

TemporaryName parseTemporaryName(const QString &name)
{
    // The field between the last '.' before the ending and the ending is matched as a
    // whole: a number in the message file's own name ("Foto.2025-07.jpg") is never taken
    // for a sender.
    static const QRegularExpression current(
        QStringLiteral("^(.+)\\.(\\d+-[A-Za-z0-9]+-[0-9a-f]{16})-\\d+\\.(part|old)$"));
    // "Foto.jpg.1234-5.part" fails the first pattern; this one gives target "Foto.jpg" and sender
    // "1234".
    static const QRegularExpression earlier(QStringLiteral("^(.+)\\.(\\d+)-\\d+\\.(part|old)$"));
    QRegularExpressionMatch m = current.match(name);
    if (!m.hasMatch())
        m = earlier.match(name);
    if (!m.hasMatch())
        return {};
    return {m.captured(3) == u"old" ? TemporaryName::Backup : TemporaryName::Part, m.captured(1), m.captured(2)};
}

} // namespace talvek::send
