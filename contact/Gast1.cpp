/*
 * Builds the contact window and brings it to its starting state. The constructor makes the sender,
 * the receiver and the send queue, then the controls panel by panel, and wires their steps last.
 * Places and captions that differ between the variants come from a design table picked by
 * speakOnly. load() then fills the finished controls in a fixed order: the settings and the
 * address text must be in before the folder label is made from them. Controls below the window's
 * lower edge hold texts and steps for the code, such as h3, which load() presses.
 */
#include "contact/Gast1.h"

#include "common/GiveBack.h"
#include "common/Helpers.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1Design.h"
#include "contact/Hilfe2.h"
#include "contact/MenuSelect.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/DropHeight.h"
#include "receive/PhotoPane.h"

#include <algorithm>

namespace talvek::contact {

using namespace talvek::forms;

const QString Gast1::kClickConnect = QStringLiteral("Klicke-Kontakt-Herstellen");
const QString Gast1::kTooManyWords = QStringLiteral("Zu viele Befehle!");
const QString Gast1::kReadOnCaption = QStringLiteral("Empfangener  Text nicht automatisch lesen");
const QString Gast1::kReadOffCaption = QStringLiteral("Empfangener Text automatisch lesen");

namespace {

// A picture the build drew for the window (a missing file leaves its control's back).
QImage picture(const char *file)
{
    return QImage(files::programFile(QStringLiteral("pictures/") + QString::fromLatin1(file)));
}

// Places are in twips, 15 to a pixel at 96 dpi, so the client area is 755 pixels wide there. The
// rightmost control, Picture1, ends at 9420 + 1890 = 11310, one pixel inside.
constexpr int kClientWidth = 11325;
// The digits run blue, green, red: 00FFCF00 is blue FF, green CF, red 00, a light blue, and
// 008080FF below is red FF with 80 of the others, a light red.
constexpr QRgb kRowColour = bgr(0x00FFCF00);
constexpr QRgb kRedButton = bgr(0x008080FF);

// In the button row each button starts 15 twips before its left neighbour ends, so their borders
// fall together: here 0 + 1575 = 1575 and the next starts at 1560, then 3495 and 3480, 6495 and
// 6480, 9135 and 9120. A changed width therefore moves each button to its right. The row ends at
// 2400 + 255 = 2655, inside the client height of 2685. The other table keeps the same overlap but
// puts bildlokal before Command13, and its text7 starts at 3720, far below its client height of
// 2475.
const Gast1Design kNR{
    .clientHeight = 2685,
    .label16Left = 2880,
    .beende3Top = 1300,
    .menuee = {QStringLiteral("Menü öffnen"), {5655, 0, 1695, 200}},
    .menueePointSize = 0,
    .menueeColour = colors::White,
    .menueeHelp = {},
    .text7 = {120, 1680, 9255, 735},
    .command11 = {QStringLiteral("&Link öffnen"), {0, 2400, 1575, 255}},
    .command14 = {QStringLiteral("Fotoapparat [..]"), {1560, 2400, 1935, 255}},
    .fot1 = {QStringLiteral("&Bildschirmfoto senden >>>"), {3480, 2400, 3015, 255}},
    .command13 = {QStringLiteral("Internet Foto laden..."), {6480, 2400, 2655, 255}},
    .bildlokal = {QStringLiteral("Lokales Foto  laden..."), {9120, 2400, 2175, 255}},
    .picture5Height = 2415,
    .speakerShowCaption = QStringLiteral("Sprecher-Anzeigen"),
    .photoShowCaption = QStringLiteral("Foto Anzeigen"),
    .menusOpenHeight = 3360,
    .compactWidth = 7875,
    .compactHeight = 2400,
    .compactKey = {},
    .compactHidesAllMenus = false,
};

// Talvek-OT: no received text in view, a lower window, the photo row narrower.
const Gast1Design kOT{
    .clientHeight = 2475,
    .label16Left = 2640,
    .beende3Top = 1320,
    .menuee = {QStringLiteral("&Menü öffnen"), {5530, 0, 1815, 200}},
    .menueePointSize = 5.25, // a line that fits the 200 twips of the bar
    .menueeColour = kRowColour,
    .menueeHelp = QStringLiteral(" Menü öffnen! [Alt+M]"),
    .text7 = {0, 3720, 9255, 735},
    .command11 = {QStringLiteral("&Link öffnen"), {0, 2160, 1455, 255}},
    .command14 = {QStringLiteral("Fotoapparat [..]"), {1440, 2160, 1695, 255}},
    .fot1 = {QStringLiteral("&Bildschirmfoto senden"), {3120, 2160, 2175, 255}},
    .command13 = {QStringLiteral("Internet Foto laden..."), {7320, 2160, 2055, 255}},
    .bildlokal = {QStringLiteral("Lokales Foto  laden"), {5280, 2160, 2055, 255}},
    .picture5Height = 2535,
    .speakerShowCaption = QStringLiteral("Nur-Sprecher-Anzeigen"),
    .photoShowCaption = QStringLiteral("Internet-Foto Anzeigen"),
    .menusOpenHeight = 3120,
    .compactWidth = 7875,
    .compactHeight = 2100,
    .compactKey = QKeySequence(Qt::CTRL | Qt::Key_T),
    .compactHidesAllMenus = true,
};
} // namespace

// The variant is looked up anew at each call, and the constructor and the make functions each call
// this for themselves. The variant must therefore be chosen before the window is made and stay the
// same while it is built, or the panels would mix the two tables.
const Gast1Design &gast1Design() { return contactVariant().speakOnly ? kOT : kNR; }

// The sender and the receiver are children of the window and are deleted with it. The send queue
// gets two functions: the first tells whether the FTP session is busy, the second runs one chain
// of send steps. Both reach the window through this, so the queue must not call them once the
// window is gone.
Gast1::Gast1()
    : m_sender(new ContactSender(this)), m_receiver(new ContactReceiver(this)),
      m_sends([this] { return m_sender->session().isBusy(); },
              [this](const send::SendQueue::Chain &chain) {
                  // The Busy object lives until step(chain) has returned, so it covers the whole
                  // chain, however the chain is left.
                  const Busy busy(*this);
                  step(chain);
              })
{
    setCaption(contactVariant().caption);
    setKeyPreview(true);
    setCenteredOnFirstShow(true);
    setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    buildMenus();
    setAreaColor(this, colors::Black);
    setAreaColor(clientArea(), colors::Black);
    const Gast1Design &d = gast1Design();
    setPlace({0, 0, kClientWidth, d.clientHeight});
    // Pins the smallest and largest size to the present one, so it has to come after setPlace;
    // before it, the window would be held at its default size. Code that changes the window's
    // height or width later has to move these limits too.
    setFixedSize(size());
    // Qt hides a widget that is already shown when one of its window flags changes, so this
    // belongs in the constructor, before the first show.
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    // The order of these calls is also the stacking order: among controls of one parent, the one
    // made later lies on top. Frame1 and Text7 overlap the edges of Picture1M and would be covered
    // by it if the upper panel were made after them.
    makeUpperPanel();
    makeSpeakerAndPhotoRow();
    makeHiddenHelpers();
    makeFtpPanel();

    Timer5 = addTimer(QStringLiteral("Timer5"), 1000, false);
    Timer4 = addTimer(QStringLiteral("Timer4"), 1500, false);

    if (Check3)
        Check3->setValue(1); // ticked before its click step is wired
    // Wiring comes after all the controls exist and have their first values, so the steps find
    // their controls, and the values set while building start no step wired here.
    wireMenus();
    wireTraffic();
    wireLooks();
    buildCodes();
    wirePhoto();
    wireBook();
}

// The upper panel: the send field, the address and connection row, the speech buttons
// and the reading indicators.
void Gast1::makeUpperPanel()
{
    const Gast1Design &d = gast1Design();
    const QFont tahomaBold975 = windowFont(QStringLiteral("Tahoma"), 9.75, true);
    const QFont tahomaBold9 = windowFont(QStringLiteral("Tahoma"), 9, true);
    // The controls made with .in = Picture1M are placed relative to it. As it stands at 0, 0,
    // their numbers can be compared directly with those of controls that lie on the window itself.
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 0, 8445, 1860});
    setAreaColor(Picture1M, colors::Black);
    FrameGA = addFrame(QStringLiteral("FrameGA"), QStringLiteral("Sende-Textfeld:"), {0, 0, 7695, 735},
                       {.help = QStringLiteral(" Sende Textfeld!"), .in = Picture1M});
    FrameGA->setFont(tahomaBold975);
    setAreaColor(FrameGA, colors::Black);
    setForeColor(FrameGA, bgr(0x00C0FFFF));
    // The field ends at 120 + 7215 = 7335, just where ImageG begins, so it cannot be widened
    // without moving the picture.
    TextS = addTextBox(QStringLiteral("TextS"), QString(), {120, 240, 7215, 405},
                       {.tab = 0,
                        .tip = QStringLiteral("Nachricht schreiben, dann Enter-Taste drücken"),
                        .help = QStringLiteral(" Textfeld mit Enter wird ihr Text an die ausgewählte Adresse "
                                               "verschickt und beim Empfänger automatisch vorgelesen!"),
                        .in = FrameGA});
    TextS->setFont(windowFont(QStringLiteral("Tahoma"), 14.25, true));
    // The field keeps the desktop's field colours; the frame's pale yellow caption colour
    // would make its text pale yellow on white.
    TextS->setPalette(desktopPalette());
    // In Talvek-OT Check3 is not made, so code shared by both variants must test the pointer
    // before using it, as the constructor does.
    if (!contactVariant().speakOnly) {
        // Talvek-OT speaks every text: it has no switch for it.
        Check3 = addCheckBox(QStringLiteral("Check3"), QStringLiteral("sprech"), {1920, 0, 855, 255},
                             {.tab = 1, .help = QStringLiteral(" Empfangener Text automatisch lesen Ein-Aus [Strg+O]"),
                              .in = FrameGA});
        Check3->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
        setBackColor(Check3, colors::Black); // it lies over the frame's line
        setForeColor(Check3, colors::White);
    }
    // The label shares the frame's top line with Check3 and Menuee. In Talvek-NR, Check3 ends at
    // 1920 + 855 = 2775, the label runs from 2880 to 5535 and Menuee starts at 5655. Talvek-OT has
    // no Check3, so the label can start at 2640; it ends at 5295, before Menuee at 5530.
    Label16 = addLabel(QStringLiteral("Label16"), QStringLiteral("1.[Kontakt] 2.[Adresse] 3.[Textfeld]"),
                       {d.label16Left, 0, 2655, 225},
                       {.help = QStringLiteral(" Erstens.[Kontakt herstellen]... Zweitens.[Adresse auswählen]... "
                                               "Drittens.[In Textfeld schreiben] ...Viertens.[Enter-Taste]!"),
                        .in = FrameGA});
    Label16->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
    // The label is one line high (225 twips); wrapped, the end of the hint would fall out of view.
    Label16->setWordWrap(false);
    setAreaColor(Label16, colors::Black);
    setForeColor(Label16, colors::White);
    // The paste picture at the frame's right end, clear of the send field, the frame's line
    // and the reading indicators above it.
    ImageG = addImage(QStringLiteral("ImageG"), {7335, 375, 330, 330},
                      {.tip = QStringLiteral("Text aus der Zwischenablage einfügen !"),
                       .help = QStringLiteral(" Text aus Zwischenablage in Textfeld einfügen!"), .in = FrameGA});
    ImageG->setPicture(picture("einfuegen.png"));
    Combo2 = addComboBox(QStringLiteral("Combo2"), {120, 840, 5655, 405},
                         {.tab = 2,
                          .help = QStringLiteral(" Adresse Auswählen mit Maus oder Pfeil-Taste!Oder Adresse-Nummer in "
                                                 "Adressenfeld schreiben,  danach [Enter -Taste]  drücken!"),
                          .in = Picture1M});
    Combo2->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setBackColor(Combo2, bgr(0x0080C0FF));
    // This button lies wholly behind kontakt: 6120 to 6855 is within 5880 to 6975, and both start
    // at 840, with abbr ending at 1155 and kontakt at 1275. The raise() below keeps kontakt in
    // front, so abbr comes into view only when kontakt is hidden or put behind it.
    abbr = addButton(QStringLiteral("abbr"), QStringLiteral("Ex&it"), {6120, 840, 735, 315},
                     {.tab = 4, .help = QStringLiteral(" Kontakt abbrechen!"), .in = Picture1M});
    abbr->setFont(tahomaBold9);
    setBackColor(abbr, kRedButton);
    kontakt = addButton(QStringLiteral("kontakt"), QStringLiteral("K&ontakt"), {5880, 840, 1095, 435},
                        {.tab = 3, .help = QStringLiteral(" Kontakt herstellen!"), .in = Picture1M});
    kontakt->setFont(tahomaBold9);
    setBackColor(kontakt, kRowColour);
    kontakt->raise();
    KL1 = addButton(QStringLiteral("KL1"), QStringLiteral("&Klingel"), {7080, 840, 615, 825},
                    {.tab = 5, .in = Picture1M});
    setBackColor(KL1, colors::White);
    Check2 = addCheckBox(QStringLiteral("Check2"), QStringLiteral("Fenster &in Vordergrund"), {120, 1330, 2055, 255},
                         {.tab = 6, .tip = QStringLiteral("Immer im Vordergrund"),
                          .help = QStringLiteral(" Fenster in Vordergrund halten!"), .in = Picture1M});
    setForeColor(Check2, colors::White);
    // The speech pictures are made later and lie over this label from 4320 on, which leaves it
    // about 4320 - 2160 = 2160 twips for text while they are shown.
    Label9 = addLabel(QStringLiteral("Label9"), QString(), {2160, 1335, 3255, 255}, {.in = Picture1M});
    Label9->setFrameShape(QFrame::Box);
    setForeColor(Label9, bgr(0x00C0C0C0));
    // The speech buttons: black, borderless, a symbol each, side by side up to "&Beenden".
    PicturePlay = addPictureBox(QStringLiteral("PicturePlay"), {4320, 1330, 360, 375},
                                {.tip = QStringLiteral("Play"), .help = QStringLiteral(" Play:"), .in = Picture1M});
    PictureStop = addPictureBox(QStringLiteral("PictureStop"), {4680, 1320, 360, 255},
                                {.help = QStringLiteral(" Play-Stop:"), .in = Picture1M, .index = 0});
    PicturePause = addPictureBox(QStringLiteral("PicturePause"), {5040, 1320, 360, 375},
                                 {.tip = QStringLiteral("Play Pause:"), .help = QStringLiteral(" Play-Pause:"),
                                  .in = Picture1M});
    // The four pictures touch: 4320 + 360 = 4680, then 5040, then 5400, and 5400 + 480 = 5880 is
    // the left edge of beende3. Widening one means moving those after it.
    PictureWeiter = addPictureBox(QStringLiteral("PictureWeiter"), {5400, 1320, 480, 375},
                                  {.tip = QStringLiteral("Lese weiter:"), .help = QStringLiteral(" Play-Weiter:"),
                                   .in = Picture1M});
    // Each box stands beside its file name, so that a new picture needs one entry here and gets
    // the same black ground as the others.
    const std::pair<PictureBox *, const char *> speechPictures[] = {{PicturePlay, "kontakt-play.png"},
                                                                    {PictureStop, "kontakt-stop.png"},
                                                                    {PicturePause, "kontakt-pause.png"},
                                                                    {PictureWeiter, "kontakt-weiter.png"}};
    for (const auto &[box, file] : speechPictures) {
        setAreaColor(box, colors::Black);
        box->setPicture(picture(file));
    }
    // In Talvek-NR the button ends at 1300 + 375 = 1675, just above Text7, which starts at 1680
    // and would cover anything lower. Talvek-OT keeps Text7 out of view, so its button may end at
    // 1695.
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&Beenden"), {5880, d.beende3Top, 1095, 375},
                        {.tab = 7, .tip = QStringLiteral("Beende"), .help = QStringLiteral(" Programm beenden!"),
                         .in = Picture1M});
    beende3->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setBackColor(beende3, kRedButton);
    // The reading indicators lie on one place, inside the panel, left of the speaker panel
    // (7800) and inside the window at its smallest ("Fenster minimieren": 7785 twips inside).
    Picture4 = addPictureBox(QStringLiteral("Picture4"), {7440, 0, 345, 375},
                             {.tip = QStringLiteral("Lesen Aktiv"),
                              .help = QStringLiteral(" Lesen Aktiv: Mit Doppelklick Adresse lesen Stop"), .in = Picture1M});
    setAreaColor(Picture4, colors::Black);
    Picture4->setPicture(picture("kontakt-lesen-an.png"));
    // It has the same place as Picture4 and is made after it, so it covers it while both are
    // shown. load() hides Picture4, which leaves "Lesen nicht Aktiv" in view at start; to show the
    // other state, this one has to give way.
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {7440, 0, 345, 375},
                             {.tip = QStringLiteral("Lesen nicht Aktiv"),
                              .help = QStringLiteral(" Lesen nicht Aktiv: Mit Doppelklick Adresse lesen !"),
                              .in = Picture1M});
    setAreaColor(Picture3, colors::Black);
    Picture3->setPicture(picture("kontakt-lesen-aus.png"));
    // The red bar runs from 680 to 930, over the lower edge of FrameGA (735) and the upper edge of
    // Combo2 (840). It is made after both and so lies above them; load() hides it at start.
    Picture28 = addPictureBox(QStringLiteral("Picture28"), {120, 680, 5415, 250}, {.in = Picture1M});
    setAreaColor(Picture28, colors::Red);
    LabelAdresse = addLabel(QStringLiteral("LabelAdresse"), QStringLiteral("Adresse ist nicht gültig!"),
                            {0, 0, 5415, 250}, {.in = Picture28});
    setForeColor(LabelAdresse, colors::White);
    // It is a child of the panel and not of FrameGA, though it lies on the frame's top line; being
    // made after the frame, it stays in front of it.
    Menuee = addButton(QStringLiteral("Menuee"), d.menuee.caption, d.menuee.place, {.tabStop = false, .in = Picture1M});
    setBackColor(Menuee, d.menueeColour);
    // A size of 0, as in Talvek-NR's table, means that the button keeps the font it has; it is not
    // a size to set.
    if (d.menueePointSize > 0)
        Menuee->setFont(windowFont(QStringLiteral("Tahoma"), d.menueePointSize, false));
}

// The speaker panel, the received text and the photo row.
void Gast1::makeSpeakerAndPhotoRow()
{
    const Gast1Design &d = gast1Design();
    const QFont tahomaBold975 = windowFont(QStringLiteral("Tahoma"), 9.75, true);
    // The frame covers the panel's right end, from 7800 to 8445, so controls in Picture1M have to
    // end by 7800 to stay in view.
    Frame1 = addFrame(QStringLiteral("Frame1"), QString(), {7800, 0, 1575, 1695});
    // The page is larger than its frame (1935 by 2535 against 1575 by 1695). A child is clipped to
    // its parent, so only the page's upper left part shows.
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {0, 0, 1935, 2535},
                      {.tabStop = false, .in = Frame1});
    Text7 = addMultiLineTextBox(QStringLiteral("Text7"), QString(), d.text7, {.tab = 8});
    Text7->setFont(tahomaBold975);
    Text7->setFrameShape(QFrame::NoFrame);
    // With the bar always there the lines keep their width, so a text that grows past the field's
    // height does not wrap anew.
    Text7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackColor(Text7, colors::Black);
    setForeColor(Text7, bgr(0x0080FFFF));
    {
        // A Qt text field paints its ground from the Base role and its letters from the Text role,
        // so both colours are set in the palette itself.
        QPalette pal = Text7->palette();
        pal.setColor(QPalette::Base, QColor(colors::Black));
        pal.setColor(QPalette::Text, QColor(bgr(0x0080FFFF)));
        Text7->setPalette(pal);
    }
    // It lies over the right end of Text7: both end at 9375, and both start at 1680. load() hides
    // it so that the received text is free at start.
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {7080, 1680, 2295, 700});
    setAreaColor(Picture2, colors::Black);
    Command11 = addButton(QStringLiteral("Command11"), d.command11.caption, d.command11.place, {.tab = 9});
    Command14 = addButton(QStringLiteral("Command14"), d.command14.caption, d.command14.place, {.tab = 10});
    Fot1 = addButton(QStringLiteral("Fot1"), d.fot1.caption, d.fot1.place, {.tab = 11});
    Command13 = addButton(QStringLiteral("Command13"), d.command13.caption, d.command13.place, {.tab = 12});
    bildlokal = addButton(QStringLiteral("bildlokal"), d.bildlokal.caption, d.bildlokal.place, {.tab = 13});
    for (CommandButton *b : {Command11, Command14, Fot1, Command13, bildlokal})
        setBackColor(b, kRowColour);
    // The photo box ends inside the client area (Talvek-OT's is 2475 twips high).
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {9420, 70, 1890, std::min(2415, d.clientHeight - 70)});
    // For Talvek-NR the height is min(2415, 2685 - 70) = 2415, so the box ends at 2485. For
    // Talvek-OT it is min(2415, 2475 - 70) = 2405, and the box ends exactly at the lower edge,
    // 2475.
    setAreaColor(Picture1, colors::White);
    // In Talvek-NR the button starts at 2400 and the box ends at 2485, so they share 85 twips. The
    // call has to come after Picture1 is made, since a new control goes on top.
    bildlokal->raise(); // the photo's lower edge would cover the button's caption
    // Frame3 and Frame2 start at 3000, below both client heights (2685 and 2475), so they are out
    // of view until the window is made higher.
    Frame3 = addFrame(QStringLiteral("Frame3"), QString(), {0, 3000, 7695, 1575});
    Frame2 = addFrame(QStringLiteral("Frame2"), QString(), {9370, 3000, 1935, 2415});
    WebBrowser2 = add(new receive::PhotoPane, QStringLiteral("WebBrowser2"), {0, 0, 1935, 2415},
                      {.tabStop = false, .in = Frame2});
}

// Hidden helpers below the visible area.
void Gast1::makeHiddenHelpers()
{
    // These buttons are put out of view and not hidden here, since Qt gives a hidden widget
    // neither the focus nor its Alt key. The last argument is the place in the grid that
    // hiddenButton() lays out, so each needs a number of its own.
    foc1 = hiddenButton(QStringLiteral("foc1"), QStringLiteral("foc&1"), 0);
    foc2 = hiddenButton(QStringLiteral("foc2"), QStringLiteral("foc&2"), 1);
    Command12 = hiddenButton(QStringLiteral("Command12"), QStringLiteral("fokushilfe"), 2);
    // hiddenButton() makes its buttons without a tab stop; this one gets it back, so the Tab key
    // can reach it while a click does not give it the focus.
    Command12->setFocusPolicy(Qt::TabFocus);
    start1 = hiddenButton(QStringLiteral("start1"), QStringLiteral("Lese Kanal &1"), 3);
    stoplesen = hiddenButton(QStringLiteral("stoplesen"), QStringLiteral("Stoplesen"), 4);
    ParsingK1 = hiddenButton(QStringLiteral("ParsingK1"), QStringLiteral("ParsingK1"), 5);
    hinzuT = hiddenButton(QStringLiteral("hinzuT"), QStringLiteral("hinzuT"), 6);
    speicher1 = hiddenButton(QStringLiteral("speicher1"), QStringLiteral("speicher1"), 7);
    Commandsend = hiddenButton(QStringLiteral("Commandsend"), QStringLiteral("senden"), 8);
    g1S = hiddenButton(QStringLiteral("g1S"), QStringLiteral("alsgast senden"), 9);
    h3 = hiddenButton(QStringLiteral("h3"), QStringLiteral("h3"), 10);
    Command19 = hiddenButton(QStringLiteral("Command19"), QStringLiteral("adresselesen"), 11);
    Command10 = hiddenButton(QStringLiteral("Command10"), QStringLiteral("Command10"), 12);
    // Alt+1 belongs to "Lese Kanal &1"; the hidden focus button keeps its caption.
    foc1->setShortcut(QKeySequence());
    List2 = addListBox(QStringLiteral("List2"), {120, 6000, 2000, 600}, {.tabStop = false});
    Listscan1 = addListBox(QStringLiteral("Listscan1"), {2200, 6000, 2000, 600}, {.tabStop = false});
    TextscannK1 = addTextBox(QStringLiteral("TextscannK1"), QString(), {4300, 6000, 2000, 285}, {.tabStop = false});
    Text4 = addTextBox(QStringLiteral("Text4"), QString(), {4300, 6300, 2000, 285}, {.tabStop = false});
    Text6 = addTextBox(QStringLiteral("Text6"), QString(), {6400, 6000, 4000, 285}, {.tabStop = false});
    Text8 = addTextBox(QStringLiteral("Text8"), QString(), {6400, 6300, 4000, 285}, {.tabStop = false});
    // The caption is a value and not a text for the user: load() passes it on as the greatest drop
    // height of Combo2, in pixels, so it has to stay a number.
    comb1 = addLabel(QStringLiteral("comb1"), QStringLiteral("700"), {10500, 6000, 600, 255});
}

// The FTP panel, below the hidden helpers.
void Gast1::makeFtpPanel()
{
    Label10 = addLabel(QStringLiteral("Label10"), QString(), {120, 7000, 2500, 255});
    Label13 = addLabel(QStringLiteral("Label13"), QString(), {2700, 7000, 1500, 255});
    Label14 = addLabel(QStringLiteral("Label14"), QString(), {4300, 7000, 1500, 255});
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {120, 7300, 8000, 255});
    Label5 = addLabel(QStringLiteral("Label5"), QString(), {120, 7600, 8000, 255});
    File1 = addListBox(QStringLiteral("File1"), {120, 7900, 2500, 900}, {.tabStop = false});
    List1 = addListBox(QStringLiteral("List1"), {2700, 7900, 2500, 900}, {.tabStop = false});
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("*.txt"), {5300, 7900, 1200, 285}, {.tabStop = false});
    auto *typeFrame = addFrame(QStringLiteral("Frame4"), QStringLiteral("Transfer"), {6600, 7900, 2500, 600});
    // The order of appending counts, because load() picks ASCII as Option1[0]. Both buttons lie in
    // the same frame, which groups them as one choice.
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("ASCII"), {120, 240, 1000, 255},
                               {.tabStop = false, .in = typeFrame, .index = 0});
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Binary"), {1200, 240, 1000, 255},
                               {.tabStop = false, .in = typeFrame, .index = 1});
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Passive Transfers"), {120, 8900, 2000, 255},
                         {.tabStop = false});
    Combo1 = addComboBox(QStringLiteral("Combo1"), {2200, 8900, 5000, 315}, {.tabStop = false});
    // The numbers go on at 24, the start of the grid's fourth row (5900), clear of the helpers'
    // numbers 0 to 12.
    Command5 = hiddenButton(QStringLiteral("Command5"), QStringLiteral("Herstellen"), 24);
    Command4 = hiddenButton(QStringLiteral("Command4"), QStringLiteral("abbrechen"), 25);
    Command1 = hiddenButton(QStringLiteral("Command1"), QStringLiteral("<--Senden-&ü"), 26);
    Command2 = hiddenButton(QStringLiteral("Command2"), QStringLiteral("-->"), 27);
}

// Lays the button on a grid of eight columns, counted by i from 0, that starts at 5000, below the
// window's lower edge.
CommandButton *Gast1::hiddenButton(const QString &name, const QString &caption, int i)
{
    // Number 9 gives column 1 and row 1: left 120 + 1300 = 1420, top 5000 + 300 = 5300. A width of
    // 1250 in a column of 1300 leaves a gap of 50.
    return addButton(name, caption, {120 + 1300 * (i % 8), 5000 + 300 * (i / 8), 1250, 255}, {.tabStop = false});
}

Gast1::~Gast1() = default;

// Needs the constructor's work, since it fills and presses controls that must exist and be wired.
// The order matters most for step 12: the folder label is made from the server settings (step 4)
// and the address box (step 5), so h3 is pressed after both.
void Gast1::load()
{
    // 1. The send list is empty at start: "Gast.txt" is rewritten empty.
    step([&] { writeMessage(takeSendList()); });
    // 2. The address list drops down at most comb1's pixels and half the screen.
    step([&] { receive::SetComboDropHeight({Combo2}, comb1->caption()); });
    // Read once, so that the base folder, the sender and the panel show the same server even if
    // the stored settings change meanwhile. The steps below hold it by reference and must
    // therefore have run before load() returns.
    const net::ServerSettings settings = net::ServerSettings::load();
    // 3. The FTP base folder; 4. the server and its account.
    step([&] { Combo1->addItem(baseFolderLabel(settings)); });
    // This also makes the sender work out its folder label again, for the address it has so far;
    // step 12 brings the label in line with the address box.
    step([&] { m_sender->setSettings(settings); });
    // 5. The built-in addresses.
    step([&] {
        Combo2->setText(addressPrompt());
        for (const QString &a : builtInAddresses())
            Combo2->addItem(a);
    });
    // 6. The base folder a second time.
    step([&] { Combo1->addItem(baseFolderLabel(settings)); });
    // 7. The panel's server, user and (masked) password.
    step([&] {
        Label10->setCaption(settings.host);
        Label13->setCaption(settings.user);
        // Only the length of the password reaches the label: four characters give "****", an empty
        // password an empty label.
        Label14->setCaption(QString(settings.password.size(), u'*'));
    });
    // 8. ASCII; 9. the buttons of a closed session.
    step([&] { Option1[0]->setValue(true); });
    // load() opens no session, so connecting is the one step on offer; sending and disconnecting
    // stay off, as both need an open session.
    step([&] {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        Command5->setEnabled(true);
        Check1->setEnabled(true);
    });
    // 10. The local list on the program folder.
    step([&] { readLocalFiles(); });
    // 11.
    showStatus(kClickConnect);
    // 12. The folder label follows the address box.
    step([&] { h3->press(); });
    // 13. The speech page.
    step([&] { WebBrowser1->load(QStringLiteral("sp")); });
    // 14.
    Picture28->hide();
    // 15. The partner photo view stays empty until a photo is asked for (it shows
    // pictures only, never the message file).
    // 16.
    Picture2->hide();
    // 17. Talking menus; the hint window places itself above this window.
    step([&] { HookMenuSelect(this); });
    // Hands the hint window both this window and the send field, so TextS must have been made by
    // now.
    step([&] { Hilfe2::setHome(this, TextS); });
    // 18., 19.
    Menuee->hide();
    // With this one gone, Picture3 on the same place shows that reading is off, which fits a
    // receiver that has not been started.
    Picture4->hide();
    // 20. The automatic-print option (Talvek-NR); the code lists stay unloaded.
    loadCodes();
    // Texts whose send failed after an earlier run's window had closed come back into the
    // send field, all together and said in one sentence, once the background writer has
    // read them.
    common::GiveBackKeptTexts(this, TextS);
}

} // namespace talvek::contact
