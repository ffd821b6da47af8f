/*
 * Shows the current help sentence and has it spoken by the hub's page. A sentence arrives through
 * ShowHelpText in HLabel1, whose Change handler copies it to Label2 and, with Check1 ticked,
 * presses pla. pla runs hinzu, speicher and sprech in turn: the sentence goes into List1, from
 * there to hilfe.txt, and then the element on the hub's page is clicked. Pictures, labels and
 * function keys lead to these hidden buttons, to pageAction() or to other windows. The constructor
 * builds the controls before wire() connects them, since wire() uses their pointers.
 */
#include "shell/hilfe1.h"

#include "common/FunctionKeys.h"
#include "desktop/WindowOps.h"

#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/Program.h"

namespace talvek::shell {

using namespace talvek::forms;

const QString hilfe1::kStartText = QStringLiteral(" Hilfe Talvek");

void ShowHelpText(const QString &sentence)
{
    step([&] { form<hilfe1>().HLabel1->setCaption(sentence); });
}

void SpeakHelpText()
{
    step([] { form<hilfe1>().pla->press(); });
}

hilfe1::hilfe1()
{
    setCaption(QStringLiteral("Hilfe:"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    // The client area reaches down to the bottom of the lowest labels ("&Beschreibung:" and
    // "&Lupe:", 1920 + 375 twips): 2205 twips would cut the descenders of their "g" and "p".
    setPlace({105, 435, 8490, 2295});
    setBackColor(this, colors::Black);
    setWindowIcon(QIcon(QPixmap::fromImage(programPicture(QStringLiteral("talvek.png")))));
    buildControls();
    wire();
}

void hilfe1::buildControls()
{
    HLabel1 = addLabel(QStringLiteral("HLabel1"), kStartText, {120, 120, 8265, 1335});
    HLabel1->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    HLabel1->setWordWrap(true);
    HLabel1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(HLabel1, colors::Black);
    setBackColor(HLabel1, colors::Yellow);
    // Lies at HLabel1's place but reaches past the window's normal width of 8490 twips, so it is
    // meant for the widened window of bigView() only; load() hides it at the start.
    Label2 = addLabel(QStringLiteral("Label2"), kStartText, {120, 120, 10200, 1335});
    Label2->setFont(windowFont(QStringLiteral("Tahoma"), 18, false));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(Label2, colors::Yellow);
    setBackColor(Label2, colors::Black);
    // The spaces in the caption set each key name above its picture, so a change of font or of a
    // picture's place needs new spacing.
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("F2       F3           F4          F5              F6 "),
                      {270, 1455, 3375, 255});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Label1, colors::White);

    // Makes one clickable picture, stretched to fill its place. The index stays -1 except for
    // Image7, which passes 0.
    const auto picture = [this](const char *name, const Place &p, const char *file, const QString &tip,
                                const QString &help = QString(), int index = -1) {
        Image *img = addImage(QString::fromLatin1(name), p, {.tip = tip, .help = help, .index = index});
        img->setPicture(programPicture(QString::fromLatin1(file)));
        img->setStretch(true);
        img->setCursor(Qt::PointingHandCursor);
        return img;
    };
    Picture1S = picture("Picture1S", {120, 1575, 675, 720}, "play.png", QString());
    // A picture box: its picture unscaled at its top left corner, clear of Image1's,
    // which lies over the box's right part.
    Picture1S->setStretch(false);
    Image1 = picture("Image1", {600, 1560, 555, 630}, "stop.png", QStringLiteral("Stop Sprache"));
    Image3 = picture("Image3", {1200, 1560, 705, 630}, "pause.png", QStringLiteral("Pause Sprache"));
    Image4 = picture("Image4", {1920, 1560, 705, 630}, "weiter.png", QStringLiteral("Weiter sprechen"));
    Image5 = picture("Image5", {2640, 1560, 930, 630}, "nochmal.png", QStringLiteral("Nochmal sprechen"));
    Image7 = picture("Image7", {3840, 1560, 825, 630}, "clipboard.png", QStringLiteral("Zwischenablage vorsprechen !"),
                     QStringLiteral("F7: Zwischenablage vorlesen:"), 0);
    // The key names lie over the pictures' top edges: drawn above them, so they read whole.
    Label1->raise();
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("F7"), {4080, 1455, 495, 240});
    Label7->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Label7, colors::White);

    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Automatisch Maus lesen"), {5040, 1450, 2175, 255});
    setForeColor(Check1, colors::White);
    setBackColor(Check1, colors::Black);

    const auto label = [this](const char *name, const QString &caption, const Place &p, qreal points, bool bold,
                              QRgb colour, const QString &help) {
        Label *l = addLabel(QString::fromLatin1(name), caption, p, {.help = help});
        l->setFont(windowFont(QStringLiteral("Tahoma"), points, bold));
        setForeColor(l, colour);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    Label8 = label("Label8", QStringLiteral("Zwischenablage überwachen: [F9]"), {5040, 1680, 2895, 255}, 8.25, true,
                   bgr(0x00FFFF00), QStringLiteral("Zwischenablage überwachen: [F9]"));
    Label6 = label("Label6", QStringLiteral("&Beschreibung:"), {5040, 1920, 1815, 375}, 12, true, bgr(0x00C0FFFF),
                   QStringLiteral("Programm Beschreibung:"));
    Label5 = label("Label5", QStringLiteral("&Lupe:"), {7080, 1920, 855, 375}, 12, true, bgr(0x00FFFF80),
                   QStringLiteral("Bildschirmlupe öffnen."));
    // "[+]" takes 36 pixels in Tahoma 18: as wide as its twin "[-]" at the same place.
    Label3 = label("Label3", QStringLiteral("[+]"), {7920, 1440, 615, 495}, 18, false, colors::Yellow,
                   QStringLiteral("Schrift größer machen!"));
    Label4 = label("Label4", QStringLiteral("[-]"), {7920, 1440, 615, 495}, 18, false, colors::Yellow,
                   QStringLiteral("Schrift kleiner machen!"));
    // Label3 and Label4 share one place, so only one of them may be visible: "[+]" in the normal
    // view, "[-]" in the big one.
    Label4->hide();
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {8160, 1920, 255, 255},
                        {.tip = QStringLiteral("Beende"), .help = QStringLiteral("Hilfe Fenster schließen!!")});
    beende3->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setBackColor(beende3, colors::Red);

    // Hidden controls, right of the window.
    const auto hidden = [this](const char *name, const char *caption, int top) {
        // A left edge of 11000 twips lies beyond even the big view's 10500, so these buttons stay
        // out of sight, and without a tab stop the Tab key passes them by. Code presses them as
        // named steps.
        return addButton(QString::fromLatin1(name), QString::fromUtf8(caption), {11000, top, 900, 300},
                         {.tabStop = false});
    };
    pla = hidden("pla", "pla", 0);
    hinzu = hidden("hinzu", "hinzu", 360);
    speicher = hidden("speicher", "speicher", 720);
    sprech = hidden("sprech", "sprech", 1080);
    stop = hidden("stop", "stop", 1440);
    Command1 = hidden("Command1", "B", 1800);
    Command2 = hidden("Command2", "&L", 2160);
    List1 = addListBox(QStringLiteral("List1"), {12000, 0, 1200, 900}, {.tabStop = false});
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {12000, 1000, 1200, 900}, {.tabStop = false});
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false);
}

void hilfe1::wire()
{
    // Mouse-over: the help window's own help sentences.
    ShowHelpOnMouseMove(beende3);
    ShowHelpOnMouseMove(Image7);
    for (Label *l : {Label3, Label4, Label5, Label6, Label8})
        ShowHelpOnMouseMove(l);

    // The sentence changes.
    on(HLabel1, &Label::Change, [this] {
        // Label2 is brought up to date first, so the big view has the new sentence before any
        // speech begins.
        step([&] { Label2->setCaption(HLabel1->caption()); });
        check1Click();
    });
    // Ticking the box speaks the sentence already shown. Clearing it starts nothing, and it does
    // not stop speech that is running.
    on(Check1, &CheckBox::Click, [this] { check1Click(); });

    // Speaking the current sentence.
    on(hinzu, &CommandButton::Click, [this] { List1->addItem(HLabel1->caption()); });
    // The sentence goes to the disk from the background writer: a busy disk never holds up
    // a scanning step that speaks every control it reaches. The speech page reads the
    // newest sentence already while it is on its way.
    on(speicher, &CommandButton::Click, [this] {
        // The items are handed over before the list is cleared below. Clearing lets each press of
        // pla write just its own sentence; without it, the third press would write three lines.
        step([&] {
            files::writeSpeechLineFileInBackground(files::programFile(QStringLiteral("hilfe.txt")), List1->items());
        });
        List1->clear();
    });
    // The click goes to the hub's page, not to this window's WebBrowser1.
    on(sprech, &CommandButton::Click, [] { ClickPageElement(form<Form3>().Browser, QStringLiteral("Hilfe")); });
    on(pla, &CommandButton::Click, [this] {
        // The order matters: speicher writes what hinzu has added, and sprech makes the page read
        // what speicher has handed to the writer.
        step([&] { hinzu->press(); });
        step([&] { speicher->press(); });
        step([&] { sprech->press(); });
    });
    on(Picture1S, &Image::Click, [this] { pla->press(); });

    on(Image1, &Image::Click, [this] { pageAction(QStringLiteral("stop")); });
    on(stop, &CommandButton::Click, [this] { pageAction(QStringLiteral("stop")); });
    on(Image3, &Image::Click, [this] { pageAction(QStringLiteral("Pause")); });
    on(Image4, &Image::Click, [this] { pageAction(QStringLiteral("Weiter")); });
    on(Image5, &Image::Click, [this] { pageAction(QStringLiteral("Nochmal")); });
    // The clipboard is read through Browser1B's own button, so neither pla nor the current
    // sentence is involved.
    on(Image7, &Image::Click, [] { form<browser::Browser1B>().zwisch->press(); });

    on(Label8, &Label::Click, [] { forms::show<browser::Zwischablage>(); });
    on(Label6, &Label::Click, [this] { Command1->press(); });
    on(Command1, &CommandButton::Click, [] { form<Form3>().Hilfe->press(); });
    on(Label5, &Label::Click, [this] { Command2->press(); });
    on(Command2, &CommandButton::Click, [] { forms::show<browser::Lupe>(); });

    on(HLabel1, &Label::Click, [this] { bigView(); });
    on(Label3, &Label::Click, [this] { bigView(); });
    on(Label2, &Label::Click, [this] { normalView(); });
    on(Label4, &Label::Click, [this] { normalView(); });
    // Only hides the window, so its sentence and the tick in Check1 remain and ShowHelpText can go
    // on writing to it. Escape in keyDown() unloads it instead.
    on(beende3, &CommandButton::Click, [this] { hide(); });

    // Placement above the hub.
    onceOnTick(*this, Timer1, [this] {
        Form3 &hub = form<Form3>();
        const Place h = hub.place();
        // The client area is 2295 twips high, so a distance of 2600 leaves 305 for the window's
        // frame. With the hub's top at 4000, this window goes to 1400, with the same left edge as
        // the hub.
        move(twips(h.left), twips(h.top - 2600));
        // The hub takes the keyboard for real: a focus set in a window that is not the
        // active one would wait there while the keys still went to this window.
        step([&] { desktop::windowOps().activate(&hub); });
        step([&] { hub.Combo1->setFocus(Qt::OtherFocusReason); });
    });
}

void hilfe1::load()
{
    // The window's own page has to be loaded for pageAction(), which clicks elements on it as well
    // as on the hub's page.
    step([&] { WebBrowser1->load(QStringLiteral("blank.htm")); });
    Label2->hide();
}

void hilfe1::check1Click()
{
    // Serves both a click on the box and a new sentence. Without the tick, a sentence is shown
    // silently until something presses pla.
    if (Check1->value() == 1)
        pla->press();
}

void hilfe1::pageAction(const QString &element)
{
    // Nothing records which page is speaking, so both get the click, each in a step of its own.
    step([&] { ClickPageElement(WebBrowser1, element); });
    step([&] { ClickPageElement(form<Form3>().Browser, element); });
}

void hilfe1::bigView()
{
    // Copied here as well, so that the view does not depend on the Change handler having run.
    Label2->setCaption(HLabel1->caption());
    HLabel1->hide();
    Label2->show();
    Label4->show();
    Label3->hide();
    // Wide enough for Label2, which ends at 120 + 10200 = 10320 twips. The height stays as it is.
    resize(twips(10500), height());
}

void hilfe1::normalView()
{
    Label2->setCaption(HLabel1->caption());
    HLabel1->show();
    Label2->hide();
    Label3->show();
    Label4->hide();
    // Wide enough for HLabel1, which ends at 120 + 8265 = 8385 twips. Each of the two views sets
    // all four labels, so calling one twice does no harm.
    resize(twips(8595), height());
}

void hilfe1::keyDown(KeyArgs &k)
{
    // Escape, F2 and F3 are offered to the shared function first; when it reports the key as
    // handled, the switch is skipped. The keys click the same pictures as the mouse does, so F2
    // goes through Picture1S to pla.
    if (common::RunFunctionKey(k, {.escape = [this] { unload(); },
                                   .f1 = nullptr,
                                   .f2 = [this] { Picture1S->Click(); },
                                   .f3 = [this] { Image1->Click(); }}))
        return;
    switch (k.key) {
    case Qt::Key_F4:
        Image3->Click();
        break;
    case Qt::Key_F5:
        Image4->Click();
        break;
    case Qt::Key_F6:
        Image5->Click();
        break;
    case Qt::Key_F7:
        // The same button that a click on Image7 presses, so key and picture have to be changed
        // together.
        form<browser::Browser1B>().zwisch->press();
        break;
    case Qt::Key_F8:
        // F8 turns automatic reading off and F11 turns it on, whatever the state of the box;
        // neither key toggles it.
        Check1->setValue(0);
        break;
    case Qt::Key_F9:
        forms::show<browser::Zwischablage>();
        break;
    case Qt::Key_F11:
        Check1->setValue(1);
        break;
    default:
        break;
    }
}

} // namespace talvek::shell
