#include "common/ReplaceAll.h"

namespace talvek::common {

QString ZeichenErsetzen(const QString &text, const QString &oldPart, const QString &newPart)
{
    if (oldPart.isEmpty() || text.isEmpty())
        return text;
    // One sweep, left to right, into a new string: a text of many hits costs one pass,
    // not one shift of the rest per hit.
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(oldPart, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        if (result.isEmpty())
            result.reserve(text.size() + text.size() / 2);
        result.append(QStringView(text).mid(from, at - from));
        result.append(newPart);
        from = at + oldPart.size();
    }
    if (from == 0)
        return text;
    result.append(QStringView(text).mid(from));
    return result;
}

} // namespace talvek::common
