/*
 * Builds the window that reads channels 3 and 4 and holds the recordings browser, and puts it into
 * its starting state. The constructor creates the controls group by group, then the two channels,
 * and connects the handlers last; load() then sets the state the window opens with. Much of the
 * working state lives in controls placed outside the visible area, where code reaches it through
 * member pointers, as load() does with the drop-down height in comb1 and the folder path in
 * Text1A. The window has a short and a tall layout, and the recordings browser lies in the part
 * that only the tall one has room for.
 */
#include "receive/vergleich2.h"

#include "addresses/Adressen.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "receive/DropHeight.h"
#include "receive/RecordingStore.h"
#include "receive/ShellMenu.h"

#include <QFileSystemModel>
#include <QListView>

namespace talvek::receive {

using namespace talvek::forms;
using forms::bgr;

const QString vergleich2::kPlayElement = QStringLiteral("aufnahme");
const QString vergleich2::kPlayFile = QStringLiteral("Aufnahme.txt");

namespace {
// Below the tall layout: the hidden machinery of the two channels and the store.
constexpr int kRowA = 8400;
// The rows are 360 apart and the hidden boxes are 315 high, which leaves 45 between them. Frame1
// ends at 2040 + 5775 = 7815, so the first row at 8400 starts clear of it. makeHiddenRows() adds
// two more rows by the same step, at 10200 and 10560.
constexpr int kRowB = 8760;
constexpr int kRowC = 9120;
constexpr int kRowD = 9480;
constexpr int kRowE = 9840;
// A frame's caption in white: the frames lie on the window's black, where the caption's
// default black would not show. Only the caption's colour: the controls inside keep theirs.
void frameCaptionWhite(QWidget *frame)
{
    // Works on a copy of the frame's present palette, so the colour roles already set in it stay
    // as they are when the caption colour is added.
    QPalette p = frame->palette();
    p.setColor(QPalette::WindowText, QColor(forms::colors::White));
    frame->setPalette(p);
}

// The window's small bold type.
QFont smallFont() { return windowFont(QStringLiteral("Tahoma"), 8.25, true); }

} // namespace

// The order of the calls matters: the make functions set the member pointers, makeChannels() adds
// the channels and their timers, and the wire functions come last, when all of these exist. A
// control added later must be created before the wire function that uses it.
vergleich2::vergleich2()
{
    setCaption(QStringLiteral("Lese Kanal 3+4 + Aufzeichnung:"));
    setKeyPreview(true);
    // Without a system border there is no title bar to drag or to minimise with; the strip
    // Picture6 and the small box Picture7 take over both jobs.
    setBorderless(true);
    setShowInTaskbar(false);
    // The window opens in the short layout. Frame1, from 2040 down, belongs to the tall one, and
    // Frame2 at left 10440 lies beyond the width of 10245 given here.
    setPlace({975, 255, 10245, kShortHeight});
    // The black also reaches the child controls, which is why the labels below get light text and
    // the fields and lists get the desktop palette back.
    forms::setBackColor(this, forms::colors::Black);
    setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    // Lets the window receive mouse moves while no button is held; Qt otherwise reports moves only
    // during a press.
    setMouseTracking(true);

    makeTitle();
    makeChannelStrip();
    makeRecordingsBrowser();
    makeHiddenRows();
    makeChannels();
    wireChannels();
    wireRecordings();
    wireKeys();
}

// Makes the strip that replaces the title bar. Controls created with .in = Picture6 or Picture28
// are placed relative to that box, not to the window.
void vergleich2::makeTitle()
{
    // ---- title strip ----
    Picture6 = addPictureBox(QStringLiteral("Picture6"), {0, 0, 10335, 375},
                             {.tabStop = false, .help = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !")});
    forms::setAreaColor(Picture6, colors::Navy);
    Picture6->setCursor(Qt::SizeAllCursor);
    Label16 = addLabel(QStringLiteral("Label16"), QStringLiteral("Aufnahme-Einheit:"), {360, 15, 1935, 255}, {.in = Picture6});
    Label16->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    forms::setForeColor(Label16, forms::colors::White);
    Picture7 = addPictureBox(QStringLiteral("Picture7"), {9600, 50, 200, 200},
                             {.tabStop = false, .help = QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!"),
                              .in = Picture6});
    forms::setBackColor(Picture7, forms::colors::White);
    Picture7->setCursor(Qt::PointingHandCursor);
    // The banner starts hidden. It spans 2400 to 7695 within the strip, between the end of Label16
    // at 2295 and the minimise box at 9600, so showing it covers neither.
    Picture28 = addPictureBox(QStringLiteral("Picture28"), {2400, 0, 5295, 255}, {.in = Picture6, .visible = false});
    forms::setBackColor(Picture28, forms::colors::Red);
    LabelAdresse = addLabel(QStringLiteral("LabelAdresse"), QStringLiteral("Adresse ist nicht gültig!"), {120, 0, 5055, 255},
                            {.in = Picture28});
    LabelAdresse->setFont(smallFont());
    forms::setForeColor(LabelAdresse, forms::colors::White);
}

// Lays out one row for each channel, the start and stop buttons and the row of window buttons. The
// tab numbers follow the use of the rows, not the order of creation: 0 to 2 are address, start and
// stop of channel 3, 3 to 5 the same for channel 4, and 6 to 12 the buttons for both channels and
// the window.
void vergleich2::makeChannelStrip()
{
    // ---- channel strip ----
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral(" Aufzeichnungs Adr.>"), {120, 480, 1995, 255},
                      {.help = QStringLiteral("Aufzeichnungs Adresse Kanal 3:")});
    Label8 = addLabel(QStringLiteral("Label8"), QStringLiteral("  Kanal 4:>>>>>>>"), {120, 870, 1995, 255},
                      {.help = QStringLiteral("Adresse Kanal 4.")});
    Combo3 = addComboBox(QStringLiteral("Combo3"), {2160, 420, 3615, 315}, {.tab = 0});
    Combo4 = addComboBox(QStringLiteral("Combo4"), {2160, 810, 3615, 315}, {.tab = 3});
    for (ComboBox *c : {Combo3, Combo4}) {
        forms::setBackColor(c, colors::Peach);
        c->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    }
    // The green bars fit the gap beside the address boxes: a box ends at 2160 + 3615 = 5775, the
    // bar runs from 5800 to 5905, and the role labels begin at 5940. They start hidden.
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {5800, 420, 105, 315}, {.tabStop = false, .visible = false});
    Picture4 = addPictureBox(QStringLiteral("Picture4"), {5800, 810, 105, 315}, {.tabStop = false, .visible = false});
    for (PictureBox *p : {Picture3, Picture4})
        forms::setBackColor(p, colors::Green);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("< Gast."), {5940, 480, 855, 255},
                      {.help = QStringLiteral("Als Gast Lesen von Kanal 3.")});
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral(" User1"), {6840, 480, 795, 255},
                      {.help = QStringLiteral("Als User1 Lesen von Kanal 3.")});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral(" User2"), {7680, 480, 795, 255},
                      {.help = QStringLiteral("Als User2 Lesen von Kanal 3.")});
    // Label9 to Label11 have exactly the places of Label4 to Label6 and are created after them, so
    // they lie on top. Showing one covers its white twin with the green one; hiding it uncovers
    // the twin again. A twin that is moved must be moved together with its partner.
    Label9 = addLabel(QStringLiteral("Label9"), QStringLiteral("< GAST"), {5940, 480, 855, 255},
                      {.help = QStringLiteral("Als Gast Lesen von Kanal 3."), .visible = false});
    Label10 = addLabel(QStringLiteral("Label10"), QStringLiteral(" User1"), {6840, 480, 795, 255},
                       {.help = QStringLiteral("Als User1 Lesen von Kanal 3."), .visible = false});
    Label11 = addLabel(QStringLiteral("Label11"), QStringLiteral(" User2"), {7680, 480, 795, 255},
                       {.help = QStringLiteral("Als User2 Lesen von Kanal 3."), .visible = false});
    // Channel 4 has this single role label and no green twins, so a role change here means
    // changing its caption.
    Label13 = addLabel(QStringLiteral("Label13"), QStringLiteral("< User1"), {5940, 870, 1095, 255});
    Label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("Kanal 3"), {120, 1260, 855, 255});
    for (Label *l : {Label7, Label8, Label4, Label5, Label6, Label13, Label12}) {
        l->setFont(smallFont());
        forms::setForeColor(l, forms::colors::White);
    }
    for (Label *l : {Label9, Label10, Label11}) {
        l->setFont(smallFont());
        forms::setForeColor(l, colors::LightGreen);
        forms::setBackColor(l, forms::colors::Black); // covers the clickable label beneath
    }
    // Gives the strip's buttons one look. The texts arrive as plain char strings, and fromUtf8()
    // keeps umlauts and ß intact. A button that needs another colour must get it after this call,
    // as beenden does.
    const auto button = [this](const char *name, const char *caption, const Place &p, int tab, const char *help) {
        CommandButton *b = addButton(QString::fromUtf8(name), QString::fromUtf8(caption), p,
                                     {.tab = tab, .help = QString::fromUtf8(help)});
        b->setFont(smallFont());
        forms::setBackColor(b, forms::colors::White);
        return b;
    };
    // The ampersand in a caption marks the access key, here 3 and 4 for the two channels.
    start1 = button("start1", "Lese Kanal &3", {8520, 420, 1455, 315}, 1, "Lese Kanal 3.");
    startzeit2 = button("startzeit2", "Lese Kanal &4", {8520, 810, 1455, 315}, 4, "Lese Kanal 4.");
    Command5 = button("Command5", "S&top 3", {1080, 1230, 975, 315}, 2, "Stop lese Kanal 3.");
    Command8 = button("Command8", "Sto&p 4", {2160, 1230, 975, 315}, 5, "Stop lese Kanal  4.");
    zeitalle = button("zeitalle", "&Lese Kanal 3 + 4", {3240, 1230, 2055, 315}, 6, "Lese Kanal 3 und 4.");
    zeitstopalle = button("zeitstopalle", "&Stop 3+4", {5400, 1230, 1335, 315}, 7, "Stoppt das lesen von Kanal 3 und 4.");
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {7800, 1200, 495, 495},
                             {.tabStop = false, .tip = QStringLiteral("Ton -Stop"), .help = QStringLiteral("Ton-Stop.")});
    forms::setBackColor(Picture1, forms::colors::Red);
    Picture1->setCursor(Qt::PointingHandCursor);

    // ---- window buttons ----
    P = button("P", "&Zentrale ", {1800, 1680, 1695, 295}, 8, "Zentrale-Empfangseinheit.");
    P->setToolTip(QStringLiteral("Privates Lese Fenster öffnen:"));
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Aufzeichnung Möglichkeit"), {3600, 1695, 2535, 285});
    forms::setForeColor(Label1, colors::Yellow);
    // Lies over Label1, 15 higher and equally large, and is created after it. While it is visible
    // its red ground hides most of the yellow text; load() hides it again.
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral(" Aufzeichnung bereit..."), {3600, 1680, 2535, 285},
                      {.help = QStringLiteral("Aufzeichnungs bereit."), .visible = false});
    // White on a red a shade darker than pure red: 4.6:1, where pure red gives 4.0:1.
    forms::setForeColor(Label3, forms::colors::White);
    // The value is in blue-green-red order, so the low byte EB is the red part, 235 of 255, and
    // green and blue are zero.
    forms::setBackColor(Label3, forms::bgr(0x000000EB));
    for (Label *l : {Label1, Label3})
        l->setFont(smallFont());
    // Shares its place with Aufzeichenung, which is created next and so lies above it: mini spans
    // 6360 to 7695, Aufzeichenung 6240 to 7815. To make mini usable, Aufzeichenung has to be
    // hidden as well as mini shown.
    mini = button("mini", "Fenster Mini", {6360, 1680, 1335, 315}, 10, "Fenster wieder minimieren.");
    mini->hide();
    Aufzeichenung = button("Aufzeichenung", "Aufzeichnung", {6240, 1680, 1575, 295}, 9, "Aufzeichnung Fenster öffnen.");
    Command11 = button("Command11", " &Verstecken", {7920, 1680, 1935, 295}, 11, "Das Fenster verstecken.");
    Command11->setToolTip(QStringLiteral("Fenster verstecken"));
    beenden = button("beenden", "&X", {9960, 1680, 275, 295}, 12, "Schließe Fenster.");
    beenden->setToolTip(QStringLiteral("Beenden"));
    // Must follow the button() call, which has just painted the button white.
    forms::setBackColor(beenden, forms::colors::Red);
}

// Fills Frame1 with the text field, the lists and the recording buttons, and Frame2 with the
// folder view. The tab numbers carry on from the channel strip, 13 to 26.
void vergleich2::makeRecordingsBrowser()
{
    // ---- the recordings browser (tall layout) ----
    Frame1 = addFrame(QStringLiteral("Frame1"), QString(), {120, 2040, 10095, 5775},
                      {.tabStop = false, .help = QStringLiteral("Aufzeichnungsbereich von Kanal 3.")});
    forms::setAreaColor(Frame1, forms::colors::Black);
    Frame1->setFont(smallFont());
    frameCaptionWhite(Frame1);
    // (the places below are in window coordinates; the frame starts at 120, 2040)
    const auto inFrame = [](int left, int top, int w, int h) { return Place{left - 120, top - 2040, w, h}; };
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Text-Aufname von Kanal 3 !"), inFrame(240, 2040 + 180, 3375, 255),
                      {.help = QStringLiteral("Aufzeichnungsbereich Kanal 3:"), .in = Frame1});
    forms::setForeColor(Label2, colors::Yellow);
    Label2->setFont(smallFont());
    // The width is written as right edge minus left edge, so the field ends at kPanelRight in
    // window coordinates; List2A below uses the same sum and lines up with it.
    Text6 = addMultiLineTextBox(QStringLiteral("Text6"), QString(), inFrame(240, 2460, kPanelRight - 240, 3315),
                                {.tab = 13, .help = QStringLiteral("Mit Doppelklick Text lesen!"), .in = Frame1});
    List2A =
        addListBox(QStringLiteral("List2A"), inFrame(240, 5880, kPanelRight - 240, 1200),
                   {.tab = 14,
                    .help = QStringLiteral(
                        "Mit Doppelklick ganzer Text lesen! Lese die Markierte-Zeile mit Druck auf die [Enter]-Taste!"),
                    .in = Frame1});
    // Several lines can be marked with Ctrl or Shift, so code that reads the selection must expect
    // more than one.
    List2A->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The casts give both pointers one type; without them the braced list has no common type for
    // the loop to deduce.
    for (QWidget *w : {static_cast<QWidget *>(Text6), static_cast<QWidget *>(List2A)})
        w->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, false));
    // Option2 and Option1 share the group "rec", which ties start and stop together as one choice.
    Option2 = addOptionButton(QStringLiteral("Option2"), QStringLiteral("&Aufnahme Start"), inFrame(360, 7320, 1935, 375),
                              {.tab = 15, .tip = QStringLiteral("Nein"), .help = QStringLiteral("Start Aufnahme bereit."),
                               .in = Frame1, .index = 1, .group = QStringLiteral("rec")});
    Option1 = addOptionButton(QStringLiteral("Option1"), QStringLiteral("Aufnahme &Stop"), inFrame(2640, 7320, 1815, 375),
                              {.tab = 16, .help = QStringLiteral("Aufnahme Stop."), .in = Frame1, .index = 1,
                               .group = QStringLiteral("rec")});
    for (OptionButton *o : {Option2, Option1}) {
        o->setFont(smallFont());
        forms::setForeColor(o, forms::colors::White);
        forms::setBackColor(o, forms::colors::Black);
    }
    // Recording starts in the stop position. The value is set before the constructor calls
    // wireRecordings(), so a handler connected there is not triggered by it.
    Option1->setValue(true);
    // Like the strip's button helper, but with a tooltip and with Frame1 as the parent, so Frame1
    // must exist and the places must go through inFrame().
    const auto frameButton = [this](const char *name, const char *caption, const Place &p, int tab, const char *tip,
                                            const char *help) {
        CommandButton *b = addButton(QString::fromUtf8(name), QString::fromUtf8(caption), p,
                                     {.tab = tab, .tip = QString::fromUtf8(tip), .help = QString::fromUtf8(help), .in = Frame1});
        b->setFont(smallFont());
        forms::setBackColor(b, forms::colors::White);
        return b;
    };
    Play = frameButton("Play", "Pla&y", inFrame(4800, 7320, 735, 375), 17, "Play", "Play. Lese Anzeigefeld.");
    sprechenstop = frameButton("sprechenstop", "Stop", inFrame(5640, 7320, 735, 375), 18, "Play Stop [F3]",
                               "Stoppt das sprechen, Play-Ende! [F3]");
    loeschtxt = frameButton("loeschtxt", "&Menü", inFrame(6480, 7320, 855, 375), 19, "Menü",
                            "Menü öffnen zuvor rechts markieren.");
    hilfeL1 = frameButton("hilfeL1", "?", inFrame(7440, 7320, 255, 360), 20, "Hilfe", "Hilfe Fenster.");
    Play2 = frameButton("Play2", "&P", inFrame(9840, 6720, 255, 285), 24, "Play TXT",
                        "P: List das momentane ausgewählte aufnahmedatum mit Uhrzeit.");
    // The list ends at 10095 in window coordinates, 120 short of the frame's right edge at 10215.
    File1 = addListBox(
        QStringLiteral("File1"), inFrame(kNamesLeft, 2280, 10095 - kNamesLeft, 4380),
        {.tab = 21,
         .help = QStringLiteral("Anzeigefeld der aufgenommenen Textmitteilungen. Gespeichert nach Datum und Uhrzeit. "
                                "Mit Doppelklick lesen.Inhalt Ordnername Kasten"),
         .in = Frame1});
    File1->setFont(smallFont());
    // Ends at 9735, which leaves 105 before Play2 at 9840; together the two end at 10095, flush
    // with File1 above.
    Text23 = addTextBox(QStringLiteral("Text23"), QString(), inFrame(kNamesLeft, 6720, 9735 - kNamesLeft, 285),
                        {.tab = 23, .in = Frame1});
    Text23->setFont(smallFont());
    // The fields and lists keep the desktop's field colours: the window's black would reach
    // them too and leave their text black on black.
    for (QWidget *w : std::initializer_list<QWidget *>{Text6, List2A, File1, Text23})
        w->setPalette(forms::desktopPalette());
    // Starts at the same corner as kasten, which is created after it, is wider and so covers it
    // completely. Showing KASTENZU has an effect only while kasten is hidden.
    KASTENZU = frameButton("KASTENZU", "Ordner ZU", inFrame(7800, 7080, 1455, 330), 26, "", "");
    KASTENZU->hide();
    kasten = frameButton("kasten", "^  Ordner öffnen ^ ", inFrame(7800, 7080, 2295, 330), 25, "",
                         "Ordner [Kasten] öffnen. Dort befinden sich alle Ihre Aufnahmen.");
    aktu = frameButton("aktu", "^ Aktualisieren ^", inFrame(7800, 7440, 2295, 255), 22, "",
                       "Aktualisieren: Ordner [Kasten] neu einlesen.");
    // Its left edge is 195 beyond the window's width at construction, so the folder view appears
    // only once the window has been made wider.
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Ihr Briefkasten"),
                      {10440, 2160, kFolderViewWidth, 4935}, {.tabStop = false});
    Frame2->setFont(smallFont());
    frameCaptionWhite(Frame2);
    folderModel = new QFileSystemModel(this);
    // Keeps the view from renaming or deleting recordings through the model; the folder can only
    // be looked at.
    folderModel->setReadOnly(true);
    // A plain list view in spite of its name. It keeps 120 free on either side of the frame, and
    // 240 + 4695 = 4935 takes it down to the frame's lower edge.
    WebBrowser1 = add(new QListView(), QStringLiteral("WebBrowser1"), {120, 240, kFolderViewWidth - 240, 4695},
                      {.tabStop = false, .in = Frame2});
    WebBrowser1->setModel(folderModel);
    WebBrowser1->setViewMode(QListView::ListMode);
    WebBrowser1->setPalette(forms::desktopPalette()); // the files' names, not black on the window's black
}

// Creates controls that code works with and the user does not see. They are ordinary widgets
// beyond the window's edges, so their texts, captions and clicks work as usual. Controls made by
// the three helpers here are no tab stops, so the focus cannot wander out of sight into them.
void vergleich2::makeHiddenRows()
{
    // ---- outside the visible area ----
    Browser = add(new pages::PageHost(), QStringLiteral("Browser"), {13320, 6360, 1200, 1200}, {.tabStop = false});
    const auto hiddenBox = [this](const char *name, const QString &text, int left, int top) {
        return addTextBox(QString::fromUtf8(name), text, {left, top, 1800, 315}, {.tabStop = false});
    };
    // Combo1 and Combo2 are text boxes, unlike the real drop-down boxes Combo3 and Combo4.
    // Read-only stops typing but not setText() from code.
    Combo1 = hiddenBox("Combo1", QStringLiteral("Combo1"), 120, kRowA);
    Combo2 = hiddenBox("Combo2", QStringLiteral("Combo2"), 2040, kRowA);
    for (TextBox *t : {Combo1, Combo2})
        t->setReadOnly(true);
    // The first texts of Text1 and Text4 come from the channel table, so the boxes agree with the
    // specification that makeChannels() hands to the same channel.
    Text1 = hiddenBox("Text1", channelSpec(3).designText, 3960, kRowA);
    Text4 = hiddenBox("Text4", channelSpec(4).designText, 5880, kRowA);
    Text1A = hiddenBox("Text1A", QString(), 7800, kRowA);
    Text8 = hiddenBox("Text8", QString(), 120, kRowB);
    Text5 = hiddenBox("Text5", QString(), 2040, kRowB);
    TextscannK1 = hiddenBox("TextscannK1", QStringLiteral("TextscannK1"), 3960, kRowB);
    TextscannK2 = hiddenBox("TextscannK2", QStringLiteral("TextscannK2"), 5880, kRowB);
    // Has the size of the other hidden boxes but is not made with hiddenBox(), because it takes a
    // tab number: 40, after the browser's last one, 26.
    Text3 = addTextBox(QStringLiteral("Text3"), QString(), {7800, kRowB, 1800, 315}, {.tab = 40});
    const auto hiddenList = [this](const char *name, int left, int top) {
        return addListBox(QString::fromUtf8(name), {left, top, 1095, 315}, {.tabStop = false});
    };
    List1 = hiddenList("List1", 120, kRowC);
    List2 = hiddenList("List2", 1260, kRowC);
    List1A = hiddenList("List1A", 2400, kRowC);
    List5 = hiddenList("List5", 3540, kRowC);
    Listscan1 = hiddenList("Listscan1", 4680, kRowC);
    Listscan2 = hiddenList("Listscan2", 5820, kRowC);
    // Holds the drop-down height as text; load() reads it from here, so a change of this caption
    // changes the height of both address boxes.
    comb1 = addLabel(QStringLiteral("comb1"), QStringLiteral("700"), {6960, kRowC, 735, 255});
    const auto hidden = [this](const char *name, const QString &caption, int left, int top) {
        return addButton(QString::fromUtf8(name), caption, {left, top, 1095, 300}, {.tabStop = false});
    };
    // This row and the next repeat the names of the channel buttons in vergleich, numbered 1 and 2
    // although the channels here are 3 and 4. Columns are 1140 apart for buttons 1095 wide.
    LADE = hidden("LADE", QStringLiteral("Laden1"), 120, kRowD);
    Command1 = hidden("Command1", QStringLiteral("vergleich1"), 1260, kRowD);
    speicher1 = hidden("speicher1", QStringLiteral("speicher1"), 2400, kRowD);
    Sprich1 = hidden("Sprich1", QStringLiteral("Sprich1"), 3540, kRowD);
    Command2 = hidden("Command2", QStringLiteral("Lade+Vergleich"), 4680, kRowD);
    HINZU1 = hidden("HINZU1", QStringLiteral("HINZU1"), 5820, kRowD);
    loes1 = hidden("loes1", QStringLiteral("loesch1"), 6960, kRowD);
    Command7 = hidden("Command7", QStringLiteral("Z STOP"), 8100, kRowD);
    Lade2 = hidden("Lade2", QStringLiteral("Lade2"), 120, kRowE);
    Command3 = hidden("Command3", QStringLiteral("vergleich2"), 1260, kRowE);
    speicher2 = hidden("speicher2", QStringLiteral("speicher2"), 2400, kRowE);
    Sprich2 = hidden("Sprich2", QStringLiteral("Sprich2"), 3540, kRowE);
    Command4 = hidden("Command4", QStringLiteral("Lade+Vergleich"), 4680, kRowE);
    HINZU2 = hidden("HINZU2", QStringLiteral("HINZU2"), 5820, kRowE);
    loes2 = hidden("loes2", QStringLiteral("loesch2"), 6960, kRowE);
    loeschList3 = hidden("loeschList3", QStringLiteral("loeschList3"), 8100, kRowE);
    const int rowF = kRowE + 360, rowG = rowF + 360;
    Command6 = hidden("Command6", QStringLiteral(".Stop"), 120, rowF);
    raumhinzu1 = hidden("raumhinzu1", QStringLiteral("raumhinzu1"), 1260, rowF);
    raumhinzu2 = hidden("raumhinzu2", QStringLiteral("raumhinzu2"), 2400, rowF);
    TREF = hidden("TREF", QStringLiteral("TREFER"), 3540, rowF);
    TZUL2 = hidden("TZUL2", QStringLiteral("TZUHIN"), 4680, rowF);
    // This button shares its name with the caption of Command1; the two are different controls.
    vergleich1 = hidden("vergleich1", QStringLiteral("verg"), 5820, rowF);
    zurueckF = hidden("zurueckF", QStringLiteral("< zurück"), 6960, rowF);
    optinwaehlen = hidden("optinwaehlen", QStringLiteral("optinwaehlen"), 120, rowG);
    AUFNAHME1 = hidden("AUFNAHME1", QStringLiteral("AUFNAHME1"), 1260, rowG);
    hinz = hidden("hinz", QStringLiteral("hinz"), 2400, rowG);
    SD = hidden("SD", QStringLiteral("Speicher-mit-datum"), 3540, rowG);
    loeles = hidden("loeles", QStringLiteral("losch+les"), 4680, rowG);
}

// Creates the channels and then copies their timer pointers into the window's members. Timer1 to
// Timer3 are poll, store and speak of channel 3, and Timer4 to Timer6 the same for channel 4. They
// are second names for the channels' own timers, so starting or stopping one acts directly on its
// channel.
void vergleich2::makeChannels()
{
    // ---- the channels (their timers are created here, in this order) ----
    channel3 = new Channel(channelSpec(3), this);
    channel4 = new Channel(channelSpec(4), this);
    Timer1 = channel3->pollTimer();
    Timer2 = channel3->storeTimer();
    Timer3 = channel3->speakTimer();
    Timer4 = channel4->pollTimer();
    Timer5 = channel4->storeTimer();
    Timer6 = channel4->speakTimer();
    // Belongs to the window itself, not to one of the channels, and is created with interval 0.
    Timer9 = addTimer(QStringLiteral("Timer9"), 0, false);
    Timer9->setObjectName(QStringLiteral("Timer9"));
}

// Asks a fresh RecordingStore on every call, so nothing is cached here. load() appends the slash
// to this result itself, so Text1A holds the path with a slash at its end.
QString vergleich2::recordingsFolder() const { return RecordingStore().folder(); }

// Sets the opening state. The address step comes first, and the indicators and the banner are
// hidden at the very end, so one that came up during an earlier step does not stay visible.
void vergleich2::load()
{
    // With the green twins hidden, the white role labels beneath show and no role is marked as
    // chosen.
    for (Label *l : {Label9, Label10, Label11})
        l->hide();
    // The address splash, which fills this window's address boxes (while the splash itself
    // is loading, the program's start creates this window from there, and it fills them).
    step([] { addresses::Adressen::showForUnit(); });
    step([&] { SetComboDropHeight({Combo3, Combo4}, comb1->caption().trimmed()); });
    Label3->hide();
    SM = new clsShellMenu(this);
    // The frame names the recordings folder from the window's second creation on.
    static QString s_folderShown;
    // The caption is taken before the static is renewed. On the first load it is empty and the
    // static then becomes folder + "/"; the next load shows that stored path, which is the folder
    // as it was at the load before. Swapping this line with the next would show the current folder
    // at once.
    Frame1->setCaption(s_folderShown);
    s_folderShown = recordingsFolder() + QLatin1Char('/');
    Text1A->setText(s_folderShown);
    // Text8 gets the bare section name, while List1A below gets it in brackets, in the style of an
    // INI file heading.
    Text8->setText(QStringLiteral("Section1"));
    List2A->clear();
    List1A->clear();
    List1A->addItem(QStringLiteral("[Section1]"));
    // Runs after both lists are cleared, so entries it may add to them are not wiped again.
    step([&] { refreshList(); });
    step([&] { Browser->load(QStringLiteral("blank.htm")); });
    Picture3->hide();
    Picture4->hide();
    Picture28->hide();
}

} // namespace talvek::receive
