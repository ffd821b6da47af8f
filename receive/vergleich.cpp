/*
 * Builds the window from which two text channels are read, and connects its controls to the
 * channels, the speech pages and the sending window. The constructor first makes the controls,
 * then the channels, then connects the handlers, because each stage uses pointers the earlier ones
 * stored in members. An address in a channel's combo box is joined with a role file into a URL,
 * written to that channel's holder box and handed to the channel. startChannel() then starts
 * reading, or shows the red banner when there is no URL or the address is missing. Controls
 * outside the visible area are working parts too: they hold URLs, the role and the drop height,
 * and visible labels press them.
 */
#include "receive/vergleich.h"

#include "addresses/Adressen.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "net/Address.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/ChannelControls.h"
#include "receive/ChannelTable.h"
#include "receive/Doorbell.h"
#include "receive/DropHeight.h"
#include "receive/PhotoPane.h"
#include "send/Gast1.h"

namespace talvek::receive {

using namespace talvek::forms;
using forms::bgr;
using common::ShowHelpText;

// The leading slash belongs to the value: guu shows it as written and chooseRole1() compares the
// whole string, while pollUrl() strips it for the URL. A role passed without the slash would still
// give a URL, but none of the green role labels would show.
const QString vergleich::kGast = QStringLiteral("/Gast.txt");
const QString vergleich::kUser1 = QStringLiteral("/user1.txt");
const QString vergleich::kUser2 = QStringLiteral("/user2.txt");
const QString vergleich::kBanner = QStringLiteral("Adresse ist nicht gültig!");

namespace {

const QString kHelpPhotoFocus = QStringLiteral("Setze Focus auf Foto Adressenfeld.");
const QString kHelpMinimise = QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!");
const QString kZentrale = QStringLiteral("Sie befinden sich in der Zentrale!");
const QString kHelpEnd = QStringLiteral("Programm beenden.");
const QString kHelpClose = QStringLiteral("Schließe Fenster.");
// A plain UTF-8 literal rather than a QString like the constants above, because paneLauncher()
// takes const char pointers and converts them itself.
constexpr const char *kHelpMouseKeyboard =
    "Maus-Tastatur: Der Text kann über die Klickbutton mit der Maus eingegeben werden . Der Eingegeben Text kann "
    "dann an ein Fenster ihrer Wahl übertragen werden z.B. an die [Sende-Einheit] in das [Adressenfeld].";
constexpr const char *kHelpMorse =
    "Morsen und sprechen: Hier können Sie durch morsen sprechen, oder einen Brief verfassen und ausdrucken! Wie "
    "auch mit andere Menschen über das Internet in Kommunikation treten, so wie den Webbrowser steuern!";

// Below the visible height (5805 twips): the hidden machinery of the two channels.
constexpr int kRowA = 6480;
constexpr int kRowB = 6900;
constexpr int kRowC = 7320;
// The rows stand 420 twips apart; makeHiddenRows() derives its further rows from this last one.
constexpr int kRowD = 7740;

// Adds the two focus handlers but does not paint the button at the start, so the button must
// already be white, as makeChannelRows() leaves the four it is used for. Losing the focus restores
// white whatever the colour was before; a button with a colour of its own needs focusColour()
// instead.
void focusMark(Form *w, CommandButton *b)
{
    w->on(b, &CommandButton::GotFocus, [b] { forms::setBackColor(b, forms::colors::LightYellow); });
    w->on(b, &CommandButton::LostFocus, [b] { forms::setBackColor(b, forms::colors::White); });
}

} // namespace

// An empty result is the agreed sign for an unusable address: rebuildUrl1() and setUrl2() pass it
// on to the holder box and the channel, and startChannel() tests for it before it starts anything.
QString vergleich::pollUrl(const QString &address, const QString &roleFile)
{
    // The address goes in as typed (its '%', '#' and '?' escaped, blanks and umlauts
    // encoded on the wire), but only when it names a folder below /z/; anything else gives
    // no URL and so no request.
    if (!net::isSafeAddress(address))
        return QString();
    QString file = roleFile;
    // The role constants begin with a slash, but the URL builder is given the bare file name:
    // "/Gast.txt" becomes "Gast.txt". Just one slash is taken off, and a name without one passes
    // unchanged.
    if (file.startsWith(QLatin1Char('/')))
        file.remove(0, 1);
    return net::messageUrl(net::ServerSettings::load(), QString::fromLatin1(net::kTalvekReadFolder), address, file);
}

// Splits text at blanks in one pass and returns at least one word, so an empty text gives a list
// holding one empty string. A run of blanks counts as one separator: "a  b" gives "a" and "b". A
// blank at the very start leaves an empty first word: " a" gives "" and "a". Tabs and line breaks
// do not separate; they stay inside the word.
QStringList vergleich::scanWords(const QString &text, int maxWords, bool *tooMany)
{
    // The flag is cleared before the scan, so the caller need not initialise it, and a null
    // pointer is accepted when the caller does not want to know.
    if (tooMany)
        *tooMany = false;
    // The list starts with one empty word so that words.last() is valid for the first character;
    // on an empty list it would be undefined.
    QStringList words{QString()};
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char(' ')) {
            words.last().append(c);
            continue;
        }
        // The length test must come first: for a blank in the last place, i + 1 equals n and
        // reading that character would go past the end. For "a  b" the blank at index 1 is skipped
        // here and the one at index 2 opens the new word.
        if (i + 1 >= n || text.at(i + 1) == QLatin1Char(' '))
            continue; // a blank at the end or before another blank
        // Tested just before a further word would begin, so a text with exactly maxWords words is
        // not reported. With maxWords 2, "a b" returns both words and leaves the flag false, while
        // "a b c" returns "a" and "b" and sets it. A limit of 0 or less still lets the first word
        // through.
        if (words.size() >= maxWords) {
            if (tooMany)
                *tooMany = true;
            return words;
        }
        words.append(QString());
    }
    return words;
}

// The order of the calls matters. Containers are made before the controls placed in them,
// lookButtons() touches buttons from several make steps, makeChannels() reads Text5 from the
// hidden rows, and wireChannels() needs the finished channels. A new control belongs in a make
// step, its handlers in a wire step.
vergleich::vergleich()
{
    setCaption(QStringLiteral("Zentrale-Empfangs-Einheit :"));
    setKeyPreview(true);
    setBorderless(true);
    setShowInTaskbar(false);
    setPlace({3000, 285, 8415, 5805});
    forms::setBackColor(this, forms::colors::Black);
    setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setMouseTracking(true);

    makeTitle();
    makeChannelRows();
    makePhotoRow();
    makeLaunchers();
    makeBottomBar();
    makeHiddenRows();
    lookButtons();
    makeChannels();
    wireChannels();
    wireLaunchers();
    wirePanel();
    wirePhoto();
    wireTextWindows();
    wireEnd();
    wireHelp();
    on(comb, &CommandButton::Click, [this] { applyDropHeight(); });
}

void vergleich::makeTitle()
{
    // ---- background picture, beneath all other controls ----
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {240, 0, 7935, 5775}, {.tabStop = false});
    forms::setAreaColor(Picture1M, forms::colors::Black);
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral(" Fotoadresse"), {6480, 1670, 1335, 255},
                      {.help = kHelpPhotoFocus, .in = Picture1M});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    forms::setForeColor(Label1, colors::Orange);

    // ---- title picture: drag handle ----
    Picture10 = addPictureBox(QStringLiteral("Picture10"), {0, 0, 8415, 615},
                              {.tabStop = false, .help = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !")});
    forms::setAreaColor(Picture10, forms::colors::Black);
    Picture10->setCursor(Qt::SizeAllCursor);
    LabelLese = addLabel(QStringLiteral("LabelLese"), QStringLiteral("Lese K1:"), {960, 120, 975, 255}, {.in = Picture10});
    forms::setForeColor(LabelLese, forms::colors::Green);
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("Als  User1."), {2160, 135, 1095, 255}, {.in = Picture10});
    Label4x = addLabel(QStringLiteral("Label4x"), QStringLiteral("Als Gast"), {3960, 135, 1095, 255}, {.in = Picture10});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Als User2."), {5160, 135, 1095, 255}, {.in = Picture10});
    // Label10, Label9 and Label11 take exactly the places of Label5, Label4x and Label6 and are
    // made after them, so each lies over its white twin. chooseRole1() shows the one for the role
    // in use, which makes that role appear green while the other two stay white and can be
    // clicked.
    Label10 = addLabel(QStringLiteral("Label10"), QStringLiteral("Als USER1"), {2160, 135, 1095, 255}, {.in = Picture10});
    Label9 = addLabel(QStringLiteral("Label9"), QStringLiteral("Als GAST"), {3960, 135, 1095, 255}, {.in = Picture10});
    Label11 = addLabel(QStringLiteral("Label11"), QStringLiteral("Als USER2"), {5160, 135, 1095, 255}, {.in = Picture10});
    for (Label *l : {Label4x, Label5, Label6})
        forms::setForeColor(l, forms::colors::White);
    for (Label *l : {Label9, Label10, Label11}) {
        forms::setForeColor(l, colors::LightGreen);
        forms::setBackColor(l, forms::colors::Black); // covers the white label beneath
    }
    LabelStop = addLabel(QStringLiteral("LabelStop"), QStringLiteral("Stop 1+2"), {6960, 45, 1095, 255}, {.in = Picture10});
    forms::setForeColor(LabelStop, forms::colors::White);
    Labellese12 = addLabel(QStringLiteral("Labellese12"), QStringLiteral("  Lese 1+2"), {6840, 360, 1335, 255}, {.in = Picture10});
    forms::setForeColor(Labellese12, forms::colors::Black);
    forms::setBackColor(Labellese12, forms::colors::White);
    for (Label *l : {LabelLese, Label4x, Label5, Label6, Label9, Label10, Label11, LabelStop, Labellese12})
        l->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    Picture18 = addPictureBox(QStringLiteral("Picture18"), {6600, 360, 240, 255}, {.tabStop = false, .in = Picture10});
    Picture18R = addPictureBox(QStringLiteral("Picture18R"), {6600, 360, 240, 255}, {.tabStop = false, .in = Picture10});
    Picture26 = addPictureBox(QStringLiteral("Picture26"), {6720, 45, 240, 255}, {.tabStop = false, .in = Picture10});
    // The banner for an unusable address. It has the left edge and width of the combo boxes (1800,
    // 4935) and ends at 360 + 255 = 615, the lower edge of Picture10. startChannel() and
    // scanBoxChanged() show it; a new address in either combo box or a click on the picture hides
    // it again.
    Picture28 = addPictureBox(QStringLiteral("Picture28"), {1800, 360, 4935, 255}, {.tabStop = false, .in = Picture10, .visible = false});
    forms::setBackColor(Picture28, forms::colors::Red);
    LabelAdresse = addLabel(QStringLiteral("LabelAdresse"), kBanner, {120, 0, 4695, 255}, {.in = Picture28});
    LabelAdresse->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    forms::setForeColor(LabelAdresse, forms::colors::White);
}

void vergleich::makeChannelRows()
{
    // ---- channel rows ----
    Picture11 = addPictureBox(QStringLiteral("Picture11"), {0, 600, 1755, 855}, {.tabStop = false});
    forms::setAreaColor(Picture11, forms::colors::Black);
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {120, 120, 495, 495},
                             {.tabStop = false, .tip = QStringLiteral("Ton -Stop"), .help = QStringLiteral("Ton -Stop."), .in = Picture11});
    Picture1->setCursor(Qt::PointingHandCursor);
    Picture21 = addPictureBox(QStringLiteral("Picture21"), {720, 120, 240, 300}, {.tabStop = false, .in = Picture11});
    Picture21R = addPictureBox(QStringLiteral("Picture21R"), {720, 120, 240, 300}, {.tabStop = false, .in = Picture11});
    Picture17 = addPictureBox(QStringLiteral("Picture17"), {0, 1200, 1815, 735}, {.tabStop = false});
    forms::setAreaColor(Picture17, forms::colors::Black);
    Picture22 = addPictureBox(QStringLiteral("Picture22"), {720, 0, 240, 300}, {.tabStop = false, .in = Picture17});
    Picture22R = addPictureBox(QStringLiteral("Picture22R"), {720, 0, 240, 300}, {.tabStop = false, .in = Picture17});
    LabelFF = addLabel(QStringLiteral("LabelFF"), QStringLiteral(" Foto >"), {960, 360, 855, 255},
                       {.help = kHelpPhotoFocus, .in = Picture17});
    LabelFF->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    forms::setForeColor(LabelFF, colors::Orange);

    // The blanks push the invitation text towards the right of the box. They are part of the edit
    // text, so code that reads the box before an address is entered gets them too.
    const QString pad(27, QLatin1Char(' '));
    Combo1 = addComboBox(QStringLiteral("Combo1"), {1800, 600, 4935, 390}, {.tab = 1});
    // Set while no handler is connected yet: wireChannels() runs later, so at this point the
    // invitation does not go through rebuildUrl1(). The same holds for ComboG below.
    Combo1->setEditText(pad + QStringLiteral("Kanal 1:  Auswahl > > > "));
    ComboG = addComboBox(QStringLiteral("ComboG"), {1800, 1080, 4935, 390}, {.tab = 2});
    ComboG->setEditText(pad + QStringLiteral("Kanal 2:  Auswahl > > >"));
    for (ComboBox *c : {Combo1, ComboG}) {
        forms::setBackColor(c, colors::Peach);
        c->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    }
    start1 = addButton(QStringLiteral("start1"), QStringLiteral("Lese Kanal &1"), {6840, 720, 1335, 300},
                       {.tab = 3, .tip = QStringLiteral("Lese Kanal 1"), .help = QStringLiteral("Lese Kanal 1")});
    startzeit2 = addButton(QStringLiteral("startzeit2"), QStringLiteral("Lese Kanal &2"), {6840, 1080, 1335, 300},
                           {.tab = 4, .tip = QStringLiteral("Lese Kanal 2"), .help = QStringLiteral("Lese Kanal 2")});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("St&op 1"), {960, 720, 855, 300},
                         {.tab = 5, .tip = QStringLiteral("Stop Lese Kanal 1"), .help = QStringLiteral("Stop Kanal 1.")});
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("St&op 2"), {960, 1200, 855, 300},
                         {.tab = 6, .tip = QStringLiteral("Stop Lese Kanal 2"), .help = QStringLiteral("Stop Kanal 2.")});
    for (CommandButton *b : {start1, startzeit2, Command5, Command8}) {
        // This white is the colour focusMark() returns to when the button loses the focus, so a
        // different colour here must be changed there as well.
        forms::setBackColor(b, forms::colors::White);
        b->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    }
    link2oe = addButton(QStringLiteral("link2oe"), QStringLiteral("Link"), {0, 1200, 710, 280},
                        {.tab = 9, .help = QStringLiteral("Empfangene Internet-Adresse öffnen mit Standart Browser von Kanal 1.!")});
    link2oe->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    Label2A = addLabel(QStringLiteral("Label2A"), QStringLiteral("Lese K2 als ...."), {6840, 1430, 1455, 255});
    Label2A->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    forms::setForeColor(Label2A, colors::Orange);
    // The markers stand just left of the start buttons, which begin at 6840. For channel 1 the
    // yellow Picture8 ends at 600 + 120 = 720, where the green Picture3 begins; for channel 2 the
    // yellow Picture7 starts at 1080 like Picture4 and lies over its top part. wireChannels()
    // hands each pair to its channel.
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {6720, 720, 105, 300}, {.tabStop = false, .visible = false});
    Picture4 = addPictureBox(QStringLiteral("Picture4"), {6720, 1080, 105, 300}, {.tabStop = false, .visible = false});
    Picture8 = addPictureBox(QStringLiteral("Picture8"), {6720, 600, 105, 120}, {.tabStop = false, .visible = false});
    Picture7 = addPictureBox(QStringLiteral("Picture7"), {6720, 1080, 105, 120}, {.tabStop = false, .visible = false});
    for (PictureBox *p : {Picture3, Picture4})
        forms::setBackColor(p, colors::Green);
    for (PictureBox *p : {Picture8, Picture7})
        forms::setBackColor(p, colors::Yellow);
    // Picture19 and Picture19R share one rectangle, as do Picture20 and Picture20R, so which of
    // the two is seen depends on their visibility and stacking. When one is moved, its partner has
    // to move with it.
    Picture19 = addPictureBox(QStringLiteral("Picture19"), {8175, 720, 240, 300}, {.tabStop = false});
    Picture19R = addPictureBox(QStringLiteral("Picture19R"), {8175, 720, 240, 300}, {.tabStop = false});
    Picture20 = addPictureBox(QStringLiteral("Picture20"), {8175, 1080, 240, 300}, {.tabStop = false});
    Picture20R = addPictureBox(QStringLiteral("Picture20R"), {8175, 1080, 240, 300}, {.tabStop = false});
}

void vergleich::makePhotoRow()
{
    // ---- photo address row ----
    Text9 = addTextBox(QStringLiteral("Text9"), QStringLiteral("Foto-Adresse eingeben"), {1800, 1560, 4815, 360}, {.tab = 10});
    Text9->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    Picture27 = addPictureBox(QStringLiteral("Picture27"), {240, 1560, 332, 310},
                              {.tabStop = false, .help = kHelpMinimise});
    Picture27->setCursor(Qt::PointingHandCursor);

    // ---- strip "Zentrale:" ----
    Picture12 = addPictureBox(QStringLiteral("Picture12"), {285, 2040, 8055, 375}, {.tabStop = false});
    forms::setAreaColor(Picture12, colors::Navy);
    Label2Z = addLabel(QStringLiteral("Label2Z"), QStringLiteral("Zentrale:"), {6360, 75, 1575, 255},
                       {.help = kZentrale, .in = Picture12});
    Label2Z->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    forms::setForeColor(Label2Z, forms::colors::White);

    // ---- own screen photo, left ----
    Picture5 = addPictureBox(QStringLiteral("Picture5"), {480, 2520, 1815, 2295},
                             {.tabStop = false, .help = QStringLiteral("Anzeigefeld für das gemachte Bildschirmfoto.")});
    LADE1 = addButton(QStringLiteral("LADE1"), QStringLiteral("&Bildschirmfoto"), {480, 4800, 1455, 255},
                      {.tab = 35, .tip = QStringLiteral("Bildschirmfoto"), .help = QStringLiteral("Gemachtes Bildschirmfoto anschauen.")});
    BildLoesch2 = addButton(QStringLiteral("BildLoesch2"), QStringLiteral("&ZU"), {1920, 4800, 375, 255},
                            {.tab = 36, .tip = QStringLiteral("ZU"), .help = QStringLiteral("Bildschirmfoto Ansicht schließen.")});
}

void vergleich::makeLaunchers()
{
    // ---- left launcher column, covered by the speaker panel while it is open ----
    const auto launcher = [this](const char *name, const char *caption, int left, int top, int tab, const char *tip,
                                 const char *help) {
        // One size for both outer columns, 1815 by 375, which is also the width of Frame1 and
        // Picture6 that cover those columns. The texts come in as UTF-8 literals and must be
        // decoded as such, or the umlauts would break.
        return addButton(QString::fromUtf8(name), QString::fromUtf8(caption), {left, top, 1815, 375},
                         {.tab = tab, .tip = QString::fromUtf8(tip), .help = QString::fromUtf8(help)});
    };
    V = launcher("V", "&Aufnahme-Einheit:", 2400, 2490, 11, "Text-Aufnahme-Einheit Kanal 3+4:",
                 "Aufnahme-Einheit über Kanal 3 und 4 mit Aufzeichnungs möglichkeit:");
    Gast1L = launcher("Gast1L", "Sende-&Einheit:", 2400, 2960, 12, "Sende als Gast", "Sende-Einheit.");
    Browser2 = launcher("Browser2", "&Web-Browser:", 2400, 3400, 13, "Sprach-Browser", "Internet-Web-Browser.");
    buch = launcher("buch", " &Translator:", 2400, 3870, 14, "Wörterbuch",
                    "Sprechendes Translator-Wörterbuch  deutsch-englisch! ");
    auswahl1 = launcher("auswahl1", "Empfan&g:", 2400, 4335, 15, "Programm-Auswahl", "Empfangs-Einheit.");
    eigen = addButton(QStringLiteral("eigen"), QStringLiteral("Foto"), {2400, 4800, 735, 255}, {.tab = 17, .visible = false});
    Frem1 = addButton(QStringLiteral("Frem1"), QStringLiteral("&ZU"), {3120, 4800, 375, 255}, {.tab = 18, .visible = false});
    GastHTML = addButton(QStringLiteral("GastHTML"), QStringLiteral("Gast"), {3480, 4800, 735, 255}, {.tab = 19, .visible = false});
    // Frem2 fills the strip from 2400 to 2400 + 1815 = 4215, the same strip that eigen, Frem1 and
    // GastHTML share below the speaker panel. Those three start hidden, so the two sets do not
    // compete for the place; code that shows one set has to hide the other.
    Frem2 = addButton(QStringLiteral("Frem2"), QStringLiteral("Sprecher mit  &Mund"), {2400, 4800, 1815, 255},
                      {.tab = 16, .tip = QStringLiteral("Mit Mund öffnen"), .help = QStringLiteral("Sprecher mit Animiertem Mund öffnen !")});
    Frame1 = addFrame(QStringLiteral("Frame1"), QString(), {2400, 2400, 1815, 2415}, {.tabStop = false, .visible = false});
    forms::setAreaColor(Frame1, forms::colors::Black);
    // The page is larger than the frame that holds it: it reaches 2175 against 1815 twips in width
    // and 120 + 2655 = 2775 against 2415 in height, so the frame cuts off its right and lower
    // edges. Channel 2 speaks through this page, and stopSpeakerPage() addresses it as well,
    // whether or not the panel is open.
    Browser = add(new pages::PageHost(), QStringLiteral("Browser"), {0, 120, 2175, 2655}, {.tabStop = false, .in = Frame1});

    // ---- middle: the photo pane beneath the launcher pane ----
    Frame2 = addFrame(QStringLiteral("Frame2"), QString(), {4320, 2400, 1896, 2415}, {.tabStop = false, .visible = false});
    forms::setAreaColor(Frame2, forms::colors::Black);
    // Placed at negative offsets and made larger than Frame2, so the frame clips the pane on all
    // four sides: it runs from -135 to 2280 across a width of 1896, and from -200 to 2695 across a
    // height of 2415.
    WebBrowser1 = add(new PhotoPane(), QStringLiteral("WebBrowser1"), {-135, -200, 2415, 2895}, {.tabStop = false, .in = Frame2});
    // The pane takes the focus by a mouse click and is left out when moving with Tab.
    WebBrowser1->setFocusPolicy(Qt::ClickFocus);
    // Covers Frame2 completely, with the same corner and height and 1935 against 1896 twips in
    // width. A photo in the pane can therefore be seen only while Picture9 is hidden, and hiding
    // Picture9 also takes its five launchers away.
    Picture9 = addPictureBox(QStringLiteral("Picture9"), {4320, 2400, 1935, 2415},
                             {.tabStop = false, .help = QStringLiteral("Anzeigefeld für das über das Internet empfangene Gast-Foto.")});
    forms::setAreaColor(Picture9, forms::colors::Black);
    // These buttons are children of Picture9, so their tops count from the upper edge of that
    // picture, not of the window, and they vanish together with it.
    const auto paneLauncher = [this](const char *name, const char *caption, int top, int tab, const char *help) {
        return addButton(QString::fromUtf8(name), QString::fromUtf8(caption), {0, top, 1935, 375},
                         {.tab = tab, .help = QString::fromUtf8(help), .in = Picture9});
    };
    mitmausschreiben = paneLauncher("mitmausschreiben", "Maus-Tastatur:", 85, 20, kHelpMouseKeyboard);
    morsen1 = paneLauncher("morsen1", "Morsen+sprechen:", 550, 21, kHelpMorse);
    zwischen1 = paneLauncher("zwischen1", "Zwischenablage:", 990, 22,
                             " Zwischenablage überwachen: Liest den Inhalt der Zwischenablage!");
    uebersetzer1 = paneLauncher("uebersetzer1", "Worte-Übersetzen:", 1460, 23,
                                "  Sprechendes sende Translator Wörterbuch: Sie haben die Möglichkeit Ihren übersetzten "
                                "Text als Gast, User 1 oder User 2 zu verschicken! ");
    uebersetzer2 = paneLauncher("uebersetzer2", "Text-Übersetzer:", 1930, 24,
                                "  Text-Übersetzer: Ein ganzen Text übersetzen und anschließend automatisch vorlesen lassen!");
    aktualB1 = addButton(QStringLiteral("aktualB1"), QStringLiteral("&Foto-laden"), {4320, 4800, 1575, 255},
                         {.tab = 25, .tip = QStringLiteral("Gast-Foto-Laden"), .help = QStringLiteral("Internet-Foto-Laden.")});
    BildLoesch3 = addButton(QStringLiteral("BildLoesch3"), QStringLiteral("&ZU"), {5880, 4800, 375, 255},
                            {.tab = 26, .tip = QStringLiteral("ZU"), .help = QStringLiteral(" Internet-Foto Anzeigefeld schließen .")});

    // ---- right column, covered by the guest photo while it shows ----
    lupe1 = launcher("lupe1", "&Lupe", 6360, 2490, 27, "", "Bildschirmlupe öffnen.");
    buchZ = launcher("buchZ", "A&dressbuch", 6360, 2960, 28, "", "Adress-Buch.");
    textF1 = launcher("textF1", "Textfenster &Kanal 1", 6360, 3400, 29, "Textfenster Kanal 1 ", "Textfenster von Kanal 1.");
    textF2 = launcher("textF2", "Textfenster &Kanal 2", 6360, 3870, 30, "Textfenster Kanal 2", "Textfenster von Kanal 2.");
    bild = launcher("bild", "Foto hole&n", 6360, 4335, 31, "Lokales Foto holen !", "Foto holen von eigenem Computer.");
    auf = addButton(QStringLiteral("auf"), QStringLiteral("Bild-hole&n"), {6360, 4800, 1455, 255},
                    {.tab = 32, .tip = QStringLiteral("Bild holen"), .help = QStringLiteral("Gemachtes Gast Bild-holen.")});
    BildLoesch1 = addButton(QStringLiteral("BildLoesch1"), QStringLiteral("&ZU"), {7800, 4800, 375, 255},
                            {.tab = 33, .help = QStringLiteral("Gast-Foto Anzeigefeld schließen .")});
    bild2 = addButton(QStringLiteral("bild2"), QStringLiteral("F.."), {7800, 4320, 375, 375},
                      {.tab = 34, .tip = QStringLiteral("Lokales Foto holen !"), .help = QStringLiteral("Foto holen von eigenem Computer."),
                       .visible = false});
    Picture6 = addPictureBox(QStringLiteral("Picture6"), {6360, 2400, 1815, 2295},
                             {.tabStop = false, .help = QStringLiteral("Anzeigefeld für das gemachte Gast-Bildschirmfoto."), .visible = false});
    forms::setAreaColor(Picture6, forms::colors::Black);
}

void vergleich::makeBottomBar()
{
    // ---- strip "verstecken" and the bottom bar ----
    Picture13 = addPictureBox(QStringLiteral("Picture13"), {286, 5030, 7935, 375}, {.tabStop = false});
    forms::setAreaColor(Picture13, forms::colors::Black);
    LabelVersteck = addLabel(QStringLiteral("LabelVersteck"), QStringLiteral("&verstecken"), {6240, 0, 1455, 375},
                             {.help = QStringLiteral("Fenster verstecken:Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand !"),
                              .in = Picture13});
    forms::setForeColor(LabelVersteck, forms::colors::White);
    Picture15 = addPictureBox(QStringLiteral("Picture15"), {0, 5400, 8415, 495}, {.tabStop = false});
    forms::setAreaColor(Picture15, forms::colors::Black);
    LabelFoto = addLabel(QStringLiteral("LabelFoto"), QStringLiteral("Bildschirmfoto - Ap&parat  "), {1200, 90, 3135, 255},
                         {.help = QStringLiteral("Bildschirmfoto-Apparat öffnen."), .in = Picture15});
    forms::setForeColor(LabelFoto, colors::Cyan);
    HI = addLabel(QStringLiteral("HI"), QStringLiteral("H I L F E ?"), {4440, 90, 1215, 255},
                  {.help = QStringLiteral("Hilfefenster öffnen."), .in = Picture15});
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("[ F1 ]"), {5760, 90, 855, 255},
                      {.help = QStringLiteral("Mit F1. Hilfefenster öffnen."), .in = Picture15, .index = 0});
    LabelEND = addLabel(QStringLiteral("LabelEND"), QStringLiteral("E N D E"), {6720, 90, 1000, 255},
                        {.tip = QStringLiteral("[Esc]"), .help = kHelpEnd, .in = Picture15});
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("[X]"), {7800, 50, 495, 300},
                      {.help = kHelpClose, .in = Picture15});
    for (Label *l : {LabelVersteck, LabelFoto, HI, Label4, LabelEND, Label3})
        l->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    for (Label *l : {HI, Label4, LabelEND, Label3})
        forms::setForeColor(l, forms::colors::White);

    // ---- right of the design width: not seen, reached by Tab and their access keys ----
    Command11 = addButton(QStringLiteral("Command11"), QStringLiteral("&Verstecken"), {8640, 4320, 1215, 295},
                          {.tab = 37, .tip = QStringLiteral("OK, Fenster verstecken"), .help = QStringLiteral("Das Fenster verstecken.")});
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {8880, 5280, 255, 295},
                        {.tab = 38, .tip = QStringLiteral("Beende"), .help = kHelpClose});
    // The control's name is written with "ß" while the member is schliessen, so a search by name
    // has to use the spelling with "ß".
    schliessen = addButton(QStringLiteral("schließen"), QStringLiteral("&ENDE"), {9120, 5160, 735, 295},
                           {.tab = 39, .tip = QStringLiteral("Alle Fenster schließen."), .help = kHelpEnd});
    foto = addButton(QStringLiteral("foto"), QStringLiteral("Bildschirmfoto - Ap&parat  "), {8640, 4800, 2895, 295},
                     {.tab = 40, .help = QStringLiteral("Bildschirmfoto - Apparat öffnen.")});
    Text7 = addTextBox(QStringLiteral("Text7"), QStringLiteral("Gast.bmp"), {8640, 3480, 1815, 315}, {.tabStop = false});
}

// None of these controls is seen, yet they must not be dropped as leftovers. Text2 and Text3 hold
// the channels' URLs, guu holds the role of channel 1, comb1 the drop height, and the labels "Lese
// 1+2" and "Stop 1+2" work by pressing zeitalle and zeitstopalle.
void vergleich::makeHiddenRows()
{
    // ---- below the window ----
    zeitalle = addButton(QStringLiteral("zeitalle"), QStringLiteral("Lese   1 &+ 2"), {7680, kRowA, 1335, 300},
                         {.tab = 0, .tip = QStringLiteral("Lese Kanal 1+2"), .help = QStringLiteral("Lese  Kanal 1 und 2.")});
    zeitstopalle = addButton(QStringLiteral("zeitstopalle"), QStringLiteral("&Stop 1+2"), {9120, kRowA, 1335, 300},
                             {.tab = 7, .tip = QStringLiteral("Stop K 1+2"), .help = QStringLiteral("Stop Kanal 1 und  2.")});
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral(".Stop"), {6240, kRowA, 855, 300}, {.tab = 8});
    Text8 = addTextBox(QStringLiteral("Text8"), QString(), {960, kRowA, 4815, 315}, {.tab = 41});
    Text8->setReadOnly(true);
    Text2 = addTextBox(QStringLiteral("Text2"), QString(), {120, kRowB, 4000, 315}, {.tabStop = false});
    Text3 = addTextBox(QStringLiteral("Text3"), QString(), {4200, kRowB, 4000, 315}, {.tabStop = false});
    // The starting text comes from the same channelSpec() that makeChannels() gives to the
    // channel, so the box and its channel are described in one place. Text4 does the same for
    // channel 2.
    Text1 = addTextBox(QStringLiteral("Text1"), channelSpec(1).designText, {120, kRowC, 2000, 315}, {.tabStop = false});
    Text4 = addTextBox(QStringLiteral("Text4"), channelSpec(2).designText, {2200, kRowC, 2000, 315}, {.tabStop = false});
    // Must exist before makeChannels(), which gives its text to the doorbell check. The user
    // cannot edit it, but a text set by code still reaches the doorbell through the Change handler
    // in wireChannels().
    Text5 = addTextBox(QStringLiteral("Text5"), doorbellCode(), {4300, kRowC, 1500, 315}, {.tabStop = false});
    Text5->setReadOnly(true);
    GA = addButton(QStringLiteral("GA"), QStringLiteral("GA"), {5900, kRowC, 600, 300}, {.tabStop = false});
    Listscan1 = addListBox(QStringLiteral("Listscan1"), {120, kRowD, 1500, 600}, {.tabStop = false});
    TextscannK1 = addTextBox(QStringLiteral("TextscannK1"), QStringLiteral("TextscannK1"), {1700, kRowD, 1500, 315}, {.tabStop = false});
    Listscan2 = addListBox(QStringLiteral("Listscan2"), {3300, kRowD, 1500, 600}, {.tabStop = false});
    TextscannK2 = addTextBox(QStringLiteral("TextscannK2"), QStringLiteral("TextscannK2"), {4900, kRowD, 1500, 315}, {.tabStop = false});

    // The first step is 720 rather than 360 because the list boxes in row D are 600 high: they end
    // at 7740 + 600 = 8340, and row E begins at 8460. Rows F and G follow at 8820 and 9180.
    const int rowE = kRowD + 720, rowF = rowE + 360, rowG = rowF + 360;
    // Makes the buttons without a tab stop, so that moving with Tab does not land on a button
    // nobody can see. They can still be pressed by code.
    auto hidden = [this](const char *name, const QString &caption, int left, int top) {
        return addButton(QString::fromUtf8(name), caption, {left, top, 1095, 300}, {.tabStop = false});
    };
    LADE = hidden("LADE", QStringLiteral("Laden1"), 120, rowE);
    Command1 = hidden("Command1", QStringLiteral("vergleich1"), 1260, rowE);
    speicher1 = hidden("speicher1", QStringLiteral("speicher1"), 2400, rowE);
    Sprich1 = hidden("Sprich1", QStringLiteral("Sprich1"), 3540, rowE);
    Command2 = hidden("Command2", QStringLiteral("Lade+Vergleich"), 4680, rowE);
    HINZU1 = hidden("HINZU1", QStringLiteral("HINZU1"), 5820, rowE);
    loes1 = hidden("loes1", QStringLiteral("loesch1"), 6960, rowE);
    Lade2 = hidden("Lade2", QStringLiteral("Lade2"), 120, rowF);
    Command3 = hidden("Command3", QStringLiteral("vergleich2"), 1260, rowF);
    speicher2 = hidden("speicher2", QStringLiteral("Speicher2"), 2400, rowF);
    Sprich2 = hidden("Sprich2", QStringLiteral("Sprich2"), 3540, rowF);
    Command4 = hidden("Command4", QStringLiteral("Lade+Vergleich"), 4680, rowF);
    HINZU2 = hidden("HINZU2", QStringLiteral("HINZU2"), 5820, rowF);
    loes2 = hidden("loes2", QStringLiteral("loesch2"), 6960, rowF);
    Command7 = hidden("Command7", QStringLiteral("Z STOP"), 8100, rowE);
    // This caption is more than a display: it is where the role of channel 1 is stored.
    // rebuildUrl1() reads it for every URL, so it starts with a valid role file and should be
    // changed through chooseRole1(), which also updates the green labels.
    guu = addLabel(QStringLiteral("guu"), kGast, {120, rowG, 1215, 255});
    comb = hidden("comb", QStringLiteral("höher"), 1440, rowG);
    // The drop height of both combo boxes, kept as text; applyDropHeight() reads it from here.
    comb1 = addLabel(QStringLiteral("comb1"), QStringLiteral("700"), {2640, rowG, 735, 255});
    Adress = hidden("Adress", QStringLiteral("Adress"), 3480, rowG);
    AKTU = hidden("AKTU", QStringLiteral("Browser Aktual"), 4680, rowG);
    hin = addButton(QStringLiteral("hin"), QStringLiteral("hin"), {5880, rowG, 735, 300}, {.tab = 42});
    Textoeffne = addButton(QStringLiteral("Textoeffne"), QStringLiteral("Textanzeig&*"), {4200, 8160, 1095, 295}, {.tabStop = false});
    for (Label *l : {guu, comb1})
        l->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
}

// Needs every button made by the launcher, photo, bottom and hidden steps, as it uses their
// pointers without a test; calling it before one of those steps would use a pointer that is not
// set yet.
void vergleich::lookButtons()
{
    // The buttons' colours (each takes light yellow while it has the focus).
    for (CommandButton *b : {V, mitmausschreiben, lupe1})
        focusColour(b, bgr(0x00C0E0FF));
    for (CommandButton *b : {Gast1L, auswahl1, morsen1, uebersetzer2, buchZ, bild})
        focusColour(b, colors::Peach);
    for (CommandButton *b : {Browser2, zwischen1, textF1})
        focusColour(b, bgr(0x00009FFF));
    for (CommandButton *b : {buch, uebersetzer1, textF2, eigen, GastHTML})
        focusColour(b, colors::Orange);
    focusColour(link2oe, bgr(0x000040C0));
    focusColour(Frem2, bgr(0x00C0E0FF));
    for (CommandButton *b : {Frem1, BildLoesch1, BildLoesch2, BildLoesch3})
        focusColour(b, bgr(0x008080FF));
    for (CommandButton *b : {aktualB1, auf, LADE1})
        focusColour(b, bgr(0x00C0E0FF));
    focusColour(Command11, bgr(0x0080FF80));
    // Painted directly instead of through focusColour(), so no focus handlers are connected here
    // and the two red buttons do not turn yellow in this step.
    for (CommandButton *b : {beende3, schliessen})
        forms::setBackColor(b, forms::colors::Red);
    for (CommandButton *b : {V, Gast1L, Browser2, buch, auswahl1, mitmausschreiben, morsen1, zwischen1, uebersetzer1,
                             uebersetzer2, lupe1, buchZ, bild})
        b->setFont(windowFont(QStringLiteral("Tahoma"), 9, true));
    for (CommandButton *b : {textF1, textF2}) // the longest captions of the column
        b->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    for (CommandButton *b : {Frem2, Frem1, eigen, GastHTML, aktualB1, BildLoesch3, auf, BildLoesch1, bild2, LADE1,
                             BildLoesch2, Command11, beende3, schliessen, foto, zeitalle, zeitstopalle, Command6})
        b->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
}

void vergleich::makeChannels()
{
    // ---- the channels (their timers are created here, in this order) ----
    channel1 = new Channel(channelSpec(1), this);
    channel2 = new Channel(channelSpec(2), this);
    // The check works with channel 1 and starts with the code that Text5 holds now; later changes
    // of the box are passed on by wireChannels().
    doorbell = new DoorbellCheck(channel1, Text5->text(), this);
    // From here to Timer9 the members merely point to timers that the channels and the doorbell
    // check made themselves. Timer7, Timer8 and Timer13 are the window's own.
    Timer1 = channel1->pollTimer();
    Timer2 = channel1->storeTimer();
    Timer3 = channel1->speakTimer();
    Timer12 = channel1->markerTimer();
    Timer4 = channel2->pollTimer();
    Timer5 = channel2->storeTimer();
    Timer6 = channel2->speakTimer();
    Timer11 = channel2->markerTimer();
    Timer9 = doorbell->timer();
    Timer7 = addTimer(QStringLiteral("Timer7"), 0, false);
    Timer8 = addTimer(QStringLiteral("Timer8"), 0, false);
    Timer13 = addTimer(QStringLiteral("Timer13"), 0, false);
}

void vergleich::wireChannels()
{
    // Both lists must keep the same order: URL holder, text box, green marker, yellow marker, then
    // the seven buttons. Neighbouring entries have the same type, so two swapped entries would
    // still compile and connect a button to the wrong step.
    wireChannelPair(this, channel1, {Text2, Text1, Picture3, Picture8, LADE, Command1, speicher1, Sprich1, Command2, HINZU1, loes1},
                    channel2, {Text3, Text4, Picture4, Picture7, Lade2, Command3, speicher2, Sprich2, Command4, HINZU2, loes2});
    on(Text5, &TextBox::Change, [this] { doorbell->setCode(Text5->text()); });
    on(GA, &CommandButton::Click, [this] { doorbell->check(); });

    // Channel 1 speaks on the program's speech page, channel 2 on this window's speaker page.
    on(channel1, &Channel::speakRequested, [](const QString &element) { common::ClickSpeechPageElement(element); });
    on(channel2, &Channel::speakRequested, [this](const QString &element) { ClickPageElement(Browser, element); });

    // Stops the store timer of channel 1 alone; its reading goes on, and channel 2 is not touched.
    on(Command7, &CommandButton::Click, [this] { channel1->stopStoreTimer(); });

    // ---- start and stop ----
    on(start1, &CommandButton::Click, [this] { startChannel(1); });
    on(startzeit2, &CommandButton::Click, [this] { startChannel(2); });
    on(Command5, &CommandButton::Click, [this] { channel1->stop(); });
    on(Command8, &CommandButton::Click, [this] { channel2->stop(); });
    on(zeitalle, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("ok"));
        step([&] { start1->press(); });
        step([&] { startzeit2->press(); });
        // Must come last: each of the two starts above moves the focus to its own combo box when
        // it succeeds, so without this step the focus would stay in ComboG or Combo1.
        step([&] { Gast1L->setFocus(Qt::OtherFocusReason); });
    });
    // The label stands in for the hidden button and presses it, so sound, order and focus are the
    // same either way. Picture26 is switched here and not in the button's handler, so pressing
    // zeitalle by itself leaves the picture as it was. LabelStop below mirrors this.
    on(Labellese12, &Label::Click, [this] {
        zeitalle->press();
        Picture26->show();
    });
    on(zeitstopalle, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("Pssst"));
        step([&] { Command5->press(); });
        step([&] { Command8->press(); });
    });
    on(LabelStop, &Label::Click, [this] {
        zeitstopalle->press();
        Picture26->hide();
    });

    // ---- addresses and roles ----
    on(Combo1, &ComboBox::Change, [this] {
        // Runs at each change of the text, so while an address is being typed the URL follows it
        // character by character and is empty as long as the text is not acceptable. The banner
        // goes because it spoke about the previous address.
        rebuildUrl1();
        ShowHelpText(Combo1->text());
        Picture28->hide();
    });
    on(Combo1, &ComboBox::Click, [this] {
        rebuildUrl1();
        ShowHelpText(Combo1->text());
        Picture28->hide();
    });
    on(Combo1, &ComboBox::GotFocus, [this] { ShowHelpText(Combo1->text()); });
    on(Combo1, &ComboBox::KeyPress, [this](KeyArgs &k) {
        // An address comes back for Enter alone, so other keys leave the sending window untouched.
        // Channel 1's address is carried over to that window's Combo2; channel 2 ignores the same
        // return value.
        if (const auto address = startOnEnter(k, 1, Combo1))
            step([&] { forms::form<send::Gast1>().Combo2->setText(*address); });
    });
    // The role is captured by value because the pair lives just for one turn of the loop; a
    // reference would dangle by the time the label is clicked.
    for (auto [label, role] : {std::pair{Label4x, kGast}, std::pair{Label5, kUser1}, std::pair{Label6, kUser2}})
        on(label, &Label::Click, [this, role] { chooseRole1(role); });

    on(ComboG, &ComboBox::Change, [this] {
        // Channel 2 has no stored role, so a new address falls back to Gast. User 1 or User 2 has
        // to be chosen again after the address was changed.
        setUrl2(kGast, QStringLiteral("Kanal2 = Gast"));
        Picture28->hide();
    });
    on(ComboG, &ComboBox::Click, [this] {
        setUrl2(kGast, QStringLiteral("Kanal2 = Gast"));
        Picture28->hide();
        ShowHelpText(ComboG->text());
    });
    on(ComboG, &ComboBox::GotFocus, [this] { ShowHelpText(ComboG->text()); });
    on(ComboG, &ComboBox::KeyPress, [this](KeyArgs &k) {
        // Every key chooses User 1 first; a typed character then changes the text, whose
        // change step chooses Gast again. Enter changes nothing: User 1 stays.
        setUrl2(kUser1, QStringLiteral("Kanal2 = User1"));
        // Comes after the role was set, so Enter starts channel 2 with the User 1 URL just built.
        // In the other order startChannel() would still use the URL of the role chosen before.
        startOnEnter(k, 2, ComboG);
    });
    // A click chooses User 2, the one role of channel 2 that neither typing nor Enter selects. The
    // label also serves as the display: setUrl2() writes the role in use into its caption.
    on(Label2A, &Label::Click, [this] {
        setUrl2(kUser2, QStringLiteral("Kanal2 = User2"));
        ShowHelpText(ComboG->text());
    });

    // ---- the scan and its banner ----
    on(TextscannK1, &TextBox::Change, [this] { scanBoxChanged(TextscannK1); });
    on(TextscannK2, &TextBox::Change, [this] { scanBoxChanged(TextscannK2); });
    // Setting the text box is enough: its Change handler then looks for the error page mark, so
    // picking a word from the list can raise the banner just as a scan can.
    on(Listscan1, &ListBox::Click, [this] { TextscannK1->setText(Listscan1->text()); });
    on(Listscan2, &ListBox::Click, [this] { TextscannK2->setText(Listscan2->text()); });
    on(Picture28, &PictureBox::Click, [this] {
        stopSpeakerPage();
        Picture28->hide();
    });
    // A click on the sentence silences the speaker page and leaves hiding the banner to the
    // handler of Picture28 around it.
    on(LabelAdresse, &Label::Click, [this] { stopSpeakerPage(); });
    on(Command6, &CommandButton::Click, [this] { stopSpeakerPage(); });

    // ---- help sentences and focus marks ----
    // (The sentences of start1, startzeit2, Command5, Command8, zeitalle and zeitstopalle
    // stand in their control table.)
    const std::pair<Control *, const char *> sentences[] = {
        {Label4x, "Als Gast lesen:"},
        {Label5, "Als User1 lesen:"},
        {Label6, "Als User2 lesen:"},
        {Label9, "Lese jetzt Kanal 1 als Gast:"},
        {Label10, "Lese jetzt Kanal 1 als User1:"},
        {Label11, "Lese jetzt Kanal 1 als User2 :"},
        {Labellese12, "Lese Kanal 1 und 2:"},
        {LabelStop, "Stop das lesen von Kanal 1 und 2 :"},
        {Text2, "Adresse von Kanal 1."},
        {Text3, "Adresse von Kanal 2."},
    };
    for (const auto &[control, sentence] : sentences)
        control->setHelp(QString::fromUtf8(sentence));
    for (CommandButton *b : {start1, startzeit2, Command5, Command8}) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
    }
    for (Label *l : {Label4x, Label5, Label6, Label9, Label10, Label11, Labellese12, LabelStop})
        common::ShowHelpOnMouseMove(l);
    for (CommandButton *b : {zeitalle, zeitstopalle})
        common::ShowHelpOnMouseMove(b);
    for (TextBox *t : {Text2, Text3})
        common::ShowHelpOnMouseMove(t);
    // The captions of Label2A and guu change with the chosen role, so their help text is read at
    // the moment of the event; a fixed sentence as in the table above would go stale.
    on(Label2A, &Label::MouseMove, [this] { ShowHelpText(Label2A->caption()); });
    on(guu, &Label::MouseMove, [this] { ShowHelpText(guu->caption()); });
    on(guu, &Label::Click, [this] { ShowHelpText(guu->caption()); });
    for (CommandButton *b : {start1, startzeit2, Command5, Command8})
        focusMark(this, b);
    // zeitalle lies below the visible area, so its focus is shown on Labellese12, the visible
    // label that presses it. White is the background makeTitle() gave that label, and the colour
    // to return to.
    on(zeitalle, &CommandButton::GotFocus, [this] { forms::setBackColor(Labellese12, forms::colors::LightYellow); });
    on(zeitalle, &CommandButton::LostFocus, [this] { forms::setBackColor(Labellese12, forms::colors::White); });
    // LabelStop is white text without a background of its own, so here the text colour carries the
    // focus mark instead of the background.
    on(zeitstopalle, &CommandButton::GotFocus, [this] { forms::setForeColor(LabelStop, forms::colors::LightYellow); });
    on(zeitstopalle, &CommandButton::LostFocus, [this] { forms::setForeColor(LabelStop, forms::colors::White); });
}

// The splash comes before chooseRole1(), so that the first URL of channel 1 can be built from an
// address already filled in. When the splash fills the boxes later, their Change handlers build
// the URLs again. Nothing here starts reading; that takes one of the start buttons or Enter.
void vergleich::load()
{
    // First of all the address splash, which fills this window's address boxes. While the
    // splash itself is loading (the program's start creates this window from there), it
    // is already at work and fills them.
    step([] { addresses::Adressen::showForUnit(); });
    // The speaker page ("blank.htm" and "Blank.htm" are one file).
    step([&] { Browser->load(QStringLiteral("blank.htm")); });
    step([&] { applyDropHeight(); });
    Picture3->hide();
    Picture4->hide();
    Picture7->hide();
    Picture8->hide();
    // The speaker panel starts closed.
    step([&] { Frem1->press(); });
    // The photo pane shows pictures only: it starts empty (no page of its own to load).
    Picture6->hide();
    bild2->hide();
    // Sets the stored role, shows the matching green label and hides the other two, which are
    // visible from their making until now, and builds the first URL of channel 1.
    step([&] { chooseRole1(kGast); });
    Picture26->hide();
    ResetHoverArrows();
    Picture28->hide();
}

// Takes the height as text from the caption of comb1, "700" from the start, and applies it to both
// combo boxes. It runs at load and at each press of comb, so code can change the caption and press
// comb to make the new height count.
void vergleich::applyDropHeight() { SetComboDropHeight({ComboG, Combo1}, comb1->caption().trimmed()); }

// Paints the button and remembers the colour by value in the second handler, so each button
// returns to its own colour. Call it once per button: a second call would add another pair of
// handlers beside the first, with two different colours to restore.
void vergleich::focusColour(CommandButton *b, QRgb design)
{
    forms::setBackColor(b, design);
    on(b, &CommandButton::GotFocus, [b] { forms::setBackColor(b, forms::colors::LightYellow); });
    on(b, &CommandButton::LostFocus, [b, design] { forms::setBackColor(b, design); });
}

void vergleich::chooseRole1(const QString &roleFile)
{
    // The caption must be set before rebuildUrl1() runs, because that method reads the role from
    // it; otherwise the URL would still name the previous role file.
    guu->setCaption(roleFile);
    // At most one of the three comparisons is true, so at most one green label shows. A role file
    // other than the three constants hides them all, though the URL is still built with it.
    Label9->setVisible(roleFile == kGast);
    Label10->setVisible(roleFile == kUser1);
    Label11->setVisible(roleFile == kUser2);
    rebuildUrl1();
}

// Gives channel 1 an address from code instead of from the user. The URL is rebuilt directly, so
// the result does not depend on whether setting the edit text raises Change. The role stays as it
// is and reading is not started.
void vergleich::takeChannel1Address(const QString &address)
{
    Combo1->setEditText(address);
    rebuildUrl1();
    Picture28->hide();
}

// Joins what Combo1 and guu hold at this moment, so it has to run after either of them changes. An
// unusable address empties both the holder and the channel's URL, and the old address cannot be
// polled by mistake.
void vergleich::rebuildUrl1()
{
    const QString url = pollUrl(Combo1->text(), guu->caption());
    Text2->setText(url);
    channel1->setUrl(url); // also when the holder already held this text
}

// The counterpart of rebuildUrl1() for channel 2, with the role as a parameter because no control
// stores it. The caller must pass a caption that fits the role file; it is shown even when the
// address gave no URL.
void vergleich::setUrl2(const QString &roleFile, const QString &caption)
{
    const QString url = pollUrl(ComboG->text(), roleFile);
    Text3->setText(url);
    channel2->setUrl(url);
    Label2A->setCaption(caption);
}

// The value 2 means channel 2 and any other number channel 1. With a URL the order is start,
// focus, scan, and then the test for a missing address, since the scan and the test both look at
// what the channel holds after its start.
void vergleich::startChannel(int number)
{
    Channel *ch = number == 2 ? channel2 : channel1;
    ComboBox *box = number == 2 ? ComboG : Combo1;
    // Asks the channel and not the holder box, as the channel's own URL is what it would poll. On
    // this path the focus and the scan boxes also stay as they were.
    if (ch->url().isEmpty()) {
        // No URL could be built from this address (or another unit emptied the holder):
        // nothing to poll. The channel stays as it was and the banner says why.
        stopSpeakerPage();
        Picture28->show();
        return;
    }
    ch->start();
    step([&] { box->setFocus(Qt::OtherFocusReason); });
    // Goes through the text the channel holds now, and writes to that channel's own list and scan
    // box, so the words of one channel do not replace those of the other.
    if (number == 2)
        scan(channel2->text(), Listscan2, TextscannK2);
    else
        scan(channel1->text(), Listscan1, TextscannK1);
    if (ch->addressMissing()) {
        // The server has no folder for this address: its error page is never a text, so
        // the banner says it instead of the scan.
        stopSpeakerPage();
        Picture28->show();
    }
}

// Shared by both combo boxes. A key other than Enter gives no value and is left alone, so typing
// goes on normally. Enter gives back the address even when startChannel() found no URL for it, so
// a returned address does not mean that the channel is running.
std::optional<QString> vergleich::startOnEnter(KeyArgs &k, int number, ComboBox *box)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
    // have to be tested.
    if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
        return std::nullopt;
    k.swallow = true;
    // Copied before the start, so Text9 and the caller get the text that was in the box when Enter
    // was pressed, whatever the following steps do to the box.
    const QString address = box->text();
    step([&] { startChannel(number); });
    step([&] { Text9->setText(address); });
    return address;
}

// Returns nothing: the outcome comes back through scanBox, whose Change handler is
// scanBoxChanged().
void vergleich::scan(const QString &text, ListBox *list, TextBox *scanBox) { scanChannelText(text, list, scanBox); }

void vergleich::scanBoxChanged(TextBox *scanBox)
{
    // Ordinary words end here, and they do not take down a banner that is already showing; that is
    // left to a new address or a click.
    if (!isErrorPageMark(scanBox->text()))
        return;
    stopSpeakerPage();
    Picture28->show();
}

// Presses the element "stop" of the page in Browser, the one channel 2 speaks on. Channel 1 speaks
// on the program's speech page, which is not addressed here, even when the banner concerns channel
// 1.
void vergleich::stopSpeakerPage() { ClickPageElement(Browser, QStringLiteral("stop")); }

} // namespace talvek::receive
