#pragma once
// The file menu of the recordings browser: the commands a file manager offers for a file,
// shown as a popup menu at a place on the screen, with items of the caller's own added.
//
//   clsShellMenu menu;
//   connect(&menu, &clsShellMenu::ItemClickedBeforeAction, ...); // may cancel a command
//   QPoint at;                                                     // (0,0): at the pointer
//   menu.ShellMenu(window, {path}, &at);
//
// Extra items are kept for every menu of the process, as the unit adds them once.

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace talvek::receive {

class clsShellMenu : public QObject {
    Q_OBJECT
public:
    explicit clsShellMenu(QObject *parent = nullptr);
    ~clsShellMenu() override;

    // The caller's value; never read here.
    QVariant Tag;

    // Shows the menu of the files paths at *at (screen coordinates); (0,0) stands for the
    // pointer's place, which is then written back. True when an item was chosen, false
    // when the menu was dismissed or could not be shown (no file, a file that is gone).
    bool ShellMenu(QWidget *owner, const QStringList &paths, QPoint *at);

    // An item of the caller's own at position (1-based place in the menu; "-" makes a
    // separator). Kept for every menu of the process until ClearExtraItems().
    static void AddExtraItem(const QString &caption, int position, bool enabled = true, bool checked = false);
    static void ClearExtraItems();

signals:
    // A file command was chosen and has not run yet; setting cancel keeps it from running.
    void ItemClickedBeforeAction(bool &cancel, const QString &caption, const QStringList &paths);
    // The file command has run.
    void ItemClickedAfterAction(const QString &caption, const QStringList &paths);
    // An extra item was chosen (its index in the order of AddExtraItem).
    void CustomItemClicked(int index, const QStringList &paths);
};

} // namespace talvek::receive
