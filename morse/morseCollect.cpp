// The collected list's column ("lese", "lösche", "hoch", "runter", the double click), the
// letter choice of the three-button panel and the text it hands to the letter.
//
// The word end, the rebuild of the collected text, the reading mode and "&Clear" live
// with the entry (morseEntry.cpp); what happens after a word lands in the list is there.

#include "morse/morse.h"

#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"

namespace talvek::morse {

using namespace talvek::forms;

namespace {

const QString kOption1Help = QStringLiteral("Automatisch das gemorste vorlesen !");

} // namespace

void morse::wireCollect()
{
    // "lese": the whole list spoken; the list stays as it is.
    on(speichernList2, &CommandButton::Click, [this] {
        if (files::writeSpeechLineFile(files::programFile(QStringLiteral("Hilfe.txt")), List1->items()))
            common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
    });

    // "lösche" and the double click remove the selected word only; the letter stays.
    const auto removeSelected = [this] {
        List1->removeItem(List1->listIndex()); // nothing when none is selected
        List1->setFocus();
        rebuildCollectedText();
    };
    on(ausListeentfern, &CommandButton::Click, removeSelected);
    on(List1, &ListBox::DblClick, removeSelected);

    // "hoch" and "runter": the selection one entry up or down, as the arrow keys move it
    // in the list (a list without a selection selects its first entry).
    const auto step = [this](int by) {
        List1->setFocus();
        const int n = List1->listCount();
        if (n == 0)
            return;
        const int i = List1->listIndex();
        List1->setListIndex(i < 0 ? 0 : qBound(0, i + by, n - 1));
    };
    on(hoch, &CommandButton::Click, [step] { step(-1); });
    on(runter, &CommandButton::Click, [step] { step(1); });

    // The letter choice opens the letter as "&Briefschreiben: " does, then tells which way
    // the three-button text goes.
    for (OptionButton *o : Option3)
        on(o, &OptionButton::Click, [this] {
            brief->press();
            ShowReadOrLetterHelp();
        });

    // A text handed to the letter: a different one is inserted at the letter's caret.
    on(Label8, &Label::Change, [this] { insertIntoLetter(Label8->caption()); });

    // The reading mode's focus help: either button says the same and colours both.
    for (OptionButton *o : Option1) {
        on(o, &OptionButton::GotFocus, [this] {
            common::ShowHelpText(kOption1Help);
            SpeakHelpIfAuto();
            for (OptionButton *b : Option1)
                setBackColor(b, colors::LightYellow);
        });
        on(o, &OptionButton::LostFocus, [this] {
            for (OptionButton *b : Option1)
                setBackColor(b, buttonFace());
        });
        o->setHelp(kOption1Help);
    }
}

} // namespace talvek::morse
