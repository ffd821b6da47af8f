#pragma once
// The copy window: copies the suite's installed data (its pages, or all of it) into the
// program folder that the user checks or chooses. The copying itself is DataCopy's; the
// window asks before a file is replaced and tells how the copy went.
#include "forms/Form.h"
#include "systemtest/DataCopy.h"

#include <QPointer>

class QMouseEvent;

namespace talvek::systemtest {

class Form2 : public forms::Form {
    Q_OBJECT
public:
    Form2();

    // In view from the start.
    forms::CommandButton *Check, *Command7, *Command1, *Command5, *Command6;
    forms::TextBox *Text1;
    forms::Label *Label6;
    // In view after "mehr..".
    forms::Label *Label8, *Label7;
    forms::CheckBox *Check2, *Check4;
    // Never in view.
    forms::CommandButton *Command2, *Command8, *Command3, *Command4, *Command9;
    forms::Label *Label4, *Label1, *Label2, *Label3, *LabelPfad;
    forms::CheckBox *Check1;
    forms::TextBox *Text2;

    // The window's outer height after "mehr.." (twips; the width stays).
    static constexpr int kEnlargedOuterHeight = 3450;
    // The border of the window: 120 twips across, 390 down (title bar included).
    static constexpr int kBorderWidth = 120;
    static constexpr int kBorderHeight = 390;

protected:
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // One copy step: the pages (Command2) or all data (Command8), into the typed target.
    // Static: it runs on when the window is gone (self is then null).
    static void copyStep(QPointer<Form2> self, CopyWhat what, const QString &typedTarget, bool subFolders);
    // The copy button: the ticked steps, the pages first.
    void copyTicked();
    // Composes the target from a folder choice (Label3, copied into Text1).
    void chooseFolder(const QString &folder);
};

} // namespace talvek::systemtest
