/*
 * Turns clipboard changes into speech and keeps the last copied picture for saving. The
 * constructor builds the controls and connects their handlers; load() then starts the clipboard
 * hook, and unloadStep() stops it. New text travels from the hook into Text1, whose Change handler
 * calls speakText(); that presses the invisible speichern button to write the hand-off file, and
 * m_written carries the result back. Pictures go to Picture1 and stay there until savePicture()
 * takes them.
 */
#include "browser/Zwischablage.h"

#include "clock/Clock.h"
#include "common/ClipboardHook.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QDir>
#include <QImageWriter>

namespace talvek::browser {

using namespace talvek::forms;

namespace {
constexpr QRgb kBarColor = bgr(0x00C0C000);
} // namespace

Zwischablage::Zwischablage()
{
    setCaption(QStringLiteral("Zwischenablage überwachen:"));
    setPlace({0, 0, 8280, 375});
    setCenteredOnFirstShow(true);
    setKeyPreview(true);
    setBackColor(this, kBarColor);
    setAccessibleDescription(QStringLiteral(" Zwischenablage überwachen: "));

    const auto button = [this](const char *name, const QString &caption, int left, int width, const QString &help) {
        CommandButton *b = addButton(QString::fromLatin1(name), caption, {left, 0, width, 375}, {.help = help});
        setBackColor(b, kBarColor);
        b->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
        common::ShowHelpOnMouseMove(b);
        return b;
    };
    // Each button starts 15 units before its left neighbour ends, so the row has no gaps: Command3
    // spans 0 to 615 and Command4 starts at 600. A changed width therefore moves the left edge of
    // everything after it.
    Command3 = button("Command3", QStringLiteral("&Lese"), 0, 615, QStringLiteral("Lese: Liest den Inhalt der Zwischenablage!"));
    Command4 = button("Command4", QStringLiteral("&Stop"), 600, 615, QStringLiteral("Stop: Stoppt das lesen!"));
    bildspeichern = button("bildspeichern", QStringLiteral("&Zwischenablage-Bild speichern unter..."), 1200, 3615,
                           QStringLiteral("Zwischenablage-Bild-speichern unter..: Speichert das Kopierte Bild das sich in der Zwischenablage befindet!"));
    Command2 = button("Command2", QStringLiteral("Fenster &verstecken"), 4800, 2055, QStringLiteral("Fenster verstecken!"));
    Command1 = button("Command1", QStringLiteral("&Beenden"), 6840, 975, QStringLiteral("Beendet die Zwischenablage Überwachung!"));
    Check2 = addCheckBox(QStringLiteral("Check2"), QString(), {7920, 0, 495, 375},
                         {.tip = QStringLiteral("Immer im Vordergrund"), .help = QStringLiteral(" Fenster in Vordergrund!")});
    setBackColor(Check2, kBarColor);
    setForeColor(Check2, colors::White);
    common::ShowHelpOnMouseMove(Check2);

    // Below the visible row.
    Text1 = addMultiLineTextBox(QStringLiteral("Text1"), QString(), {0, 480, 4000, 735}, {.tabStop = false});
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {4200, 480, 1500, 735}, {.tabStop = false});
    speichern = addButton(QStringLiteral("speichern"), QStringLiteral("speichern"), {5880, 480, 1200, 375},
                          {.tabStop = false, .visible = false});

    // Without tracking, Qt delivers move events only while a mouse button is held, and
    // mouseMoveEvent() would show no help for a pointer that merely passes over the bar.
    setMouseTracking(true);
    on(Text1, &MultiLineTextBox::Change, [this] { speakText(); });
    on(Command3, &CommandButton::Click, [this] { speakText(); });
    on(Command4, &CommandButton::Click, [] { common::StopSpeechPage(); });
    on(bildspeichern, &CommandButton::Click, [this] { savePicture(); });
    on(Command2, &CommandButton::Click, [this] { hide(); });
    on(Command1, &CommandButton::Click, [this] { unload(); });
    on(Check2, &CheckBox::Click, [this] {
        if (isVisible())
            common::SetTopmost(this, Check2->value() == 1 ? -1 : 0);
    });
    // A click handler returns nothing, so the outcome goes into m_written for speakText() to read.
    // The path is resolved at each press, so it follows a change of the current folder.
    on(speichern, &CommandButton::Click, [this] {
        const QString file = files::resolveIn(QDir::currentPath(), QString::fromLatin1(kHandOffFile));
        m_written = files::writeSpeechQuotedFile(file, Text1->text());
        if (!m_written)
            msgBox(QStringLiteral("Achtung : Schreibschutz entfernen [hilfe.txt]!"));
    });
}

void Zwischablage::load()
{
    // Only the branch for repeated text calls speakText() itself; for new text the Change handler
    // of Text1 does it, and a second call here would speak the text twice.
    m_hook = new common::ClipboardHook(
        {.text = {[this](const QString &t) {
             // The same text copied again is read again.
             if (t == Text1->text())
                 speakText();
             else
                 Text1->setText(t);
         }},
         .picture = [this](const QImage &img) { Picture1->setPicture(img); },
         .pictureCue = QStringLiteral("Zwischen")},
        this);
    m_hook->HookClipboard();
}

void Zwischablage::unloadStep()
{
    // m_hook is still null when the form is unloaded without load() having run.
    if (m_hook)
        m_hook->UnhookClipboard();
}

void Zwischablage::mouseMoveEvent(QMouseEvent *e)
{
    common::ShowHelpText(accessibleDescription());
    Form::mouseMoveEvent(e);
}

void Zwischablage::keyDown(KeyArgs &k)
{
    // The keys press the buttons rather than repeat their work, so Escape and a click on Command1
    // take the same path.
    common::RunFunctionKey(k, {.escape = [this] { Command1->press(); },
                               .f3 = [this] { Command4->press(); },
                               .swallow = true});
}

// Writes hilfe.txt and has the program's speech page speak it. When the file cannot be
// written nothing is spoken (the page would speak an older text).
void Zwischablage::speakText()
{
    // Cleared first, so that a success left from an earlier text cannot count for this one. The
    // test below relies on press() running the click handler before it returns.
    m_written = false;
    speichern->press();
    if (m_written)
        common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
}

// Saves the clipboard picture as a bitmap under the name the user chooses (a time-stamped
// name is proposed); nothing is written when the dialog is cancelled.
void Zwischablage::savePicture()
{
    // The local copy fixes what is saved: a picture copied while the dialog is open replaces the
    // one in Picture1, not this one.
    const QImage picture = Picture1->picture();
    if (picture.isNull()) {
        msgBox(QStringLiteral("Kein Bild geladen, Bild wird nicht gespeichert!"));
        return;
    }
    // At 14:07:09 the proposed name ends in "_140709.bmp"; two saves within one second get the
    // same proposal.
    const QString proposed = clock().localDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".bmp");
    const QString chosen = showSaveFileDialog(proposed);
    if (chosen.isEmpty())
        return;
    step([&] {
        QImageWriter writer(chosen, "bmp");
        writer.write(picture);
    });
}

} // namespace talvek::browser
