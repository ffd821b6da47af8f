#include "morse/morse.h"

#include "addresses/DefaultAddresses.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"

namespace talvek::morse {

using namespace talvek::forms;

namespace {

// The design's client area; the layouts give the window's outer Height and Width, which
// hold the title bar and the single border besides.
constexpr int kClientWidth = 9765;
constexpr int kClientHeight = 4380;
constexpr int kChromeHeight = 480;
constexpr int kChromeWidth = 165;

// Hidden buttons lie to the right of the window, panels not in use below it.
constexpr int kOutside = 10200;

constexpr QRgb kDarkRed = bgr(0x00000080);

QScrollBar *slider(int min, int max, int value)
{
    auto *s = new QScrollBar(Qt::Horizontal);
    s->setRange(min, max);
    s->setValue(value);
    s->setFocusPolicy(Qt::StrongFocus); // the sliders are stops of the tab order and of the scanning
    return s;
}

// One button of a block of the control table: the member it fills, its name, caption and
// place.
struct ButtonRow {
    CommandButton **member;
    const char *name;
    const char *caption;
    Place at;
};

// A block of buttons in one container, with consecutive tab indices from firstTab.
void addButtons(Form &w, std::initializer_list<ButtonRow> rows, int firstTab, QWidget *in)
{
    int tab = firstTab;
    for (const ButtonRow &b : rows)
        *b.member = w.addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption), b.at, {.tab = tab++, .in = in});
}

// The big Morse fields are designed in "MS Sans Serif" bold; the installed face of that
// name has its 8-point size only and would show them as small as a caption. They use
// Tahoma, the scalable face of the same design, at the designed sizes.
QFont bigMorseFont() { return windowFont(QStringLiteral("Tahoma"), 18, true); }

} // namespace

morse::morse()
{
    setCaption(QString()); // the title bar carries no caption text
    setKeyPreview(true);
    setPlace({0, 0, kClientWidth, kClientHeight});
    setCenteredOnFirstShow(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    makeKeyArea();
    makeOptions();
    makeCommandRow();
    makeKeyPanels();
    makeBottomRow();
    makeBrowserMenu();
    makeAddressPanel();
    makeLetterArea();
    makeHiddenControls();
    wireEntry();
    wireWindow();
    wireHelp();
    wireCollect();
    wireLetter();
    wireCommands();
    wireAddresses();
    wireBrowserMenu();
    wireScanning();
}

void morse::makeKeyArea()
{
    // The Morse field across the top, the contact labels beside it.
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral(" .... .- .-.. .-.. --- "), {120, 120, 6375, 495});
    Text1->setFont(bigMorseFont());
    setBackColor(Text1, colors::LightYellow);
    Label3 = addLabel(QStringLiteral("Label3"), QString(), {6600, 120, 3045, 225});
    mail = addLabel(QStringLiteral("mail"), QString(), {6600, 390, 3045, 225});

    // The Morse key.
    Frame4 = addFrame(QStringLiteral("Frame4"), QString(), {120, 720, 1815, 1755});
    PictureM = addPictureBox(QStringLiteral("PictureM"), {60, 120, 1695, 1575}, {.in = Frame4});
    mausLR = addButton(QStringLiteral("mausLR"), QStringLiteral("Maus Links . Rechts -"), {45, 45, 1605, 1485},
                       {.tab = 0, .in = PictureM});
    setBackColor(mausLR, colors::White);
    Shape1 = addPictureBox(QStringLiteral("Shape1"), {690, 1020, 225, 225}, {.tabStop = false, .in = PictureM});

    // The symbol buttons.
    punkt1 = addButton(QStringLiteral("punkt1"), QStringLiteral("Punkt ."), {2040, 720, 1215, 375}, {.tab = 1});
    strich = addButton(QStringLiteral("strich"), QStringLiteral("Strich -"), {2040, 1140, 1215, 375}, {.tab = 2});
    rueck = addButton(QStringLiteral("rueck"), QStringLiteral("&Rückgänig"), {2040, 1560, 1215, 375}, {.tab = 3});
    leer = addButton(QStringLiteral("leer"), QStringLiteral("Lösch"), {2040, 1980, 1215, 375}, {.tab = 4});
    for (CommandButton *b : {punkt1, strich})
        setBackColor(b, colors::White);

    // The one-key buttons over their red label.
    Label11 = addLabel(QStringLiteral("Label11"), QStringLiteral("     [ - ]"), {3360, 720, 1335, 735});
    setBackColor(Label11, colors::Red);
    Label11->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    eintasteAUS = addButton(QStringLiteral("eintasteAUS"), QStringLiteral("Strich [ - ]"), {3360, 720, 1335, 495},
                            {.tab = 6});
    setBackColor(eintasteAUS, colors::Orange);
    eintaste = addButton(QStringLiteral("eintaste"), QStringLiteral("1-Taste [ . ]"), {3360, 720, 1335, 495},
                         {.tab = 5});
    setBackColor(eintaste, colors::White);

    // The panels' openers.
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("3-Tasten"), {3360, 1560, 1335, 375}, {.tab = 7});
    setBackColor(Command5, colors::White);

    // The collected list.
    List1 = addListBox(QStringLiteral("List1"), {4800, 720, 930, 1335},
                       {.tab = 9, .tip = QStringLiteral("Liste")});
    List1->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setBackColor(List1, bgr(0x00E0E0E0));
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("&Clear"), {4800, 2100, 930, 315}, {.tab = 10});
    // The column right of the list.
    speichernList2 = addButton(QStringLiteral("speichernList2"), QStringLiteral("lese"), {5775, 720, 720, 255},
                               {.tab = 67});
    ausListeentfern = addButton(QStringLiteral("ausListeentfern"), QStringLiteral("lösche"), {5775, 990, 720, 255},
                                {.tab = 68});
    hoch = addButton(QStringLiteral("hoch"), QStringLiteral("hoch"), {5775, 1260, 720, 255}, {.tab = 69});
    runter = addButton(QStringLiteral("runter"), QStringLiteral("runter"), {5775, 1530, 720, 255}, {.tab = 70});
    druckL1 = addButton(QStringLiteral("druckL1"), QStringLiteral("A-Druck"), {5775, 1800, 720, 255}, {.tab = 71});
    adressenfenster = addButton(QStringLiteral("adressenfenster"), QStringLiteral("Adress"), {5775, 2100, 720, 255},
                                {.tab = 110});
}

void morse::makeOptions()
{
    // The options frame: sliders, beeps and the close button.
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Option"), {6600, 720, 3060, 2520});
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Leerzeichen Geschwindigkeit:"), {120, 180, 2655, 195},
                      {.in = Frame1});
    HScroll2 = add(slider(320, 5000, 1500), QStringLiteral("HScroll2"), {120, 375, 2655, 195},
                   {.tab = 11, .in = Frame1});
    SpeedLabel = addLabel(QStringLiteral("SpeedLabel"), QStringLiteral("Übersetzung-Geschwindigkeit:"),
                          {120, 600, 2655, 195}, {.in = Frame1});
    HScroll1 = add(slider(1000, 6000, 3000), QStringLiteral("HScroll1"), {120, 795, 2655, 195},
                   {.tab = 12, .in = Frame1});
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("Automatische-Auswahl:"), {120, 1020, 2655, 195},
                      {.in = Frame1});
    HScroll3 = add(slider(10, 8000, 1000), QStringLiteral("HScroll3"), {120, 1215, 2655, 195},
                   {.tab = 13, .in = Frame1});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("1500"), {kOutside, 0, 495, 195},
                      {.visible = false});
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("3000"), {kOutside, 240, 495, 195},
                      {.visible = false});
    FramePiep = addFrame(QStringLiteral("FramePiep"), QStringLiteral("[Piepton-Einstellung]"),
                         {60, 1440, 2655, 735}, {.in = Frame1});
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Punkt"), {45, 210, 690, 225},
                         {.tab = 14, .in = FramePiep});
    Check2 = addCheckBox(QStringLiteral("Check2"), QStringLiteral("Strich"), {735, 210, 735, 225},
                         {.tab = 15, .in = FramePiep});
    Check3 = addCheckBox(QStringLiteral("Check3"), QStringLiteral("Leerzeichen"), {1470, 210, 1155, 225},
                         {.tab = 16, .in = FramePiep});
    for (CheckBox *c : {Check1, Check2, Check3})
        c->setValue(1);
    Tonaus = addButton(QStringLiteral("Tonaus"), QStringLiteral("Piep-&Ton-Aus !"), {60, 450, 2535, 255},
                       {.tab = 17, .in = FramePiep});
    tonan = addButton(QStringLiteral("tonan"), QStringLiteral("Piep-Ton-&Ein !"), {60, 450, 2535, 255},
                      {.tab = 18, .in = FramePiep, .visible = false});
    tabulatorForm = addButton(QStringLiteral("tabulatorForm"), QStringLiteral("Auswahl &1"), {60, 2220, 1095, 255},
                              {.tab = 114, .in = Frame1});
    TS = addButton(QStringLiteral("TS"), QStringLiteral("Stop"), {1200, 2220, 615, 255}, {.tab = 115, .in = Frame1});
    zurueckmaus2 = addButton(QStringLiteral("zurueckmaus2"), QStringLiteral("A-zu"), {1860, 2220, 615, 255},
                             {.tab = 116, .in = Frame1});
    fensterschlissen = addButton(QStringLiteral("fensterschlissen"), QStringLiteral("X"), {2750, 1850, 255, 255},
                                 {.tab = 19, .in = Frame1});
    setBackColor(fensterschlissen, colors::Red);
}

void morse::makeCommandRow()
{
    // The command field and the reading mode.
    Text1Be = addTextBox(QStringLiteral("Text1Be"), QStringLiteral("Befehle"), {0, 2520, 1935, 315}, {.tab = 20});
    for (int i = 0; i < 2; ++i)
        Option1 << addOptionButton(QStringLiteral("Option1"),
                                   i ? QStringLiteral("Nicht vorlesen: Sammeln für Brief:")
                                     : QStringLiteral("Automatisch vorlesen:"),
                                   {2040, 2520 + 270 * i, 3255, 255}, {.tab = 21 + i, .index = i});
    Option1[0]->setValue(true);
    // The letter's opener and closer.
    brief = addButton(QStringLiteral("brief"), QStringLiteral("&Briefschreiben: "), {2040, 3090, 1455, 255},
                      {.tab = 72});
    bzu = addButton(QStringLiteral("bzu"), QStringLiteral("zu"), {3540, 3090, 375, 255}, {.tab = 73});
    // The browser's buttons and the translator menu's opener on the window.
    wb1 = addButton(QStringLiteral("wb1"), QStringLiteral("WB"), {3960, 3090, 495, 255}, {.tab = 111});
    wbmenue1 = addButton(QStringLiteral("wbmenue1"), QStringLiteral("WBM"), {4500, 3090, 615, 255}, {.tab = 112});
    translater = addButton(QStringLiteral("translater"), QStringLiteral("Translater"), {6120, 4080, 1095, 255},
                           {.tab = 113});
    Label2 = addLabel(QStringLiteral("Label2"), QString(), {kOutside, 480, 1215, 195}, {.visible = false});
    // The collected text in the lower left corner, under the command field and above the
    // keypad frame: four lines of its bold type; more words keep the newest in sight
    // (keepNewestWordsInSight).
    Label4 = addLabel(QStringLiteral("Label4"), QString(), {60, 2880, 1875, 810});
    Label4->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setForeColor(Label4, kDarkRed);
}

void morse::makeKeyPanels()
{
    // The numeric-keypad panel; its opener lies in it, on the bottom row of the window.
    Frame2 = addFrame(QStringLiteral("Frame2"),
                      QStringLiteral("Eingabe über Numerische Tastatur:  Strich = [Einfg], Punkt = [Entf],  "
                                     "Leerzeichen = [ 3 ] , Rückgängig =[ 1 ], Lesen = [ Enter ] !"),
                      {120, 3720, 9525, 1620});
    Frame2->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
    framauf = addButton(QStringLiteral("framauf"), QStringLiteral("Manuell Num"), {480, 360, 1335, 255},
                        {.tab = 23, .in = Frame2});
    zu1 = addButton(QStringLiteral("zu1"), QStringLiteral("zu"), {480, 360, 1335, 255}, {.tab = 24, .in = Frame2});
    TextM = addTextBox(QStringLiteral("TextM"), QString(), {480, 780, 375, 375}, {.tab = 25, .in = Frame2});
    setBackColor(TextM, colors::LightRed);
    TextMM = addTextBox(QStringLiteral("TextMM"), QStringLiteral(" "), {960, 720, 5175, 615}, {.tab = 26, .in = Frame2});
    TextMM->setFont(windowFont(QStringLiteral("Tahoma"), 24, true));
    TextMM->setFrame(false);
    setBackColor(TextMM, colors::PaleYellow);
    eintasteLeer = addButton(QStringLiteral("eintasteLeer"), QStringLiteral("leer"), {6240, 780, 735, 375},
                             {.tab = 27, .in = Frame2});

    // The three-button panel, in the same place.
    Frame3 = addFrame(QStringLiteral("Frame3"),
                      QStringLiteral("Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !"),
                      {120, 3720, 9525, 1620}, {.visible = false});
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {120, 720, 1335, 735}, {.in = Frame3});
    dreitastmaus = addButton(QStringLiteral("dreitastmaus"), QStringLiteral("3-Maus"), {30, 30, 1275, 675},
                             {.tab = 28,
                              .tip = QStringLiteral("3 Tasten Maus !Zeichen Rückgängig machen  3 Sekunden linke "
                                                    "Maustaste gedrückt halten!"),
                              .in = Picture1M});
    setBackColor(dreitastmaus, colors::White);
    Shape5 = addPictureBox(QStringLiteral("Shape5"), {570, 420, 195, 195}, {.tabStop = false, .in = Picture1M});
    Text6 = addTextBox(QStringLiteral("Text6"), QString(), {1560, 720, 3735, 495}, {.tab = 29, .in = Frame3});
    Text6->setFont(bigMorseFont());
    setBackColor(Text6, colors::LightYellow);
    Text9 = addTextBox(QStringLiteral("Text9"), QString(), {5400, 780, 2535, 375},
                       {.tab = 30, .tip = QStringLiteral("xdruck Brief ausdrucken!"), .in = Frame3});
    Text9->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    for (int i = 0; i < 2; ++i)
        Option3 << addOptionButton(QStringLiteral("Option3"),
                                   i ? QStringLiteral("Brief schreiben") : QStringLiteral("Nur lesen"),
                                   {8040, 720 + 300 * i, 1440, 255}, {.tab = 31 + i, .in = Frame3, .index = i});
    Option3[0]->setValue(true);
    // Its close button lies in it, so that it never covers "3-Tasten" while the panel is closed.
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("zu"), {8040, 1320, 1440, 255},
                         {.tab = 8, .in = Frame3, .visible = false});
    // The scanning's wrap stop of the panel: it passes the focus on to Text9.
    dreimauszu = addButton(QStringLiteral("dreimauszu"), QStringLiteral("dreimauszu"), {kOutside, 3600, 1215, 255},
                           {.tab = 33});
    Label8 = addLabel(QStringLiteral("Label8"), QString(), {kOutside, 960, 1215, 195}, {.visible = false});
}

void morse::makeBottomRow()
{
    // The bottom row.
    hilfe2 = addButton(QStringLiteral("hilfe2"), QStringLiteral("Hilfe"), {0, 4080, 495, 255}, {.tab = 34});
    setBackColor(hilfe2, colors::Peach);
    hilfe2->setCursor(Qt::WhatsThisCursor);
    // Its box to the right of its text, where the design has it; four pixels wider to the
    // left than designed, so that the caption fits in every stand-in font as well.
    Check4 = addCheckBox(QStringLiteral("Check4"), QStringLiteral("Fenster in Vordergrund"), {2700, 4080, 1965, 255},
                         {.tab = 35});
    Check4->setLayoutDirection(Qt::RightToLeft);
    Check4->setValue(1);

    // The help options, below the visible area until "Hilfe" brings them up.
    FrameH = addFrame(QStringLiteral("FrameH"), QStringLiteral("Hilfe Option:"), {0, 8280, 2655, 855});
    setAreaColor(FrameH, colors::Peach);
    for (int i = 0; i < 2; ++i)
        Option5 << addOptionButton(QStringLiteral("Option5"),
                                   i ? QStringLiteral("Hilfe automatisch lesen !") : QStringLiteral("Hilfe nicht lesen !"),
                                   {60, 180 + 240 * i, 2055, 225}, {.tab = 36 + i, .in = FrameH, .index = i});
    Option5[0]->setValue(true);
    Label10 = addLabel(QStringLiteral("Label10"), QStringLiteral("[F1]"), {2160, 180, 435, 225}, {.in = FrameH});
    Label9 = addLabel(QStringLiteral("Label9"), QStringLiteral("[F4]"), {2160, 420, 435, 225}, {.in = FrameH});
    hilfeoptionfensterzu = addButton(QStringLiteral("hilfeoptionfensterzu"), QStringLiteral("zu"),
                                     {2160, 630, 435, 195}, {.tab = 38, .in = FrameH});
    setBackColor(hilfeoptionfensterzu, colors::Orange);
}

void morse::makeBrowserMenu()
{
    // The browser-menu panel (parked below the window; its places: morseBrowserMenu.cpp).
    Frame5B = addFrame(QStringLiteral("Frame5B"), QStringLiteral("WB-browser"), {0, 9120, 4935, 1215});
    Frame5B->setBorder(false);
    setAreaColor(Frame5B, bgr(0x008080FF));
    {
        const std::initializer_list<ButtonRow> buttons = {
            {&Command12, "Command12", "Maus", {4080, 720, 855, 495}},
            {&enter1, "enter1", "Enter", {0, 960, 1215, 255}},
            {&nachoben, "nachoben", "WB-nachoben", {0, 480, 1215, 255}},
            {&nachunten, "nachunten", "WB-nachunten", {0, 720, 1215, 255}},
            {&play1, "play1", "Play", {1200, 240, 1215, 255}},
            {&play2Alles, "play2Alles", "Play2", {1200, 480, 1215, 255}},
            {&play1Stop, "play1Stop", "Play-Stop", {1200, 720, 1215, 255}},
            {&rueggaengig, "rueggaengig", "Rückgängig", {1200, 960, 1215, 255}},
            {&LOESCHEN, "LOESCHEN", "LÖSCHEN", {2400, 0, 975, 255}},
            {&anfang, "anfang", "Home", {2400, 960, 855, 255}},
            {&ausdrucken, "ausdrucken", "WB-ausdrucken", {2400, 240, 1695, 255}},
            {&browserZu, "browserZu", "Browser-Zu", {1200, 0, 1215, 255}},
            {&webbrowser, "webbrowser", "Web-Browser", {0, 0, 1215, 255}},
            {&tabulatorM, "tabulatorM", "WB-Tabulator", {0, 240, 1215, 255}},
            {&wbfavo, "wbfavo", "Favoritn", {3360, 0, 735, 255}},
            {&wbkopie, "wbkopie", "Kopieren", {4080, 240, 855, 255}},
            {&VOR, "VOR", "Vor", {2400, 480, 975, 255}},
            {&zurck1, "zurck1", "Zurck", {3360, 480, 735, 255}},
            {&wbeinfuegen, "wbeinfuegen", "Einfügen", {4080, 480, 855, 255}},
            {&wbadress, "wbadress", "Adresse", {3240, 960, 855, 255}},
            {&tabFormWB, "tabFormWB", "Auswahl &3", {2400, 720, 1095, 255}},
            {&fx, "fx", "FX", {4080, 0, 375, 255}},
            {&azu, "azu", "A-zu", {3480, 720, 615, 255}},
            {&menuezu, "menuezu", "zu", {4440, 0, 495, 255}},
        };
        addButtons(*this, buttons, 40, Frame5B);
        for (const ButtonRow &b : buttons)
            (*b.member)->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, false));
        for (CommandButton *bold : {tabFormWB, azu})
            bold->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        Command12->setFont(windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));
        setBackColor(Command12, colors::White);
        setBackColor(menuezu, colors::Orange);
    }
    tabhilfe1 = addButton(QStringLiteral("tabhilfe1"), QStringLiteral("tabhilfe1"), {0, 1320, 1215, 255},
                          {.tab = 130, .in = Frame5B});
    // The red warning strip over the menu's second row.
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 240, 4095, 255}, {.tabStop = false, .in = Frame5B});
    setAreaColor(Picture1, colors::Red);
    Label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("Achtung es ist kein Webbrowser geöffnet!"),
                       {120, 0, 3615, 255}, {.in = Picture1});
    Label12->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setForeColor(Label12, colors::White);
    // The label lets the strip see the pointer moving over it.
    Label12->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The help pages' buttons on the window.
    befehlebutt = addButton(QStringLiteral("befehlebutt"), QStringLiteral("Befehle:"), {5160, 3090, 855, 255},
                            {.tab = 117});
    Alphabet = addButton(QStringLiteral("Alphabet"), QStringLiteral("Morse-Alphabet"), {4740, 4080, 1335, 255},
                         {.tab = 118});
    Shape3 = addPictureBox(QStringLiteral("Shape3"), {600, 60, 195, 195}, {.tabStop = false, .in = Command12});
}

void morse::makeAddressPanel()
{
    // The address panel: open at top 530 over the right part of the collected list, closed
    // below the window. Its caption is bold; its controls keep the window's plain font.
    const QFont plain = font();
    Frame7 = addFrame(QStringLiteral("Frame7"), QStringLiteral("Adressen-Menü + Favoriten"), {4920, 9000, 4095, 1635});
    {
        QFont f = plain;
        f.setBold(true);
        Frame7->setFont(f);
    }
    Combo1 = addComboBox(QStringLiteral("Combo1"), {60, 240, 3975, 330},
                         {.tab = 60, .tip = QStringLiteral("Mit Favorit Lese Kanal 1."), .in = Frame7});
    Combo1->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    setBackColor(Combo1, bgr(0x0080C0FF));
    Combo1->setText(addresses::defaultAddress(addresses::defaults::morsePanel));
    auswahl4 = addButton(QStringLiteral("auswahl4"), QStringLiteral("Auswahl 4"), {2040, 1320, 1335, 255},
                         {.tab = 62, .in = Frame7});
    {
        QFont f = plain;
        f.setBold(true);
        auswahl4->setFont(f);
    }
    auswahlhoch = addButton(QStringLiteral("auswahlhoch"), QStringLiteral("Auf"), {3480, 600, 615, 255},
                            {.tab = 63, .in = Frame7});
    auswahlrunter = addButton(QStringLiteral("auswahlrunter"), QStringLiteral("Ab"), {3480, 840, 615, 255},
                              {.tab = 64, .in = Frame7});
    {
        // Rows of large buttons left of "Auf" and "Ab": channels and photo, reading the
        // channels, the send roles and the favourites, the panel's "zu" beside "Auswahl 4".
        addButtons(*this, {
            {&kanal1, "kanal1", "Kanal1", {60, 600, 690, 255}},
            {&kanal2, "kanal2", "Kanal2", {750, 600, 690, 255}},
            {&sendekanal, "sendekanal", "Sende-Adresse", {1440, 600, 1200, 255}},
            {&foto1, "foto1", "Foto", {2640, 600, 480, 255}},
            {&fotozu, "fotozu", "x", {3120, 600, 330, 255}},
            {&leseK1, "leseK1", "lese K1", {60, 840, 690, 255}},
            {&leseK1Stop, "leseK1Stop", "Stop 1", {750, 840, 690, 255}},
            {&leseK2, "leseK2", "lese K2", {1440, 840, 690, 255}},
            {&leseK2Stop, "leseK2Stop", "Stop 2", {2130, 840, 690, 255}},
            {&oeffneadress, "oeffneadress", "öffne", {2820, 840, 630, 255}},
            {&adresspeicher, "adresspeicher", "Speichern", {2130, 1080, 1020, 255}},
            {&laden, "laden", "Laden", {3480, 1080, 615, 255}},
            {&adressenzu, "adressenzu", "zu", {60, 1320, 690, 255}},
        }, 140, Frame7);
    }
    // The send roles.
    alsg = addButton(QStringLiteral("alsg"), QStringLiteral("Gast"), {60, 1080, 690, 255}, {.tab = 74, .in = Frame7});
    alsu1 = addButton(QStringLiteral("alsu1"), QStringLiteral("User 1"), {750, 1080, 690, 255},
                      {.tab = 75, .in = Frame7});
    alsu2 = addButton(QStringLiteral("alsu2"), QStringLiteral("User 2"), {1440, 1080, 690, 255},
                      {.tab = 76, .in = Frame7});
    // Below the panel's visible height: the favourites as the file holds them, the identity
    // of the last send, and the scan's wrap stop.
    List2 = addListBox(QStringLiteral("List2"), {60, 1800, 3255, 495}, {.tab = 61, .tabStop = false, .in = Frame7});
    for (int i = 0; i < 3; ++i)
        Option4 << addOptionButton(QStringLiteral("Option4"),
                                   i == 0 ? QStringLiteral("Gast") : QStringLiteral("User%1").arg(i),
                                   {60 + 1215 * i, 2400, 1155, 255},
                                   {.tab = 77 + i, .tabStop = false, .in = Frame7, .index = i});
    Option4[0]->setValue(true);
    tabhilfe4 = addButton(QStringLiteral("tabhilfe4"), QStringLiteral("tabhilfe4"), {60, 1680, 1215, 255},
                          {.tab = 160, .in = Frame7});
    for (QWidget *w : Frame7->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != Combo1 && w != auswahl4)
            w->setFont(plain);
}

void morse::makeLetterArea()
{
    // The translator frame (parked below the window) and its direction.
    Frame5 = addFrame(QStringLiteral("Frame5"), QString(), {0, 8880, 9765, 735});
    for (int i = 0; i < 3; ++i)
        Option2 << addOptionButton(QStringLiteral("Option2"),
                                   i == 0   ? QStringLiteral("Deutsch-Englisch")
                                   : i == 1 ? QStringLiteral("Englisch-Deutsch")
                                            : QStringLiteral("Nicht lesen"),
                                   {120 + 2040 * i, 240, 1935, 255}, {.tab = 80 + i, .in = Frame5, .index = i});
    Option2[2]->setValue(true);
    TransZu = addButton(QStringLiteral("TransZu"), QStringLiteral("zu"), {6240, 240, 495, 255},
                        {.tab = 165, .in = Frame5});

    // The letter area, seen when the window is 8235 high.
    Frame5Brief = addFrame(QStringLiteral("Frame5Brief"), QString(), {0, 5400, 9765, 2355});
    Text7 = addMultiLineTextBox(QStringLiteral("Text7"), QString(), {120, 60, 9495, 1695},
                                {.tab = 83, .in = Frame5Brief});
    Text7->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setBackColor(Text7, colors::White);
    {
        addButtons(*this, {
            {&kopf, "kopf", "Kopfzeile", {60, 1785, 960, 255}},
            {&textuebertragen, "textuebertragen", "Liste übertragen", {1050, 1785, 1590, 255}},
            {&brieflesen, "brieflesen", "lesen", {2670, 1785, 600, 255}},
            {&loeschText, "loeschText", "Clear", {3300, 1785, 600, 255}},
            {&textausdruck, "textausdruck", "Aus&drucken", {3930, 1785, 1050, 255}},
            {&einfuegen, "einfuegen", "Einfügen", {5010, 1785, 870, 255}},
            {&briefenter, "briefenter", "Zeile", {5910, 1785, 600, 255}},
            {&zutext, "zutext", "zu", {6540, 1785, 375, 255}},
            {&textrueck, "textrueck", "Links-Entfern", {60, 2040, 1320, 255}},
            {&entfern, "entfern", "Rechts-Entfern", {1410, 2040, 1410, 255}},
            {&LEERBRIEF, "LEERBRIEF", "Leerzeichen", {2850, 2040, 1140, 255}},
            {&links, "links", "< links", {4020, 2040, 780, 255}},
            {&rechts, "rechts", "rechts >", {4830, 2040, 870, 255}},
            {&hochT, "hochT", "^ hoch", {5730, 2040, 690, 255}},
            {&runterT, "runterT", "v runter", {6450, 2040, 870, 255}},
            {&endetexBrie, "endetexBrie", "Zeilenende", {7350, 2040, 1050, 255}},
        }, 84, Frame5Brief);
    }
    auswahl2zu = addButton(QStringLiteral("auswahl2zu"), QStringLiteral("A-zu"), {7935, 1785, 615, 255},
                           {.tab = 65, .in = Frame5Brief});
    zeilemarkiren = addButton(QStringLiteral("zeilemarkiren"), QStringLiteral("Markieren"), {6945, 1785, 960, 255},
                              {.tab = 161, .in = Frame5Brief});
    zeilenanfang = addButton(QStringLiteral("zeilenanfang"), QStringLiteral("Zeilenanfang"), {8580, 1785, 1125, 255},
                             {.tab = 162, .in = Frame5Brief});
    briefauswahl2 = addButton(QStringLiteral("briefauswahl2"), QStringLiteral("Auswahl &2"), {8430, 2040, 1215, 255},
                              {.tab = 163, .in = Frame5Brief});
    tabhilfeBrif = addButton(QStringLiteral("tabhilfeBrif"), QStringLiteral("tabhilfeBrif"), {120, 2400, 1215, 255},
                             {.tab = 164, .in = Frame5Brief});
    Text8 = addMultiLineTextBox(QStringLiteral("Text8"), QStringLiteral("Drucherfenster\r\n"),
                                {kOutside, 4200, 1215, 495}, {.tabStop = false, .visible = false});
    List3 = addListBox(QStringLiteral("List3"), {kOutside, 4800, 1215, 495}, {.tabStop = false, .visible = false});

    // The letterhead (parked below the window until "Kopfzeile" brings it up).
    Frame6 = addFrame(QStringLiteral("Frame6"), QStringLiteral("Brief-Kopf:"), {0, 8040, 9735, 1095});
    briefkopf = addMultiLineTextBox(QStringLiteral("briefkopf"), QString(), {120, 300, 9495, 735},
                                    {.tab = 101, .in = Frame6});
    briefkopf->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setBackColor(briefkopf, bgr(0x00E0E0E0));
    kopfeinlesen = addButton(QStringLiteral("kopfeinlesen"), QStringLiteral("Adres&se-einlesen"),
                             {1200, 15, 1500, 255}, {.tab = 102, .in = Frame6});
    CmdSpeichern = addButton(QStringLiteral("CmdSpeichern"), QStringLiteral("T&ext-speichern"), {2760, 15, 1350, 255},
                             {.tab = 103, .in = Frame6});
    AUSBRIF = addButton(QStringLiteral("AUSBRIF"), QStringLiteral("Aus Brief aufnehmen"), {4170, 15, 1725, 255},
                        {.tab = 104, .in = Frame6});
    kopfzu = addButton(QStringLiteral("kopfzu"), QStringLiteral("&zu"), {5955, 15, 375, 255}, {.tab = 105, .in = Frame6});
    tabkopf2 = addButton(QStringLiteral("tabkopf2"), QStringLiteral("tabkopf2"), {120, 1140, 1215, 255},
                         {.tab = 106, .in = Frame6});
    tabformhilfe = addButton(QStringLiteral("tabformhilfe"), QStringLiteral("tabformhilfe"), {kOutside, 3000, 1215, 255},
                             {.tab = 66});
}

void morse::makeHiddenControls()
{
    // Hidden buttons pressed by code.
    auto hidden = [this](const char *name, const char *caption, int top) {
        return addButton(QString::fromUtf8(name), QString::fromUtf8(caption), {kOutside, top, 1215, 255},
                         {.tabStop = false});
    };
    leer2 = hidden("leer2", "Leerzeichen", 1200);
    Command1 = hidden("Command1", "Start", 1500);
    ersetzplus = hidden("ersetzplus", "+", 1800);
    go = hidden("go", "Go", 2100);
    nichtlesenHilfe = hidden("nichtlesenHilfe", "nichtlesen hilfe", 2400);
    versch = hidden("versch", "verschib", 2700);
    ruck = hidden("ruck", "ruck", 3300);
    browsV = hidden("browsV", "browsV", 3600);
    DegbText = hidden("DegbText", "DegbText", 3900);
    Gbdetext = hidden("Gbdetext", "Gbdetext", 4200);
    tabulator = hidden("tabulator", "tabulator", 4500);
    CommandMaus2 = hidden("CommandMaus2", "CommandMaus2", 4800);
    CommandMausWBT = hidden("CommandMausWBT", "CommandMausWBT", 5100);
    mausauswahl = hidden("mausauswahl", "mausauswahl", 5400);
    mausauswahl1 = hidden("mausauswahl1", "mausauswahl1", 5700);
    mausauswahl2 = hidden("mausauswahl2", "mausauswahl2", 6000);
    mausFAdressen = hidden("mausFAdressen", "mausFAdressen", 6300);
    mauswahl3 = hidden("mauswahl3", "mauswahl3", 6600);

    // Timers: idle until code gives them an interval.
    for (auto [member, name] : std::initializer_list<std::pair<talvek::Timer **, const char *>>{
             {&Timer1, "Timer1"},   {&Timer2, "Timer2"},   {&Timer4, "Timer4"},   {&Timer6, "Timer6"},
             {&Timer1m, "Timer1m"}, {&TimerF2, "TimerF2"}, {&Timer8, "Timer8"},   {&Timer9, "Timer9"},
             {&Timer21, "Timer21"}, {&Timer23, "Timer23"}, {&Timer24, "Timer24"}, {&Timer25, "Timer25"},
             {&Timer28, "Timer28"}, {&Timer29, "Timer29"}, {&Timer30, "Timer30"}, {&Timer31, "Timer31"},
             {&Timer18, "Timer18"}, {&Timer19, "Timer19"}, {&Timer22, "Timer22"}, {&Timer11, "Timer11"},
             {&Timer12, "Timer12"}, {&Timer13, "Timer13"}, {&Timer14, "Timer14"}, {&Timer15, "Timer15"},
             {&Timer16, "Timer16"}, {&Timer17, "Timer17"}, {&Timer8WB, "Timer8WB"},
             {&Timerwbachtung, "Timerwbachtung"}, {&Timer32, "Timer32"}, {&Timer33, "Timer33"},
             {&Timer20, "Timer20"}})
        *member = addTimer(QString::fromUtf8(name), 0, true);

    // The markers: a thin rim on the key they mark (the three-button key's in the button
    // face colour), never in the way of the mouse.
    for (PictureBox *marker : {Shape1, Shape5, Shape3}) {
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        marker->setFrameStyle(QFrame::Box | QFrame::Plain);
        marker->setLineWidth(1);
        setForeColor(marker, marker == Shape5 ? buttonFace() : colors::Black);
    }
}

void morse::load()
{
    // The symbols and the converter need no pages: they are in the program.
    Picture1->hide();
    zu1->hide();
    Timer8->setEnabled(false);
    Timer9->setEnabled(false);
    // The pointer goes to the Morse key when the window is shown (morseWindow.cpp), not
    // here: a unit that only touches the window must not take the user's pointer away.
    // The favourites as "Laden" reads them (its closing "Ab" finds the window hidden and
    // chooses no entry), then the unit's own addresses, which the file never holds.
    laden->press();
    for (const QString &a : addresses::defaultAddresses(addresses::defaults::morseGates))
        Combo1->addItem(a);
    showContactLabels();
}

int morse::outerHeight() const { return place().height + kChromeHeight; }
void morse::setOuterHeight(int twips) { setPlace({place().left, place().top, place().width, twips - kChromeHeight}); }
int morse::outerWidth() const { return place().width + kChromeWidth; }
void morse::setOuterWidth(int twips) { setPlace({place().left, place().top, twips - kChromeWidth, place().height}); }

} // namespace talvek::morse
