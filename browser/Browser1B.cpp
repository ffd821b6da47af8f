#include "browser/Browser1B.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace talvek::browser {

using namespace talvek::forms;

Browser1B::Browser1B()
{
    setCaption(QStringLiteral("Web-Browser"));
    setPlace({0, 0, 12000, 9000});
    setCenteredOnFirstShow(true);
    TextC = addTextBox(QStringLiteral("TextC"), QString(), {12600, 0, 1200, 315}, {.tabStop = false});
    zwisch = addButton(QStringLiteral("zwisch"), QStringLiteral("zwisch"), {12600, 480, 1200, 375}, {.tabStop = false});
    Sprecher = add(new pages::PageHost, QStringLiteral("Sprecher"), {12600, 960, 2000, 1500}, {.tabStop = false});

    on(zwisch, &CommandButton::Click, [this] {
        // The clipboard's text, as installing and removing the clipboard hook at once copies it.
        step([&] {
            QString text;
            if (QClipboard *cb = QGuiApplication::clipboard())
                text = cb->text().left(kMaxClipboardChars);
            TextC->setText(text);
        });
        const QString file = files::resolveIn(QDir::currentPath(), QStringLiteral("Datei1"));
        if (!files::writeSpeechQuotedFile(file, TextC->text())) {
            msgBox(QStringLiteral("Achtung : Schreibschutz entfernen [Datei1]!"));
            return;
        }
        ClickPageElement(Sprecher, QStringLiteral("sprech"));
    });
}

void Browser1B::load()
{
    step([&] { Sprecher->load(QStringLiteral("sprech.htm")); });
}

} // namespace talvek::browser
