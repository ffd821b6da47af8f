#pragma once
// The small operations every unit of the suite shares. None of them shows a message,
// reports an error or throws.

#include <QAbstractButton>
#include <QList>
#include <QString>

#include "common/ReplaceAll.h"

class QWidget;

namespace talvek::common {

// Plays the sound cue `name` (a bare name: "Gast") from the program folder's
// Sounds/<name>.wav, names matched without regard to case ("Leer" and "leer" are one
// file). Returns at once; the cue cuts off a cue still sounding. A missing file gives
// silence (and still silences a running cue).
void PlaySoundFile(const QString &name);

// ZeichenErsetzen (replace-all) lives in common/ReplaceAll.h, included above, so that
// window-free code can share it.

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

// Starts the user's text editor (the setting TextEditor) on the file at path, its one
// argument, without waiting. False when the editor does not start.
bool StartTextEditor(const QString &path);

// Lets the user drag `window` (a borderless window) by the control whose mouse-down with
// the left button calls this: the window follows the mouse until the button is released.
void MoveWindow(QWidget *window);

// Keeps the mouse pointer inside the client area (contents rectangle) of panel, in
// screen coordinates, until ReleaseCursor, or until panel's window is hidden (also
// minimised), closed or destroyed: the pointer is never kept over a window nobody sees.
void ConfineCursor(QWidget *panel);
// Frees the pointer again.
void ReleaseCursor();
// Puts the mouse pointer on the centre of marker (a control of a shown window).
void PlaceCursorOn(QWidget *marker);
// Whether the confinement in force was set for a panel of window's window.
bool CursorConfinedBy(const QWidget *window);
// Makes F10 free the pointer in every window of the program (an application-wide key
// filter; the windows' own F10 handlers still run). A program calls it once at start.
void InstallReleaseKey();

// The always-on-top switch: -1 keeps the window above all ordinary windows, 0 takes that
// away, any other value only raises it among its layer. Never moves, resizes or activates
// the window; shows it.
void SetTopmost(QWidget *window, int state);

// Opens a file, program, folder or internet address as the desktop opens it, under the
// hourglass pointer; the outcome is not looked at. Relative names are taken from the
// current folder.
void ShellOpen(QWidget *parent, const QString &target);

} // namespace talvek::common
