// The hub's speech members: the play, stop, pause and weiter pictures, the middle text
// read aloud, and the hand-off buttons that other units press to have the program-wide
// speech page speak "hilfe.txt" or "erkennung.txt".

#include "shell/Form3.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "shell/Program.h"

#include <QDir>

namespace talvek::shell {

using namespace talvek::forms;

// Connects the pictures and buttons to the speech page in Browser. A handler either clicks an
// element of that page directly, or first writes the words to a text file and then clicks. List1,
// List3 and List4 only carry lines to those files and are emptied once written. The file must be
// written before the click, or the page would speak the text of an earlier call.
void Form3::wireSpeech()
{
    on(Label1, &Label::Click, [this] { speakMiddleText(); });
    on(PicturePlay, &Image::Click, [this] { speakMiddleText(); });
    on(PictureStop, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("stop")); });
    on(PicturePause, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("Pause")); });
    on(PictureWeiter, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("Weiter")); });
    on(sprech, &CommandButton::Click, [this] { ClickPageElement(Browser, QStringLiteral("Hilfe")); });
    on(speicherZ, &CommandButton::Click, [this] {
        files::writeSpeechQuotedFile(files::resolveIn(QDir::currentPath(), QStringLiteral("hilfe.txt")), Text1->text());
    });
    on(speichD, &CommandButton::Click, [this] {
        // List3 holds the foreign word found for a German query, List4 in the next handler the
        // German word found for a foreign one. Emptying the list afterwards keeps this word out of
        // the next file.
        step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("erkennung.txt")), List3->items()); });
        List3->clear();
        SpeakTranslation();
    });
    on(speichG, &CommandButton::Click, [this] {
        step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("erkennung.txt")), List4->items()); });
        List4->clear();
        SpeakTranslation();
    });
}

void Form3::StoreHelpList()
{
    step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("hilfe.txt")), List1->items()); });
    List1->clear();
}

void Form3::SpeakTranslation() { ClickPageElement(Browser, QStringLiteral("erkennung")); }

void Form3::speakMiddleText()
{
    // A line left in List1 would be written and spoken along with the caption.
    List1->clear();
    List1->addItem(Label1->caption());
    StoreHelpList();
    sprech->press();
}

} // namespace talvek::shell
