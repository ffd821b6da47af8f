/*
 * Builds the translator window in two phases: the constructor creates the controls and connects
 * them, and load() later gives them their starting contents. Five make functions store each
 * control in a member, and the four wire functions, which live in other files, attach the
 * behaviour to those members. The window has a fixed size, and a control that is not needed at
 * once is still created but placed outside that area, below the lower edge or right of the right
 * one. The dictionary page made here is shared state: lookups from the four input fields write
 * their query into it and read the answer back from it.
 */
#include "translate/uebersetzer.h"
#include "speech/VoiceTags.h"

#include "pages/PageHost.h"
#include "speech/SpeechControl.h"

#include "forms/Look.h"

#include <stdexcept>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

// Shared by the search buttons of the three German role frames; the "Scan" button of the English
// frame has a sentence of its own.
const QString kHelpSearch = QStringLiteral("Suchen:Übersetzt den geschriebenen Text.");
// Serves twice: as the caption of the voice button in each role frame and as the help sentence of
// the Gast frame's one.
const QString kHelpEnglishVoice = QStringLiteral("Mit englischer Stimme sprechen !");

} // namespace

// The order matters. Apart from Logox4 the control members have no value until their make function
// has run, and makeBottomRow colours labels and frames that makeTopRows and makeRoleFrames
// created. The wire functions come last because they use the pointers as they are at that moment:
// wireLookup, for example, copies fields, buttons and timers into its table and its handlers.
uebersetzer::uebersetzer()
{
    setCaption(QStringLiteral("Übersetzer:"));
    // Without a border there is no system title bar, so controls of the window take over its work:
    // Picture9 for dragging, Picture27 for minimising and beende3 for closing.
    setBorderless(true);
    setShowInTaskbar(false);
    // Lets the window's keyDown see keys while an input field has the focus, which F5, F6 and F7
    // need, as the user is normally typing when pressing them.
    setKeyPreview(true);
    // Twips, like the positions below: 9120 wide and 7740 high. A control whose left is 9120 or
    // more, or whose top is 7740 or more, starts out of sight.
    setPlace({1605, 150, kWideWidth, kHeight});
    setAreaColor(this, colors::Black);

    makeTopRows();
    makeListsAndStrips();
    makeRoleFrames();
    makeBottomRow();
    makeHiddenButtons();
    Logox4 = new speech::SpeechControl(this);

    wireWindow();
    wireVoice();
    wireLookup();
    wireSend();
}

void uebersetzer::makeTopRows()
{
    // ---- title strip
    Picture9 = addPictureBox(QStringLiteral("Picture9"), {0, 0, 10335, 495},
                             {.tabStop = false,
                              .help = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !")});
    Picture9->setCursor(Qt::SizeAllCursor);
    // A control given .in is placed relative to that container, not to the window; the three title
    // labels therefore move along with Picture9.
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Übersetzer:"), {360, 50, 1455, 255}, {.in = Picture9});
    Label8 = addLabel(QStringLiteral("Label8"), QStringLiteral("Deutsch-Englisch"), {1560, 10, 2415, 375}, {.in = Picture9});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("[F7] Sendeliste vorlesen:"), {3720, 45, 1815, 255},
                      {.in = Picture9});

    // ---- top row
    loeschenA = addButton(QStringLiteral("loeschenA"), QStringLiteral("&Auswahl löschen"), {360, 360, 2175, 375},
                          {.help = QStringLiteral("Markierte Auswahl loeschen.")});
    loeschenfeld = addButton(QStringLiteral("loeschenfeld"), QStringLiteral("Alles &löschen"), {2520, 360, 1935, 375},
                             {.help = QStringLiteral("Alles entfernen")});
    hilfeL1 = addButton(QStringLiteral("hilfeL1"), QStringLiteral("?"), {4440, 480, 255, 285},
                        {.tip = QStringLiteral("Hilfe"), .help = QStringLiteral("Hilfefenster.")});
    setBackColor(hilfeL1, colors::Yellow);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("F1"), {4455, 720, 255, 255});
    Label5 = addLabel(QStringLiteral("Label5"), QString(), {4440, 960, 255, 4500});
    setBackColor(Label5, colors::Orange);
    uebernehmeStmm = addButton(QStringLiteral("uebernehmeStmm"), QStringLiteral("Übernehme >"), {4680, 360, 1335, 375},
                               {.help = QStringLiteral("Übernehme von Sprecher bezeichnungsfeld.")});
    TextStmmEN = addTextBox(QStringLiteral("TextStmmEN"), QString(), {6000, 360, 2505, 360},
                            {.help = QStringLiteral("Sprecher bezeichnungsfeld.")});
    TextStmmEN->setAlignment(Qt::AlignRight);
    // The list reaches from 6120 to 8775 and TextStmmEN from 6000 to 8505, which leaves 270 twips
    // of the list uncovered on the right. Changing the place or width of one means adjusting the
    // other, or the arrow disappears under the field.
    SpeechFontCombo = addComboBox(QStringLiteral("SpeechFontCombo"), {6120, 360, 2655, 315},
                                  {.tip = QStringLiteral(" SpechFont")}, ComboBox::DropDownList);
    // The voice-tag field lies over the font list, which shows only its drop-down arrow
    // beyond the field's right end: a font chosen there writes its tag into the field.
    TextStmmEN->raise();
}

void uebersetzer::makeListsAndStrips()
{
    // ---- the lists
    ListT = addListBox(QStringLiteral("ListT"), {360, 720, 4095, 4620},
                       {.help = QStringLiteral("Sendeliste. Mit Doppelklick Eintrag entfernen.")});
    // Lets several entries be marked together for the "Auswahl löschen" button; ListT2 keeps the
    // default mode of addListBox.
    ListT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    setBackColor(ListT, colors::Yellow);
    // The left edge, 4680, equals kNarrowWidth: in a window of that width the additional list lies
    // wholly beyond the right edge, while the send list, which ends at 4455, stays visible.
    ListT2 = addListBox(QStringLiteral("ListT2"), {4680, 720, 4095, 4620},
                        {.help = QStringLiteral("Zusatzliste. Mit Doppelklick Eintrag entfernen.")});
    setBackColor(ListT2, colors::Black);
    setForeColor(ListT2, colors::LightYellow);

    // ---- strips
    Picture8ue = addPictureBox(QStringLiteral("Picture8ue"), {0, 480, 375, 6735}, {.tabStop = false});
    // Placed inside the strip, whose top is 480, so the label appears at 480 + 4920 = 5400 in the
    // window, level with lblText. Its right end, 120 + 255 = 375, is flush with the strip's.
    Label7 = addLabel(QStringLiteral("Label7"), QString(), {120, 4920, 255, 735},
                      {.help = QStringLiteral("Ohne Übersetzung übertragen.[F5]"), .in = Picture8ue});
    speicherngast = addButton(QStringLiteral("speicherngast"), QStringLiteral("&G"), {100, 5790, 240, 435},
                              {.help = QStringLiteral("Text in der Gelber Liste speichern. Um mit der Talvek-Home Version "
                                                      "mit [Strg+S] den Text zu senden!"),
                               .in = Picture8ue});
    Picture8 = addPictureBox(QStringLiteral("Picture8"), {8770, 480, 375, 6735}, {.tabStop = false});
    Picture27 = addPictureBox(QStringLiteral("Picture27"), {0, 240, 332, 310},
                              {.tabStop = false,
                               .help = QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!"),
                               .in = Picture8});

    // ---- results and pictures
    lblText = addLabel(QStringLiteral("lblText"), QString(), {480, 5400, 3615, 375});
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {4800, 5400, 3855, 255});
    for (Label *result : {lblText, Label1}) {
        setBackColor(result, colors::Black);
        setForeColor(result, colors::Yellow);
    }
    PictureS = addPictureBox(QStringLiteral("PictureS"), {8640, 5400, 255, 375},
                             {.tabStop = false, .help = QStringLiteral("Zusatzliste vorsprechen:")});
    Picture7 = addPictureBox(QStringLiteral("Picture7"), {4080, 5520, 495, 375},
                             {.tabStop = false, .help = QStringLiteral("Sendeliste vorsprechen:Oder Lese sende Liste mit [F7].")});
    Picture10 = addPictureBox(QStringLiteral("Picture10"), {4560, 5520, 255, 855},
                              {.tabStop = false, .help = QStringLiteral("Ohne Übersetzung übertragen.[F6]")});
    // Picture5 and Picture6 occupy the same rectangle, as only one of them makes sense at a time.
    // The window starts wide, so load() hides Picture5, the one for widening.
    Picture5 = addPictureBox(QStringLiteral("Picture5"), {4080, 5880, 435, 1260},
                             {.tabStop = false, .help = QStringLiteral("Fenster größer machen.")});
    Picture6 = addPictureBox(QStringLiteral("Picture6"), {4080, 5880, 435, 1260},
                             {.tabStop = false, .help = QStringLiteral("Fenster kleiner machen.")});
}

void uebersetzer::makeRoleFrames()
{
    // ---- role frames: the input field, its clearing picture, its search and send buttons
    // and its voice button
    struct RoleFrame {
        // Address of the window's member, not its value: the members are still unset when the
        // table is built, and the loop below stores each new control through these pointers.
        Frame **frame;
        const char *frameName, *caption;
        int top;
        TextBox **field;
        const char *fieldName;
        int fieldHeight;
        const char *fieldHelp;
        PictureBox **clear;
        const char *clearName;
        CommandButton **search;
        // The captions differ only in the position of the "&", which gives each role's search
        // button its own access key: S, U and C.
        const char *searchName, *searchCaption;
        CommandButton **send;
        const char *sendName;
        CommandButton **voice;
        const char *voiceName;
    };
    // The rows are filled by position, so they must follow the order of RoleFrame's members; two
    // swapped strings would still compile. Only the Gast frame, at 5640, starts within the
    // window's height of 7740; the User 1 and User 2 frames start below it, at 7920 and 9360.
    const RoleFrame roles[] = {
        {&Frame1, "Frame1", "[ Deutsche Eingabe ! [Gast ] Englisch-Senden:]", kRoleFrameTop, &txtName, "txtName", 405,
         "Textfeld deutsche Eingabe ! Als  Gast mit Enter  in Englisch-Senden.", &Picture1, "Picture1", &zureck, "zureck",
         "&Suchen", &sendenG, "sendenG", &HINZUsTMMbILL, "HINZUsTMMbILL"},
        {&Frame4, "Frame4", "[ Deutsche Eingabe ! [User1] Englisch-Senden:]", 7920, &TextU1, "TextU1", 375,
         "Textfeld deutsche Eingabe ! Als User 1 mit Enter  in Englisch-Senden.", &Picture1U1, "Picture1U1", &CommandU1,
         "CommandU1", "S&uchen", &sendenU1, "sendenU1", &Command2UEN, "Command2UEN"},
        {&Frame5, "Frame5", "[ Deutsche Eingabe ![ User2 ] Englisch-Senden:]", 9360, &TextU2, "TextU2", 375,
         "Textfeld deutsche Eingabe ! Als User2 mit Enter in Englisch-Senden.", &Picture1U2, "Picture1U2", &CommandU2,
         "CommandU2", "Su&chen", &sendenU2, "sendenU2", &Command2U2EN, "Command2U2EN"},
    };
    // The frame has to be created first in each pass, because the controls after it read *r.frame
    // as their container.
    for (const RoleFrame &r : roles) {
        *r.frame = addFrame(QString::fromUtf8(r.frameName), QString::fromUtf8(r.caption), {360, r.top, 3615, 1575});
        *r.field = addTextBox(QString::fromUtf8(r.fieldName), QStringLiteral("hallo"), {120, 240, 3015, r.fieldHeight},
                              {.help = QString::fromUtf8(r.fieldHelp), .in = *r.frame});
        *r.clear = addPictureBox(QString::fromUtf8(r.clearName), {3120, 240, 375, 255}, {.tabStop = false, .in = *r.frame});
        *r.search = addButton(QString::fromUtf8(r.searchName), QString::fromUtf8(r.searchCaption), {120, 720, 2415, 375},
                              {.help = kHelpSearch, .in = *r.frame});
        *r.send = addButton(QString::fromUtf8(r.sendName), QStringLiteral("Senden"), {2520, 720, 975, 375}, {.in = *r.frame});
        *r.voice = addButton(QString::fromUtf8(r.voiceName), kHelpEnglishVoice, {120, 1080, 3375, 375}, {.in = *r.frame});
    }
    // The search buttons all speak the same sentence; of the send and voice buttons only
    // the Gast frame's have one.
    sendenG->setHelp(QStringLiteral("Senden:Den übersetzten Text an Empfängeradresse senden.[ Siehe "
                                    "Empfängeradresse Sende-Einheit.]"));
    HINZUsTMMbILL->setHelp(kHelpEnglishVoice);

    // The opposite direction to the role frames: words typed here are English, and readResult
    // recognises them by Timer2T and puts the German answer into the send list and the English
    // side into the additional list.
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("[ Englisch Input !    [ Gast ]    Deutsch-Senden: ]"),
                      {4800, 5640, 3895, 1575});
    TextEng = addTextBox(QStringLiteral("TextEng"), QStringLiteral("hello"), {120, 240, 3255, 405},
                         {.help = QStringLiteral("Text Englisch Input ! Als Gast mit Enter in  Deutsch-Senden."), .in = Frame2});
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {3360, 240, 375, 375}, {.tabStop = false, .in = Frame2});
    englisch = addButton(QStringLiteral("englisch"), QStringLiteral("Scan"), {120, 720, 2895, 375},
                         {.help = QStringLiteral("Scan:Übersetzt den geschriebenen Text."), .in = Frame2});
    sendenGEN = addButton(QStringLiteral("sendenGEN"), QStringLiteral("Go"), {3000, 720, 855, 375},
                          {.help = QStringLiteral("Go.Den übersetzten Text an Empfängeradresse senden.[ Siehe "
                                                  "Empfängeradresse Sende-Einheit.]"),
                           .in = Frame2});
    deutsch = addButton(QStringLiteral("deutsch"), QStringLiteral("Mit  deutscher Stimme sprechen !"), {120, 1080, 3735, 375},
                        {.help = QStringLiteral("Mit deutscher Stimme sprechen !"), .in = Frame2});
}

void uebersetzer::makeBottomRow()
{
    // ---- dictionary view (below the window's lower edge until shown)
    Frame3 = addFrame(QStringLiteral("Frame3"), QString(20, QLatin1Char(' ')) + QStringLiteral("Im Wörterbuch vorhanden]"),
                      {4680, 7920, 4053, 3135}, {.help = QStringLiteral("Im Wörterbuch vorhanden :")});
    ueber = addButton(QStringLiteral("ueber"), QStringLiteral("<übernehme"), {120, 0, 1215, 255},
                      {.help = QStringLiteral("Mit Doppelklick Word  Markieren  danach Klick auf  übernehmen!"), .in = Frame3});
    // More than a view: lookUp fills this page's query fields and clicks its buttons, and
    // readResult reads its answer fields. It must therefore exist and be loaded even while Frame3
    // is out of sight.
    wbrWebBrowser = add(new pages::PageHost, QStringLiteral("wbrWebBrowser"), {0, 240, 4053, 2895},
                        {.tabStop = false, .in = Frame3});

    // ---- bottom row
    GastM = addButton(QStringLiteral("GastM"), QStringLiteral("Als &Gast"), {360, 7200, 1095, 375},
                      {.help = QStringLiteral("Text als Gast senden.")});
    user1 = addButton(QStringLiteral("user1"), QStringLiteral("Als User&1"), {1560, 7200, 1095, 375},
                      {.help = QStringLiteral("Text als  User 1. senden.")});
    user2 = addButton(QStringLiteral("user2"), QStringLiteral("Als User&2"), {2760, 7200, 1215, 375},
                      {.help = QStringLiteral("Text als  User 2. senden.")});
    // Shares its place with Picture4, which closes the view again; load() hides Picture4 because
    // the dictionary view starts out of sight.
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {4200, 7200, 495, 375},
                             {.tabStop = false, .help = QStringLiteral("Vom Wörterbuch doppelte Worte  und begriffe anzeigen.")});
    Picture4 = addPictureBox(QStringLiteral("Picture4"), {4200, 7200, 495, 495},
                             {.tabStop = false,
                              .help = QStringLiteral("Schließe: Wörterbuch doppelte Worte  und begriffe anzeigen.")});
    woerterbuch1 = addButton(QStringLiteral("woerterbuch1"), QStringLiteral("&Wörterbuch bearbeiten"), {4800, 7200, 2655, 375},
                             {.help = QStringLiteral("Sprechendes Wörterbuch bearbeiten.Text-Datei *.TXT")});
    Command1T = addButton(QStringLiteral("Command1T"), QStringLiteral("Translator"), {7440, 7200, 1255, 375});
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {8760, 7305, 255, 255},
                        {.tip = QStringLiteral("Beende"), .help = QStringLiteral("Übersetzungs Fenster schließen!!")});
    setBackColor(beende3, colors::Red);
    Label3 = addLabel(QStringLiteral("Label3"), QString(), {0, 7690, 9135, 135});

    // Captions on the black window in white: the title, "F1" and the frames' own; the
    // controls inside the frames keep black letters.
    for (QWidget *caption : std::initializer_list<QWidget *>{Label2, Label8, Label6, Label4})
        setForeColor(caption, colors::White);
    // Runs after all five frames have been filled, because it reaches only the direct children
    // that exist by now. A control added to a frame later, or nested deeper, has to be given its
    // letter colour separately.
    for (Frame *frame : {Frame1, Frame4, Frame5, Frame2, Frame3}) {
        setForeColor(frame, colors::White);
        for (QWidget *inside : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            setForeColor(inside, colors::Black);
    }

    // Input fields and lists.
    const QFont entryFont = windowFont(QStringLiteral("Tahoma"), 12, true);
    for (QWidget *entry : std::initializer_list<QWidget *>{TextStmmEN, ListT, ListT2, txtName, TextU1, TextU2, TextEng})
        entry->setFont(entryFont);
}

// The left edge of 10500 lies beyond even the wide window's 9120, and tabStop is off so that the
// Tab key cannot move the focus to a button nobody can see.
void uebersetzer::makeHiddenButtons()
{
    // ---- right of the window's edge: the file writers and the empty tests
    const struct {
        CommandButton **button;
        const char *name, *caption;
    } hidden[] = {
        {&speicherT, "speicherT", "speicher"},   {&speicherU1, "speicherU1", "speicherU1"},
        {&speicherU2, "speicherU2", "speicherU2"}, {&ueberpruf1, "ueberpruf1", "nichts eingegeben"},
        {&ueberpruf2, "ueberpruf2", "ueberpruf2"}, {&ueberpruf3, "ueberpruf3", "ueberpruf3"},
        {&ueberpruf4, "ueberpruf4", "ueberpruf4"},
    };
    int top = 0;
    for (const auto &h : hidden) {
        *h.button = addButton(QString::fromUtf8(h.name), QString::fromUtf8(h.caption), {10500, top, 1935, 375},
                              {.tabStop = false});
        // Buttons 375 high at steps of 420 leave a gap of 45; the seven of them start at 0, 420
        // and so on up to 2520.
        top += 420;
    }

    // All timers are created switched off. Each input field has its own result timer, so a new
    // lookup restarts only the wait of its own field, and readResult can tell from the timer which
    // list gets which language. The handler switches its timer off again after reading.
    Timer1T = addTimer(QStringLiteral("Timer1T"), 500, false);
    TimerU1 = addTimer(QStringLiteral("TimerU1"), 500, false);
    TimerU2 = addTimer(QStringLiteral("TimerU2"), 500, false);
    Timer2T = addTimer(QStringLiteral("Timer2T"), 500, false);
    // Timer2 and Timer3 work as a chain: takeWordFromView copies the marked word and starts
    // Timer2, which after 500 ms pastes it into txtName and starts Timer3; 100 ms later the word
    // is appended to the send list and the field emptied, about 600 ms after the click.
    Timer2 = addTimer(QStringLiteral("Timer2"), 500, false);
    Timer3 = addTimer(QStringLiteral("Timer3"), 100, false);
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false);
}

uebersetzer::~uebersetzer() = default;

// Relies on the constructor's wiring, since it presses a button and expects its handler to run.
// TextU1 and TextU2 are not touched here and keep the "hallo" they got in makeRoleFrames.
void uebersetzer::load()
{
    // The dictionary page, the input fields' first words, the English voice tag at the head
    // of both lists, the wide layout with the view out of sight; then the speech fonts,
    // whose selection makes the current font's tag the field's.
    step([&] {
        // load() reports an unreadable page by returning false; the throw turns that into a
        // failure of this step.
        if (!wbrWebBrowser->load(QStringLiteral("T2")))
            throw std::runtime_error("the dictionary page T2 cannot be read");
    });
    txtName->setText(QStringLiteral("hallo"));
    TextEng->setText(QStringLiteral("hello"));
    // The tag must be in the field before the press, which appends the field's text to both lists.
    // Both must come before fillSpeechFonts, which replaces the field's text with the current
    // font's tag; otherwise the lists would begin with that tag instead of the English one.
    TextStmmEN->setText(speech::voiceTag(QStringLiteral("lgx.en.bill")));
    uebernehmeStmm->press();
    Picture4->hide();
    Picture5->hide();
    // Stands only until the first result: readResult then overwrites it with the page's
    // foreign-language answer, or with an empty text if that cannot be read.
    lblText->setCaption(QStringLiteral("Anzeige Feld "));
    step([&] { fillSpeechFonts(); });
}

} // namespace talvek::translate
