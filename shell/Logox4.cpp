/*
 * Builds the window for tuning a voice with six sliders and choosing among the speech engine's
 * voices. The constructor makes the controls from design tables, several of them outside the
 * visible area, and wires them last. load() then reads the speech page, opens the speech control
 * and fills the voice list from it, in that order; unloadStep() closes the control again. The
 * sliders and their labels are tied together by position in parallel arrays.
 */
#include "shell/Logox4.h"
#include "speech/VoiceTags.h"

#include "translate/SpeechFonts.h"

#include "forms/Look.h"
#include "pages/PageHost.h"
#include "speech/SpeechControl.h"

#include <stdexcept>

namespace talvek::shell {

using namespace talvek::forms;

const QString Logox4::kCaption = QStringLiteral("Individuelle stimm Muster Einstellung !");
const QString Logox4::kPatternFile = QStringLiteral("stimm2.txt");
const QString Logox4::kListFile = QStringLiteral("stimm.txt");

namespace {

// A slider's range, start value and steps.
struct SliderDesign {
    // The strings are read with fromUtf8, so captions with umlauts such as "Höhe" need this source
    // kept in UTF-8.
    const char *name, *valueName, *captionName, *caption, *tagName;
    int top, min, max, start, small, large;
};
// The row number is the only link between a slider and its labels: row i goes with entry i of
// sliders, values, captions and tags in the constructor. Reordering or adding a row means changing
// those four arrays too. Row 5, for example, joins EchoScroll with Label18, Label14 and the tag
// label Label13.
const SliderDesign kSliders[Logox4::SettingCount] = {
    {"PitchScroll", "Label6", "Label8", "Höhe - Tiefe", "PitchLabel", 480, 15, 400, 50, 1, 20},
    {"SpeedScroll", "Label7", "Label9", "Geschwindichkeit:", "SpeedLabel", 960, 20, 250, 100, 1, 10},
    {"IntonationScroll", "Label15", "Label10", "Basistonhöhe:", "IntonationLabel", 1440, 10, 300, 10, 1, 1},
    {"RoughnessScroll", "Label16", "Label11", "Rauheit", "RoughnessLabel", 1920, 0, 250, 0, 1, 10},
    {"VolumeScroll", "Label17", "Label12", "Volume:", "VolumeLabel", 2400, 0, 500, 100, 1, 12},
    {"EchoScroll", "Label18", "Label14", "Echo:", "Label13", 3000, 0, 500, 50, 1, 1},
};

} // namespace

Logox4::Logox4()
{
    // Fixed single border with title bar and close box; no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(kCaption);
    setPlace({0, 0, 6435, 4680});
    // Locks the window at the size setPlace has just given it, so it has to follow that call.
    setFixedSize(size());
    setCenteredOnFirstShow(true);
    setAreaColor(this, colors::DarkBlue);

    // ---- the frame with the standard voice tested last and the six sliders
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Stimm Muster einstellen:"), {120, 0, 6255, 3495});
    setAreaColor(Frame2, colors::Blue);
    setForeColor(Frame2, colors::White);
    Sp1 = addLabel(QStringLiteral("Sp1"), QStringLiteral("# Standard Sprecher #"), {1080, 200, 3135, 255}, {.in = Frame2});
    // These arrays hold the addresses of the member pointers, so the loop below can assign the
    // members themselves while walking kSliders.
    QScrollBar **sliders[] = {&PitchScroll, &SpeedScroll, &IntonationScroll, &RoughnessScroll, &VolumeScroll, &EchoScroll};
    Label **values[] = {&Label6, &Label7, &Label15, &Label16, &Label17, &Label18};
    Label **captions[] = {&PitchCaption, &SpeedCaption, &IntonationCaption, &RoughnessCaption, &VolumeCaption, &EchoCaption};
    // The sliders take tab positions 8 to 13, just before Text1 at 14. For each one the range is
    // set before the start value: a new QScrollBar runs from 0 to 99, so SpeedScroll's start of
    // 100 would be cut to 99 if it were set first.
    for (int i = 0; i < SettingCount; ++i) {
        const SliderDesign &d = kSliders[i];
        *values[i] = addLabel(QString::fromUtf8(d.valueName), QString(), {120, d.top, 855, 255}, {.in = Frame2});
        *sliders[i] = add(new QScrollBar(Qt::Horizontal), QString::fromUtf8(d.name), {1080, d.top, 3135, 255},
                          {.tab = 8 + i, .in = Frame2});
        (*sliders[i])->setFocusPolicy(Qt::StrongFocus); // a tab stop, as the design's sliders are
        // The desktop's scroll bar colours: the frame's white text would draw the arrows
        // white on the arrow buttons' light face.
        (*sliders[i])->setPalette(desktopPalette());
        (*sliders[i])->setRange(d.min, d.max);
        (*sliders[i])->setSingleStep(d.small);
        (*sliders[i])->setPageStep(d.large);
        (*sliders[i])->setValue(d.start);
        *captions[i] = addLabel(QString::fromUtf8(d.captionName), QString::fromUtf8(d.caption), {4320, d.top, 1635, 255},
                                {.in = Frame2});
    }
    // Each label gets white explicitly. Labels added to the frame later need an entry here as
    // well.
    for (Label *l : {Sp1, Label6, Label7, Label15, Label16, Label17, Label18, PitchCaption, SpeedCaption,
                     IntonationCaption, RoughnessCaption, VolumeCaption, EchoCaption})
        setForeColor(l, colors::White);

    // ---- below the frame
    CloseButton = addButton(QStringLiteral("CloseButton"), QStringLiteral("&X"), {6120, 3240, 255, 255},
                            {.tab = 7, .tip = QStringLiteral("Abbrechen")});
    Text2 = addTextBox(QStringLiteral("Text2"), QString(), {120, 3600, 6255, 315}, {.tab = 20});
    Text2->setMaxLength(kFieldChars);
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("Test"), {120, 3960, 2655, 315}, {.tab = 14});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("Muster &übernehmen"), {2880, 3960, 1935, 315}, {.tab = 5});
    Command10 = addButton(QStringLiteral("Command10"), QStringLiteral("Eigenes Muster"), {4920, 3960, 1455, 315},
                          {.tab = 33, .tip = QStringLiteral("Eigenes Muster übernehmen !")});
    // Created before Text3, which shares its left and top and has to lie over it. Text3 is 2415
    // wide against 2655 here, so a strip of 240 stays uncovered at the right.
    SpeechFontCombo = addComboBox(QStringLiteral("SpeechFontCombo"), {120, 4320, 2655, 315}, {.tab = 34},
                                  ComboBox::DropDownList);
    // Over the list's text part, leaving its arrow free.
    Text3 = addTextBox(QStringLiteral("Text3"), QStringLiteral("Stimm Auswahl       >  > >"), {120, 4320, 2415, 315},
                       {.tab = 35});
    // The text is only a prompt lying over the list, so it must not be editable.
    Text3->setReadOnly(true);
    alles = addButton(QStringLiteral("alles"), QStringLiteral("<  Sprecher Test]"), {2880, 4320, 1935, 315},
                      {.tab = 4, .tip = QStringLiteral("Ohne Sprecher")});
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("&Letzter Eintrag"), {4920, 4320, 1455, 315}, {.tab = 6});

    // ---- just below the client area: the standard voices and their tags
    bill = addButton(QStringLiteral("bill"), QStringLiteral("&Bill"), {120, 4800, 1095, 315}, {.tab = 0});
    // The four voice buttons start at 4800, below the window's height of 4680, so they are out of
    // sight yet exist as controls that can hold the focus; load() relies on this for bill.
    silke = addButton(QStringLiteral("silke"), QStringLiteral("&Silke"), {1320, 4800, 1095, 315}, {.tab = 1});
    johanna = addButton(QStringLiteral("johanna"), QStringLiteral("&Johanna"), {2520, 4800, 1095, 315}, {.tab = 2});
    martin = addButton(QStringLiteral("martin"), QStringLiteral("&Martin"), {3720, 4800, 1095, 315}, {.tab = 3});
    // Label1 to Label4 carry the voice tags as their captions, in the same order as the buttons
    // bill, silke, johanna and martin.
    Label1 = addLabel(QStringLiteral("Label1"), speech::voiceTag(QStringLiteral("lgx.de.bill")), {120, 5220, 3000, 255});
    Label2 = addLabel(QStringLiteral("Label2"), speech::voiceTag(QStringLiteral("lgx.de.silke")), {3240, 5220, 3000, 255});
    Label3 = addLabel(QStringLiteral("Label3"), speech::voiceTag(QStringLiteral("lgx.de.johanna")), {120, 5520, 3000, 255});
    Label4 = addLabel(QStringLiteral("Label4"), speech::voiceTag(QStringLiteral("lgx.de.martin")), {3240, 5520, 3000, 255});

    // ---- right of the client area: the tags, the lists, the hidden buttons, the page
    speechX1 = addLabel(QStringLiteral("speechX1"), QString(), {6600, 0, 4000, 255});
    // Same order as kSliders. The labels stand at tops 300 to 1800, which ends above TabHilfe at
    // 2160.
    Label **tags[] = {&PitchLabel, &SpeedLabel, &IntonationLabel, &RoughnessLabel, &VolumeLabel, &Label13};
    for (int i = 0; i < SettingCount; ++i)
        *tags[i] = addLabel(QString::fromUtf8(kSliders[i].tagName), QString(), {6600, 300 + 300 * i, 5000, 255});
    TabHilfe = addButton(QStringLiteral("TabHilfe"), QStringLiteral("TabHilfe"), {6600, 2160, 1200, 315}, {.tab = 15});
    List1 = addListBox(QStringLiteral("List1"), {6600, 2520, 4000, 1200}, {.tab = 16});
    List2 = addListBox(QStringLiteral("List2"), {10800, 2520, 4000, 1200}, {.tab = 36});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("speicher"), {6600, 3840, 1200, 315}, {.tab = 17});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Eintragxxx"), {7920, 3840, 1200, 315}, {.tab = 18});
    Command7 = addButton(QStringLiteral("Command7"), QStringLiteral("Muster übernehmen"), {9240, 3840, 1695, 315},
                         {.tab = 19});
    // The pattern-list buttons, reached by Tab from the pattern field.
    struct ListButton {
        // Address of the member to fill, so that one loop can create all the buttons.
        CommandButton **button;
        const char *name, *caption;
    };
    // The order here decides both the place in the grid and the tab position. The twelve entries
    // use tab positions 21 to 32, between Text2 at 20 and Command10 at 33; a thirteenth would
    // collide with Command10.
    const ListButton listButtons[] = {
        {&Command3, "Command3", "Eintrag hinzufügen"}, {&offne, "offne", "Datei öffnen"},
        {&Command4, "Command4", "öffne"},              {&speichernUE, "speichernUE", "speichern"},
        {&loese1, "loese1", "loese1"},                 {&uebernehme, "uebernehme", "übernehme"},
        {&Command1, "Command1", "hinzu"},              {&hinzu1, "hinzu1", "hinzu1"},
        {&loesch, "loesch", "loesch"},                 {&loesch2, "loesch2", "loeschen"},
        {&Command8, "Command8", "Command8"},           {&sprech, "sprech", "sprech"},
    };
    int n = 0;
    // Four buttons to a row, 1800 apart across and 420 apart down. For uebernehme n is 5, which
    // gives column 1 and row 1: left 8400, top 4740, tab position 26.
    for (const ListButton &b : listButtons) {
        *b.button = addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                              {6600 + 1800 * (n % 4), 4320 + 420 * (n / 4), 1695, 315}, {.tab = 21 + n});
        ++n;
    }
    // Kept out of the tab order, so that tabbing through the buttons does not end up in the page.
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {6600, 5640, 4000, 1500}, {.tabStop = false});

    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false);
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, false);

    Logox4Control1 = new speech::SpeechControl(this);
    Logox4Control1->setObjectName(QStringLiteral("Logox4Control1"));
    // Passes a function instead of a player, because the page is loaded only later, in load(). The
    // player is asked of WebBrowser1 at the time of each call.
    Logox4Control1->setPlayerSource([this]() -> speech::Player * { return WebBrowser1->player(); });

    // Both come last, when the control pointers are set. Handlers connected in them also miss the
    // setValue calls above, so the start values do not set them off.
    wirePattern();
    wireLists();
}

Logox4::~Logox4() = default;

void Logox4::load()
{
    // Each part of loading has its own step, so a failure in one does not keep the following ones
    // from being tried.
    step([&] {
        // load() reports failure by returning false; the throw turns that into a failure the step
        // can handle.
        if (!WebBrowser1->load(QStringLiteral("sprech.htm")))
            throw std::runtime_error("the speech page sprech.htm cannot be read");
    });
    // Comes before the list is filled, since the voices are read from this control.
    step([&] { Logox4Control1->open(); });
    // The font list: the engine's voices in its order; the current one chosen, as the
    // user would choose it.
    step([&] {
        // The box has to be filled before an entry can be chosen. currentFont() is used directly
        // as the list index, so sorting the box or adding a row in front would select the wrong
        // voice.
        translate::fillSpeechFontBox(SpeechFontCombo, *Logox4Control1);
        SpeechFontCombo->setListIndex(Logox4Control1->currentFont());
    });
    // Outside the steps, so the focus is set even when the page, the control or the list has
    // failed.
    bill->setFocus(Qt::OtherFocusReason);
}

// Counterpart to open() in load(). No record is kept of whether that call succeeded, so close() is
// called either way.
void Logox4::unloadStep() { Logox4Control1->close(); }

} // namespace talvek::shell
