#include "send/Gast1.h"

#include "addresses/Adressen.h"
#include "addresses/DefaultAddresses.h"
#include "common/HelpSink.h"
#include "common/ClipboardHook.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "net/ServerSettings.h"
#include "browser/Browser1B.h"
#include "pages/PageHost.h"
#include "receive/DropHeight.h"
#include "receive/vergleich.h"
#include "shared/FotoF.h"
#include "shell/Hub.h"
#include "shell/Logox4.h"
#include "translate/uebersetzer.h"
#include "send/FtpSession.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <span>

namespace talvek::send {

using namespace talvek::forms;

const QString Gast1::kCaption =
    QStringLiteral("Sende-Einheit:                   Als Gast oder als User1 oder User2 Senden . . .");
const QString Gast1::kDefaultVoicePattern = QStringLiteral("# Standart Sprecher  1#");
const QString Gast1::kAddressPrompt = QStringLiteral("         Sende-Adresse:  Auswahl > > >");
const QString Gast1::kDoorbellWord = QStringLiteral("dingdong");

const QString Gast1::kPhotoSending = QStringLiteral("Foto wird übertragen....");
const QString Gast1::kPhotoMissing =
    QStringLiteral("Kein Foto zum Senden! Bitte zuerst mit dem Fotoapparat ein Bildschirmfoto speichern.");

QString Gast1::doorbellCode(const QString &word) { return u'#' + word + u'#'; }

namespace {

// Twips of the window's client area below the menu bar.
constexpr int kClientWidth = 8355;
constexpr int kClientHeight = 2010;
// Tops of the role frames: the text slot and the places below the visible area.
constexpr int kTextSlot = 240;
constexpr int kBelow1 = 3240;
constexpr int kBelow2 = 3900;
constexpr int kBelowUser1Focus = 3250;

// The paste pictures in the role frames (8295 x 735): at the frame's right end, clear of
// its line and of the role field.
constexpr Place kPastePlace{7920, 360, 330, 330};

// The colour of "K&ontakt" while it does not have the focus.
constexpr QRgb kKontaktColour = bgr(0x00C0E0FF);
// The status line's text and box on the black panel.
constexpr QRgb kStatusColour = bgr(0x00C0C0C0);

const QString kStatusWritten = QStringLiteral("Sende-Text");
const QString kStatusFailed = QStringLiteral("Fehler");

bool containsDoubleStop(const QString &text) { return text.contains(QStringLiteral("..")); }

// The window's own surface, where no control lies, has a help sentence as its controls
// do: the pointer moving over it shows the sentence.
class SurfaceHelp : public QObject {
public:
    SurfaceHelp(QWidget *surface, QString sentence) : QObject(surface), m_sentence(std::move(sentence))
    {
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A move over a control that the control passes on is not one over the surface.
        if (e->type() == QEvent::MouseMove
            && !static_cast<QWidget *>(watched)->childAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
            common::ShowHelpText(m_sentence);
        return false;
    }

private:
    QString m_sentence;
};


} // namespace

// The four sends of the window are one path: each is its role and the order of its steps.
// A step never ends the chain: a role file that could not be written still lets the folder
// refresh, the choice and the focus run; only its upload turns into putting the taken text
// back into the field.
struct SendRecipe {
    enum class Step {
        QueueText,     // the role's queue operation: the field's text into the send list
        WriteRoleFile, // the role's file writer: the send list into the role file
        ChooseRole,    // the role choice, as its role button does
        RefreshFolder, // the send folder follows the address box
        MarkRoleFile,  // the outgoing mark becomes the role file; role, frames and buttons stay
        Upload,        // the marked file goes out, or the taken text back into its field
        FocusField,    // the focus into the role's field (while the window is shown)
    };
    SenderRole role;
    std::span<const Step> steps;
};

namespace {

using Step = SendRecipe::Step;

// Guest send: Enter in TextS, Commandsend, g1S.
constexpr Step kGuestSteps[] = {Step::QueueText,     Step::ChooseRole, Step::WriteRoleFile,
                                Step::RefreshFolder, Step::Upload,     Step::FocusField};
// Guest text send: ".." in TextS, the menu "Gast-&Text-Abschicken".
constexpr Step kGuestTextSteps[] = {Step::QueueText, Step::WriteRoleFile, Step::RefreshFolder, Step::MarkRoleFile,
                                    Step::Upload};
// User send: Enter or ".." in the user's field, alsu1s / alsu2s.
constexpr Step kUserSteps[] = {Step::QueueText,     Step::WriteRoleFile, Step::ChooseRole,
                               Step::RefreshFolder, Step::Upload,        Step::FocusField};

constexpr SendRecipe kGuestSend{SenderRole::Gast, kGuestSteps};
constexpr SendRecipe kGuestTextSend{SenderRole::Gast, kGuestTextSteps};
constexpr SendRecipe kUser1Send{SenderRole::User1, kUserSteps};
constexpr SendRecipe kUser2Send{SenderRole::User2, kUserSteps};

constexpr SenderRole kRoles[] = {SenderRole::Gast, SenderRole::User1, SenderRole::User2};

} // namespace

QString Gast1::roleFile(SenderRole role)
{
    switch (role) {
    case SenderRole::User1: return QStringLiteral("user1.txt");
    case SenderRole::User2: return QStringLiteral("user2.txt");
    default: return QStringLiteral("Gast.txt");
    }
}

QString Gast1::writeProtectedMessage(const QString &fileName)
{
    return QStringLiteral("Achtung : Schreibschutz entfernen [") + fileName + QStringLiteral("]!");
}

Gast1::Gast1() : m_session(new FtpSession(this))
{
    setCaption(kCaption);
    setKeyPreview(true);
    setFont(forms::windowFont(QStringLiteral("Tahoma"), 8.25, false));

    // The menu bar above the client area.
    menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    QMenu *datei = menuBar->addMenu(QStringLiteral("&Datei"));
    beenden = datei->addAction(QStringLiteral("B&eenden"));
    QMenu *verbindung = menuBar->addMenu(QStringLiteral("&Verbindung"));
    freigegebene = verbindung->addAction(QStringLiteral("Freigegebene Ordner suchen"));
    netzwerk = verbindung->addAction(QStringLiteral("&Netzwerk"));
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
    const int menuHeight = toTwips(menuBar->sizeHint().height());
    m_menuHeight = menuHeight;
    menuBar->setGeometry(0, 0, twips(kClientWidth), menuBar->sizeHint().height());

    // The client area: every control lies in it; what lies outside it is not seen but
    // stays a real control (the hidden helpers and the FTP panel).
    QWidget *client = m_client = add(new QWidget, QStringLiteral("Client"), {0, menuHeight, kClientWidth, kClientHeight},
                       {.tabStop = false});
    setPlace({3045, 6825, kClientWidth, kClientHeight + menuHeight});

    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 0, 8325, 1980}, {.in = client});
    setAreaColor(Picture1M, colors::Black);
    // The status line and the steps share the strip above the text slot (FrameGA begins at
    // 240), side by side: the status line's box, then the steps in small type up to where
    // "&Als Gast" begins, so that no status text, nor its box, runs into the steps.
    Label9 = addLabel(QStringLiteral("Label9"), QString(), {0, 0, 2790, 240}, {.in = Picture1M});
    Label9->setFrameShape(QFrame::Box);
    Label9->setWordWrap(false);
    setForeColor(Label9, kStatusColour);
    Label16 = addLabel(QStringLiteral("Label16"), QStringLiteral("1.[Kontakt]2.[Adresse]3.[Textfeld]"),
                       {2790, 0, 2130, 240}, {.in = Picture1M});
    Label16->setFont(windowFont(QStringLiteral("Tahoma"), 6.75, false));
    Label16->setWordWrap(false);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setForeColor(Label16, colors::White);
    GastM = addButton(QStringLiteral("GastM"), QStringLiteral("&Als Gast"), {4920, 0, 975, 255},
                      {.tab = 0, .help = QStringLiteral("Als Gast senden."), .in = Picture1M});
    user1 = addButton(QStringLiteral("user1"), QStringLiteral("Als User&1"), {6000, 0, 1095, 255},
                      {.tab = 1, .help = QStringLiteral("Als User 1. senden."), .in = Picture1M});
    user2 = addButton(QStringLiteral("user2"), QStringLiteral("Als User&2"), {7200, 0, 1095, 255},
                      {.tab = 2, .help = QStringLiteral("Als User 2. senden."), .in = Picture1M});

    // The three role frames share the text slot; only one lies in it at a time.
    FrameGA = addFrame(QStringLiteral("FrameGA"), QStringLiteral("Als Gast senden:"), {0, kTextSlot, 8295, 735},
                       {.help = QStringLiteral("Gast sende Textfeld."), .in = client});
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Mit User1 senden:"), {0, kBelow1, 8295, 735},
                      {.in = client});
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Mit User2 senden:"), {0, kBelow2, 8295, 735},
                      {.in = client});
    TextS = addTextBox(QStringLiteral("TextS"), QString(), {120, 240, 7695, 405}, {.tab = 3, .in = FrameGA});
    Text4 = addTextBox(QStringLiteral("Text4"), QString(), {120, 240, 7695, 405},
                       {.tab = 4, .in = FrameGA, .visible = false});
    Text6 = addTextBox(QStringLiteral("Text6"), QString(), {120, 240, 7695, 405},
                       {.tab = 5, .help = QStringLiteral("User 1 sende Textfeld."), .in = Frame1});
    Text7 = addTextBox(QStringLiteral("Text7"), QString(), {120, 240, 7695, 405},
                       {.tab = 6, .help = QStringLiteral("User 2 sendeTextfeld."), .in = Frame2});
    const QString pasteTip = QStringLiteral("Text aus der Zwischenablage einfügen !");
    // The paste pictures lie at the right end of their frames, inside the frame's line.
    const QImage pastePicture(files::programFile(QStringLiteral("pictures/einfuegen.png")));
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

    // The network frame, below the visible area until the network-share mode lifts it over
    // the lower half of the window.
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
    netzspeichern = addButton(QStringLiteral("netzspeichern"), QStringLiteral("netzspeichern"), {6240, 1560, 855, 255},
                              {.tabStop = false, .in = Frame3, .visible = false});
    for (CommandButton *b : {Command8, Command9, Command10, Command16})
        setBackColor(b, netYellow);
    for (CommandButton *b : {Command8, Command9, Command10, Command13, Command14, Command16, Command15})
        b->setFont(netBold);
    for (TextBox *t : {Text8, Text9})
        t->setFont(netBold);
    for (TextBox *t : {Text8, Text9})
        setBackColor(t, netYellow);
    setBackColor(Command15, colors::Red);

    // Hidden helpers below the visible area.
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {0, 2040, 8655, 375}, {.in = client});
    setForeColor(Label1, colors::Red);
    Stimme = addTextBox(QStringLiteral("Stimme"), kDefaultVoicePattern, {0, 2500, 3000, 285},
                        {.tabStop = false, .in = client});
    List2 = addListBox(QStringLiteral("List2"), {3100, 2500, 3000, 600}, {.tabStop = false, .in = client});
    List3 = addListBox(QStringLiteral("List3"), {6200, 2500, 1500, 600}, {.tabStop = false, .in = client});
    Text3 = addTextBox(QStringLiteral("Text3"), kDoorbellWord, {0, 2900, 1500, 285},
                       {.tabStop = false, .in = client});
    Label18 = addLabel(QStringLiteral("Label18"), QString(), {1600, 2900, 1500, 255}, {.in = client});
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
    comb1 = addLabel(QStringLiteral("comb1"), QString::number(kWantedDropHeightPx), {3200, 2900, 800, 255},
                     {.in = client});

    // The FTP panel, below the visible area.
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
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("*.txt"), {6200, 5000, 1200, 285},
                       {.tabStop = false, .in = client});
    Label7 = addLabel(QStringLiteral("Label7"), QString(), {6200, 5400, 1200, 255}, {.in = client});
    Label12 = addLabel(QStringLiteral("Label12"), QString(), {6200, 5700, 1200, 255}, {.in = client});
    Label15 = addLabel(QStringLiteral("Label15"), QString(), {6200, 6000, 2000, 255}, {.in = client});
    addLabel(QStringLiteral("AttributeCaption"), QStringLiteral("Attribute"), {8300, 5400, 1200, 255}, {.in = client});
    addLabel(QStringLiteral("SizeCaption"), QStringLiteral("Größe"), {8300, 5700, 1200, 255}, {.in = client});
    addLabel(QStringLiteral("ModifiedCaption"), QStringLiteral("Veränderung"), {8300, 6000, 1200, 255},
             {.in = client});
    auto *typeFrame = addFrame(QStringLiteral("Frame4"), QStringLiteral("Transfer"), {0, 6700, 2500, 800},
                               {.in = client});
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

    // ---- the session's reports
    connect(m_session, &FtpSession::statusChanged, this, [this](const QString &t) { showStatus(t); });
    connect(m_session, &FtpSession::messageBox, this, [](const QString &t) { step([&] { msgBox(t); }); });
    connect(m_session, &FtpSession::busyChanged, this, [this](bool busy) {
        if (busy) {
            setCursor(Qt::WaitCursor);
        } else {
            unsetCursor();
            if (!m_sending && !m_pending.empty())
                QMetaObject::invokeMethod(this, [this] { drainPendingSends(); }, Qt::QueuedConnection);
        }
    });
    connect(m_session, &FtpSession::openChanged, this, [this](bool open) {
        Command1->setEnabled(open);
        Command2->setEnabled(open);
        Command4->setEnabled(open);
        Command5->setEnabled(!open);
        Check1->setEnabled(!open);
    });
    connect(m_session, &FtpSession::listingChanged, this, [this](const QStringList &l) { fillRemoteList(l); });
    connect(m_session, &FtpSession::localFilesChanged, this, [this] { readLocalFiles(); });

    // ---- sending
    // Each field sends with Enter and with a ".." in its text.
    const struct {
        TextBox *field;
        const SendRecipe &onEnter, &onDoubleStop;
    } fieldSends[] = {
        {TextS, kGuestSend, kGuestTextSend},
        {Text6, kUser1Send, kUser1Send},
        {Text7, kUser2Send, kUser2Send},
    };
    for (const auto &sends : fieldSends) {
        TextBox *field = sends.field;
        on(field, &TextBox::Change, [this, field, recipe = &sends.onDoubleStop] {
            changeRule(field, [this, recipe] { runRecipe(*recipe); });
        });
        on(field, &TextBox::KeyDown, [this, field, recipe = &sends.onEnter](KeyArgs &k) {
            if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
                k.swallow = true;
                runRecipe(*recipe);
            } else if (field == TextS) {
                sendFolderRefresh();
            }
        });
    }
    on(Text6, &TextBox::Click, [this] { sendFolderRefresh(); });
    on(Text7, &TextBox::Click, [this] { sendFolderRefresh(); });
    on(Combo2, &ComboBox::KeyDown, [this](KeyArgs &) { sendFolderRefresh(); });

    on(Commandsend, &CommandButton::Click, [this] { runRecipe(kGuestSend); });
    on(g1S, &CommandButton::Click, [this] { runRecipe(kGuestSend); });
    on(alsu1s, &CommandButton::Click, [this] { runRecipe(kUser1Send); });
    on(alsu2s, &CommandButton::Click, [this] { runRecipe(kUser2Send); });
    on(textabschicken, &QAction::triggered, [this] { runRecipe(kGuestTextSend); });
    on(KL1, &CommandButton::Click, [this] { doorbellSend(); });
    on(Klingel1, &QAction::triggered, [this] { doorbellSend(); });
    on(URLsenden, &QAction::triggered, [this] { linkSend(); });
    on(Fot1, &CommandButton::Click, [this] { photoSend(); });
    on(ImageG, &Image::Click, [this] { pasteClipboard(0); });
    on(Image1, &Image::Click, [this] { pasteClipboard(1); });
    on(Image2, &Image::Click, [this] { pasteClipboard(2); });
    on(beende3, &CommandButton::Click, [this] { closeWithCue(); });
    on(beenden, &QAction::triggered, [this] { closeWithCue(); });
    on(Check2, &CheckBox::Click, [this] { alwaysOnTopClicked(); });
    on(Label19, &Label::Click, [this] {
        Combo2->setText(addresses::defaultAddress(addresses::defaults::sendTip));
        if (isVisible())
            Combo2->setFocus();
    });
    on(foc1, &CommandButton::Click, [this] { TextS->setFocus(); });
    on(foc2, &CommandButton::Click, [this] { Combo2->setFocus(); });
    on(focus2, &QAction::triggered, [this] { foc1->press(); });
    on(focus1, &QAction::triggered, [this] { foc2->press(); });
    on(Fotoauf, &CommandButton::Click, [] { step([] { forms::show<send::FotoF>(); }); });
    on(FO, &QAction::triggered, [] { step([] { forms::show<send::FotoF>(); }); });
    on(uebersetzen, &CommandButton::Click, [] { step([] { forms::show<translate::uebersetzer>(); }); });
    on(z, &CommandButton::Click, [] { step([] { forms::show<receive::vergleich>(); }); });
    on(URLLesen, &QAction::triggered, [] { step([] { forms::show<receive::vergleich>(); }); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });
    on(Command7, &CommandButton::Click, [] { step([] { forms::show<shell::Logox4>(); }); });
    on(Stimmauswahl, &QAction::triggered, [this] { Command7->press(); });
    on(Auswahl, &QAction::triggered, [] { step([] { shell::hub::show(); }); });
    on(br, &QAction::triggered, [] { step([] { forms::show<browser::Browser1B>(); }); });
    // "&Browser Adresse öffnen:": the browser first, channel 1's address a second later,
    // when the browser has come up.
    on(browserG, &QAction::triggered, [this] {
        step([] { forms::show<browser::Browser1B>(); });
        Timer2->setEnabled(false);
        Timer2->setEnabled(true);
    });
    on(Timer2, &talvek::Timer::timeout, [this] {
        Timer2->setEnabled(false);
        step([] { form<browser::Browser1B>().gastlink1->press(); });
    });
    on(text1B, &QAction::triggered, [] { step([] { form<receive::vergleich>().textF1->press(); }); });
    on(textB2, &QAction::triggered, [] { step([] { form<receive::vergleich>().textF2->press(); }); });
    // The speech menu clicks an element of the central unit's speaker page.
    const std::pair<QAction *, const char *> speech[] = {
        {Play, "user2"}, {Stop, "stop"}, {Pause, "Pause"}, {Weiter, "Weiter"}, {Nochmal, "Nochmal"}};
    for (const auto &[action, element] : speech) {
        const QString name = QString::fromLatin1(element);
        on(action, &QAction::triggered,
           [name] { step([&] { ClickPageElement(form<receive::vergleich>().Browser, name); }); });
    }
    // The photo, camera and translator buttons turn light yellow while they hold the focus.
    const std::pair<CommandButton *, QRgb> focusColours[] = {
        {Fot1, bgr(0x000080FF)}, {Fotoauf, bgr(0x00009FFF)}, {uebersetzen, bgr(0x0080C0FF)}};
    for (const auto &[button, normal] : focusColours) {
        CommandButton *b = button;
        const QRgb back = normal;
        on(b, &CommandButton::GotFocus, [b] { setBackColor(b, bgr(0x0080FFFF)); });
        on(b, &CommandButton::LostFocus, [b, back] { setBackColor(b, back); });
    }
    on(Timer3, &talvek::Timer::timeout, [this] {
        Timer3->setEnabled(false);
        chooseRole(SenderRole::Gast);
        // A photo that did not go out keeps its failure in the status line.
        if (m_photoUploaded)
            showStatus(QStringLiteral("OK"));
    });

    // One queue operation, file writer and role choice for each role.
    for (const SenderRole role : kRoles) {
        const RoleControls c = roleControls(role);
        on(c.queue, &CommandButton::Click, [this, field = c.field] { queueField(field); });
        on(c.writer, &CommandButton::Click, [this, role] { writeRoleFile(role); });
        on(c.choose, &CommandButton::Click, [this, role] { chooseRole(role); });
    }
    on(QueueNetworkText, &CommandButton::Click, [this] { queueField(Text4); });
    on(hinzuStim1, &CommandButton::Click, [this] { List2->addItem(Stimme->text()); });
    on(h3, &CommandButton::Click, [this] { sendFolderRefresh(); });
    on(Stimme, &TextBox::Change, [this] { reseedSendList(); });

    on(user1, &CommandButton::GotFocus, [this] { userFrameFocus(1); });
    on(user2, &CommandButton::GotFocus, [this] { userFrameFocus(2); });

    // ---- the session
    on(kontakt, &CommandButton::Click, [this] {
        step([&] { openSession(); });
        step([&] { Timer1->setEnabled(false); Timer1->setEnabled(true); });
        abbr->show();
        kontakt->hide();
    });
    // "K&ontakt" lights up while it has the focus.
    setBackColor(kontakt, kKontaktColour);
    on(kontakt, &CommandButton::GotFocus, [this] { setBackColor(kontakt, colors::LightYellow); });
    on(kontakt, &CommandButton::LostFocus, [this] { setBackColor(kontakt, kKontaktColour); });
    on(abbr, &CommandButton::Click, [this] {
        step([&] { closeSession(); });
        kontakt->show();
        abbr->hide();
        showStatus(ftptext::kClickConnect);
    });
    on(herstellen, &QAction::triggered, [this] {
        step([&] { openSession(); });
        Timer1->setEnabled(false);
        Timer1->setEnabled(true);
    });
    on(abbrechen, &QAction::triggered, [this] { closeSession(); });
    on(Timer1, &talvek::Timer::timeout, [this] {
        Timer1->setEnabled(false);
        TextS->setFocus();
    });
    on(Command5, &CommandButton::Click, [this] { openSession(); });
    on(Command4, &CommandButton::Click, [this] { closeSession(); });
    on(Command1, &CommandButton::Click, [this] {
        const Busy busy(*this);
        upload();
    });
    on(Command2, &CommandButton::Click, [this] {
        const Busy busy(*this);
        QList<int> rows;
        for (QListWidgetItem *item : List1->selectedItems())
            rows << List1->row(item);
        std::sort(rows.begin(), rows.end());
        m_session->downloadSelectedFiles(rows, List1->listIndex(), files::programFolder());
        readLocalFiles();
    });
    on(List1, &ListBox::Click, [this] { showEntryDetails(); });
    on(List1, &ListBox::DblClick, [this] {
        const Busy busy(*this);
        m_session->enterRemoteEntry(List1->listIndex());
        syncFolderLabel();
    });
    on(pfad, &CommandButton::Click, [this] { readLocalFiles(); });
    on(File1, &ListBox::Click, [this] { Label5->setCaption(files::programFolder() + u'/' + File1->text()); });
    on(Text1, &TextBox::Change, [this] { m_session->setListingPattern(Text1->text()); });
    on(Option1[0], &OptionButton::Click, [this] { m_session->setTransferType(TransferType::Ascii); });
    on(Option1[1], &OptionButton::Click, [this] { m_session->setTransferType(TransferType::Binary); });
    on(Check1, &CheckBox::Click, [this] { m_session->setPassive(Check1->value() == 1); });
    const auto baseFolder = [this] {
        m_session->setFolderLabel(Combo1->text());
        syncFolderLabel();
    };
    on(Combo1, &ComboBox::Change, baseFolder);
    on(Combo1, &ComboBox::Click, [this, baseFolder] {
        baseFolder();
        TextS->setFocus();
    });
    on(raumhinzu2, &CommandButton::Click, baseFolder);
    on(raumhinzu1, &CommandButton::Click, [this] {
        Combo1->setFocus();
        if (Combo1->listCount() > 0)
            Combo1->setListIndex(0);
    });

    // ---- help sentences
    const std::pair<Control *, const char *> sentences[] = {
        {Check2, "Fenster in Vordergrund."},
        {ImageG, "Zwischenablage in Textfeld einfügen."},
        {Image1, "Zwischenablage in Textfeld User 1 einfügen."},
        {Image2, "Zwischenablage in Textfeld User 2 einfügen."},
        {KL1, "Klingeln als Gast."},
        {Label16, " Schreiben Sie nun in das [Textfeld] ihre Mitteilung mit Enter kann sie verschickt werden. "
                  "Wollen Sie ihre Textmitteilung zuvor in eine andere Sprache übersetzen ? Dann ist dies möglich "
                  "mit Klick auf [Übersetzer] hier im Beispiel Deutsch-Englisch! "},
    };
    for (const auto &[control, sentence] : sentences)
        control->setHelp(QString::fromUtf8(sentence));
    for (CommandButton *b : {GastM, user1, user2, kontakt, abbr, KL1, uebersetzen, Fotoauf, hilfeL1, z, beende3})
        common::ShowHelpOnMouseMove(b);
    for (TextBox *t : {Text6, Text7})
        common::ShowHelpOnMouseMove(t);
    for (Image *i : {ImageG, Image1, Image2})
        common::ShowHelpOnMouseMove(i);
    for (Label *l : {Label19, Label16})
        common::ShowHelpOnMouseMove(l);
    common::ShowHelpOnMouseMove(FrameGA);
    common::ShowHelpOnMouseMove(Check2);
    new SurfaceHelp(m_client, QStringLiteral("ss"));
    on(TextS, &TextBox::MouseMove, [this] { common::ShowHelpText(TextS->text()); });

    wireNetwork();
    // On every key, the field's text as it stands before the key (after an Enter send,
    // the emptied field).
    on(TextS, &TextBox::KeyDown, [this](KeyArgs &) { common::ShowHelpText(TextS->text()); });
    on(Label1, &Label::MouseMove, [this] { common::ShowHelpText(Label1->caption()); });
    on(Combo2, &ComboBox::Click, [this] { common::ShowHelpText(Combo2->text()); });
}

Gast1::~Gast1() = default;

void Gast1::keyDown(KeyArgs &k)
{
    // F2 speaks the current help sentence; Esc closes as "&X" does.
    if (k.key == Qt::Key_F2) {
        common::SpeakHelpText();
    } else if (k.key == Qt::Key_Escape) {
        closeWithCue();
    } else if (k.key == Qt::Key_F1) {
        common::ShowHelpWindow();
    } else if (k.key == Qt::Key_F3) {
        step([] { common::StopSpeechPage(); });
    } else if (k.key == Qt::Key_F10) {
        common::ReleaseCursor();
    } else if (k.key == Qt::Key_F12) {
        common::ConfineCursor(Picture1M);
    }
}

void Gast1::closeWithCue()
{
    common::PlaySoundFile(QStringLiteral("Tschuess"));
    step([] { forms::show<receive::vergleich>(); });
    close();
}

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
    common::SetTopmost(this, onTop ? -1 : 0);
    common::PlaySoundFile(onTop ? QStringLiteral("Vordergrund") : QStringLiteral("Hintergrund"));
}

Gast1::Busy::~Busy()
{
    if (--m_w.m_busyDepth == 0 && m_w.m_deletePending) {
        m_w.m_deletePending = false;
        m_w.deleteLater();
    }
}

bool Gast1::event(QEvent *e)
{
    if (e->type() == QEvent::DeferredDelete && m_busyDepth > 0) {
        m_deletePending = true;
        return true;
    }
    return Form::event(e);
}

void Gast1::load()
{
    step([&] { showOwnFolderCaption(); });
    // The address list drops down at most comb1's pixels and at most half the screen.
    step([&] {
        bool ok = false;
        const int px = std::abs(comb1->caption().toInt(&ok));
        receive::SetComboDropHeight({Combo2}, ok ? px : 0);
    });
    // The address splash fills Combo2 with the category directory when this creates it.
    step([] { addresses::Adressen::showForUnit(); });
    step([&] {
        const net::ServerSettings settings = net::ServerSettings::load();
        m_session->setSettings(settings);
        Label10->setCaption(settings.host);
        Label13->setCaption(settings.user);
        Label14->setCaption(QString(settings.password.size(), u'*'));
        Combo1->addItem(settings.host + u'/' + settings.hostFolder + QStringLiteral("/z/"));
    });
    step([&] { Option1[0]->setValue(true); });
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    step([&] { Combo2->setText(kAddressPrompt); });
    showStatus(ftptext::kClickConnect);
    step([&] { sendFolderRefresh(); });
    step([&] { reseedSendList(); });
    step([&] { readLocalFiles(); });
}

void Gast1::unloadStep()
{
    m_pending.clear();
    step([&] { m_session->close(); });
}

// ------------------------------------------------------------------ status, folder, mark

void Gast1::showStatus(const QString &text)
{
    Label9->setCaption(text);
    Label9->repaint();
}

void Gast1::sendFolderRefresh()
{
    m_session->setFolderForAddress(Combo2->text());
    syncFolderLabel();
}

void Gast1::syncFolderLabel() { Label1->setCaption(m_session->folderLabel()); }

void Gast1::readLocalFiles()
{
    File1->clear();
    for (const QString &name : localFiles(files::programFolder()))
        File1->addItem(name);
    Label5->setCaption(files::programFolder());
    if (!m_mark.isEmpty())
        setMark(m_mark);
}

void Gast1::setMark(const QString &fileName)
{
    m_mark = fileName;
    // The marked entry of the local list; a file written since the last reading is listed.
    int row = -1;
    for (int i = 0; i < File1->listCount(); ++i)
        if (File1->itemText(i).compare(fileName, Qt::CaseInsensitive) == 0)
            row = i;
    if (row < 0 && QFileInfo::exists(files::programFile(fileName))) {
        File1->clear();
        for (const QString &name : localFiles(files::programFolder()))
            File1->addItem(name);
        for (int i = 0; i < File1->listCount(); ++i)
            if (File1->itemText(i).compare(fileName, Qt::CaseInsensitive) == 0)
                row = i;
    }
    File1->setListIndex(row);
}

void Gast1::upload()
{
    m_session->uploadMarkedFiles(files::programFolder(), m_mark.isEmpty() ? QStringList() : QStringList{m_mark});
}

// ------------------------------------------------------------------ roles

Gast1::RoleControls Gast1::roleControls(SenderRole role) const
{
    switch (role) {
    case SenderRole::User1: return {user1, Text6, QueueUser1Text, U1S};
    case SenderRole::User2: return {user2, Text7, QueueUser2Text, U2S};
    case SenderRole::Gast: return {GastM, TextS, hinzuT, speicher1};
    default: return {nullptr, TextS, hinzuT, speicher1};
    }
}

void Gast1::chooseRole(SenderRole role)
{
    // Chosen at its own button (clicked, its access key, Space or Enter on it), the button
    // has the focus: the role's frame takes the text slot and the focus goes into the
    // role's field before the button is disabled, so what the user types next is sent as
    // the chosen role. A press by another unit finds the focus elsewhere: the frame and
    // the focus stay as they were.
    const RoleControls controls = roleControls(role);
    CommandButton *button = controls.choose;
    const bool atItsButton = button && isVisible() && focusWidget() == button;
    m_role = role;
    setMark(roleFile(role));
    KL1->setVisible(role == SenderRole::Gast);
    if (role == SenderRole::Gast) {
        moveTop(FrameGA, kTextSlot);
        moveTop(Frame1, kBelow1);
        moveTop(Frame2, kBelow2);
    } else if (atItsButton) {
        userFrameFocus(role == SenderRole::User1 ? 1 : 2);
    }
    if (atItsButton) {
        controls.field->setFocus(Qt::OtherFocusReason);
    } else if (role == SenderRole::Gast && isVisible()) {
        // A focus left in a user frame that has just left the slot would take typing that
        // nobody sees: it follows into the guest field.
        const QWidget *f = focusWidget();
        if (f && (Frame1->isAncestorOf(f) || Frame2->isAncestorOf(f)))
            TextS->setFocus(Qt::OtherFocusReason);
    }
    GastM->setEnabled(role != SenderRole::Gast);
    user1->setEnabled(role != SenderRole::User1);
    user2->setEnabled(role != SenderRole::User2);
}

void Gast1::userFrameFocus(int which)
{
    if (which == 1) {
        moveTop(Frame1, kTextSlot);
        moveTop(Frame2, kBelowUser1Focus);
        moveTop(FrameGA, kBelow2);
    } else {
        moveTop(Frame2, kTextSlot);
        moveTop(Frame1, kBelow1);
        moveTop(FrameGA, kBelow2);
    }
}

// ------------------------------------------------------------------ send list and files

void Gast1::queueField(TextBox *field)
{
    const QString text = field->text();
    if (!text.isEmpty()) {
        List2->addItem(text);
        field->setText(QString());
    }
    if (isVisible())
        field->setFocus();
}

void Gast1::reseedSendList()
{
    List2->clear();
    List2->addItem(Stimme->text());
}

bool Gast1::writeRoleFile(SenderRole role)
{
    const QString name = roleFile(role);
    const bool ok = files::writeLines(files::programFile(name), List2->items());
    if (ok) {
        showStatus(kStatusWritten);
    } else {
        step([&] { msgBox(writeProtectedMessage(name)); });
        showStatus(kStatusFailed);
    }
    reseedSendList();
    return ok;
}

void Gast1::restoreField(TextBox *field, const QString &text)
{
    // The text was not written: it goes back into its field, without sending it again.
    m_restoring = true;
    field->setText(text);
    m_restoring = false;
}

void Gast1::changeRule(TextBox *field, const std::function<void()> &send)
{
    if (m_restoring || !containsDoubleStop(field->text()))
        return;
    send();
}

// ------------------------------------------------------------------ send chains

bool Gast1::sendMustWait() const { return m_sending || m_session->isBusy(); }

void Gast1::drainPendingSends()
{
    // Sends asked for while a session step (connecting, a listing, a download) ran: their
    // turn comes when the session is free.
    if (sendMustWait() || m_pending.empty())
        return;
    auto next = std::move(m_pending.front());
    m_pending.pop_front();
    runSend(std::move(next));
}

void Gast1::runSend(std::function<void()> chain)
{
    if (sendMustWait()) {
        m_pending.push_back(std::move(chain));
        return;
    }
    const Busy busy(*this);
    m_sending = true;
    step([&] { chain(); });
    while (!m_pending.empty()) {
        auto next = std::move(m_pending.front());
        m_pending.pop_front();
        step([&] { next(); });
    }
    m_sending = false;
}

void Gast1::runRecipe(const SendRecipe &recipe)
{
    // A send asked for while another one is on its way waits its turn; the text it sends is
    // the one in the field now, so the field is free for the next message at once and what
    // is typed meanwhile is neither added to this one nor lost.
    std::optional<QString> early;
    if (sendMustWait() && std::find(recipe.steps.begin(), recipe.steps.end(), Step::QueueText) != recipe.steps.end()) {
        TextBox *field = roleControls(recipe.role).field;
        early = field->text();
        restoreField(field, QString());
    }
    runSend([this, &recipe, early] {
        TextBox *field = roleControls(recipe.role).field;
        QString taken;      // the field's text as the queue operation took it
        bool written = true; // the role file's writer reported success
        for (const Step s : recipe.steps) {
            step([&] {
                switch (s) {
                case Step::QueueText:
                    if (early) {
                        taken = *early;
                        if (!taken.isEmpty())
                            List2->addItem(taken);
                        if (isVisible())
                            field->setFocus();
                        break;
                    }
                    taken = field->text();
                    queueField(field);
                    break;
                case Step::WriteRoleFile: written = writeRoleFile(recipe.role); break;
                case Step::ChooseRole: chooseRole(recipe.role); break;
                case Step::RefreshFolder: sendFolderRefresh(); break;
                case Step::MarkRoleFile: setMark(roleFile(recipe.role)); break;
                case Step::Upload:
                    // An old role file is never sent in place of the text that was not written.
                    if (written)
                        upload();
                    else
                        restoreField(field, taken);
                    break;
                case Step::FocusField:
                    if (isVisible())
                        field->setFocus();
                    break;
                }
            });
        }
    });
}

void Gast1::doorbellSend()
{
    runSend([this] {
        common::PlaySoundFile(QStringLiteral("Klingel1"));
        List3->clear();
        const QString code = doorbellCode(Text3->text());
        Label18->setCaption(code);
        Text3->setText(code);
        List3->addItem(code);
        // The file holds the code line alone: the receivers compare their whole text with it.
        const QString name = roleFile(SenderRole::Gast);
        const bool written = files::writeLines(files::programFile(name), List3->items());
        Text3->setText(kDoorbellWord);
        if (!written) {
            // An old "Gast.txt" is never sent in place of the doorbell.
            step([&] { msgBox(writeProtectedMessage(name)); });
            showStatus(kStatusFailed);
            return;
        }
        sendFolderRefresh();
        setMark(name);
        upload();
    });
}

void Gast1::linkSend()
{
    runSend([this] {
        const QString name = roleFile(SenderRole::Gast);
        const QString taken = TextS->text();
        List2->clear();
        queueField(TextS);
        const bool written = files::writeLines(files::programFile(name), List2->items());
        reseedSendList();
        if (!written) {
            // The old "Gast.txt" is never sent in place of the link; the link stays typed.
            step([&] { msgBox(writeProtectedMessage(name)); });
            showStatus(kStatusFailed);
            restoreField(TextS, taken);
            return;
        }
        sendFolderRefresh();
        setMark(name);
        upload();
    });
}

namespace {

// A photo worth sending: a non-empty file whose content is a picture.
bool isSendablePhoto(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0)
        return false;
    QImageReader reader(path);
    return reader.canRead();
}

} // namespace

void Gast1::photoSend()
{
    runSend([this] {
        const QString name = QStringLiteral("Foto.bmp");
        Fot1->setCursor(Qt::WaitCursor);
        readLocalFiles();
        sendFolderRefresh();
        if (!isSendablePhoto(files::programFile(name))) {
            // Nothing goes out: neither a stale mark nor an "OK" that was never true.
            m_photoUploaded = false;
            showStatus(QStringLiteral("Kein Foto gesendet"));
            step([&] { msgBox(kPhotoMissing); });
            Fot1->unsetCursor();
            return;
        }
        setMark(name);
        m_photoUploaded = false;
        QString last;
        const auto watch = connect(m_session, &FtpSession::statusChanged, this, [&last](const QString &t) { last = t; });
        upload();
        disconnect(watch);
        m_photoUploaded = last == QStringLiteral("OK");
        if (m_photoUploaded)
            showStatus(kPhotoSending);
        Timer3->setEnabled(false);
        Timer3->setEnabled(true);
        Fot1->unsetCursor();
    });
}

void Gast1::pasteClipboard(int which)
{
    TextBox *fields[] = {TextS, Text6, Text7};
    // Only the clicked picture's field takes the text (and, with "..", sends it), besides the
    // network field; the other two role fields are emptied first, so a text with ".." is
    // sent once, in the clicked role.
    for (int i = 0; i < 3; ++i) {
        if (i != which)
            restoreField(fields[i], QString());
    }
    TextBox *target = fields[which];
    common::ClipboardHook::readOnce({.text = {[target](const QString &t) { target->setText(t); },
                                              [this](const QString &t) { Text4->setText(t); }}});
}

// ------------------------------------------------------------------ session and panel

void Gast1::openSession()
{
    const Busy busy(*this);
    step([&] { m_session->open(); });
    // The FTP session and the network-share mode exclude each other.
    netzwerk->setEnabled(false);
    syncFolderLabel();
    // Connecting ends in the Gast role, whether the connection came about or not.
    chooseRole(SenderRole::Gast);
}

void Gast1::closeSession()
{
    const Busy busy(*this);
    step([&] { m_session->close(); });
    netzwerk->setEnabled(true);
    syncFolderLabel();
    if (isVisible())
        TextS->setFocus();
}

void Gast1::fillRemoteList(const QStringList &lines)
{
    List1->clear();
    for (const QString &line : lines)
        List1->addItem(line);
}

void Gast1::showEntryDetails()
{
    const int row = List1->listIndex();
    if (row < 0)
        return;
    const EntryDetails d = m_session->entryDetails(row);
    Label7->setCaption(d.attributes);
    Label12->setCaption(d.size);
    Label15->setCaption(d.modified);
}

} // namespace talvek::send
