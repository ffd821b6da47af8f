/*
 * Carries small shared operations: sound cues, text replacement, list search, option groups, and
 * window and pointer control. Desktop work is passed on to the sound, shell, window and pointer
 * services, while searching and replacing are done here. A null window or panel makes the window
 * and confinement helpers do nothing.
 */
#include "common/Helpers.h"

#include "desktop/Pointer.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QWidget>

namespace talvek::common {

void PlaySoundFile(const QString &name)
{
    auto &player = desktop::soundPlayer();
    const QString path = files::programFile(QStringLiteral("Sounds/") + name + QStringLiteral(".wav"));
    // An empty name or a missing file stops the player instead, so an empty name serves as a stop
    // command.
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        player.stop();
        return;
    }
    player.play(path);
}

QString ZeichenErsetzen(const QString &text, const QString &oldPart, const QString &newPart)
{
    // An empty search part would match at every position, and the loop would never end.
    if (oldPart.isEmpty())
        return text;
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = result.indexOf(oldPart, from, Qt::CaseSensitive);
        if (at < 0)
            return result;
        result.replace(at, oldPart.size(), newPart);
        // Goes on behind the inserted text, so replacing "a" by "aa" in "aba" gives "aabaa" and
        // ends.
        from = at + newPart.size();
    }
}

namespace {

// The first pass ignores case; with rescan, a second pass from that hit demands the exact
// spelling. For "ABC" among "abc" and "ABC" the result is 0 without rescan and 1 with it.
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
    return -2;
}

qint16 SelectedOptionIndex(const QList<QAbstractButton *> &group)
{
    // The bound keeps the index within qint16. No checked button gives 0, the same as the first
    // one checked.
    for (qsizetype i = 0; i < group.size() && i <= 0x7fff; ++i) {
        if (group.at(i) && group.at(i)->isChecked())
            return qint16(i);
    }
    return 0;
}

void MoveWindow(QWidget *window)
{
    if (window)
        desktop::windowOps().moveWindow(window);
}

void ConfineCursor(QWidget *panel)
{
    if (!panel)
        return;
    const QRect client = panel->contentsRect();
    desktop::pointer().confineCursor(QRect(panel->mapToGlobal(client.topLeft()), client.size()));
}

void ReleaseCursor()
{
    desktop::pointer().releaseCursor();
}

void SetTopmost(QWidget *window, int state)
{
    if (window)
        desktop::windowOps().setTopmost(window, state);
}

void ShellOpen(QWidget *parent, const QString &target)
{
    desktop::shell().open(parent, target);
}

} // namespace talvek::common
