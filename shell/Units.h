#pragma once
// Closing the units that the end paths close. Each closes its window through the window's
// own close button, and only when the window is open: a window that does not exist is
// left alone, never created for this.

namespace talvek::shell {

void closeClipboardMonitor(); // Zwischablage "&Beenden": leaves the clipboard viewer chain
void closeWordTranslator();   // uebersetzer "&X"
void closeTextTranslator();   // TextUeberA "&Beenden": closes its speech engine first
void closeMorseUnit();        // morse "X"
void closeProgramChooser();   // homeoeffnen "&Abbrechen"

} // namespace talvek::shell
