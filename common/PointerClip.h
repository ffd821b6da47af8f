#pragma once
// Keeping the mouse pointer inside a panel, placing it, and the key that frees it. Never
// shows a message, reports an error or throws.

class QWidget;

namespace talvek::common {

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

} // namespace talvek::common
