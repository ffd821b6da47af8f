/*
 * Builds the send window control by control and looks after it from loading to giving up its
 * unfinished sends. The constructor sets up the menu bar, a client area measured in twips and then
 * the controls, and calls the wire functions only once these exist; load() later fills them with
 * the server settings, the address prompt and texts kept from failed sends. Many controls lie
 * outside the client area and hold values for the code. Sends run through m_queue, which asks
 * m_session whether it is busy and runs each chain as a step. A closed window can live on for its
 * running send, so a shared list lets giveUpAllSends() reach it too.
 */
#include "send/Gast1.h"

#include "addresses/Adressen.h"
#include "common/CursorKeys.h"
#include "common/HelpSink.h"
#include "common/FunctionKeys.h"
#include "common/GiveBack.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/DropHeight.h"
#include "receive/vergleich.h"
#include "send/FtpSession.h"
#include "send/Gast1Layout.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// The send window's control table and load step. The wiring lies by concern in files of
// its own: the session and its panel (Gast1Session.cpp), the sends and roles
// (Gast1Sends.cpp), the other windows, keys and help sentences (Gast1Launchers.cpp), the
// network-share mode (Gast1Network.cpp).

namespace talvek::send {

using namespace talvek::forms;
using namespace talvek::send::gast1;

const QString Gast1::kCaption =
    QStringLiteral("Sende-Einheit:                   Als Gast oder als User1 oder User2 Senden . . .");
// Starting text of the hidden box Stimme, which keeps the voice pattern as its content.
const QString Gast1::kDefaultVoicePattern = QStringLiteral("# Standart Sprecher  1#");
// load() writes this prompt into Combo2 as ordinary text, leading blanks included, so code that
// reads the address from Combo2 has to tell the prompt from a real entry.
const QString Gast1::kAddressPrompt = QStringLiteral("         Sende-Adresse:  Auswahl > > >");
// Bare word without the marks; Text3 starts with it, and doorbellCode() adds the marks.
const QString Gast1::kDoorbellWord = QStringLiteral("dingdong");

const QString Gast1::kPhotoSending = QStringLiteral("Foto wird übertragen....");
const QString Gast1::kPhotoMissing =
    QStringLiteral("Kein Foto zum Senden! Bitte zuerst mit dem Fotoapparat ein Bildschirmfoto speichern.");

// Puts one # on each side of the word: "dingdong" becomes "#dingdong#", the form named in the tip
// of KL1. The word is not checked, so an empty one gives "##".
QString Gast1::doorbellCode(const QString &word) { return u'#' + word + u'#'; }

// The send:: prefix is needed here and in writeProtectedMessage(): inside the class the bare name
// finds the member first, and the function would call itself without end.
QString Gast1::roleFile(SenderRole role) { return send::roleFile(role); }

QString Gast1::writeProtectedMessage(const QString &fileName) { return send::writeProtectedMessage(fileName); }

namespace {

// Twips of the window's client area below the menu bar.
constexpr int kClientWidth = 8355;
// Picture1M, at 8325 by 1980, fills the client area but for 30 twips each way. A child of m_client
// whose top is 2010 or more, or whose left is 8355 or more, is cut off by its parent, which is
// what keeps the helpers, Frame3 and the FTP panel out of sight. A larger client area would bring
// some of them into view: Label1 already begins at 2040.
constexpr int kClientHeight = 2010;

// The paste pictures in the role frames (8295 x 735): at the frame's right end, clear of
// its line and of the role field.
constexpr Place kPastePlace{7920, 360, 330, 330};

// The status line's text and box on the black panel.
constexpr QRgb kStatusColour = bgr(0x00C0C0C0);

// Every send unit window that exists, shown or closed and waiting for its send.
QList<QPointer<Gast1>> &allWindows()
{
    // Created on the first call, so the list exists before the first window enters itself. The
    // entries are QPointers, which turn null when their window is destroyed, so a copy of the list
    // can be walked without touching a dead window.
    static QList<QPointer<Gast1>> windows;
    return windows;
}
} // namespace

// The queue gets two callbacks: the first tells it whether the session is still at work, the
// second runs one chain. Both capture only this and look up m_session when they are called, not
// when they are made.
Gast1::Gast1()
    : m_session(new FtpSession(this)),
      m_queue([this] { return m_session->isBusy(); },
              [this](const SendQueue::Chain &chain) {
                  // Lives until the lambda returns and so spans the whole chain; creating it
                  // inside the step would tie it to the step's body instead.
                  const Busy busy(*this);
                  step(chain);
              })
{
    // Entered once here and taken out in the destructor, not on closing, so a window that is
    // closed but still sending stays in the list.
    allWindows().append(this);
    setCaption(kCaption);
    setKeyPreview(true);
    setFont(forms::windowFont(QStringLiteral("Tahoma"), 8.25, false));

    // The menu bar above the client area.
    menuBar = new QMenuBar(this);
    // Keeps the bar inside the window on platforms that would otherwise move it to the desktop's
    // own menu strip. The layout below reserves the bar's height, and that space would stand
    // empty.
    menuBar->setNativeMenuBar(false);
    QMenu *datei = menuBar->addMenu(QStringLiteral("&Datei"));
    beenden = datei->addAction(QStringLiteral("B&eenden"));
    QMenu *verbindung = menuBar->addMenu(QStringLiteral("&Verbindung"));
    freigegebene = verbindung->addAction(QStringLiteral("Freigegebene Ordner suchen"));
    netzwerk = verbindung->addAction(QStringLiteral("&Netzwerk"));
    // A checkable action flips its own tick when the user chooses it, so a handler finds the new
    // state already set.
    netzwerk->setCheckable(true);
    userneu = verbindung->addAction(QStringLiteral("User Name Wechsel"));
    herstellen = verbindung->addAction(QStringLiteral("&Herstellen"));
    abbrechen = verbindung->addAction(QStringLiteral("&Abbrechen"));
    QMenu *senden = menuBar->addMenu(QStringLiteral("&Senden"));
    URLsenden = senden->addAction(QStringLiteral("Gast-&Link-Abschicken"));
    textabschicken = senden->addAction(QStringLiteral("Gast-&Text-Abschicken"));
    QMenu *stimme = menuBar->addMenu(QStringLiteral("Stim&me"));
    Stimmauswahl = stimme->addAction(QStringLiteral("Stimmaus&wahl"));
    Stimmauswahl->setObjectName(QStringLiteral("Stimmauswahl"));
    Play = stimme->addAction(QStringLiteral("&Play"));
    Stop = stimme->addAction(QStringLiteral("&Stop"));
    Pause = stimme->addAction(QStringLiteral("P&ause"));
    Weiter = stimme->addAction(QStringLiteral("&Weiter"));
    Nochmal = stimme->addAction(QStringLiteral("&Nochmal"));
    // An action put straight on the bar has no drop-down and triggers on the click itself; Auswahl
    // and br are made the same way.
    URLLesen = menuBar->addAction(QStringLiteral("&Zentrale"));
    QMenu *extras = menuBar->addMenu(QStringLiteral("&Extras"));
    browserG = extras->addAction(QStringLiteral("&Browser Adresse öffnen:"));
    Klingel1 = extras->addAction(QStringLiteral("&Klingelton  abschicken !"));
    FO = extras->addAction(QStringLiteral("Bildschirmfoto - Apparat  "));
    focus2 = extras->addAction(QStringLiteral("Focus Textfeld Gast  Senden [ Alt+&1 ]"));
    focus1 = extras->addAction(QStringLiteral("Focus Textfeld 2.  Adresse [ Alt+&2 ]"));
    Auswahl = menuBar->addAction(QStringLiteral("Empfan&g"));
    br = menuBar->addAction(QStringLiteral("     B&rowser"));
    QMenu *texte = menuBar->addMenu(QStringLiteral("  [ Text ]"));
    text1B = texte->addAction(QStringLiteral("Text 1.Fenster"));
    textB2 = texte->addAction(QStringLiteral("Text 2.Fenster"));
    // Measured only after the last entry is in, because the size hint depends on the bar's
    // contents. The hint is in pixels while places are in twips, hence the conversion here;
    // setGeometry() below takes pixels again.
    const int menuHeight = toTwips(menuBar->sizeHint().height());
    m_menuHeight = menuHeight;
    menuBar->setGeometry(0, 0, twips(kClientWidth), menuBar->sizeHint().height());

    // The client area: every control lies in it; what lies outside it is not seen but
    // stays a real control (the hidden helpers and the FTP panel).
    m_client =
        add(new QWidget, QStringLiteral("Client"), {0, menuHeight, kClientWidth, kClientHeight}, {.tabStop = false});
    // The bar's height is added to the client height, so the client area keeps its 2010 twips
    // whatever the font makes of the menu. A bar of 300 twips, for example, gives a window height
    // of 2310.
    setPlace({3045, 6825, kClientWidth, kClientHeight + menuHeight});

    // These four calls also settle the stacking: in Qt a sibling created later lies above an
    // earlier one, so Frame3 covers the send panel and the role frames when it is moved over them.
    makeSendPanel();
    makeNetworkFrame();
    makeHiddenHelpers();
    makeFtpPanel();

    // The wiring comes after every make function because it connects controls through their
    // members, which are not set before.
    wireSession();
    wireSending();
    wireLaunchers();
    wireHelp();
    wireNetwork();
}

// The visible panel: status line and steps, role buttons, the three role frames in the
// text slot, the address and the button rows.
void Gast1::makeSendPanel()
{
    QWidget *client = m_client;
    // The panel has to be created before the role frames. They are its siblings in the client
    // area, not its children, and share its rectangle, so a panel created after them would cover
    // the text slot.
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 0, 8325, 1980}, {.in = client});
    setAreaColor(Picture1M, colors::Black);
    // The status line and the steps share the strip above the text slot (FrameGA begins at
    // 240), side by side: the status line's box, then the steps in small type up to where
    // "&Als Gast" begins, so that no status text, nor its box, runs into the steps.
    Label9 = addLabel(QStringLiteral("Label9"), QString(), {0, 0, 2790, 240}, {.in = Picture1M});
    Label9->setFrameShape(QFrame::Box);
    Label9->setWordWrap(false);
    setForeColor(Label9, kStatusColour);
    // Begins at 2790, where the box of Label9 ends, and is 2130 wide, so it ends at 4920, exactly
    // the left edge of GastM. A change to one of these three widths has to be carried through to
    // its neighbours.
    Label16 = addLabel(QStringLiteral("Label16"), QStringLiteral("1.[Kontakt]2.[Adresse]3.[Textfeld]"),
                       {2790, 0, 2130, 240}, {.in = Picture1M});
    Label16->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
    Label16->setWordWrap(false);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setForeColor(Label16, colors::White);
    // The tab numbers run from 0 to 17 in this function and go on from 18 in makeNetworkFrame(),
    // so a control inserted in the middle means renumbering those behind it in both functions.
    GastM = addButton(QStringLiteral("GastM"), QStringLiteral("&Als Gast"), {4920, 0, 975, 255},
                      {.tab = 0, .help = QStringLiteral("Als Gast senden."), .in = Picture1M});
    user1 = addButton(QStringLiteral("user1"), QStringLiteral("Als User&1"), {6000, 0, 1095, 255},
                      {.tab = 1, .help = QStringLiteral("Als User 1. senden."), .in = Picture1M});
    user2 = addButton(QStringLiteral("user2"), QStringLiteral("Als User&2"), {7200, 0, 1095, 255},
                      {.tab = 2, .help = QStringLiteral("Als User 2. senden."), .in = Picture1M});

    // The three role frames share the text slot; only one lies in it at a time.
    FrameGA = addFrame(QStringLiteral("FrameGA"), QStringLiteral("Als Gast senden:"), {0, kTextSlot, 8295, 735},
                       {.help = QStringLiteral("Gast sende Textfeld."), .in = client});
    // Frame1 and Frame2 have the same left edge, width and height as FrameGA and wait at tops of
    // their own. Changing roles therefore needs only new tops, and the fields inside move along
    // with their frame.
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Mit User1 senden:"), {0, kBelow1, 8295, 735},
                      {.in = client});
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Mit User2 senden:"), {0, kBelow2, 8295, 735},
                      {.in = client});
    TextS = addTextBox(QStringLiteral("TextS"), QString(), {120, 240, 7695, 405}, {.tab = 3, .in = FrameGA});
    // Takes exactly the rectangle of TextS in the same frame and starts hidden. The two must take
    // turns: with both visible, Text4 lies on top as the later one and covers the guest field.
    Text4 = addTextBox(QStringLiteral("Text4"), QString(), {120, 240, 7695, 405},
                       {.tab = 4, .in = FrameGA, .visible = false});
    Text6 = addTextBox(QStringLiteral("Text6"), QString(), {120, 240, 7695, 405},
                       {.tab = 5, .help = QStringLiteral("User 1 sende Textfeld."), .in = Frame1});
    Text7 = addTextBox(QStringLiteral("Text7"), QString(), {120, 240, 7695, 405},
                       {.tab = 6, .help = QStringLiteral("User 2 sendeTextfeld."), .in = Frame2});
    const QString pasteTip = QStringLiteral("Text aus der Zwischenablage einfügen !");
    // The paste pictures lie at the right end of their frames, inside the frame's line.
    const QImage pastePicture(files::programFile(QStringLiteral("pictures/einfuegen.png")));
    // One place serves all three because it is counted from the frame, not from the window. The
    // text fields end at 120 + 7695 = 7815, so the picture at 7920 leaves a gap of 105 twips and
    // ends at 8250, 45 short of the frame's edge.
    ImageG = addImage(QStringLiteral("ImageG"), kPastePlace, {.tip = pasteTip, .in = FrameGA});
    Image1 = addImage(QStringLiteral("Image1"), kPastePlace, {.tip = pasteTip, .in = Frame1});
    Image2 = addImage(QStringLiteral("Image2"), kPastePlace, {.tip = pasteTip, .in = Frame2});
    for (Image *i : {ImageG, Image1, Image2})
        i->setPicture(pastePicture);
    const QFont bold = windowFont(QStringLiteral("Tahoma"), 12, true);
    TextS->setFont(bold);
    const QFont big = windowFont(QStringLiteral("Tahoma"), 14.25, false);
    Text6->setFont(big);
    Text7->setFont(big);
    Text4->setFont(big);
    // Colours given to bgr() carry blue in the high byte and red in the low one: 0x00C0FFFF is
    // blue C0, green FF and red FF, a pale yellow, where a reading as RGB would give a pale cyan.
    setBackColor(Text4, bgr(0x00C0FFFF));

    Check2 = addCheckBox(QStringLiteral("Check2"), QStringLiteral("Fenster in &Vordergrund"), {120, 970, 2295, 255},
                         {.tab = 7, .tip = QStringLiteral("Immer im Vordergrund"), .in = Picture1M});
    Check2->setFont(forms::windowFont(QStringLiteral("Tahoma"), 6.75, false));
    setForeColor(Check2, colors::White);
    Label19 = addLabel(QStringLiteral("Label19"), QStringLiteral("Adresse eingeben:"), {120, 1200, 1935, 375},
                       {.help = QStringLiteral("Empfänger Adresse."), .in = Picture1M});
    Label19->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Label19, colors::White);
    Combo2 = addComboBox(QStringLiteral("Combo2"), {2040, 1080, 5175, 405},
                         {.tab = 8, .tip = QStringLiteral("Sende-Adresse"), .in = Picture1M});
    Combo2->setFont(bold);
    KL1 = addButton(QStringLiteral("KL1"), QStringLiteral("&Klingel"), {7320, 1080, 615, 775},
                    {.tab = 9, .tip = QStringLiteral("Anklingeln = [#dingdong#]"), .in = Picture1M});
    kontakt = addButton(QStringLiteral("kontakt"), QStringLiteral("K&ontakt"), {120, 1560, 1095, 315},
                        {.tab = 10, .help = QStringLiteral("Kontakt herstellen."), .in = Picture1M});
    // Lies over kontakt and starts hidden. Both have the top 1560 and end at 1215 on the right,
    // but abbr begins at 240 instead of 120, so showing both would leave just a strip of 120 twips
    // of kontakt.
    abbr = addButton(QStringLiteral("abbr"), QStringLiteral("Ex&it"), {240, 1560, 975, 315},
                     {.tab = 11, .help = QStringLiteral("Kontakt abbrechen."), .in = Picture1M, .visible = false});

    uebersetzen = addButton(QStringLiteral("uebersetzen"), QStringLiteral("Worte-&Übersetzen"), {1320, 1560, 1935, 315},
                            {.tab = 12,
                             .help = QStringLiteral("Ihr geschriebener Text in eine andere Sprache übersetzen."),
                             .in = Picture1M});
    Fotoauf = addButton(QStringLiteral("Fotoauf"), QStringLiteral("&Fotoapparat"), {3360, 1560, 1455, 315},
                        {.tab = 13, .help = QStringLiteral("Bildschirmfoto - Apparat öffnen."), .in = Picture1M});
    Fot1 = addButton(QStringLiteral("Fot1"), QStringLiteral("&Bildschirmfoto senden"), {4920, 1560, 2295, 315},
                     {.tab = 14, .in = Picture1M});
    hilfeL1 = addButton(QStringLiteral("hilfeL1"), QStringLiteral("?"), {8040, 1080, 255, 255},
                        {.tab = 15, .tip = QStringLiteral("Hilfe"), .help = QStringLiteral("Hilfefenster."),
                         .in = Picture1M});
    z = addButton(QStringLiteral("z"), QStringLiteral("&Z"), {8040, 1320, 255, 255},
                  {.tab = 16, .help = QStringLiteral("Zentrale."), .in = Picture1M});
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {8040, 1600, 255, 255},
                        {.tab = 17, .tip = QStringLiteral("Beende"), .help = QStringLiteral("Fenster schließen."),
                         .in = Picture1M});
    setBackColor(uebersetzen, bgr(0x0080C0FF));
    setBackColor(Fotoauf, bgr(0x00009FFF));
    setBackColor(Fot1, bgr(0x000080FF));
    setBackColor(beende3, colors::Red);
}

// The network frame, below the visible area until the network-share mode lifts it over
// the lower half of the window.
void Gast1::makeNetworkFrame()
{
    QWidget *client = m_client;
    // With its top at 2760 the frame starts 750 twips below the client area's lower edge. Its
    // controls are placed relative to it, so lifting the frame is enough to bring the whole group
    // into view.
    Frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral("Netzwerk:"), {0, 2760, 8295, 1575}, {.in = client});
    Frame3->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    const QFont netBold = windowFont(QStringLiteral("Tahoma"), 9.75, true);
    const QRgb netYellow = bgr(0x0080FFFF);
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("lese Netzwerk Adresse 1.>"), {120, 240, 2775, 375},
                         {.tab = 18, .tip = QStringLiteral("lese Netzwerk Adresse 1."),
                          .help = QStringLiteral("lese Netzwerk Adresse 1."), .in = Frame3});
    Text8 = addTextBox(QStringLiteral("Text8"), QString(), {3000, 240, 3495, 375},
                       {.tab = 19, .tip = QStringLiteral("Feld 1. z.B:[Rechner1\\USER-X]"),
                        .help = QStringLiteral("Feld 1. z.B:[Rechner1\\USER-X]!]"), .in = Frame3});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("lese Netzwerk Adresse 2.>"), {120, 600, 2775, 375},
                         {.tab = 20, .tip = QStringLiteral("lese Netzwerk Adresse 2."),
                          .help = QStringLiteral("lese Netzwerk Adresse 2."), .in = Frame3});
    Text9 = addTextBox(QStringLiteral("Text9"), QString(), {3000, 600, 3495, 375},
                       {.tab = 21, .tip = QStringLiteral("Feld 2. z.B:[Rechner2\\USER-X]"),
                        .help = QStringLiteral("Feld 2. z.B:[Rechner2\\USER-X]!"), .in = Frame3});
    Command11 = addButton(QStringLiteral("Command11"), QStringLiteral("STOP 1"), {6600, 120, 855, 315},
                          {.tab = 22, .tip = QStringLiteral("STOP das lesen von Feld 1."),
                           .help = QStringLiteral("STOP das lesen von Feld 1."), .in = Frame3});
    const QString stop2 = QStringLiteral("STOP das lesen von Feld 2. + [ Eigener Text] : Adressel 2. lesen!");
    Command12 = addButton(QStringLiteral("Command12"), QStringLiteral("STOP 2"), {7440, 120, 735, 315},
                          {.tab = 23, .tip = stop2, .help = stop2, .in = Frame3});
    const QString ownText = QStringLiteral("Eigener Text: Adressel 2. lesen! z.B:[USER-X]");
    Command10 = addButton(QStringLiteral("Command10"), QStringLiteral("Eigener Text: 2."), {6600, 480, 1575, 495},
                          {.tab = 24, .tip = ownText, .help = ownText, .in = Frame3});
    Command13 = addButton(QStringLiteral("Command13"), QStringLiteral("Ins Netz-senden ... 3."), {120, 1080, 2295, 375},
                          {.tab = 25, .tip = QStringLiteral("Zuletzt geschriebener Text ins Netz senden ... 3."),
                           .help = QStringLiteral("Zuletzt geschriebener Text ins Netz senden ... Feld 3."),
                           .in = Frame3});
    const QString sendField3 = QStringLiteral("Geschriebener Text ins Netz senden ... Feld 3.");
    Command14 = addButton(QStringLiteral("Command14"), QStringLiteral(">>"), {2400, 1080, 495, 375},
                          {.tab = 26, .tip = sendField3, .help = sendField3, .in = Frame3});
    Text10 = addTextBox(QStringLiteral("Text10"), QString(), {3000, 1080, 3495, 375},
                        {.tab = 27, .tip = QStringLiteral("Feld 3. z.B:[Rechner1\\USER01]"),
                         .help = QStringLiteral("Feld 3. z.B:[Rechner1\\USER01]"), .in = Frame3});
    const QString testTip = QStringLiteral("Adresse öffnen! Oder im Menü [Verbindung]+[Freigegebene Ordner suchen]!");
    Command17 = addButton(QStringLiteral("Command17"), QStringLiteral("<Test"), {6600, 1080, 615, 375},
                          {.tab = 28, .tip = testTip, .help = testTip, .in = Frame3});
    Command16 = addButton(QStringLiteral("Command16"), QStringLiteral("Hilfe ?"), {7200, 1080, 735, 375},
                          {.tab = 29, .help = kNetworkHelp, .in = Frame3});
    Command15 = addButton(QStringLiteral("Command15"), QStringLiteral("X"), {7920, 1080, 255, 375},
                          {.tab = 30, .tip = QStringLiteral("beenden"),
                           .help = QStringLiteral("Netzwerk Fenster beenden!"), .in = Frame3});
    // Starts hidden, and with a top of 1560 in a frame 1575 high it would show a strip of only 15
    // twips anyway, so it is not meant for the user's mouse.
    netzspeichern = addButton(QStringLiteral("netzspeichern"), QStringLiteral("netzspeichern"), {6240, 1560, 855, 255},
                              {.tabStop = false, .in = Frame3, .visible = false});
    // The colour and font lists differ on purpose of reading: Command13, Command14 and Command15
    // take the bold font without the yellow, while Command11, Command12, Command17 and Text10 are
    // in neither list.
    for (CommandButton *b : {Command8, Command9, Command10, Command16})
        setBackColor(b, netYellow);
    for (CommandButton *b : {Command8, Command9, Command10, Command13, Command14, Command16, Command15})
        b->setFont(netBold);
    for (TextBox *t : {Text8, Text9})
        t->setFont(netBold);
    for (TextBox *t : {Text8, Text9})
        setBackColor(t, netYellow);
    setBackColor(Command15, colors::Red);
}

// Hidden helpers below the visible area.
void Gast1::makeHiddenHelpers()
{
    // Being cut off by the parent is not the same as being hidden in Qt: these controls still
    // count as visible, so they can take the focus and their shortcuts stay active. That is why
    // they are made without a tab stop and why foc1 and foc2 lose their keys below.
    QWidget *client = m_client;
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {0, 2040, 8655, 375}, {.in = client});
    setForeColor(Label1, colors::Red);
    Stimme = addTextBox(QStringLiteral("Stimme"), kDefaultVoicePattern, {0, 2500, 3000, 285},
                        {.tabStop = false, .in = client});
    List2 = addListBox(QStringLiteral("List2"), {3100, 2500, 3000, 600}, {.tabStop = false, .in = client});
    List3 = addListBox(QStringLiteral("List3"), {6200, 2500, 1500, 600}, {.tabStop = false, .in = client});
    Text3 = addTextBox(QStringLiteral("Text3"), kDoorbellWord, {0, 2900, 1500, 285},
                       {.tabStop = false, .in = client});
    Label18 = addLabel(QStringLiteral("Label18"), QString(), {1600, 2900, 1500, 255}, {.in = client});
    // Lays the buttons out in rows of six, starting at 8400 and so to the right of the 8355 wide
    // client area. Number 7, for instance, falls in column 1 of row 1 and lands at 9400, 240. Each
    // number may be used once, or two buttons would share a place.
    const auto hiddenButton = [&](const QString &name, const QString &caption, int n) {
        return addButton(name, caption, {8400 + 1000 * (n % 6), 240 * (n / 6), 950, 225},
                         {.tabStop = false, .in = client});
    };
    Commandsend = hiddenButton(QStringLiteral("Commandsend"), QStringLiteral("senden"), 0);
    g1S = hiddenButton(QStringLiteral("g1S"), QStringLiteral("alsgast senden"), 1);
    alsu1s = hiddenButton(QStringLiteral("alsu1s"), QStringLiteral("alsU1S"), 2);
    alsu2s = hiddenButton(QStringLiteral("alsu2s"), QStringLiteral("alsU2s"), 3);
    hinzuT = hiddenButton(QStringLiteral("hinzuT"), QStringLiteral("hinzuT"), 4);
    QueueUser1Text = hiddenButton(QStringLiteral("QueueUser1Text"), QStringLiteral("hinzu1"), 5);
    QueueUser2Text = hiddenButton(QStringLiteral("QueueUser2Text"), QStringLiteral("hinzu2"), 6);
    QueueNetworkText = hiddenButton(QStringLiteral("QueueNetworkText"), QStringLiteral("hinzu4"), 7);
    speicher1 = hiddenButton(QStringLiteral("speicher1"), QStringLiteral("speicher1"), 8);
    U1S = hiddenButton(QStringLiteral("U1S"), QStringLiteral("U1S"), 9);
    U2S = hiddenButton(QStringLiteral("U2S"), QStringLiteral("U2S"), 10);
    hinzuStim1 = hiddenButton(QStringLiteral("hinzuStim1"), QStringLiteral("hinzuStim1"), 11);
    h3 = hiddenButton(QStringLiteral("h3"), QStringLiteral("h3"), 12);
    // Qt turns the & in a button's text into an Alt shortcut, here Alt+1, which "Als User&1"
    // claims as well; with two owners the key is ambiguous and clicks neither. The keys are
    // cleared after the texts are set, because setting such a text again brings its shortcut back.
    foc1 = hiddenButton(QStringLiteral("foc1"), QStringLiteral("foc&1"), 13);
    foc2 = hiddenButton(QStringLiteral("foc2"), QStringLiteral("foc&2"), 14);
    Command7 = hiddenButton(QStringLiteral("Command7"), QStringLiteral("stimme auswahl"), 15);
    // Alt+1 and Alt+2 belong to the role buttons the user sees; the hidden focus buttons
    // are reached by the "&Extras" entries.
    for (CommandButton *b : {foc1, foc2})
        b->setShortcut(QKeySequence());
    Timer1 = addTimer(QStringLiteral("Timer1"), 2000, false);
    Timer2 = addTimer(QStringLiteral("Timer2"), 1000, false);
    Timer3 = addTimer(QStringLiteral("Timer3"), kPhotoBackToGastMs, false);
    // Holds a number as text, in pixels rather than twips; load() passes the caption on as the
    // wanted drop height of Combo2.
    comb1 = addLabel(QStringLiteral("comb1"), QString::number(kWantedDropHeightPx), {3200, 2900, 800, 255},
                     {.in = client});
}

// The FTP panel, below the visible area.
void Gast1::makeFtpPanel()
{
    QWidget *client = m_client;
    // The headings are not kept in members because their text stays fixed; members are kept for
    // the fields that the code fills or reads.
    addLabel(QStringLiteral("ServerNameCaption"), QStringLiteral("FTP Server Name:"), {0, 4450, 2500, 255},
             {.in = client});
    addLabel(QStringLiteral("UserNameCaption"), QStringLiteral("User Name"), {2600, 4450, 1500, 255}, {.in = client});
    addLabel(QStringLiteral("PasswordCaption"), QStringLiteral("Password"), {4200, 4450, 1500, 255}, {.in = client});
    Label10 = addLabel(QStringLiteral("Label10"), QString(), {0, 4700, 2500, 255}, {.in = client});
    Label13 = addLabel(QStringLiteral("Label13"), QString(), {2600, 4700, 1500, 255}, {.in = client});
    Label14 = addLabel(QStringLiteral("Label14"), QString(), {4200, 4700, 1500, 255}, {.in = client});
    File1 = addListBox(QStringLiteral("File1"), {0, 5000, 2500, 1200}, {.tabStop = false, .in = client});
    pfad = addButton(QStringLiteral("pfad"), QStringLiteral("pfad1"), {2600, 5000, 900, 255},
                     {.tabStop = false, .in = client});
    Label5 = addLabel(QStringLiteral("Label5"), QString(), {0, 6300, 5000, 255}, {.in = client});
    List1 = addListBox(QStringLiteral("List1"), {3600, 5000, 2500, 1200}, {.tabStop = false, .in = client});
    // Several entries can be selected at once, so code that uses the selection has to go through
    // all of them and not just the current row.
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("*.txt"), {6200, 5000, 1200, 285},
                       {.tabStop = false, .in = client});
    // Each of these three values shares its top with the heading to its right: Label7 with
    // "Attribute" at 5400, Label12 with "Größe" at 5700 and Label15 with "Veränderung" at 6000.
    Label7 = addLabel(QStringLiteral("Label7"), QString(), {6200, 5400, 1200, 255}, {.in = client});
    Label12 = addLabel(QStringLiteral("Label12"), QString(), {6200, 5700, 1200, 255}, {.in = client});
    Label15 = addLabel(QStringLiteral("Label15"), QString(), {6200, 6000, 2000, 255}, {.in = client});
    addLabel(QStringLiteral("AttributeCaption"), QStringLiteral("Attribute"), {8300, 5400, 1200, 255}, {.in = client});
    addLabel(QStringLiteral("SizeCaption"), QStringLiteral("Größe"), {8300, 5700, 1200, 255}, {.in = client});
    addLabel(QStringLiteral("ModifiedCaption"), QStringLiteral("Veränderung"), {8300, 6000, 1200, 255},
             {.in = client});
    auto *typeFrame = addFrame(QStringLiteral("Frame4"), QStringLiteral("Transfer"), {0, 6700, 2500, 800},
                               {.in = client});
    // The order of appending fixes the meaning of the position: Option1[0] is ASCII and Option1[1]
    // is Binary. load() selects by position, so swapping the two would change the transfer type it
    // starts with.
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("ASCII"), {120, 240, 1000, 255},
                               {.tabStop = false, .in = typeFrame, .index = 0});
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Binary"), {1200, 240, 1000, 255},
                               {.tabStop = false, .in = typeFrame, .index = 1});
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Passive Transfers"), {2600, 6700, 2000, 255},
                         {.tabStop = false, .in = client});
    Combo1 = addComboBox(QStringLiteral("Combo1"), {2600, 7000, 3000, 315},
                         {.tabStop = false, .tip = QStringLiteral("Sende Auswahl:"), .in = client});
    raumhinzu1 = addButton(QStringLiteral("raumhinzu1"), QStringLiteral("raumhinzu1"), {5700, 7000, 1000, 255},
                           {.tabStop = false, .in = client});
    raumhinzu2 = addButton(QStringLiteral("raumhinzu2"), QStringLiteral("raumhinzu2"), {6800, 7000, 1000, 255},
                           {.tabStop = false, .in = client});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Herstellen"), {0, 7600, 1200, 315},
                         {.tabStop = false, .in = client});
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("abbrechen"), {1300, 7600, 1200, 315},
                         {.tabStop = false, .in = client});
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("<--Senden-&ü"), {2600, 7600, 1200, 315},
                         {.tabStop = false, .in = client});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("-->"), {3900, 7600, 1200, 315},
                         {.tabStop = false, .in = client});
}

// This body runs before the base classes clear the QPointers to the object, so the entry still
// compares equal to this and is found. The list therefore gathers no null entries.
Gast1::~Gast1() { allWindows().removeAll(this); }

// The function keys are tried first, and a key they have dealt with goes no further. F3 stops the
// speech page and leaves the window open.
void Gast1::keyDown(KeyArgs &k)
{
    // Esc closes as "&X" does.
    if (common::RunFunctionKey(k, {.escape = [this] { closeWithCue(); },
                                   .f3 = [] { step([] { common::StopSpeechPage(); }); }}))
        return;
    // Reached only by keys that the function-key call did not take.
    common::RunCursorKey(k, Picture1M);
}

// The central unit is shown before this window closes. In the other order this could be the last
// visible window for a moment, and Qt by default ends the program when the last one closes.
void Gast1::closeWithCue()
{
    common::PlaySoundFile(QStringLiteral("Tschuess"));
    step([] { forms::show<receive::vergleich>(); });
    close();
}

// Shows the central unit only when the user closes the window directly, so that closeWithCue()
// does not lead to a second showing. No branch returns false: a close is not refused even during a
// send, and unloadStep() deals with what is still open.
bool Gast1::queryUnload(UnloadReason reason)
{
    // The paths with the cue have shown the central unit already.
    if (reason == UnloadReason::User)
        step([] { forms::show<receive::vergleich>(); });
    return true;
}

void Gast1::alwaysOnTopClicked()
{
    // The window stays where it is; only its layer changes.
    const bool onTop = Check2->value() == 1;
    // A ticked box has the value 1 and gives -1 with the sound "Vordergrund"; any other value
    // gives 0 with "Hintergrund". Both calls use the same flag, so layer and sound cannot
    // disagree.
    common::SetTopmost(this, onTop ? -1 : 0);
    common::PlaySoundFile(onTop ? QStringLiteral("Vordergrund") : QStringLiteral("Hintergrund"));
}

// Works on the controls the constructor made. The session has its settings before the status line
// invites the user to connect, and kept texts return to TextS at the very end.
void Gast1::load()
{
    step([&] { showOwnFolderCaption(); });
    // The address list drops down at most comb1's pixels and at most half the screen.
    step([&] { receive::SetComboDropHeight({Combo2}, comb1->caption()); });
    // The address splash fills Combo2 with the category directory when this creates it.
    step([] { addresses::Adressen::showForUnit(); });
    step([&] {
        // Loaded once and used for both the session and the labels, so the panel shows the same
        // values the session was given.
        const net::ServerSettings settings = net::ServerSettings::load();
        m_session->setSettings(settings);
        Label10->setCaption(settings.host);
        Label13->setCaption(settings.user);
        // Shows one asterisk per character: five for a password of five, and an empty label when
        // there is none. The password itself goes to the session inside the settings.
        Label14->setCaption(QString(settings.password.size(), u'*'));
        // Joins host, folder and the fixed ending: "host" and "raum" give "host/raum/z/".
        Combo1->addItem(settings.host + u'/' + settings.hostFolder + QStringLiteral("/z/"));
    });
    step([&] { Option1[0]->setValue(true); });
    // The window starts unconnected, so Command1, Command2 and Command4 are switched off, while
    // Command5, "Herstellen", is left as it was made.
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    // Has to follow the filling of the address list, because an empty Qt combo box takes over the
    // first item added to it as its current text, which would replace the prompt.
    step([&] { Combo2->setText(kAddressPrompt); });
    showStatus(ftptext::kClickConnect);
    step([&] { sendFolderRefresh(); });
    step([&] { reseedSendList(); });
    step([&] { readLocalFiles(); });
    // Texts whose send failed after an earlier run's window had closed come back into the
    // guest field as giveBackInto puts them back: a text with ".." is not sent by coming back,
    // and a window that has given up its sends leaves them for the next start.
    common::GiveBackKeptTexts(this, TextS, [this](const std::function<void()> &change) {
        // False tells the caller that the change was not made; change() must not have run in that
        // case, or a text would be both in the field and kept.
        if (m_givenUp)
            return false;
        // The flag is up only while the text is being changed, so that code reacting to the change
        // can tell a returned text from typing. The old value is put back instead of a plain
        // false: if a restore runs inside another, the inner one finds true, writes true back and
        // leaves the outer one's mark standing.
        const bool was = std::exchange(m_restoring, true);
        change();
        m_restoring = was;
        return true;
    });
}

// Unlike giveUpSends(), this leaves m_givenUp alone and closes the session instead of abandoning
// it. Until the window is destroyed it stays in the list, so giveUpAllSends() can still stop the
// send that was allowed to go on.
void Gast1::unloadStep()
{
    // The send on its way goes on to its end, its failure without a box; the sends waiting
    // behind it are not made any more, their texts are kept for the next start.
    m_session->setUnattended(true);
    keepWaitingTexts();
    step([&] { m_session->close(); });
}

void Gast1::giveUpAllSends()
{
    // Walks a copy, because a window destroyed during the loop removes itself from the shared list
    // and would upset a loop over that. The copy's pointer to such a window turns null, and the
    // test below skips it.
    for (const QPointer<Gast1> &w : QList<QPointer<Gast1>>(allWindows()))
        if (w)
            w->giveUpSends();
}

void Gast1::giveUpSends()
{
    // Set before the other two calls, so that whatever they set off already finds it: tell() opens
    // no box any more, and the restore callback in load() refuses to put kept texts back into this
    // window.
    m_givenUp = true;
    keepWaitingTexts();
    m_session->abandon();
}

// ------------------------------------------------------------------ status, folder, mark

void Gast1::tell(const QString &text)
{
    // A box needs its window: once it has closed, or the program ends, nobody answers one.
    if (isUnloading() || m_givenUp)
        return;
    // A text that arrives after closing or giving up is dropped, neither stored nor moved to the
    // status line, and the caller gets no sign of it.
    step([&] { msgBox(text); });
}

void Gast1::showStatus(const QString &text)
{
    Label9->setCaption(text);
    // Paints at once instead of waiting for the event loop, so the new text is on the screen even
    // if the caller goes straight into work that blocks the window.
    Label9->repaint();
}

} // namespace talvek::send
