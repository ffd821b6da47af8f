// The voice-pattern editor's buttons outside the window: the second pattern list List2
// (filled from the pattern field or from "stimm2.txt", written to "stimm.txt"), and the
// small operations on the build list List1.
#include "shell/Logox4.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"

namespace talvek::shell {

using namespace talvek::forms;

namespace {

// The most a pattern list reads of "stimm2.txt" (as much as a speech page reads of a
// hand-off file).
constexpr qint64 kListFileBytes = pages::PageHost::kMaxFileBytes;

} // namespace

void Logox4::wireLists()
{
    on(Command3, &CommandButton::Click, [this] {
        if (Text2->text().isEmpty()) {
            msgBox(QStringLiteral("Sie haben nichts eingegeben!"));
            step([&] { Text2->setFocus(Qt::OtherFocusReason); });
            return;
        }
        List2->addItem(Text2->text());
        Text2->setText(QString());
    });
    on(offne, &CommandButton::Click, [this] { readPatternFileInto(List2, true); });
    on(Command4, &CommandButton::Click, [this] { readPatternFileInto(List2, false); });
    on(speichernUE, &CommandButton::Click, [this] {
        bool written = false;
        step([&] { written = files::writeLines(files::programFile(kListFile), List2->items()); });
        if (!written)
            writeProtected(kListFile);
    });
    on(loese1, &CommandButton::Click, [this] { List2->clear(); });
    on(uebernehme, &CommandButton::Click, [this] {
        step([&] { List1->setFocus(Qt::OtherFocusReason); });
        Text2->setText(List1->text());
    });
    on(Command1, &CommandButton::Click, [this] {
        List1->addItem(Label2->caption());
        for (SettingIndex s : {Pitch, Speed, Intonation, Roughness})
            List1->addItem(setting(s).tag->caption());
        List1->addItem(Text1->text());
    });
    on(hinzu1, &CommandButton::Click, [this] { List1->addItem(Text1->text()); });
    on(loesch, &CommandButton::Click, [this] { List1->clear(); });
    on(loesch2, &CommandButton::Click, [this] {
        for (int i = 0; i < SettingCount; ++i)
            setting(SettingIndex(i)).tag->setCaption(QString());
    });
    on(sprech, &CommandButton::Click, [this] { step([&] { ClickPageElement(WebBrowser1, QStringLiteral("stimm")); }); });
}

// Every line of "stimm2.txt" into list, after its entries or in their place; a file that
// cannot be read gives the message and leaves the list as it was.
bool Logox4::readPatternFileInto(ListBox *list, bool replace)
{
    std::optional<QString> text;
    step([&] { text = files::readText(files::programFile(kPatternFile), kListFileBytes); });
    if (!text) {
        writeProtected(kPatternFile);
        return false;
    }
    if (replace)
        list->clear();
    list->addItems(files::splitLines(*text));
    return true;
}

} // namespace talvek::shell
