/*
 * Builds the window of the text translator and brings it to its opening state. The constructor
 * creates the controls area by area, the two source frames on the left, the result panel on the
 * right and the working controls out of view, then the timers, and makes the wire calls last, when
 * the pointers they may need are set. load() follows with what can fail: the speech control, the
 * two pages and the voice lists. Controls find their place through the frame given as .in, so a
 * frame has to be created before its contents.
 */
#include "translate/TextUeberA.h"

#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "speech/SpeechControl.h"

#include "forms/Look.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <stdexcept>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

// Help sentences that more than one control shows.
const QString kHelpLists = QStringLiteral(
    "  Durch einmaligem Klick der Linken Maus Taste auf die Liste wird der Text in das unteren rechte Gelbe "
    "Textfeld, kopiert. Durch Doppelklick auf eine Wort in der Liste wird das angeklickte Wort aus der liste "
    "entfernt ! ");
const QString kHelpReadAfter = QStringLiteral("  Anschließend nicht vorlesen! ");
const QString kHelpPasteWord = QStringLiteral("  Ein  Wort aus der Zwischenablage einfügen und übersetzen!");
const QString kHelpSmaller = QStringLiteral("  Verkleinert das Fenster!");
const QString kHelpLarger = QStringLiteral("  Vergrößert das Fenster!");
const QString kHelpBook = QStringLiteral("Sprechendes Wörterbuch bearbeiten. Mit Klick öffnen !");

// A picture of the desktop style's symbols, drawn into a picture box of side twips.
QImage symbol(QStyle::StandardPixmap which, int sideTwips)
{
    // The picture is asked for 4 pixels smaller than its box, so it does not reach the edge. At 15
    // twips to the pixel a box of 375 twips is 25 pixels wide and gets a picture of 21. The style
    // is taken from QApplication, which therefore has to exist before this window is constructed.
    const int px = twips(sideTwips) - 4;
    return QApplication::style()->standardIcon(which).pixmap(px, px).toImage();
}

} // namespace

TextUeberA::TextUeberA()
{
    setCaption(QStringLiteral("  Text-Übersetzer:"));
    // Fixed single border, minimise but no maximise; the layouts set the size by code.
    setPlace({0, 0, kClientWidth, kClientHeight});
    // Has to follow setPlace, because it freezes the size that call has just given the window. A
    // later change of layout must set a new fixed size, since a plain resize cannot leave the
    // fixed one.
    setFixedSize(size());
    // Done while the window is not yet shown: in Qt, changing a window flag on a visible window
    // hides it until it is shown again.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCenteredOnFirstShow(true);
    setKeyPreview(true);
    setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // The order of these calls also decides the stacking, since Qt puts a newer sibling on top of
    // older ones. makeCountryFrame has to stay behind makeResultPanel, or the country frame would
    // open underneath the panel it is meant to cover.
    makeSources();
    makeBottomRow();
    makeResultPanel();
    makeHiddenParts();
    makeCountryFrame();
    // The timers get neither an interval nor a start here. They are created ahead of the wire
    // calls so that their pointers are valid there. The names come in pairs, the second with an E
    // at the end, as with the controls of the two source frames.
    Timer1D = addTimer(QStringLiteral("Timer1D"));
    Timer1DE = addTimer(QStringLiteral("Timer1DE"));
    Timer1 = addTimer(QStringLiteral("Timer1"));
    Timer1E = addTimer(QStringLiteral("Timer1E"));
    Timer2 = addTimer(QStringLiteral("Timer2"));
    Timer2E = addTimer(QStringLiteral("Timer2E"));
    sprich1 = addTimer(QStringLiteral("sprich1"));
    sprich1E = addTimer(QStringLiteral("sprich1E"));
    wireWindow();
    wireYellow();
    wireLanguages();
    wirePasses();
    wireSpeech();
}

// Builds two similar source blocks. Frame1 holds the German text with Frame7 nested in it for a
// single word, and Frame3 holds the foreign text with Frame6 nested in the same way. Positions
// count from the enclosing frame, so moving an outer frame takes its whole block along. Frame3
// starts at 4020, which is 60 twips below the end of Frame1 at 3960.
void TextUeberA::makeSources()
{
    const QFont tahoma9Bold = windowFont(QStringLiteral("Tahoma"), 9, true);

    // ---- German source (left, top)
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("[ Deutsch-Englisch            +      Englisch-Deutsch ]"),
                      {60, 0, 4335, 3960});
    // The top strip is laid out with gaps of 45 twips: this button ends at 120 + 2055 = 2175 and
    // the next control starts at 2220. The last one ends at 4215, leaving 120 of the frame's 4335
    // as the right margin. Widening one control means shifting those after it.
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("&Deutscher-Text-Einfügen"), {120, 240, 2055, 375},
                         {.help = QStringLiteral("  Deutscher-Text-Einfügen : Erst wird gelöscht dann Text aus der "
                                                 "Zwischenablage in das Deutsche Eingabe Textfeld einfügen! "),
                          .in = Frame1});
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {2220, 240, 375, 375},
                             {.help = QStringLiteral("  Deutscher-Text-Einfügen : Mit Klick Text aus der Zwischenablage "
                                                     "in das Deutsche Eingabe Textfeld einfügen!"),
                              .in = Frame1});
    Picture10 = addPictureBox(QStringLiteral("Picture10"), {2640, 240, 375, 375}, {.help = kHelpLarger, .in = Frame1});
    // load() hides this button, so the window opens with its place in the strip empty.
    start2 = addButton(QStringLiteral("start2"), QStringLiteral("Go"), {3060, 240, 435, 375}, {.in = Frame1});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("&Lösche"), {3540, 240, 675, 375},
                         {.help = QStringLiteral("  Lösche: Löscht den Text im deutschen Eingabe-Textfeld! "), .in = Frame1});
    // Below the top strip, so that the short layout shows none of it.
    Text = addMultiLineTextBox(QStringLiteral("Text"), QString(), {120, 795, 4095, 1440}, {.in = Frame1});
    Text->setFont(tahoma9Bold);
    // The single-word frames reach up to their source frame's line: "<V" (up to 4215 in
    // Frame7) stays inside their own.
    Frame7 = addFrame(QStringLiteral("Frame7"), QStringLiteral(" Deutsch-Englisch"), {60, 2280, 4245, 1620}, {.in = Frame1});
    SpeakButton = addButton(QStringLiteral("SpeakButton"), QStringLiteral("&Start"), {120, 240, 1095, 375},
                            {.tip = QStringLiteral("Text Übersetzen!"),
                             .help = QStringLiteral("  Start: Startet die Übersetzung von Deutsch in Englisch  ! "),
                             .in = Frame7});
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("hallo"), {1320, 240, 2295, 375}, {.in = Frame7});
    setBackColor(Text1, colors::LightBlue);
    einfDE = addButton(QStringLiteral("einfDE"), QStringLiteral("<V"), {3720, 240, 495, 375}, {.help = kHelpPasteWord, .in = Frame7});
    lblText = addLabel(QStringLiteral("lblText"), QString(), {120, 720, 3975, 255}, {.in = Frame7});
    setForeColor(lblText, colors::Red);
    // The two option buttons share one name and are told apart by their index. Each pair has a
    // source frame of its own, so the choice for German does not touch the one for the foreign
    // side.
    Option1_0 = addOptionButton(QStringLiteral("Option1"), QStringLiteral("Anschließend nicht vorlesen!"), {120, 1020, 3015, 255},
                                {.tip = QStringLiteral("Ja"), .help = kHelpReadAfter, .in = Frame7, .index = 0});
    Option1_1 = addOptionButton(QStringLiteral("Option1"), QStringLiteral("Anschließend vorlesen!"), {120, 1290, 3015, 255},
                                {.help = kHelpReadAfter, .in = Frame7, .index = 1});
    // Reading aloud is the preset. It is set before the constructor reaches its wire calls, so
    // whatever those attach does not see this change.
    Option1_1->setValue(true);

    // ---- foreign source (left, below)
    Frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral(" Englisch-Deutsch"), {60, 4020, 4335, 3540});
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("&Englischer-Text-Einfügen"), {120, 240, 2055, 375},
                         {.help = QStringLiteral("  Englischer-Text-Einfügen :  Erst wird gelöscht dann Text aus der "
                                                 "Zwischenablage in das Englische Eingabe Textfeld einfügen! "),
                          .in = Frame3});
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {2220, 240, 375, 375},
                             {.help = QStringLiteral("  Englischer-Text-Einfügen : Mit Klick Text aus der Zwischenablage "
                                                     "in das Englische Eingabe Textfeld einfügen!"),
                              .in = Frame3});
    Command10 = addButton(QStringLiteral("Command10"), QStringLiteral("&Clear"), {3540, 240, 675, 375},
                          {.help = QStringLiteral("  Clear: Löscht den Text im Englischen Eingabe-Textfeld! "), .in = Frame3});
    // Ends at 660 + 1155 = 1815, just 45 twips above Frame6 at 1860. A taller field needs Frame6
    // moved down, and that frame already ends at 3480 of the 3540 available.
    TextE = addMultiLineTextBox(QStringLiteral("TextE"), QString(), {120, 660, 4095, 1155}, {.in = Frame3});
    TextE->setFont(tahoma9Bold);
    Frame6 = addFrame(QStringLiteral("Frame6"), QStringLiteral(" Englisch-Deutsch"), {60, 1860, 4245, 1620}, {.in = Frame3});
    SpeakButtonE = addButton(QStringLiteral("SpeakButtonE"), QStringLiteral("&Go"), {120, 240, 1095, 375},
                             {.tip = QStringLiteral("Speak the text!"),
                              .help = QStringLiteral("  Go: Startet die Übersetzung Englisch in Deutsch! "), .in = Frame6});
    Text1E = addTextBox(QStringLiteral("Text1E"), QStringLiteral("hello"), {1320, 240, 2175, 375}, {.in = Frame6});
    setBackColor(Text1E, colors::LightBlue);
    einfGB = addButton(QStringLiteral("einfGB"), QStringLiteral("<V"), {3600, 240, 495, 375}, {.help = kHelpPasteWord, .in = Frame6});
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {120, 720, 3975, 255}, {.in = Frame6});
    // The value is written blue, green, red from the high byte down, so the red part is the lowest
    // byte: C0 here gives a red of 192, darker than the full red of lblText.
    setForeColor(Label1, bgr(0x000000C0));
    // The indexes go on from the German pair, so this side uses 2 and 3. Code that works by index
    // must not expect 0 and 1 here.
    Option1E_2 = addOptionButton(QStringLiteral("Option1E"), QStringLiteral("Anschließend nicht vorlesen!"), {120, 1020, 3015, 255},
                                 {.tip = QStringLiteral("Ja"), .help = kHelpReadAfter, .in = Frame6, .index = 2});
    Option1E_3 = addOptionButton(QStringLiteral("Option1E"), QStringLiteral("Anschließend vorlesen!"), {120, 1290, 3015, 255},
                                 {.help = kHelpReadAfter, .in = Frame6, .index = 3});
    Option1E_3->setValue(true);
}

// These controls have no .in and sit on the window itself. The row starts at 7620, 60 twips below
// the end of Frame3 (4020 + 3540 = 7560), and its last button ends at 4395, flush with the right
// edge of both source frames. The three parts of the slider join without a gap: the label ends at
// 8235 where the slider starts, and the slider ends at 8400 where the scale starts.
void TextUeberA::makeBottomRow()
{
    // ---- bottom row of the left side: speech buttons, hiding, closing, the speed slider
    PauseButton = addButton(QStringLiteral("PauseButton"), QStringLiteral("&Pause"), {60, 7620, 1035, 375},
                            {.tip = QStringLiteral("Pause the output"), .help = QStringLiteral("  Pause: Beim vorlesen machen! ")});
    StopButton = addButton(QStringLiteral("StopButton"), QStringLiteral("St&op"), {1140, 7620, 1035, 375},
                           {.tip = QStringLiteral("Stop the output"), .help = QStringLiteral("  Stop: Das vorlesen! ")});
    verstecken = addButton(QStringLiteral("verstecken"), QStringLiteral("&verstecken"), {2220, 7620, 1095, 375},
                           {.help = QStringLiteral("  Verstecken das Text-Übersetzer-Fenster ! ")});
    CloseButton = addButton(QStringLiteral("CloseButton"), QStringLiteral("&Beenden"), {3360, 7620, 1035, 375},
                            {.help = QStringLiteral("  Beenden: Schließt das Text-Übersetzer-Fenster! ")});
    SpeedLabel = addLabel(QStringLiteral("SpeedLabel"), QStringLiteral("Geschwindigkeit in Millisekunden:"), {60, 8040, 3255, 195},
                          {.help = QStringLiteral("  Geschwindigkeits-Schieberegler: können Sie die "
                                                  "Übersetzungsgeschwindigkeit einstellen! Und somit für ihrem Computer das "
                                                  "Programm individuell anpassen! Geschwindigkeit in Millisekunden!")});
    HScroll1 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll1"), {60, 8235, 3255, 165});
    // The range has to be set before the value. A new QScrollBar runs from 0 to 99 and would cut
    // 260 down to 99.
    HScroll1->setRange(50, 1500);
    HScroll1->setValue(260);
    // The scale is plain text and has no link to the slider. A different range leaves the marks as
    // they are, and a different font moves them against the slider.
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("I I i I I I I I I I I I I I I I I I I I I I I I I I I"),
                      {60, 8400, 3255, 195});
    // Not to be confused with StopButton: going by the help texts, this one stops the translating
    // and StopButton stops the reading aloud.
    stopteim = addButton(QStringLiteral("stopteim"), QStringLiteral("Stop"), {3360, 8055, 1035, 435},
                         {.help = QStringLiteral("  Stop: Stoppt das Übersetzen! ")});
}

// Everything here is a child of Frame2 and is placed from its top left corner, so the panel can be
// moved as a whole by moving the frame. Down to the lists it has two columns, English at 120 and
// German at 2280, each 2055 wide with 105 between them. Below that the rows have their own
// spacing.
void TextUeberA::makeResultPanel()
{
    // ---- result panel (right; borderless, reaching above the window's top edge so that its
    // close button "X" lies inside the window)
    Frame2 = addFrame(QStringLiteral("Frame2"), QString(), {kFrame2WideLeft, kFrame2Top, 4455, 8835});
    Frame2->setBorder(false);
    SpeechFontCombo = addComboBox(QStringLiteral("SpeechFontCombo"), {120, 300, 2055, 315},
                                  {.tip = QStringLiteral("Englisch SpechFont"), .in = Frame2});
    SpeechFontCombo->setText(QStringLiteral("Englisch SpechFont"));
    // Lies over the left part of SpeechFontCombo as its caption. Both start at 120, but this field
    // is 1695 wide against 2055, so the last 360 twips with the drop-down arrow stay free. It has
    // to be created after the box, as otherwise the box would cover it. Being read-only and
    // without a tab stop, it takes no typing and is passed over by the Tab key.
    Text3 = addTextBox(QStringLiteral("Text3"), QStringLiteral(" Englische-Stimme >"), {120, 300, 1695, 315},
                       {.tabStop = false, .in = Frame2});
    Text3->setReadOnly(true);
    // The E at the end does not mean English here. This is the box for the German voice, the
    // output of the foreign-to-German direction, while SpeechFontCombo without the E is for the
    // English voice. Text4 covers it in the same way as Text3 covers the other.
    SpeechFontComboE = addComboBox(QStringLiteral("SpeechFontComboE"), {2280, 300, 2055, 315},
                                   {.tip = QStringLiteral("Deutsch SpeechFont"), .in = Frame2});
    SpeechFontComboE->setText(QStringLiteral("Deutsch SpeechFont"));
    Text4 = addTextBox(QStringLiteral("Text4"), QStringLiteral(" Deutsche-Stimme >"), {2280, 300, 1695, 315},
                       {.tabStop = false, .in = Frame2});
    Text4->setReadOnly(true);
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("Speech:"), {120, 660, 2055, 330},
                         {.tip = QStringLiteral("Englisch sprechen"),
                          .help = QStringLiteral("  Speech: Liest den übersetzten Text der Englischen  Liste! "), .in = Frame2});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Sprich:"), {2280, 660, 2055, 330},
                         {.tip = QStringLiteral("Deutsch sprechen"),
                          .help = QStringLiteral("  Sprich: Liest den übersetzten Text der Deutschen  Liste! "), .in = Frame2});
    // List1 is the English result and List2 the German one, each under the speech button of its
    // language. Both end at 6510, leaving 90 twips before the row of clear buttons, so a taller
    // list would soon run into that row.
    List1 = addListBox(QStringLiteral("List1"), {120, 1080, 2055, 5430},
                       {.tip = QStringLiteral("Englische Liste:"), .help = kHelpLists, .in = Frame2});
    List2 = addListBox(QStringLiteral("List2"), {2280, 1080, 2055, 5430},
                       {.tip = QStringLiteral("Deutsche Liste:"), .help = kHelpLists, .in = Frame2});
    Command11 = addButton(QStringLiteral("Command11"), QStringLiteral("Clear"), {120, 6600, 975, 250},
                          {.help = QStringLiteral("  Clear: Löscht die übersetzten Text der Englischen  Liste! "), .in = Frame2});
    Command16 = addButton(QStringLiteral("Command16"), QStringLiteral("  <&+>  "), {1140, 6600, 1215, 250},
                          {.help = QStringLiteral("  Löscht den übersetzten Text der Deutschen und Englischen Liste! "),
                           .in = Frame2});
    Command12 = addButton(QStringLiteral("Command12"), QStringLiteral("Lösche"), {2400, 6600, 1215, 250},
                          {.help = QStringLiteral("  Lösche: Löscht die übersetzten Text der Deutschen  Liste! "), .in = Frame2});
    land1 = addButton(QStringLiteral("land1"), QStringLiteral("Land?"), {3720, 6600, 735, 250}, {.in = Frame2});
    land1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setBackColor(land1, colors::LightYellow);
    // Forms a pair with html2 despite the different spelling. According to the help texts this one
    // copies the English list into the yellow field Text2, and html2 copies the German list there.
    hrml = addButton(QStringLiteral("hrml"), QStringLiteral("V  V "), {120, 6900, 495, 285},
                     {.help = QStringLiteral("  Kopiert den Text aus der Englischen Liste in das untere gelbe Textfeld! "),
                      .in = Frame2});
    sag = addButton(QStringLiteral("sag"), QStringLiteral("Gast"), {660, 6900, 555, 285},
                    {.help = QStringLiteral("  Als Gast: Kopiert den Text im gelben Feld in das Gast Texteingabefeld in der "
                                            "Sendeeinheit ,von dort aus er gesendet werden kann. "),
                     .in = Frame2});
    su = addButton(QStringLiteral("su"), QStringLiteral("U-1"), {1260, 6900, 495, 285},
                   {.help = QStringLiteral("  Als User 1: Kopiert den Text im gelben Feld in das  User 1 Texteingabefeld in "
                                           "der Sendeeinheit , von dort aus er gesendet werden kann. "),
                    .in = Frame2});
    SU2 = addButton(QStringLiteral("SU2"), QStringLiteral("U-2"), {1800, 6900, 495, 285},
                    {.help = QStringLiteral("  Als User 2: Kopiert den Text im gelben Feld in das  User 2 Texteingabefeld in "
                                            "der Sendeeinheit , von dort aus er gesendet werden kann. "),
                     .in = Frame2});
    // Offered twice: Picture5 at the end of this row carries the same tip about copying to the
    // clipboard, so a change to the wording belongs in both places.
    kop1 = addButton(QStringLiteral("kop1"), QStringLiteral("Kopiere"), {2340, 6900, 855, 285},
                     {.tip = QStringLiteral("Kopiere Text in Zwischenablage!"),
                      .help = QStringLiteral("  Kopiert den Text im  Gelben Textfeld!"), .in = Frame2});
    html2 = addButton(QStringLiteral("html2"), QStringLiteral("V  V"), {3240, 6900, 495, 285},
                      {.help = QStringLiteral("  Kopiert den Text aus der Deutschen Liste in das untere gelbe Textfeld! "),
                       .in = Frame2});
    Picture6 = addPictureBox(QStringLiteral("Picture6"), {3780, 6900, 285, 285},
                             {.tip = QStringLiteral("Text im gelbem Textfeld wird zum Drucker übertragen!"),
                              .help = QStringLiteral("  Den Text im gelben Textfeld  ausdrucken."), .in = Frame2});
    Picture5 = addPictureBox(QStringLiteral("Picture5"), {4110, 6900, 285, 285},
                             {.tip = QStringLiteral("Kopiere Text in Zwischenablage!"),
                              .help = QStringLiteral("  Kopiert den Text in die Zwischenablage!"), .in = Frame2});
    Text2 = addMultiLineTextBox(QStringLiteral("Text2"), QString(), {120, 7260, 3975, 1455}, {.in = Frame2});
    // Red and green are FF and blue is C0, which makes the light yellow that the help texts mean
    // by the yellow text field. A new colour would leave those texts wrong.
    setBackColor(Text2, bgr(0x00C0FFFF));
    speicherngast = addButton(QStringLiteral("speicherngast"), QStringLiteral("&G"), {4140, 7260, 315, 375},
                              {.help = QStringLiteral("Text in der Gelber Liste speichern. Um mit der Talvek-Home Version "
                                                      "mit [Strg+S] den Text zu senden!"),
                               .in = Frame2});
    Picture9 = addPictureBox(QStringLiteral("Picture9"), {4140, 7680, 315, 315}, {.help = kHelpSmaller, .in = Frame2});
    // Shares its place with Picture8, so only one of the two may be visible at a time. With both
    // shown, the newer Picture8 would lie on top and this one could not be clicked. load() hides
    // Picture8, and the window opens with the arrow for making it smaller.
    Picture7 = addPictureBox(QStringLiteral("Picture7"), {4140, 8100, 315, 315}, {.help = kHelpSmaller, .in = Frame2});
    Picture8 = addPictureBox(QStringLiteral("Picture8"), {4140, 8100, 315, 315}, {.help = kHelpLarger, .in = Frame2});
    fensterschlissen = addButton(QStringLiteral("fensterschlissen"), QStringLiteral("X"), {4200, 8520, 255, 255},
                                 {.help = QStringLiteral("  Fenster schließen! "), .in = Frame2});
    fensterschlissen->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setBackColor(fensterschlissen, colors::Red);

    // The pictures: the desktop style's symbols.
    Picture1->setPicture(symbol(QStyle::SP_DialogOpenButton, 375));
    Picture2->setPicture(symbol(QStyle::SP_DialogOpenButton, 375));
    Picture10->setPicture(symbol(QStyle::SP_ArrowDown, 375));
    Picture6->setPicture(symbol(QStyle::SP_FileDialogDetailedView, 285));
    // The copy picture is drawn at build time: the style's file symbol is too pale to see.
    Picture5->setPicture(QImage(files::programFile(QStringLiteral("pictures/kopieren.png"))));
    Picture9->setPicture(symbol(QStyle::SP_ArrowUp, 315));
    Picture7->setPicture(symbol(QStyle::SP_ArrowLeft, 315));
    Picture8->setPicture(symbol(QStyle::SP_ArrowRight, 315));
    // The hand cursor marks these pictures as clickable, since they have no button edge to show
    // it. A further clickable picture has to be added to this list by hand.
    for (PictureBox *p : {Picture1, Picture2, Picture10, Picture6, Picture5, Picture9, Picture7, Picture8})
        p->setCursor(Qt::PointingHandCursor);
}

// These parts are moved out of view by their position, starting at 9600 twips from the left. The
// controls that could take the focus have tabStop switched off, because the Tab key would
// otherwise lead the user to something that cannot be seen. A new control here needs the same
// setting.
void TextUeberA::makeHiddenParts()
{
    // ---- outside the visible area: the dictionary page, the scratch page, the working
    // frames of the word split, the voice-tag labels and the buttons pressed by code
    Frame4_1 = addFrame(QStringLiteral("Frame4"), QString(), {9600, 0, 4000, 3000}, {.index = 1});
    // The page itself is not loaded here but in load(), where a failure can be reported. Its frame
    // shares the name Frame4 with the country frame and differs from it by the index 1.
    wbrWebBrowser = add(new pages::PageHost, QStringLiteral("wbrWebBrowser"), {120, 240, 3500, 2500},
                        {.tabStop = false, .in = Frame4_1});
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {9600, 3120, 4000, 2000}, {.tabStop = false});
    // Holds the working set for the German side: the copy of the text, its word list and the
    // buttons for the single stages. FrameE repeats the set for the foreign side with the same
    // inner positions, so a change to one side usually has to be made in the other too.
    Frame2D = addFrame(QStringLiteral("Frame2D"), QStringLiteral("Deutsch"), {9600, 5280, 4000, 2500});
    // The working copies start empty (the design's sample text would be translated by a
    // start on an empty source).
    Text1DD = addMultiLineTextBox(QStringLiteral("Text1DD"), QString(), {120, 240, 1800, 735}, {.tabStop = false, .in = Frame2D});
    List1D = addListBox(QStringLiteral("List1D"), {2040, 240, 1800, 1200}, {.tabStop = false, .in = Frame2D});
    ERSETZ = addButton(QStringLiteral("ERSETZ"), QStringLiteral("ERSETZ"), {120, 1080, 855, 375}, {.tabStop = false, .in = Frame2D});
    loesche = addButton(QStringLiteral("loesche"), QStringLiteral("loesche"), {1020, 1080, 855, 375}, {.tabStop = false, .in = Frame2D});
    ParsingD = addButton(QStringLiteral("ParsingD"), QStringLiteral("ParsingD"), {120, 1560, 855, 375}, {.tabStop = false, .in = Frame2D});
    // This field and Text3D hold a line feed and a double quote, the two characters of the second
    // pair in the replace table. FrameE has no such fields.
    Text2D = addTextBox(QStringLiteral("Text2D"), QStringLiteral("\n"), {1020, 1560, 495, 285}, {.tabStop = false, .in = Frame2D});
    Text3D = addTextBox(QStringLiteral("Text3D"), QStringLiteral("\""), {1560, 1560, 495, 285}, {.tabStop = false, .in = Frame2D});
    FrameE = addFrame(QStringLiteral("FrameE"), QStringLiteral("Englisch"), {9600, 7920, 4000, 2000});
    Text1EE = addMultiLineTextBox(QStringLiteral("Text1EE"), QString(), {120, 240, 1800, 735}, {.tabStop = false, .in = FrameE});
    List1DE = addListBox(QStringLiteral("List1DE"), {2040, 240, 1800, 1200}, {.tabStop = false, .in = FrameE});
    ERSETZEE = addButton(QStringLiteral("ERSETZEE"), QStringLiteral("ERSETZEE"), {120, 1080, 855, 375}, {.tabStop = false, .in = FrameE});
    loescheE = addButton(QStringLiteral("loescheE"), QStringLiteral("loescheE"), {1020, 1080, 855, 375}, {.tabStop = false, .in = FrameE});
    ParsingDE = addButton(QStringLiteral("ParsingDE"), QStringLiteral("ParsingDE"), {120, 1560, 855, 375}, {.tabStop = false, .in = FrameE});
    speechX1 = addLabel(QStringLiteral("speechX1"), QStringLiteral("#Standar Sprecher#"), {13800, 0, 2000, 255});
    speechX2 = addLabel(QStringLiteral("speechX2"), QStringLiteral("#Standar Sprecher#"), {13800, 300, 2000, 255});
    // The buttons in this column are 375 high and 45 apart, so each starts 420 below the one
    // before: 600, 1020, 1440 and on to 3120. The next step, 3540, is already taken by Label2.
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("<Suche"), {13800, 600, 855, 375}, {.tabStop = false});
    Command2E = addButton(QStringLiteral("Command2E"), QStringLiteral("<Scan"), {13800, 1020, 855, 375}, {.tabStop = false});
    Command13 = addButton(QStringLiteral("Command13"), QStringLiteral("Command13"), {13800, 1440, 855, 375}, {.tabStop = false});
    optiomE = addButton(QStringLiteral("optiomE"), QStringLiteral("optiomE"), {13800, 1860, 855, 375}, {.tabStop = false});
    Command14 = addButton(QStringLiteral("Command14"), QStringLiteral("Command14"), {13800, 2280, 855, 375}, {.tabStop = false});
    Command15 = addButton(QStringLiteral("Command15"), QStringLiteral("Command15"), {13800, 2700, 855, 375}, {.tabStop = false});
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("auto1"), {13800, 3120, 855, 375}, {.tabStop = false});
    Label2 = addLabel(QStringLiteral("Label2"), QString(), {13800, 3540, 2000, 255});
    Label3 = addLabel(QStringLiteral("Label3"), QString(), {13800, 3840, 2000, 255});
    // Below the visible area: the compact layout, pressed by nobody but code.
    fensterklein = addButton(QStringLiteral("fensterklein"), QStringLiteral("fensterklein"), {7080, 8880, 1575, 375},
                             {.tabStop = false});
}

// Builds one row per language pair from a table, with a button, a book label and a picture in
// each. The frame is created visible and covers part of the result panel until load() hides it.
void TextUeberA::makeCountryFrame()
{
    // ---- the country frame, over the result panel (hidden by the load)
    const QFont bold975 = windowFont(QStringLiteral("Tahoma"), 9.75, true);
    Frame4_0 = addFrame(QStringLiteral("Frame4"), QStringLiteral("[ Länder Auswahl ]"), {4440, 3530, 4455, 2775}, {.index = 0});
    Frame4_0->setCursor(Qt::ArrowCursor);
    struct Row {
        CommandButton **button;
        const char *name, *caption, *help;
        Label **book;
        const char *bookName;
        int top, height;
    };
    // The table holds the addresses of the member pointers, so the loop can fill DeEn, Label35 and
    // the others directly. The tops have to stay 480 apart, because the loop gets the picture's
    // index from top / 480 in whole numbers: 360 gives 0, 840 gives 1 and 2280 gives 4. Two rows
    // set closer together could end up with the same index.
    const Row rows[] = {
        {&DeEn, "DeEn", "Deutsch-Englisch", "Sprechendes Wörterbuch Laden... Deutsch Englisch!", &Label35, "Label35", 360, 405},
        {&DeIt, "DeIt", "Deutsch-Italienisch", "Sprechendes Wörterbuch Laden... Deutsch Italienisch!", &Label36, "Label36", 840, 405},
        {&DeFr, "DeFr", "Deutsch-Frazösisch", "Sprechendes Wörterbuch Laden... Deutsch Französisch!", &Label37, "Label37", 1320, 405},
        {&deGr, "deGr", "Deutsch-Griechisch", "Sprechendes Wörterbuch Laden... Deutsch Griechisch!", &Label38, "Label38", 1800, 375},
        {&DeSp, "DeSp", "Deutsch-Spanisch", "Sprechendes Wörterbuch Laden... Deutsch Spanisch!", &Label39, "Label39", 2280, 375},
    };
    // The texts are plain char pointers with umlauts in them, so they are converted with fromUtf8;
    // read as Latin-1 they would come out garbled. The button and the label are stored through the
    // row's pointers before the lines below style them.
    for (const Row &r : rows) {
        *r.button = addButton(QString::fromUtf8(r.name), QString::fromUtf8(r.caption), {120, r.top, 2895, r.height},
                              {.help = QString::fromUtf8(r.help), .in = Frame4_0});
        setBackColor(*r.button, buttonFace());
        *r.book = addLabel(QString::fromUtf8(r.bookName), QStringLiteral(" Buch"), {3120, r.top, 975, 375},
                           {.help = kHelpBook, .in = Frame4_0});
        (*r.book)->setFont(bold975);
        (*r.book)->setCursor(Qt::PointingHandCursor);
        setBackColor(*r.book, buttonFace());
        // The row's small picture over the label's right end (it does nothing).
        PictureBox *flag = addPictureBox(QStringLiteral("Frame4Picture"), {3720, r.top, 375, 375},
                                         {.tabStop = false, .in = Frame4_0, .index = int(r.top / 480)});
        flag->setPicture(symbol(QStyle::SP_FileDialogContentsView, 375));
        // The picture covers 3720 to 4095 of a label that runs from 3120 to 4095. Letting the
        // mouse through makes a click there reach the label; without it more than a third of the
        // label would not react.
        flag->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // 30 twips higher than designed: the 195 twips leave no room for the "X" inside the
    // button's edge.
    landzu = addButton(QStringLiteral("landzu"), QStringLiteral("X"), {3120, 0, 1335, 225},
                       {.help = QStringLiteral("Schließe Länder Auswahl!"), .in = Frame4_0});
    // Blue and green are 80 and red is FF, a lighter red than on the panel's own "X" button.
    setBackColor(landzu, bgr(0x008080FF));
}

TextUeberA::~TextUeberA() = default;

void TextUeberA::load()
{
    // The speech control first; the dictionary page (German-English), the scratch page
    // through which a result list reaches the yellow field, the voices; then the layout
    // the window opens with: wide and tall, the country frame closed.
    step([&] { OpenSpeechEngine(); });
    // A page that cannot be loaded is only reported by a false return value. Throwing turns that
    // into an error that reaches step() instead of passing unnoticed. The scratch page below is
    // handled in the same way, in a step of its own.
    step([&] {
        if (!wbrWebBrowser->load(QStringLiteral("T2")))
            throw std::runtime_error("the dictionary page T2 cannot be read");
    });
    step([&] {
        if (!WebBrowser1->load(QStringLiteral("text.htm")))
            throw std::runtime_error("the scratch page text.htm cannot be read");
    });
    // Has to come after OpenSpeechEngine, because a speech control that is still closed lists no
    // voices and the boxes would stay empty.
    step([&] { fillSpeechFonts(); });
    // Leaves Picture7 alone in the place the two share. These three controls are created visible,
    // so without the hide calls the window would open with the wrong arrow, an extra "Go" button
    // and the country frame lying over the lists.
    Picture8->hide();
    start2->hide();
    Frame4_0->hide();
}

} // namespace talvek::translate
