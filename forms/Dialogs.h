#pragma once
// Seams for message boxes, file dialogs, text requests and the page setup. Window code calls
// msgBox(), saveFileName(), openFileName(), inputBox() and pageSetup(); the real
// implementation shows Qt dialogs, a test installs TestDialogsGuard (forms/TestDialogs.h),
// which records every dialog and answers from queues.

#include "clock/Seam.h"

#include <QPageLayout>
#include <QString>

#include <optional>

namespace talvek::forms {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The pressed button (numbered as the windows' message boxes number them).
enum class MsgResult { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MsgBoxRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    QString title; // msgBox() puts the program's title here when the caller gives none
    MsgIcon icon = MsgIcon::None;
};

// filter in the windows' form: "Alle Dateien (*.*)|*.*" (description|patterns|...).
struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString fileName; // proposed name (may hold a folder)
    QString folder;   // starting folder; empty: the current folder
    bool confirmOverwrite = true; // save: ask before an existing file is chosen
};

// A line of text asked of the user.
struct InputBoxRequest {
    QString prompt;
    QString title; // inputBox() puts the program's title here when the caller gives none
    QString text;  // proposed answer
};

// The page layout for printing (paper size, orientation, margins), asked of the user.
struct PageSetupRequest {
    QPageLayout layout; // the layout the dialog starts from; an invalid one: the printer's own
};

class Dialogs : public Seam<Dialogs> {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult messageBox(const MsgBoxRequest &r) = 0;
    // The chosen file's full path, or "" when cancelled.
    virtual QString fileName(const FileDialogRequest &r) = 0;
    // The entered text, or "" when cancelled.
    virtual QString inputBox(const InputBoxRequest &r) = 0;
    // The chosen page layout, or none when cancelled.
    virtual std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) = 0;

    // Qt's dialogs; current() gives them unless a test has installed others.
    static Dialogs &real();
};

// The first button of a set (the default answer of a box).
MsgResult firstButton(MsgButtons b);
// Converts a filter in the windows' form into Qt's form ("Alle Dateien (*)").
QString qtFilter(const QString &filter);

// The title of message boxes that give none of their own: "Talvek" unless the program
// has set another.
QString programTitle();
void setProgramTitle(const QString &title);

// Shows a message box and returns the pressed button. An empty title stands for the
// program's title.
MsgResult msgBox(const QString &text, MsgButtons buttons = MsgButtons::OK, const QString &title = {},
                 MsgIcon icon = MsgIcon::None);
// Save and open dialogs; "" when cancelled.
QString saveFileName(const QString &proposedName, const QString &filter = QStringLiteral("Alle Dateien (*.*)|*.*"),
                     const QString &title = {}, const QString &folder = {});
QString openFileName(const QString &filter, const QString &title = {}, const QString &folder = {},
                     const QString &fileName = {});
// The save dialog of the screen photos and picture saves: one filter "Alle Dateien (*.*)",
// no question before an existing file is chosen, no extension added, proposedName cut to
// kMaxSavePath characters. The result is the chosen full path, or "" when the user
// cancelled, the path is longer than kMaxSavePath characters, or its folder does not
// exist. After a choice the chosen folder is the current folder.
constexpr int kMaxSavePath = 127;
QString showSaveFileDialog(const QString &proposedName);
// Asks for a line of text, proposing text; "" when cancelled. An empty title stands for
// the program's title.
QString inputBox(const QString &prompt, const QString &title = {}, const QString &text = {});
// The page setup dialog of the printer the pages go to (a PDF page where there is no
// printer), starting from current (an invalid layout: the printer's own). The chosen
// layout, or none when the user cancelled.
std::optional<QPageLayout> pageSetup(const QPageLayout &current);

// The real page setup dialog needs Qt's print support, which a program that never prints
// (Systemtest) must not need to start. It lives with the printing (forms/Printer.cpp), which
// puts it here when it is linked in; without it the real pageSetup() answers as cancelled.
using PageSetupDialog = std::optional<QPageLayout> (*)(const PageSetupRequest &);
void setRealPageSetupDialog(PageSetupDialog dialog);

} // namespace talvek::forms
