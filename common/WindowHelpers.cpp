/*
 * Passes window and desktop requests straight on to desktop::windowOps() and desktop::shell(),
 * keeping no state of its own.
 */
#include "common/WindowHelpers.h"

#include "desktop/Shell.h"
#include "desktop/WindowOps.h"
#include "files/Settings.h"

#include <QWidget>

namespace talvek::common {

bool StartTextEditor(const QString &path)
{
    return desktop::shell().start(files::ProgramSettings::load().textEditor, {path});
}

void MoveWindow(QWidget *window)
{
    if (window)
        desktop::windowOps().moveWindow(window);
}

void SetTopmost(QWidget *window, int state)
{
    if (window)
        desktop::windowOps().setTopmost(window, state);
}

void ShellOpen(QWidget *parent, const QString &target, std::function<void(const QString &sentence)> failed)
{
    // Calling an empty std::function throws std::bad_function_call, so without a handler no
    // callback is passed on at all.
    if (!failed) {
        desktop::shell().open(parent, target);
        return;
    }
    // The lambda holds its own copies of target and failed, because it may run after this call has
    // returned and the caller's string is gone. A successful open reports None and stays silent.
    desktop::shell().open(parent, target, [target, failed = std::move(failed)](desktop::OpenFailure failure) {
        if (failure != desktop::OpenFailure::None)
            failed(desktop::openFailureSentence(target, failure));
    });
}

} // namespace talvek::common
