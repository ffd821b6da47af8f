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
//
// The file commands, in the menu's order:
//   "Ö&ffnen"            opens each file with the desktop's program for it (desktop/Shell.h)
//   "Pfad &kopieren"     puts the full paths on the clipboard, one a line
//   "&Umbenennen …"      asks for a new name and renames the file inside its folder (one
//                        file only; greyed for several)
//   "In den &Papierkorb" moves each file to the desktop's trash; nothing is deleted
//   "&Eigenschaften"     name, folder, size and date of each file in a message box
// A command acts only on the paths given, and tells in a message box when a file has gone
// meanwhile or the command failed. Commands and extra items are told apart by their menu
// entries themselves, so an extra item never runs a command and a command never counts as
// an extra item, however many there are.
//
// The menu is shown through the popup menu seam (forms/PopupMenus.h), which a test answers.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>

class QMenu;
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

    // The file commands, in the menu's order.
    enum class Command { Open, CopyPath, Rename, Trash, Properties };
    static QString commandCaption(Command c);
    static QList<Command> commands();

    struct ExtraItem {
        QString caption;
        int position = 0; // 1-based place; 0 or a place past the end: at the end
        bool enabled = true;
        bool checked = false;
    };
    // The extra items, in the order of AddExtraItem (their index is their place here). A
    // list whose first item has an empty caption counts as empty, and the next
    // AddExtraItem takes that first place; other items with an empty caption keep their
    // index but are not shown. A new clsShellMenu starts with an empty list.
    static QList<ExtraItem> extraItems();

    // The paths of the last ShellMenu call, as given.
    QStringList paths() const { return m_paths; }

signals:
    // A file command was chosen and has not run yet; setting cancel keeps it from running.
    void ItemClickedBeforeAction(bool &cancel, const QString &caption, const QStringList &paths);
    // The file command has run.
    void ItemClickedAfterAction(const QString &caption, const QStringList &paths);
    // An extra item was chosen (its index in the order of AddExtraItem).
    void CustomItemClicked(int index, const QStringList &paths);

private:
    void run(Command c, QWidget *owner, const QStringList &files);
    void rename(const QString &file);

    QStringList m_paths;
};

} // namespace talvek::receive
