/*
 * Runs the start steps in order and stops at an unusable program folder. The German texts come
 * first so that they already serve the error box.
 */
#include "common/ProgramStart.h"

#include "desktop/Language.h"
#include "files/ProgramFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace talvek::common {

bool startProgram(const ProgramStart &start)
{
    desktop::installGermanQtTexts(); // Qt's own dialogs speak German
    QApplication::setApplicationName(start.name);
    QApplication::setQuitOnLastWindowClosed(start.quitOnLastWindowClosed);
    const QString error = files::initProgramFolder();
    if (error.isEmpty())
        return true;
    // Printed first, because the box blocks until it is dismissed.
    std::fprintf(stderr, "%s\n", qPrintable(error));
    QMessageBox::critical(nullptr, start.errorTitle, error);
    return false;
}

} // namespace talvek::common
