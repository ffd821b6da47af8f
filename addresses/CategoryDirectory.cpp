#include "addresses/CategoryDirectory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace talvek::addresses {

namespace {
const char *const kCategoryList[] = {
#include "CategoryList.inc"
};
} // namespace

const QStringList &CategoryDirectory::addresses()
{
    static const QStringList list = [] {
        QStringList l;
        for (const char *entry : kCategoryList)
            l << QString::fromLatin1(entry);
        return l;
    }();
    return list;
}

void CategoryDirectory::appendTo(const QList<QComboBox *> &boxes)
{
    const QStringList &all = addresses();
    for (QComboBox *box : boxes) {
        if (!box)
            continue;
        // Adding the first entries to an empty box would make the first one current and
        // overwrite the typed text; the box is put back as it was, unheard.
        const QSignalBlocker blockBox(box);
        QLineEdit *edit = box->lineEdit();
        const QSignalBlocker blockEdit(edit);
        const int index = box->currentIndex();
        const QString text = box->currentText();
        const int cursor = edit ? edit->cursorPosition() : 0;
        box->addItems(all);
        if (box->currentIndex() != index)
            box->setCurrentIndex(index);
        if (edit && edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(cursor);
        }
    }
}

} // namespace talvek::addresses
