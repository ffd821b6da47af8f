#pragma once
// Searching the items of a list or combo box and reading an option group. Never shows a
// message, reports an error or throws.

#include <QAbstractButton>
#include <QList>
#include <QString>

class QWidget;

namespace talvek::common {

// The index of the first item of a list box (QListWidget) or combo box (QComboBox) whose
// text equals `text` without regard to case; -1 when none; -2 for any other control.
// With rescan, the items from that index on are compared again, case included: the first
// exact one gives the result, none gives -1.
qint32 FindItemExact(QWidget *list, const QString &text, bool rescan);

// The index of the first set button of an option group, walked from index 0 up
// (entry i is the button of index i; nullptr marks an index without a button).
// 0 when none is set.
qint16 SelectedOptionIndex(const QList<QAbstractButton *> &group);
// The same for a window's own array of option buttons (QList<OptionButton *>).
template <class Button>
qint16 SelectedOptionIndex(const QList<Button *> &group)
{
    return SelectedOptionIndex(QList<QAbstractButton *>(group.begin(), group.end()));
}

} // namespace talvek::common
