/*
 * Searches list and combo boxes for an entry by its whole text, and an option group for its
 * checked button; one template serves both kinds of box, given a way to read the text at an index.
 */
#include "common/ListHelpers.h"

#include <QComboBox>
#include <QListWidget>

namespace talvek::common {

namespace {

template <typename TextAt>
qint32 findExact(int count, TextAt textAt, const QString &text, bool rescan)
{
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (textAt(i).compare(text, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    if (!rescan || found < 0)
        return found;
    // Entries before the first case-blind hit differ in more than case, so an exact match can only
    // stand at found or later.
    for (int i = found; i < count; ++i) {
        if (textAt(i) == text)
            return i;
    }
    return -1;
}

} // namespace

qint32 FindItemExact(QWidget *list, const QString &text, bool rescan)
{
    if (auto *box = qobject_cast<QListWidget *>(list))
        return findExact(
            box->count(), [box](int i) { return box->item(i) ? box->item(i)->text() : QString(); }, text,
            rescan);
    if (auto *combo = qobject_cast<QComboBox *>(list))
        return findExact(
            combo->count(), [combo](int i) { return combo->itemText(i); }, text, rescan);
    // Neither kind of box, or null; -1 means a box without a match.
    return -2;
}

qint16 SelectedOptionIndex(const QList<QAbstractButton *> &group)
{
    for (qsizetype i = 0; i < group.size() && i <= 0x7fff; ++i) {
        if (group.at(i) && group.at(i)->isChecked())
            return qint16(i);
    }
    return 0;
}

} // namespace talvek::common
