#pragma once
// The hub's launcher texts: the descriptions written into the middle text (Label1) and the
// help sentences of the launchers. Internal to the Form3*.cpp files.

#include <QString>

namespace talvek::shell::hub {

// The central unit.
extern const QString kTextZentrale;
extern const QString kHelpZentrale;
// The program description: as the focus of "&Info" writes it, and as the hover of "Infos".
extern const QString kTextInfoFocus;
extern const QString kTextInfoHover;
extern const QString kHelpInfoFocus;
extern const QString kHelpInfoHover;
// The options frame.
extern const QString kTextOption;
// The mouse keyboard.
extern const QString kTextMausTastatur;
extern const QString kHelpMausTastaturFocus;
// The Morse unit.
extern const QString kHelpMorse;
extern const QString kTextMorse;
// The talking browser: hover of the label, focus of its hidden button.
extern const QString kTextBrowserHover;
extern const QString kHelpBrowserHover;
extern const QString kTextBrowserFocus;
// The send unit.
extern const QString kHelpSendeEinheit;
extern const QString kTextSendeEinheit;
// The text translator.
extern const QString kHelpTextUebersetzer;
// The help window button.
extern const QString kTextHilfeF1;
// Channel 1.
extern const QString kTextLeseKanal1;
extern const QString kTextStopLesen;
// Hiding, the chooser, the pointer reader, the magnifier, F1, F2, the hub itself.
extern const QString kTextVerstecken;
extern const QString kHelpVerstecken;
extern const QString kTextHomeT;
extern const QString kTextMaus;
extern const QString kTextLupe;
extern const QString kHelpLupe;
extern const QString kTextF1;
extern const QString kTextF2;
extern const QString kTextEmpfang;
extern const QString kHelpEmpfang;
extern const QString kHelpLabel18;
extern const QString kHelpKlingel;
extern const QString kTextSchliesseOption;
extern const QString kHelpPicture12;
extern const QString kHelpPicture13;
extern const QString kTextPicture13D;
extern const QString kTextPicture2;
extern const QString kHelpPicture2;
extern const QString kTonStop;

} // namespace talvek::shell::hub
