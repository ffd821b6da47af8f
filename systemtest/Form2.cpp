#include "systemtest/Form2.h"

namespace talvek::systemtest {

// Placeholder until the window is built: the members the main window sets and presses.
Form2::Form2()
{
    setCaption(QStringLiteral("OCX im Systemordner kopieren"));
    setPlace({0, 0, 5955, 1995});
    Check = addButton(QStringLiteral("Check"), QStringLiteral("Fehlende Dateien &kopieren..."), {120, 120, 3855, 495});
    Command7 = addButton(QStringLiteral("Command7"), QStringLiteral("&Abbrechen"), {4080, 120, 1575, 495});
    Text1 = addTextBox(QStringLiteral("Text1"), {}, {120, 720, 4935, 375});
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("..."), {5160, 720, 495, 375});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Programmordner"), {120, 1200, 4935, 375});
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("Programmordner"), {120, 1560, 4935, 375});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("mehr.."), {5280, 1680, 735, 255});
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("?"), {120, 4000, 1000, 255});
    Check2 = addCheckBox(QStringLiteral("Check2"), QStringLiteral("&OCX-Dateien"), {1560, 2760, 1815, 255});
    Check4 = addCheckBox(QStringLiteral("Check4"), QStringLiteral("Alle &DLL-Dateien"), {3600, 2760, 2175, 255});
    connect(Command7, &forms::CommandButton::Click, this, [this] { unload(); });
}

} // namespace talvek::systemtest
