#include "translate/TextUeberA.h"

#include "pages/PageHost.h"
#include "speech/SpeechControl.h"

namespace talvek::translate {

using namespace talvek::forms;

TextUeberA::TextUeberA()
{
    setCaption(QStringLiteral("  Text-Übersetzer:"));
    setPlace({0, 0, 8940, 8595});
    setCenteredOnFirstShow(true);
    setKeyPreview(true);

    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("[ Deutsch-Englisch            +      Englisch-Deutsch ]"), {120, 120, 4215, 4200});
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("&Deutscher-Text-Einfügen"), {120, 240, 2295, 375}, {.in = Frame1});
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {2460, 240, 375, 375}, {.in = Frame1});
    Picture10 = addPictureBox(QStringLiteral("Picture10"), {2880, 240, 375, 375}, {.in = Frame1});
    start2 = addButton(QStringLiteral("start2"), QStringLiteral("Go"), {3300, 240, 375, 375}, {.in = Frame1});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("&Lösche"), {3300, 240, 855, 375}, {.in = Frame1});
    Text = addMultiLineTextBox(QStringLiteral("Text"), QStringLiteral(""), {120, 660, 3975, 1800}, {.in = Frame1});
    Frame7 = addFrame(QStringLiteral("Frame7"), QStringLiteral(" Deutsch-Englisch"), {120, 2520, 3975, 1575}, {.in = Frame1});
    SpeakButton = addButton(QStringLiteral("SpeakButton"), QStringLiteral("&Start"), {120, 240, 1095, 375}, {.in = Frame7});
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("hallo"), {1320, 240, 2295, 375}, {.in = Frame7});
    lblText = addLabel(QStringLiteral("lblText"), QStringLiteral(""), {120, 720, 3735, 255}, {.in = Frame7});
    Option1_0 = addOptionButton(QStringLiteral("Option1"), QStringLiteral("Anschließend nicht vorlesen!"), {120, 1020, 3015, 255}, {.in = Frame7, .index = 0});
    Option1_1 = addOptionButton(QStringLiteral("Option1"), QStringLiteral("Anschließend vorlesen!"), {120, 1260, 3015, 255}, {.in = Frame7, .index = 1});
    einfDE = addButton(QStringLiteral("einfDE"), QStringLiteral("<V"), {3720, 240, 495, 375}, {.in = Frame7});
    Frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral(" Englisch-Deutsch"), {120, 4380, 4215, 3600});
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("&Englischer-Text-Einfügen"), {120, 240, 2295, 375}, {.in = Frame3});
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {2460, 240, 375, 375}, {.in = Frame3});
    Command10 = addButton(QStringLiteral("Command10"), QStringLiteral("&Clear"), {3300, 240, 855, 375}, {.in = Frame3});
    TextE = addMultiLineTextBox(QStringLiteral("TextE"), QStringLiteral(""), {120, 660, 3975, 1200}, {.in = Frame3});
    Frame6 = addFrame(QStringLiteral("Frame6"), QStringLiteral(" Englisch-Deutsch"), {120, 1920, 3975, 1575}, {.in = Frame3});
    SpeakButtonE = addButton(QStringLiteral("SpeakButtonE"), QStringLiteral("&Go"), {120, 240, 1095, 375}, {.in = Frame6});
    Text1E = addTextBox(QStringLiteral("Text1E"), QStringLiteral("hello"), {1320, 240, 2175, 375}, {.in = Frame6});
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral(""), {120, 720, 3735, 255}, {.in = Frame6});
    Option1E_2 = addOptionButton(QStringLiteral("Option1E"), QStringLiteral("Anschließend nicht vorlesen!"), {120, 1020, 3015, 255}, {.in = Frame6, .index = 2});
    Option1E_3 = addOptionButton(QStringLiteral("Option1E"), QStringLiteral("Anschließend vorlesen!"), {120, 1260, 3015, 255}, {.in = Frame6, .index = 3});
    einfGB = addButton(QStringLiteral("einfGB"), QStringLiteral("<V"), {3600, 240, 495, 375}, {.in = Frame6});
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral(""), {4440, 0, 4455, 8595});
    SpeechFontCombo = addComboBox(QStringLiteral("SpeechFontCombo"), {120, 120, 2055, 315}, {.in = Frame2});
    Text3 = addTextBox(QStringLiteral("Text3"), QStringLiteral(" Englische-Stimme >"), {120, 120, 1695, 315}, {.in = Frame2});
    SpeechFontComboE = addComboBox(QStringLiteral("SpeechFontComboE"), {2280, 120, 2055, 315}, {.in = Frame2});
    Text4 = addTextBox(QStringLiteral("Text4"), QStringLiteral(" Deutsche-Stimme >"), {2280, 120, 1695, 315}, {.in = Frame2});
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("Speech:"), {120, 480, 2055, 375}, {.in = Frame2});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Sprich:"), {2280, 480, 2055, 375}, {.in = Frame2});
    List1 = addListBox(QStringLiteral("List1"), {120, 900, 2055, 5535}, {.in = Frame2});
    List2 = addListBox(QStringLiteral("List2"), {2280, 900, 2055, 5535}, {.in = Frame2});
    Command11 = addButton(QStringLiteral("Command11"), QStringLiteral("Clear"), {120, 6600, 975, 250}, {.in = Frame2});
    Command16 = addButton(QStringLiteral("Command16"), QStringLiteral("  <&+>  "), {1200, 6600, 1215, 250}, {.in = Frame2});
    Command12 = addButton(QStringLiteral("Command12"), QStringLiteral("Lösche"), {2520, 6600, 1095, 250}, {.in = Frame2});
    land1 = addButton(QStringLiteral("land1"), QStringLiteral("Land?"), {3720, 6600, 735, 250}, {.in = Frame2});
    hrml = addButton(QStringLiteral("hrml"), QStringLiteral("V  V "), {120, 6900, 495, 285}, {.in = Frame2});
    sag = addButton(QStringLiteral("sag"), QStringLiteral("Gast"), {660, 6900, 615, 285}, {.in = Frame2});
    su = addButton(QStringLiteral("su"), QStringLiteral("U-1"), {1320, 6900, 495, 285}, {.in = Frame2});
    SU2 = addButton(QStringLiteral("SU2"), QStringLiteral("U-2"), {1860, 6900, 495, 285}, {.in = Frame2});
    kop1 = addButton(QStringLiteral("kop1"), QStringLiteral("Kopiere"), {2400, 6900, 855, 285}, {.in = Frame2});
    html2 = addButton(QStringLiteral("html2"), QStringLiteral("V  V"), {3300, 6900, 495, 285}, {.in = Frame2});
    Picture6 = addPictureBox(QStringLiteral("Picture6"), {3840, 6900, 285, 285}, {.in = Frame2});
    Picture5 = addPictureBox(QStringLiteral("Picture5"), {4140, 6900, 285, 285}, {.in = Frame2});
    Text2 = addMultiLineTextBox(QStringLiteral("Text2"), QStringLiteral(""), {120, 7260, 3975, 1215}, {.in = Frame2});
    speicherngast = addButton(QStringLiteral("speicherngast"), QStringLiteral("&G"), {4140, 7260, 315, 375}, {.in = Frame2});
    Picture9 = addPictureBox(QStringLiteral("Picture9"), {4140, 7680, 315, 315}, {.in = Frame2});
    Picture7 = addPictureBox(QStringLiteral("Picture7"), {4140, 8040, 315, 315}, {.in = Frame2});
    Picture8 = addPictureBox(QStringLiteral("Picture8"), {4140, 8040, 315, 315}, {.in = Frame2});
    fensterschlissen = addButton(QStringLiteral("fensterschlissen"), QStringLiteral("X"), {4200, 8520, 255, 255}, {.in = Frame2});
    PauseButton = addButton(QStringLiteral("PauseButton"), QStringLiteral("&Pause"), {120, 8040, 1095, 375});
    StopButton = addButton(QStringLiteral("StopButton"), QStringLiteral("St&op"), {1320, 8040, 1095, 375});
    verstecken = addButton(QStringLiteral("verstecken"), QStringLiteral("&verstecken"), {2520, 8040, 1215, 375});
    CloseButton = addButton(QStringLiteral("CloseButton"), QStringLiteral("&Beenden"), {3840, 8040, 1095, 375});
    SpeedLabel = addLabel(QStringLiteral("SpeedLabel"), QStringLiteral("Geschwindigkeit in Millisekunden:"), {120, 8640, 3255, 255});
    HScroll1 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll1"), {120, 8880, 3255, 255});
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("I I i I I I I I I I I I I I I I I I I I I I I I I I"), {120, 9120, 3255, 255});
    stopteim = addButton(QStringLiteral("stopteim"), QStringLiteral("Stop"), {3480, 8640, 855, 495});
    Frame4_1 = addFrame(QStringLiteral("Frame4"), QStringLiteral(""), {9600, 0, 4000, 3000}, {.index = 1});
    wbrWebBrowser = add(new pages::PageHost, QStringLiteral("wbrWebBrowser"), {120, 240, 3500, 2500}, {.in = Frame4_1});
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {9600, 3120, 4000, 2000});
    Frame2D = addFrame(QStringLiteral("Frame2D"), QStringLiteral("Deutsch"), {9600, 5280, 4000, 2500});
    Text1DD = addMultiLineTextBox(QStringLiteral("Text1DD"), QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 + x  y  z\r\n"), {120, 240, 1800, 735}, {.in = Frame2D});
    List1D = addListBox(QStringLiteral("List1D"), {2040, 240, 1800, 1200}, {.in = Frame2D});
    ERSETZ = addButton(QStringLiteral("ERSETZ"), QStringLiteral("ERSETZ"), {120, 1080, 855, 375}, {.in = Frame2D});
    loesche = addButton(QStringLiteral("loesche"), QStringLiteral("loesche"), {1020, 1080, 855, 375}, {.in = Frame2D});
    ParsingD = addButton(QStringLiteral("ParsingD"), QStringLiteral("ParsingD"), {120, 1560, 855, 375}, {.in = Frame2D});
    Text2D = addTextBox(QStringLiteral("Text2D"), QStringLiteral("\n"), {1020, 1560, 495, 285}, {.in = Frame2D});
    Text3D = addTextBox(QStringLiteral("Text3D"), QStringLiteral("\""), {1560, 1560, 495, 285}, {.in = Frame2D});
    FrameE = addFrame(QStringLiteral("FrameE"), QStringLiteral("Englisch"), {9600, 7920, 4000, 2000});
    Text1EE = addMultiLineTextBox(QStringLiteral("Text1EE"), QStringLiteral("0 1 2 3 4 5 6 7 8 9 10 + x y \r\nz\r\n"), {120, 240, 1800, 735}, {.in = FrameE});
    List1DE = addListBox(QStringLiteral("List1DE"), {2040, 240, 1800, 1200}, {.in = FrameE});
    ERSETZEE = addButton(QStringLiteral("ERSETZEE"), QStringLiteral("ERSETZEE"), {120, 1080, 855, 375}, {.in = FrameE});
    loescheE = addButton(QStringLiteral("loescheE"), QStringLiteral("loescheE"), {1020, 1080, 855, 375}, {.in = FrameE});
    ParsingDE = addButton(QStringLiteral("ParsingDE"), QStringLiteral("ParsingDE"), {120, 1560, 855, 375}, {.in = FrameE});
    speechX1 = addLabel(QStringLiteral("speechX1"), QStringLiteral("#Standar Sprecher#"), {13800, 0, 2000, 255});
    speechX2 = addLabel(QStringLiteral("speechX2"), QStringLiteral("#Standar Sprecher#"), {13800, 300, 2000, 255});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("<Suche"), {13800, 600, 855, 375});
    Command2E = addButton(QStringLiteral("Command2E"), QStringLiteral("<Scan"), {13800, 1020, 855, 375});
    Command13 = addButton(QStringLiteral("Command13"), QStringLiteral("Command13"), {13800, 1440, 855, 375});
    optiomE = addButton(QStringLiteral("optiomE"), QStringLiteral("optiomE"), {13800, 1860, 855, 375});
    Command14 = addButton(QStringLiteral("Command14"), QStringLiteral("Command14"), {13800, 2280, 855, 375});
    Command15 = addButton(QStringLiteral("Command15"), QStringLiteral("Command15"), {13800, 2700, 855, 375});
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("auto1"), {13800, 3120, 855, 375});
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral(""), {13800, 3540, 2000, 255});
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral(""), {13800, 3840, 2000, 255});
    fensterklein = addButton(QStringLiteral("fensterklein"), QStringLiteral("fensterklein"), {7080, 8880, 1575, 375});
    Frame4_0 = addFrame(QStringLiteral("Frame4"), QStringLiteral("[ Länder Auswahl ]"), {4440, 3530, 4455, 2775}, {.index = 0});
    DeEn = addButton(QStringLiteral("DeEn"), QStringLiteral("Deutsch-Englisch"), {120, 360, 2895, 405}, {.in = Frame4_0});
    Label35 = addLabel(QStringLiteral("Label35"), QStringLiteral(" Buch"), {3120, 360, 975, 375}, {.in = Frame4_0});
    DeIt = addButton(QStringLiteral("DeIt"), QStringLiteral("Deutsch-Italienisch"), {120, 840, 2895, 405}, {.in = Frame4_0});
    Label36 = addLabel(QStringLiteral("Label36"), QStringLiteral(" Buch"), {3120, 840, 975, 375}, {.in = Frame4_0});
    DeFr = addButton(QStringLiteral("DeFr"), QStringLiteral("Deutsch-Frazösisch"), {120, 1320, 2895, 405}, {.in = Frame4_0});
    Label37 = addLabel(QStringLiteral("Label37"), QStringLiteral(" Buch"), {3120, 1320, 975, 375}, {.in = Frame4_0});
    deGr = addButton(QStringLiteral("deGr"), QStringLiteral("Deutsch-Griechisch"), {120, 1800, 2895, 375}, {.in = Frame4_0});
    Label38 = addLabel(QStringLiteral("Label38"), QStringLiteral(" Buch"), {3120, 1800, 975, 375}, {.in = Frame4_0});
    DeSp = addButton(QStringLiteral("DeSp"), QStringLiteral("Deutsch-Spanisch"), {120, 2280, 2895, 375}, {.in = Frame4_0});
    Label39 = addLabel(QStringLiteral("Label39"), QStringLiteral(" Buch"), {3120, 2280, 975, 375}, {.in = Frame4_0});
    landzu = addButton(QStringLiteral("landzu"), QStringLiteral("X"), {3120, 0, 1335, 195}, {.in = Frame4_0});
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

TextUeberA::~TextUeberA() = default;

void TextUeberA::load() {}

} // namespace talvek::translate
