/*
 * Builds the hub window, connects its controls and brings it to its starting state. The
 * constructor first runs the make and build functions, which create the controls and store them in
 * members, and then the wire functions, which attach the behaviour. Places are given in twips;
 * controls that are not meant to be seen lie outside the normal area of 8385 by 4995, where code
 * can still press them. load() then presses some of those buttons in a fixed order, loads the
 * pages, gives the window the shape of its picture and hides what is not needed at first. Later
 * functions rely on controls from earlier ones, so the order of the calls matters.
 */
#include "shell/Form3.h"

#include "common/AudioGain.h"
#include "addresses/Adressen.h"
#include "addresses/DefaultAddresses.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "shell/Form3Texts.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"

#include <QScrollBar>
#include <utility>

namespace talvek::shell {

using namespace talvek::forms;
using namespace hub;

// load() puts this into Label1, the middle text, as the first thing the user reads.
const QString Form3::kTabInstruction = QStringLiteral(
    "Wählen Sie mit der [ Tabulator ]-Taste.           Bitte mit [ ENTER ] bestätigen. ");

namespace {

// Shared by both start options, since the sentence describes the choice between them.
const QString kHelpOption = QStringLiteral(
    "Programmstart automatisch mit Browser oder mit der jetzt  hier geöffneten Empfang-Seite ?");
// Also the fallback for a speech picture whose table entry has no help text.
const QString kHelpPlay = QStringLiteral("[Play:] Lese das Mittlere Textfenster !");
const QString kHelpDrag = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !");
const QString kHelpZwi = QStringLiteral(
    "Zwischenablage überwachen:[F9]!...Liest automatisch den Inhalt der Zwischenablage!");

// The hub's picture as the constructor read it, for the load step's shape (shared with the
// window's background, so it costs no memory of its own); the load step takes it.
QImage g_hubPicture;

} // namespace

// The order of the make functions is fixed by what they use. makePanel creates Picture1, the
// parent of most visible controls; makeOptionsFrame creates Frame1, zwi and Combo1, and
// makeCodeButtons creates laden. makeAddressAndVolume changes all four of these and must come
// after them.
Form3::Form3()
{
    setCaption(QStringLiteral("   Talvek:"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    // At 15 twips a pixel this is 559 by 333 pixels. The numbers 8385 and 4995 are the limits that
    // decide whether a control placed below is in view.
    setPlace({0, 0, 8385, 4995});
    setCenteredOnFirstShow(true);
    setBackColor(this, bgr(0x00800000));
    setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setCursor(Qt::ArrowCursor);
    g_hubPicture = programPicture(QStringLiteral("hub.png"));
    setBackgroundPicture(g_hubPicture);
    setWindowIcon(QIcon(QPixmap::fromImage(programPicture(QStringLiteral("talvek.png")))));

    makePanel();
    makeSpeechControls();
    makeOptionsFrame();
    makeLaunchers();
    makeCodeButtons();
    // The word translator and its country frame (Form3Translator.cpp, Form3Languages.cpp).
    buildTranslator();
    buildLanguages();
    makeAddressAndVolume();

    // Wiring starts when the builders have run, so a handler can refer to a control from any of
    // them.
    wireSpeech();
    wireClipboard();
    wireLaunchers();
    wireEnd();
    wireDesktopIcons();
    wireStartOption();
    wireHelp();
    wireAddress();
    wireVolume();
    wireClock();
    wireTranslator();
    wireLanguages();
}

// Creates the picture that carries the visible controls. Picture1 starts at 0, 0, so a place
// inside it is the same as a place in the window.
void Form3::makePanel()
{
    // Behind the picture: the area F12 keeps the pointer in.
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 0, 8385, 4995}, {.tabStop = false});
    // Reaches past the window by 30 twips to the right and 60 at the foot, 2 and 4 pixels, so no
    // strip of the window's own background is left at those edges.
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 0, 8415, 5055}, {.tabStop = false});
    Picture1->setPicture(programPicture(QStringLiteral("hub-panel.png")));

    // Has no caption: it is a place to take hold of along the top, from 1800 to 6360, between the
    // controls on both sides.
    lblDrag = addLabel(QStringLiteral("lblDrag"), QString(), {1800, 0, 4560, 360},
                       {.help = kHelpDrag, .in = Picture1});
    lblDrag->setCursor(Qt::SizeAllCursor);

    // Covers 960 to 4455, which leaves one pixel before the status line at 4470. A taller text
    // field would run into it.
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {2040, 960, 4575, 3495},
                      {.help = QStringLiteral("Mit Klick lese ich den Fenster Inhalt."), .in = Picture1});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(Label1, colors::White);

    // The status line: below the middle text, left of the desktop-icon switch (the address
    // box takes the strip above the middle text).
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Achtung Fehler:"), {2040, 4470, 2040, 300},
                      {.in = Picture1});
    setForeColor(Label2, colors::White);
    // Row by row at the foot of the left column: this label ends at 4680, where the next begins,
    // and that one ends at 4980, 15 twips inside the window.
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Stop-Lesen:"), {480, 4380, 1560, 300},
                      {.tip = QStringLiteral("Stop-Lesen:"), .in = Picture1});
    setForeColor(Label6, colors::White);
    Label14 = addLabel(QStringLiteral("Label14"), QStringLiteral("&verstecken"), {480, 4680, 1560, 300},
                       {.tip = QStringLiteral("Fenster verstecken"), .in = Picture1});
    setForeColor(Label14, colors::White);
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("E N D E"), {7200, 4680, 1080, 300},
                      {.help = kHelpLabel7, .in = Picture1});
    Label7->setFont(windowFont(QStringLiteral("Tahoma"), 11.25, true));
    setForeColor(Label7, hub::kLabel7Rest);
    // Fits into the gap that the "Lese Kana l 1" launcher leaves: that label is 1260 wide instead
    // of 1560 and ends at 480 + 1260 = 1740. load() hides this mark.
    Label18 = addLabel(QStringLiteral("Label18"), QStringLiteral(" &x"), {1740, 1860, 300, 270}, {.in = Picture1});
    Label18->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setBackColor(Label18, colors::Red);
    // Shares its place with Label31 from the launcher table. load() hides this one, so the hub
    // starts with the other showing.
    Label32 = addLabel(QStringLiteral("Label32"), QStringLiteral("Text-Übersetzer:"), {480, 4080, 1560, 270},
                       {.in = Picture1});
    Label32->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Label32, bgr(0x0080FF80));
}

// Nests three controls for the speech page: Picture11 cuts off what sticks out, Frame1D lies in it
// and Browser fills the frame. Of the page's 2175 by 2655 twips, 1575 by 1900 are in view.
void Form3::makeSpeechControls()
{
    // The speech page: only its upper left part shows through Picture11.
    Picture11 = addPictureBox(QStringLiteral("Picture11"), {6770, 1440, 1575, 1900}, {.tabStop = false, .in = Picture1});
    Frame1D = addFrame(QStringLiteral("Frame1D"), QString(), {0, 0, 2175, 2655}, {.tabStop = false, .in = Picture11});
    // Starts without a page; load() fills it with "sp".
    Browser = add(new pages::PageHost, QStringLiteral("Browser"), {0, 0, 2175, 2655}, {.tabStop = false, .in = Frame1D});

    // Each row holds the address of a member pointer, so the loop can create the image and store
    // it in its member in one step. A row left out would leave that member unset.
    const struct {
        Image **image;
        const char *name;
        // The pictures are 360 wide and stand edge to edge: 6720, 7080, 7440, 7800. A change of
        // width has to move these values as well.
        int left;
        const char *picture;
        const char *tip;
        // Null takes the general reading help; of the four rows only PicturePlay does so.
        const char *help;
    } speechPictures[] = {
        {&PicturePlay, "PicturePlay", 6720, "play.png", "Play", nullptr},
        {&PictureStop, "PictureStop", 7080, "stop.png", "Stopt das Sprechen", "Stop"},
        {&PicturePause, "PicturePause", 7440, "pause.png", "Play Pause:", "Pause"},
        {&PictureWeiter, "PictureWeiter", 7800, "weiter.png", "Lese weiter:", "Weiter"},
    };
    for (const auto &p : speechPictures) {
        const QString help = p.help ? QString::fromUtf8(p.help) : kHelpPlay;
        *p.image = addImage(QString::fromLatin1(p.name), {p.left, 3360, 360, 360},
                            {.tip = QString::fromUtf8(p.tip), .help = help, .in = Picture1});
        (*p.image)->setPicture(programPicture(QString::fromLatin1(p.picture)));
        (*p.image)->setStretch(true);
        (*p.image)->setCursor(Qt::PointingHandCursor);
    }
    Picture2 = addImage(QStringLiteral("Picture2"), {6720, 4200, 360, 360},
                        {.tip = QStringLiteral("F7 Zwischenablage vorlesen:"), .in = Picture1});
    Picture2->setPicture(programPicture(QStringLiteral("clipboard.png")));
    Picture2->setStretch(true);
    Picture2->setCursor(Qt::PointingHandCursor);

    // Fills the room between two neighbours: it begins at 4080, where the status line ends, and
    // ends at 7080, 120 twips before "E N D E" at 7200.
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("&Desktopicons verstecken"), {4080, 4680, 3000, 255},
                         {.tab = 10, .help = kHelpCheck1, .in = Picture1});
    // The window's 12 bold cannot hold the caption in the room before "E N D E".
    Check1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Check1, colors::White);
    setBackColor(Check1, bgr(0x000040C0));
}

// Makes the options frame and also some controls that are not part of it: the address box on the
// picture and a row of buttons below the window. The frame's height and the place of zwi are
// provisional; makeAddressAndVolume enlarges the one and moves the other.
void Form3::makeOptionsFrame()
{
    // The options frame lies below the visible area until it is opened.
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("[ Option :]"), {120, 8475, 6000, 2400},
                      {.tabStop = false, .help = QStringLiteral("o")});
    setForeColor(Frame1, colors::White);
    // The list is filled in the order of the index values, so Option1[0] is the start with the
    // browser and Option1[1] the start with this window. Code that picks an entry by number
    // depends on it.
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Start &automatisch mit Browser !"),
                               {120, 300, 5500, 300},
                               {.tab = 20, .tip = QStringLiteral("Start automatisch mit Browser !"), .help = kHelpOption,
                                .in = Frame1, .index = 0});
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Start automatisch mit &Empfang !"),
                               {120, 660, 5500, 300},
                               {.tab = 21, .tip = QStringLiteral("Start mit Programm Auswahl !"), .help = kHelpOption,
                                .in = Frame1, .index = 1});
    for (OptionButton *o : Option1)
        setForeColor(o, colors::White);
    Option1[1]->setValue(true); // design state: the hub stays
    zwi = addButton(QStringLiteral("zwi"), QStringLiteral("Zwischenablage überwachen: [F9]"), {120, 1080, 5500, 375},
                    {.tab = 22, .tip = QStringLiteral("Zwischenablage überwachen:[F9]"), .help = kHelpZwi, .in = Frame1});

    // Below the window: the keyboard row's hidden buttons of this window.
    Hilfe = addButton(QStringLiteral("Hilfe"), QStringLiteral("&Info"), {120, 5400, 1200, 375},
                      {.tab = 0, .tip = QStringLiteral("Fragen ?")});
    // This row lies at 5400, below the window's height of 4995. The buttons are placed out of view
    // and not hidden, because Qt gives neither keyboard focus nor shortcuts to a hidden widget.
    schliessen = addButton(QStringLiteral("schließen"), QStringLiteral("&ENDE"), {1440, 5400, 1215, 375},
                           {.tab = 11, .tip = QStringLiteral("Alle Fenster schließen.")});
    setForeColor(schliessen, colors::Red);
    verstecken = addButton(QStringLiteral("verstecken"), QStringLiteral("&verstecken"), {2760, 5400, 1215, 375},
                           {.tab = 12, .tip = QStringLiteral("Fenster verstecken")});
    STK = addButton(QStringLiteral("STK"), QStringLiteral("StopK &X"), {4080, 5400, 1215, 375},
                    {.tab = 14, .help = kHelpSTK});
    // Sits on the picture, not in the frame. Its text comes later, from makeAddressAndVolume.
    Combo1 = addComboBox(QStringLiteral("Combo1"), {1800, 360, 4695, 405},
                         {.tab = 15, .tip = QStringLiteral("Mit Favorit Lese Kanal 1."), .in = Picture1});
    focusletzte = addButton(QStringLiteral("focusletzte"), QStringLiteral("focusletzte"), {7920, 5400, 1215, 375},
                            {.tab = 16});
}

// Creates the launchers from a table instead of one call after the other. The returned pointers
// are not kept here, so the name in the row is what remains to find a control by; a changed name
// has to be changed wherever it is looked up.
void Form3::makeLaunchers()
{
    // --- The launchers (their handlers, texts and marks: Form3Launchers.cpp) ---
    {
        const QFont launcherFont = windowFont(QStringLiteral("Tahoma"), 8.25, true);
        // Chooses the kind of control: a text label, an image without a caption, or a button.
        enum Kind { Lbl, Marker, Btn };
        // The rows are created from top to bottom, and Qt puts a newer sibling above an older one.
        // That is why the twin meant to lie on top comes second, as with Label34 over Label33;
        // swapping such rows would swap which one covers the other. The 18 pixels of a step are
        // 270 twips, so the label tops run 1050, 1320, 1590 and so on.
        const struct {
            Kind kind;
            const char *name;
            const char *caption;
            // Counted from the corner of the control named in the last column, not always from the
            // window's.
            Place place;
            int tab;      // -1: none; -2: reached by click and code only
            const char *tip;
            // Null puts the control on the window itself. Picture1 and Frame1 are read while the
            // table is built, so both must exist before this function is called.
            QWidget *in;
        } launchers[] = {
            // On the picture: a plain marker and its highlighted twin at one place, then the label.
            // The column starts below the clock and the date and steps 18 pixels a row, so
            // that it ends at the panel's foot, left of the middle text.
            {Marker, "Picture10", nullptr, {120, 1065, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture10R", nullptr, {120, 1065, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label10", " &Zentrale:", {480, 1050, 1560, 270}, -1, "Zentrale:", Picture1},
            {Marker, "Picture4", nullptr, {120, 1335, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture4R", nullptr, {120, 1335, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label16", " &Sende-Einheit", {480, 1320, 1560, 270}, -1, "Sende-Einheit", Picture1},
            {Marker, "Picture3", nullptr, {120, 1605, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture3R", nullptr, {120, 1605, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label9", " &Web-Browser", {480, 1590, 1560, 270}, -1, "Web-Browser", Picture1},
            {Marker, "Picture7", nullptr, {120, 1875, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture7R", nullptr, {120, 1875, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label12", " &Lese Kana l 1", {480, 1860, 1260, 270}, -1, "Lese Kana l 1", Picture1},
            {Marker, "Picture6", nullptr, {120, 2145, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture6R", nullptr, {120, 2145, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label8", "  &Infos", {480, 2130, 1560, 270}, -1, nullptr, Picture1},
            {Marker, "Picture8", nullptr, {120, 2415, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture8R", nullptr, {120, 2415, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label17", " &Translator:", {480, 2400, 1560, 270}, -1, nullptr, Picture1},
            {Marker, "Picture5", nullptr, {120, 2685, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture5R", nullptr, {120, 2685, 240, 240}, -2, nullptr, Picture1},
            {Lbl, "Label11", "  &Option:", {480, 2670, 1560, 270}, -1, "Option:", Picture1},
            // Twin labels: the coloured one below, the white one on top of it.
            {Lbl, "Label33", "Morsen+sprechen:", {420, 2940, 1620, 270}, -1, nullptr, Picture1},
            {Lbl, "Label34", "Morsen+sp&rechen:", {420, 2940, 1620, 270}, -1, "Morsen+sprechen:", Picture1},
            {Lbl, "Label27", "Maus-Tastatur:", {480, 3210, 1560, 270}, -1, nullptr, Picture1},
            {Lbl, "Label30", "Maus-Tastatur:", {480, 3210, 1560, 270}, -1, nullptr, Picture1},
            {Marker, "Picture9", nullptr, {120, 3510, 240, 240}, -2, nullptr, Picture1},
            {Marker, "Picture9R", nullptr, {120, 3510, 240, 240}, -2, nullptr, Picture1},
            {Btn, "hilfeL1", "&H I L F E: [ F1]", {480, 3480, 1560, 315}, 8, "Hilfe Fenster öffnen!", Picture1},
            {Lbl, "Label15", "Empfang :", {480, 3810, 1560, 270}, -1, "Empfangs Seite :", Picture1},
            {Lbl, "Label31", "Text-Übersetzer:", {480, 4080, 1560, 270}, -1, nullptr, Picture1},
            // Along the top and the right: "F1" and "F2" right of "Tipps:", the clipboard,
            // stop and minimise pictures in one row below them.
            {Lbl, "Label41", "Home-T", {6720, 600, 840, 300}, -1, "Talvek-Home Programme öffnen.", Picture1},
            {Lbl, "Label42", " Maus", {7560, 600, 720, 300}, -1, "Mit Mauszeiger lesen.", Picture1},
            {Lbl, "Label43", "Lupe   [F4]", {6720, 960, 1560, 300}, -1, nullptr, Picture1},
            {Lbl, "Label4", "F1", {7620, 3840, 330, 300}, -1, nullptr, Picture1},
            {Lbl, "Label5", "F2", {7980, 3840, 330, 300}, -1, nullptr, Picture1},
            {Lbl, "Label3", "", {2040, 4770, 2000, 225}, -1, nullptr, Picture1},
            {Marker, "Picture12", nullptr, {7200, 4200, 360, 360}, -2, "Stopt das Sprechen", Picture1},
            {Marker, "Picture13D", nullptr, {7680, 4200, 360, 360}, -2, nullptr, Picture1},
            // Right of the normal width: shows only while the translator has widened the hub.
            {Marker, "Picture13", nullptr, {8520, 120, 360, 360}, -2, nullptr, nullptr},
            // In the options frame: a row of their own below the clipboard monitor's button.
            {Lbl, "Label13", "Schlie&ße [X]", {4200, 2760, 1680, 300}, -1, nullptr, Frame1},
            {Lbl, "Label40", "Klingel", {120, 2760, 1200, 300}, -1, nullptr, Frame1},
            // Below the window: the keyboard row's hidden buttons of the launchers.
            {Btn, "morsenundsprechen", "Mo&rsen", {120, 7200, 2100, 375}, 1, nullptr, nullptr},
            {Btn, "gast", "&Zentrale", {2340, 7200, 2100, 375}, 2, nullptr, nullptr},
            {Btn, "sendeeinhei", "&sendeeinhei", {4560, 7200, 2100, 375}, 3, nullptr, nullptr},
            {Btn, "MausTastatur", "Maus-Tastatur", {6780, 7200, 2100, 375}, 4, nullptr, nullptr},
            {Btn, "Nein", "&Web-Browser  ", {120, 7800, 2100, 375}, 6, "Sound-Sprach-Browser-1", nullptr},
            {Btn, "optionLink", "optin", {2340, 7800, 2100, 375}, 9, nullptr, nullptr},
            {Btn, "les", "&Lese", {4560, 7800, 2100, 375}, 13, nullptr, nullptr},
            {Btn, "op", "&Option", {6780, 7800, 2100, 375}, -2, nullptr, nullptr},
        };
        for (const auto &l : launchers) {
            // Both negative values mean no tab index, but only -2 also takes the control out of
            // the tab stops. So "gast" with 2 gets index 2 and a stop, "Label10" with -1 gets no
            // index and keeps the default stop, and "op" with -2 gets neither.
            const Opt o{.tab = l.tab >= 0 ? l.tab : -1,
                        .tabStop = l.tab != -2,
                        .tip = l.tip ? QString::fromUtf8(l.tip) : QString(),
                        .in = l.in};
            const QString name = QString::fromUtf8(l.name);
            switch (l.kind) {
            case Lbl: {
                Label *label = addLabel(name, QString::fromUtf8(l.caption), l.place, o);
                label->setFont(launcherFont);
                break;
            }
            case Marker:
                // The caption is not used for this kind, which is why it is null in the marker
                // rows. The picture is not set here either.
                addImage(name, l.place, o);
                break;
            case Btn:
                addButton(name, QString::fromUtf8(l.caption), l.place, o)->setFont(launcherFont);
                break;
            }
        }
    }
}

// Creates the parts that serve the code and not the eye: buttons to press, lists and a text box
// outside the normal area, and three timers. They are no tab stops, so the Tab key does not lead
// the user to a control that cannot be seen.
void Form3::makeCodeButtons()
{
    // Buttons only code presses.
    const auto codeButton = [this](const char *name, const char *caption, int left, int top) {
        // With a width of 1200 and left edges 1320 apart, 120 twips stay free between neighbours.
        // The rows at 6000 and 6600 both lie below the window's 4995.
        return addButton(QString::fromUtf8(name), QString::fromUtf8(caption), {left, top, 1200, 375}, {.tabStop = false});
    };
    sprech = codeButton("sprech", "SPR", 120, 6000);
    speicherZ = codeButton("speicherZ", "s", 1440, 6000);
    speichD = codeButton("speichD", "speichD", 2760, 6000);
    speichG = codeButton("speichG", "speichG", 4080, 6000);
    cmdAuslesen = codeButton("cmdAuslesen", "Auslesen", 5400, 6000);
    cmdSpeichern = codeButton("cmdSpeichern", "Speichern", 6720, 6000);
    Command1A = codeButton("Command1A", "Welcher OptionButton ist gewählt?", 8040, 6000);
    Command6 = codeButton("Command6", "start", 120, 6600);
    laden = codeButton("laden", "laden", 1440, 6600);
    EINFUEGEN = codeButton("EINFUEGEN", "EINF", 2760, 6600);
    // Right of the window.
    zwischenab = addButton(QStringLiteral("zwischenab"), QStringLiteral("zwischenab"), {9000, 120, 1200, 375},
                           {.tabStop = false});
    schlOpti = addButton(QStringLiteral("schlOpti"), QStringLiteral("schlOption&ß"), {9000, 600, 1200, 375},
                         {.tabStop = false, .help = kHelpSchlOpti});
    // From 9000 on the lists lie past the normal width of 8385.
    List1 = addListBox(QStringLiteral("List1"), {9000, 1080, 1200, 900}, {.tabStop = false});
    Text1 = addMultiLineTextBox(QStringLiteral("Text1"), QString(), {9000, 2100, 1200, 600}, {.tabStop = false});
    List3 = addListBox(QStringLiteral("List3"), {9000, 2820, 1200, 900}, {.tabStop = false});
    List4 = addListBox(QStringLiteral("List4"), {9000, 3840, 1200, 900}, {.tabStop = false});
    // The timers are created switched off and with interval 0. load() sets Timer3 to 100 ms and
    // switches Timer7 on.
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, false);
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, false);
    Timer7 = addTimer(QStringLiteral("Timer7"), 0, false);
}

// Adds the address, clock and volume controls and adapts some that exist already: Combo1 gets its
// text, laden a new size and caption, and Frame1 and zwi make room for the sliders.
void Form3::makeAddressAndVolume()
{
    // The address box, the favourites, the volume sliders and the clock.
    Combo1->setEditText(addresses::defaultAddress(addresses::defaults::hubChannel1));
    setBackColor(Combo1, bgr(0x0080C0FF));
    Text4 = addTextBox(QStringLiteral("Text4"), QStringLiteral("\n\n"), {9000, 4860, 1200, 315}, {.tabStop = false});
    List2 = addListBox(QStringLiteral("List2"), {9000, 5280, 1200, 900}, {.tabStop = false});
    // Widened from 1200 to 1800 for the longer caption that follows.
    forms::setPlace(laden, {1440, 6600, 1800, 375});
    laden->setCaption(QStringLiteral("Laden Favorit:"));
    uhr1 = addLabel(QStringLiteral("uhr1"), QStringLiteral("Uhr"), {830, 690, 960, 180},
                    {.tip = QStringLiteral("Uhrzeit lesen:"), .in = Picture1});
    // Ends at 850 + 180 = 1030, which leaves 20 twips before the first launcher label at 1050.
    // Moving the clock down would push the date into that column.
    datum1 = addLabel(QStringLiteral("datum1"), QStringLiteral("Datum"), {830, 850, 960, 180},
                      {.tip = QStringLiteral("Datum lesen:"), .in = Picture1});
    for (Label *l : {uhr1, datum1}) {
        l->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, true));
        setForeColor(l, bgr(0x000080FF));
    }
    uhrdatum = addButton(QStringLiteral("uhrdatum"), QStringLiteral("uhrdatum"), {4080, 6600, 1200, 375}, {.tabStop = false});
    // Ends at 6840 + 780 = 7620, exactly where the "F1" label of the launcher table begins.
    Label19 = addLabel(QStringLiteral("Label19"), QStringLiteral("Tipps:"), {6840, 3840, 780, 300}, {.in = Picture1});
    setForeColor(Label19, colors::White);
    // Stands directly before the address box: 1280 + 520 = 1800 is the left edge of Combo1.
    Label26 = addLabel(QStringLiteral("Label26"), QStringLiteral("K1>"), {1280, 370, 520, 300}, {.in = Picture1});
    setForeColor(Label26, colors::Yellow);
    // In the options frame: the favourites buttons and the volume sliders (above the
    // clipboard monitor's button, which moves down to make room).
    Frame1->resize(Frame1->width(), twips(3180));
    // The frame now reads from top to bottom: options to 960, volume to 1695, favourites buttons
    // to 2175, this button from 2280 to 2655, and the launchers' row from 2760 to 3060. That row
    // is what needs the new height of 3180; at 2400 it would be cut off.
    forms::setPlace(zwi, {120, 2280, 5500, 375});
    const QFont small = windowFont(QStringLiteral("Tahoma"), 8.25, true);
    // Heads the two slider rows and starts at 960, where the second start option ends.
    Label21T = addLabel(QStringLiteral("Label21T"), QStringLiteral("Lautstärke einstellen !"), {1200, 960, 3000, 240},
                        {.help = QStringLiteral("Lautstärke einstellen:"), .in = Frame1});
    Label23T = addLabel(QStringLiteral("Label23T"), QStringLiteral("L"), {120, 1200, 240, 240},
                        {.tip = QStringLiteral("Lautstärke Links"), .in = Frame1});
    Label22T = addLabel(QStringLiteral("Label22T"), QStringLiteral("R"), {120, 1440, 240, 240},
                        {.tip = QStringLiteral("Lautstärke Rechts"), .in = Frame1});
    for (Label *l : {Label21T, Label22T, Label23T}) {
        l->setFont(small);
        setForeColor(l, colors::White);
    }
    // The numbers run against the order on screen: HScroll2 is the upper, left channel beside
    // Label23T, HScroll1 the lower, right channel beside Label22T.
    HScroll2 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll2"), {360, 1200, 3975, 255},
                   {.tabStop = false, .help = QStringLiteral("Lautstärke einstellen Links:"), .in = Frame1});
    HScroll1 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll1"), {360, 1440, 3975, 255},
                   {.tabStop = false, .help = QStringLiteral("Lautstärke einstellen Rechts:"), .in = Frame1});
    // The left slider goes first. Both have to exist by now, and their range is not set in this
    // function, so it is left to this call.
    common::SetupVolumeSliders(HScroll2, HScroll1);
    spVavo = addButton(QStringLiteral("spVavo"), QStringLiteral("Adressen-&Favorit speichern !"), {120, 1800, 4335, 375},
                       {.tabStop = false, .help = QStringLiteral("Adressen-Favorit speichern !"), .in = Frame1});
    // Runs from 4560 to 5880 and so stays within the frame's width of 6000, with 105 twips between
    // it and the save button.
    favori = addButton(QStringLiteral("favori"), QStringLiteral("&öffne"), {4560, 1800, 1320, 375},
                       {.tabStop = false, .help = QStringLiteral("Adressen-Favorit öffnen!"), .in = Frame1});
}

// Brings the finished window to its starting state. Much of it is done by pressing the code
// buttons, so the start takes the same path as a later press. Steps that build on one another must
// keep their order, above all the address box and its mirror.
void Form3::load()
{
    step([] { forms::show<addresses::Adressen>(); });
    step([&] { cmdAuslesen->press(); });
    step([&] { Command1A->press(); });
    // Comes after the two presses, so the instruction stands in the middle text whatever they
    // wrote there.
    Label1->setCaption(kTabInstruction);
    step([&] {
        // A missing picture or one without a region leaves the plain rectangle. The picture
        // that the constructor read, not read and decoded a second time.
        QImage picture = std::exchange(g_hubPicture, QImage());
        // Null when the constructor could not read the picture, or when an earlier load step has
        // already taken it. Then the file is read now.
        if (picture.isNull())
            picture = programPicture(QStringLiteral("hub.png"));
        if (!picture.isNull()) {
            setShapeFromPicture(picture);
            // Taken from the resulting mask, not from the fact that a picture was found: a picture
            // that yields no region counts as unshaped.
            m_shaped = !mask().isEmpty();
        }
    });
    step([&] { WebBrowser1->clearPage(); });
    step([&] { Browser->load(QStringLiteral("sp")); });
    Label18->hide();
    // Must come before mirrorAddress(), which is to pass on the address box as this press leaves
    // it.
    step([&] { laden->press(); });
    // What the box shows is what channel 1 reads, from the start on.
    step([&] { mirrorAddress(); });
    // Sets the interval alone; this function does not start Timer3.
    Timer3->setInterval(100);
    Label29->hide();
    Label32->hide();
    Timer7->setEnabled(true);
    // Controls that are not wanted in the starting view. The list type is written out because the
    // pointers belong to different classes, and C++ cannot deduce a common type from a mixed
    // braced list.
    for (QWidget *w : std::initializer_list<QWidget *>{PictureSp, PictureFr, PictureIt, PictureGr, HScroll3, TextLink,
                                                       Check2, Check3, Check4})
        w->hide();
    // Last, after the windows, pages and hidden controls are dealt with, so that none of those
    // steps takes the focus away again. Hilfe has tab index 0 and lies out of view, which makes it
    // a starting point for the Tab key that the instruction text speaks of.
    Hilfe->setFocus(Qt::OtherFocusReason);
}

// Holds the translator's page at a fixed 9000 by 5000 twips, 600 pixels wide, whatever size the
// window takes. The base class handles the event first, so this size is set after its work.
void Form3::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    // A resize can arrive before the page has been made; then there is nothing to size yet.
    if (WebBrowser1)
        WebBrowser1->resize(forms::twips(9000), forms::twips(5000));
}

} // namespace talvek::shell
