// The own book List1: the prefix search of the address field, taking an entry into the
// field, adding the typed address or an entry of the loaded list, removing, saving and
// loading List1.txt, and the count line.

#include "addresses/BuchAA.h"

#include "common/Helpers.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"

#include <QFileInfo>

namespace talvek::addresses {

using namespace talvek::forms;

QString BuchAA::countLineText(int n)
{
    return QStringLiteral("Im Adress-Buch befinden sich: ( ") + QString::number(n) + QStringLiteral(" Einträge )");
}

void BuchAA::updateCountLine()
{
    setCaption(QStringLiteral("Adress-Buch"));
    lblTextInfo->setCaption(countLineText(List1->listCount()));
}

int BuchAA::prefixSearch(const QString &prefix)
{
    // An empty field selects nothing: after an add has emptied it, no entry is marked as
    // if it had been found.
    int found = -1;
    if (!prefix.isEmpty()) {
        for (int i = 0, n = List1->listCount(); i < n; ++i) {
            if (List1->item(i)->text().startsWith(prefix, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }
    List1->setListIndex(found);
    if (found >= 0)
        List1->scrollToItem(List1->item(found), QAbstractItemView::PositionAtTop);
    return found;
}

QByteArray BuchAA::listFileBytes(const QStringList &entries)
{
    QString text;
    for (const QString &entry : entries) {
        // The field reading would split an entry at a comma or a line break and drop a
        // leading quote; in quotes it comes back whole. (An entry that holds a quote of its
        // own cannot be quoted in this layout and is written as it stands.)
        const bool splits = entry.contains(QLatin1Char(',')) || entry.contains(QLatin1Char('\r'))
            || entry.contains(QLatin1Char('\n')) || entry.startsWith(QLatin1Char('"'));
        if (splits && !entry.contains(QLatin1Char('"')))
            text += QLatin1Char('"') + entry + QLatin1Char('"');
        else
            text += entry;
        text += QLatin1String("\r\n");
    }
    return files::toAnsi(text);
}

bool BuchAA::writeListFile(const QString &name, const QStringList &entries)
{
    if (files::writeBytes(files::programFile(name), listFileBytes(entries)))
        return true;
    msgBox(QStringLiteral("Achtung : Schreibschutz entfernen [") + name + QStringLiteral("]!"));
    return false;
}

QStringList BuchAA::readListFile(const QString &name, bool *unreadable)
{
    if (unreadable)
        *unreadable = false;
    const QString path = files::programFile(name);
    if (!QFileInfo::exists(path))
        return {};
    const auto text = files::readText(path);
    if (!text) {
        if (unreadable)
            *unreadable = true;
        msgBox(QStringLiteral("Achtung : [") + name + QStringLiteral("] kann nicht gelesen werden!"));
        return {};
    }
    return files::parseFieldList(*text);
}

void BuchAA::loadBook()
{
    List1->clear();
    step([&] {
        bool unreadable = false;
        for (const QString &entry : readListFile(QStringLiteral("List1.txt"), &unreadable))
            List1->addItem(entry);
        noteRead(QStringLiteral("List1.txt"), unreadable);
    });
    updateCountLine();
}

void BuchAA::addTyped()
{
    const QString typed = txtFilter->text();
    if (common::FindItemExact(List1, typed, false) >= 0) {
        step([] { msgBox(kAlreadyThere); });
    } else if (!typed.isEmpty()) {
        List1->addItem(typed);
        txtFilter->setText(QString());
    }
    updateCountLine();
}

void BuchAA::addFromList2()
{
    const QString entry = List2->listIndex() >= 0 ? List2->text() : QString();
    if (common::FindItemExact(List1, entry, false) >= 0) {
        step([] { msgBox(kAlreadyThere); });
        return;
    }
    List1->addItem(entry);
    updateCountLine();
}

void BuchAA::takeSelected()
{
    if (List1->listIndex() >= 0)
        txtFilter->setText(List1->text());
}

bool BuchAA::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != List1->viewport())
        return Form::eventFilter(watched, e);
    const auto *me = static_cast<QMouseEvent *>(e);
    if (e->type() == QEvent::MouseButtonPress) {
        List1->setFocus(Qt::MouseFocusReason);
        if (me->button() == Qt::LeftButton) {
            if (QListWidgetItem *under = List1->itemAt(me->position().toPoint()))
                List1->setListIndex(List1->row(under));
        }
        guarded([&] { takeSelected(); });
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
        // the entry is in the field already; the list does not mark the clicked one again
        guarded([&] { alle3->press(); });
        return true;
    }
    return Form::eventFilter(watched, e);
}

void BuchAA::wireBook()
{
    on(txtFilter, &TextBox::Change, [this] { prefixSearch(txtFilter->text()); });
    on(txtFilter, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        step([&] { gast->press(); });
        step([&] { addTyped(); });
    });

    // A press of any mouse button puts the marked entry into the field, the left button
    // first marking the entry under the pointer; the field's prefix search may then mark an
    // earlier entry that begins with it. The press goes to the list no further, so that its
    // own handling does not mark the pressed entry again (eventFilter).
    List1->viewport()->installEventFilter(this);
    on(List1, &ListBox::KeyPress, [this](KeyArgs &k) {
        if (!k.text.isEmpty() && k.text.at(0).isPrint())
            takeSelected();
    });

    on(cmdFilterPlus, &CommandButton::Click, [this] { addTyped(); });
    on(aufne, &CommandButton::Click, [this] { addFromList2(); });
    on(List2, &ListBox::DblClick, [this] { addFromList2(); });

    on(cmdFilterMinus, &CommandButton::Click, [this] {
        if (List1->listIndex() >= 0)
            List1->removeItem(List1->listIndex());
        updateCountLine();
        List1->setFocus(Qt::OtherFocusReason);
    });
    on(cmdFilterListeLoeschen, &CommandButton::Click, [this] {
        List1->clear();
        lblTextInfo->setCaption(countLineText(0));
    });
    on(speicherList, &CommandButton::Click, [this] { step([&] { writeListFile(QStringLiteral("List1.txt"), List1->items()); }); });
    on(ladeListe1, &CommandButton::Click, [this] { loadBook(); });
    on(lblTextInfo, &Label::Click, [this] { updateCountLine(); });
}

} // namespace talvek::addresses
