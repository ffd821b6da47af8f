// The hub's talking word translator: the translator frame Frame2 with its query and
// dictation fields, the hit panel Frame3 that shows the dictionary page WebBrowser1, the
// hub's hidden buttons that open and close it, and the lookups.
//
// A lookup hands the query to the dictionary page and reads the page's answer 500 ms
// later (Timer1T for a German query, Timer2T for a foreign one): the answer goes into the
// result labels and the translation is spoken through "erkennung.txt" on the hub's speech
// page. When no page answered (none loaded, or its answer fields cannot be read) or the
// page reports a missing word list, the result labels are emptied and the help sentence
// says so: an earlier word's answer is never shown or spoken as if it were this one's.

#include "shell/Form3.h"

#include "browser/Browser1B.h"
#include "common/Helpers.h"
#include "desktop/WindowOps.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"
#include "translate/Speaking.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QApplication>
#include <QKeyEvent>

namespace talvek::shell {

using namespace talvek::forms;
using common::PlaySoundFile;

// Builds the translator's controls, connects them and runs a lookup in two halves joined by a
// timer: LookupGerman or LookupForeign fills in and clicks the page, and readTranslation collects
// the answer when Timer1T or Timer2T fires. The typed fields start a lookup on Enter or by a
// button, while the dictation fields go through searchNow after a pause counted by Timer4 or
// Timer5. List3 and List4 carry the two words of an answer to speichD and speichG, which store and
// speak them. buildTranslator has to run before wireTranslator, which uses the controls it
// creates.
const QString Form3::kNoDictionaryAnswer = QStringLiteral("Kein Wörterbuch hat geantwortet.");

namespace {

// Widths of the hub: normal, and widened so that the hit panel shows (twips).
constexpr int kNarrowWidth = 8355;
// Frame3 starts at 8400 twips, just right of the normal width of 8355, and ends at 12525, so this
// width uncovers nearly all of it.
constexpr int kWideWidth = 12465;
// Places of the translator frame (pixels): opened over the middle panel, closed aside. Open,
// its top is the top of the middle text Label1 (960 twips): 4 pixels lower, the first row
// of that text (the translator's long description then) would show above the frame.
constexpr int kFrameLeft = 133;
constexpr int kFrameTop = 64;
// At 15 twips to the pixel, 568 pixels are 8520 twips, the left edge Frame2 is built with. A
// closed frame so returns to its design place, beyond the normal width of 557 pixels.
constexpr int kFrameClosedLeft = 568;
// The reader's wait after a query, and the pause of a dictation mode just switched on.
constexpr int kReadAfterMs = 500;
// Holds for the first wait only: the next key or change in the dictation field puts the slider's
// value in its place.
constexpr int kDictationStartMs = 600;

const QString kDescription = QStringLiteral(
    "Sprechendes Translator Wörterbuch. Eine Übersetzung ist auch über eine Sprachsteuerung möglich. Falls das "
    "Wort im Wörterbuch vorhanden ist spricht das Programm die Übersetzungen aus, Deutsch-Englisch oder auch "
    "umgekehrt . Das Wörterbuch kann beliebig ergänzt werden! Haben Sie ein Programm das Ihre gesprochenen Worte "
    "im Diktiermodus in ein Textfeld schreibt, so ist es hier möglich, die Wörter in das Deutsche Textfeld zu "
    "diktieren, um sie dann automatisch in englischer Sprache wiederzugeben. Klicken Sie dazu auf [über "
    "Sprachsteuerung]!");
const QString kTextA = QStringLiteral(
    "Sprechendes Wörterbuch deutsch-englisch! Eine Übersetzung ist auch über die Sprachsteuerung möglich ! Haben "
    "Sie ein Programm das ihre gesprochenen Worte im Diktiermodus in ein Textfeld schreiben kann ? Dann ist es "
    "sicher auch möglich die Worte in das deutsche Textfeld zu diktieren um sie dann in englischer Sprache "
    "wiederzugeben. Das Wörterbuch kann fast beliebig ergänzt werden!");
// Derived from kTextA and therefore defined after it, since constants of one source file are
// initialized in the order they are written. The replacement looks for the opening sentence letter
// by letter: if that sentence changes in kTextA alone, nothing is replaced and both texts become
// equal.
const QString kTextB = QString(kTextA).replace(QStringLiteral("Sprechendes Wörterbuch deutsch-englisch!"),
                                               QStringLiteral("Sprechendes Translator-Wörterbuch deutsch-englisch!"));
const QString kHelpTranslator = QStringLiteral("Sprechendes Translator-Wörterbuch  deutsch-englisch! ");
const QString kLabel21Design = QStringLiteral(
    "Schreiben Sie in das deutsche Textfeld danach drücken Sie die [Enter] -Taste. Danach kann Ich das Wort in "
    "englischer Sprache wiedergeben. Die Auswahl der Landessprache mit Klick auf [Land?].");
const QString kHelpTextD = QStringLiteral(
    " Oberes Translator Textfeld! Sie können das Sternchen-Zeichen [*] für Teilausdrücke verwenden. Suchen Sie z.B. "
    "mal im [Oberen Textfeld] nach [hall*] das entspricht dem Wort [hallo]!");
const QString kHelpCheck2 = QStringLiteral(
    "Sie können das Sternchen-Zeichen [*] für Teilausdrücke verwenden. Suchen Sie z.B. mal im [Oberen Textfeld] "
    "nach [hall*] das entspricht dem Wort [hallo]!");
const QString kHelpCheck3 = QStringLiteral(" [Oberes Textfeld:] Nach jedem Leerzeichen automatisch Suchvorgang starten!");
const QString kHelpCheck4 = QStringLiteral(" [Unteres Textfeld:] Nach jedem Leerzeichen automatisch Suchvorgang starten!");
const QString kHelpLabel21 = QStringLiteral(
    "Schreiben Sie in das deutsche Textfeld danach drücken Sie die [Enter] -Taste! Danach kann Ich das Wort in "
    "englischer Sprache wiedergeben.");
const QString kHelpUebersetzerFocus = QStringLiteral(
    "Übersetzt:Ihren Text, der dann mit Enter an die Adresse in der Sende-Einheit verschickt wird. Zuvor bitte "
    "Kontakt herstellen nicht vergessen !");
const QString kHelpUebersetzerHover = QStringLiteral(
    "Übersetzt : Ihren Text, der dann mit Enter an die Adresse in der Sende-Einheit verschickt wird. Zuvor bitte "
    "Kontakt herstellen nicht vergessen !");
const QString kHelpTextueber1 = QStringLiteral(
    "Text-Übersetzer: Hier können Sie ein ganzen Text übersetzen und anschließend automatisch vorlesen lassen!");
const QString kHelpCommand7 = QStringLiteral(
    "Dragon NaturallySpeaking 8.0 Kompatibel. Suchen nur über das obere Textfeld. Zerlegt ganzen Satz in einzelne "
    "Worte.");
const QString kLabel21Command7 = QStringLiteral(
    "Dragon NaturallySpeaking 8.0 Kompatibel. Suchen nur über das obere Textfeld.   Zerlegt ganzen Satz in "
    "einzelne Worte.");
const QString kHelpHScroll3 =
    QStringLiteral("Übersetzungsgeschwindigkeits Einstellung für Spracherkennung! Standard 600");

// Asks the settings for the site on each call, so hovering over or clicking Label22 uses the
// current one. The accessible description of Label22, by contrast, keeps the sentence as it was
// when the looks were wired.
QString tipSentence()
{
    return QStringLiteral("Für eine korrekte Aussprache empfehlen wir folgende Anwendungen: Logox English "
                          "SpeechFonts! Download of WebSpeech English 5 MB : ")
        + files::ProgramSettings::load().speechFontSite + QStringLiteral(" !");
}

// Shows the window of type W, then asks the window operations to activate it. Showing comes first
// because it yields the window that is to be activated.
template <class W>
void openWindow()
{
    W &w = forms::show<W>();
    desktop::windowOps().activate(&w);
}

} // namespace

// A frame of the translator in the desktop's own colours (the hub's navy stays out), with
// its back and caption colour.
void setFrameColours(QWidget *frame, QRgb back, QRgb caption)
{
    // Every role set on the frame itself, so that none falls back to the hub's colours.
    QPalette p = desktopPalette();
    p.setColor(QPalette::Window, QColor(back));
    p.setColor(QPalette::WindowText, QColor(caption));
    frame->setPalette(p);
    // Qt fills a child widget's background from its Window role only when this is on; without it
    // the hub's picture could show through the frame.
    frame->setAutoFillBackground(true);
}

namespace {

// Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter; both
// have to count.
bool isEnter(const KeyArgs &k) { return k.key == Qt::Key_Return || k.key == Qt::Key_Enter; }

} // namespace

// Creates the controls and sets their start values, but connects no handlers. Places are in twips,
// relative to the frame given as .in or else to the hub. Several controls share a place on
// purpose, and either their visibility or their stacking decides which one is seen, so the order
// of creation matters: a later sibling lies above an earlier one.
void Form3::buildTranslator()
{
    const QFont bold = windowFont(QStringLiteral("Tahoma"), 8.25, true);
    const QFont plain = windowFont(QStringLiteral("Tahoma"), 8.25, false);

    // The translator frame: its design place lies right of the hub's normal width.
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("[ Translator: Deutsch-Englisch]"),
                      {8520, 1020, 4695, 3495}, {.tabStop = false});
    Frame2->setFont(bold);
    setFrameColours(Frame2, colors::Black, colors::White);
    // The options are copied so that the parent can be set to Frame2 here; a parent given by the
    // caller would be overwritten. Labels start out bold, and Label21 gets the plain font
    // afterwards.
    const auto label = [&](const char *name, const char *caption, Place p, QRgb fore, const Opt &o = {}) {
        Opt opt = o;
        opt.in = Frame2;
        Label *l = addLabel(QString::fromUtf8(name), QString::fromUtf8(caption), p, opt);
        l->setFont(bold);
        setForeColor(l, fore);
        return l;
    };
    Label21G = label("Label21G", "Deutsch", {120, 280, 2055, 1575}, colors::Yellow,
                     {.tip = QStringLiteral("Suchergebnis-Oberes-Textfeld")});
    lblText = label("lblText", "Englisch", {2160, 280, 2535, 1575}, colors::Yellow,
                    {.tip = QStringLiteral("Suchergebnis-Unteres-Textfeld")});
    // Lies over the lower part of the two result labels, which reach from 280 down to 1855 while
    // this one starts at 525. Being created later it is on top, so clicks in the shared area go to
    // Label21.
    Label21 = label("Label21", "", {120, 525, 4455, 1215}, colors::White,
                    {.tip = QStringLiteral("Suchergebnis-zusatztextfeld"), .help = kHelpLabel21});
    Label21->setFont(plain);
    Label21->setWordWrap(true);
    Label21->setCaption(kLabel21Design);
    for (Label *l : {Label21G, lblText, Label21})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    uebersetzerT = addButton(QStringLiteral("uebersetzerT"), QStringLiteral("Worte-übersetzer:"), {3000, 0, 1695, 315},
                             {.tabStop = false, .help = kHelpUebersetzerHover, .in = Frame2});
    uebersetzerT->setFont(plain);
    setBackColor(uebersetzerT, colors::White);
    Check3 = addCheckBox(QStringLiteral("Check3"), QString(), {120, 1560, 255, 285},
                         {.tabStop = false, .help = kHelpCheck3, .in = Frame2});
    HScroll3 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll3"), {360, 1560, 2775, 255},
                   {.tabStop = false, .help = kHelpHScroll3, .in = Frame2});
    // The value is the dictation pause in milliseconds, so a pause can be set between 10 and 3500.
    // It starts at 600, the same as kDictationStartMs. The handler that writes the value into
    // Label22 is connected later, which is why Label22 still reads "Tip:" until the slider is
    // moved.
    HScroll3->setRange(10, 3500);
    HScroll3->setValue(600);
    Check4 = addCheckBox(QStringLiteral("Check4"), QString(), {3650, 1560, 255, 285},
                         {.tabStop = false, .help = kHelpCheck4, .in = Frame2});
    Command7 = addButton(QStringLiteral("Command7"), QStringLiteral("Speaking 8.0"), {3120, 1560, 1455, 255},
                         {.tabStop = false, .help = kHelpCommand7, .in = Frame2});
    Command7->setFont(plain);
    setBackColor(Command7, colors::LightYellow);
    Label24 = label("Label24", "über Spracherkennung:", {360, 1800, 2295, 255}, colors::LightYellow,
                    {.help = QStringLiteral("Für eine Mikrofon unterstützte Sprachsteuerung für den Diktiermodus "
                                            "Textfeld erweitern .")});
    // Takes the same place as Label24 and is its counterpart: germanDictation shows one and hides
    // the other. Label28 and Label29 form the same kind of pair for the foreign field.
    Label25 = label("Label25", "Spracherkennung Ende:", {360, 1800, 2955, 375}, colors::Yellow,
                    {.help = QStringLiteral(" Sprachsteuerungs - Textfeld schließen!")});
    setBackColor(Label25, colors::Black);
    Label22 = label("Label22", "Tip:", {3720, 1800, 855, 255}, colors::Red);
    Picture1U1 = addPictureBox(QStringLiteral("Picture1U1"), {0, 2000, 375, 255}, {.tabStop = false, .in = Frame2});
    setBackColor(Picture1U1, bgr(0x00404040));
    // Gives a field "hallo" as its first text; the two foreign fields replace it with "hello"
    // below. The Change handlers are not connected yet, so these texts start no dictation pause
    // and no lookup.
    const auto field = [&](const char *name, Place p, const QString &tip, const QString &help) {
        TextBox *t = addTextBox(QString::fromUtf8(name), QStringLiteral("hallo"), p,
                                {.tabStop = false, .tip = tip, .help = help, .in = Frame2});
        t->setFont(bold);
        t->setAcceptDrops(true);
        return t;
    };
    // The dictation fields lie under the query fields.
    Text2 = field("Text2", {360, 2040, 3255, 405}, QString(),
                  QStringLiteral("Deutsches Translator Textfeld für Sprachsteuerung!"));
    setBackColor(Text2, colors::LightYellow);
    setForeColor(Text2, colors::Black);
    TextD = field("TextD", {360, 2040, 3255, 405}, QStringLiteral("Oberes-Textfeld"), kHelpTextD);
    suche = addButton(QStringLiteral("suche"), QStringLiteral("suche"), {3720, 2040, 855, 405},
                      {.tabStop = false, .help = QStringLiteral("Suche und übersetze."), .in = Frame2});
    Check2 = addCheckBox(QStringLiteral("Check2"), QString(), {120, 2280, 255, 195},
                         {.tabStop = false, .help = kHelpCheck2, .in = Frame2});
    land1 = addButton(QStringLiteral("land1"), QStringLiteral("Land?"), {1920, 2470, 1095, 285},
                      {.tabStop = false, .help = QStringLiteral("Länder Auswahl"), .in = Frame2});
    setBackColor(land1, colors::LightYellow);
    Label23 = label("Label23", "Suchtreffer:", {3240, 2445, 1335, 255}, colors::Red,
                    {.help = QStringLiteral("Extra Fenster Wörterbuch Suchtreffer Anzeigen: ")});
    Label28 = label("Label28", "Speak Mic:", {360, 2520, 1575, 255}, colors::LightYellow);
    Label29 = label("Label29", "Speak Mic Exit:", {360, 2520, 1455, 255}, colors::LightYellow);
    // The five pictures of the foreign field share one spot; one shows at a time.
    Picture13G = addPictureBox(QStringLiteral("Picture13G"), {0, 2760, 375, 375}, {.tabStop = false, .in = Frame2});
    Picture13G->setPicture(programPicture(QStringLiteral("flag-en.png")));
    const auto flag = [&](const char *name, const char *picture) {
        PictureBox *p = addPictureBox(QString::fromUtf8(name), {0, 2760, 375, 255}, {.tabStop = false, .in = Frame2});
        p->setPicture(programPicture(QString::fromUtf8(picture)));
        return p;
    };
    PictureIt = flag("PictureIt", "flag-it.png");
    PictureFr = flag("PictureFr", "flag-fr.png");
    PictureSp = flag("PictureSp", "flag-es.png");
    PictureGr = flag("PictureGr", "flag-gr.png");
    Text3 = field("Text3", {360, 2760, 3255, 405}, QString(), QString());
    Text3->setText(QStringLiteral("hello"));
    setBackColor(Text3, colors::LightYellow);
    setForeColor(Text3, colors::Black);
    TextEng = field("TextEng", {360, 2760, 3255, 405}, QStringLiteral("Unteres-Textfeld"),
                    QStringLiteral("Unteres Translator Textfeld!"));
    TextEng->setText(QStringLiteral("hello"));
    englisch = addButton(QStringLiteral("englisch"), QStringLiteral("Scan"), {3720, 2760, 855, 405},
                         {.tabStop = false, .help = QStringLiteral("Scan and translator."), .in = Frame2});
    for (CommandButton *b : {suche, englisch}) {
        b->setFont(bold);
        setBackColor(b, bgr(0x000080FF));
    }
    // Command7 lies over Check4.
    Command7->raise();
    Label23H = label("Label23H", "Hilfe", {120, 3240, 495, 255}, colors::Yellow);
    Label22W = label("Label22W", "Wörterbücher bearbeiten:", {720, 3240, 2655, 255}, colors::Yellow,
                     {.help = QStringLiteral("Sprechende Wörterbücher bearbeiten:Mit Klick öffnen!")});
    Label22ZU = label("Label22ZU", "schließe [x]", {3480, 3240, 1575, 375}, colors::Red,
                      {.help = QStringLiteral("Schließe Translator!")});
    // All four timers start switched off with interval 0. The code that switches one on also gives
    // it its real interval: 500 ms for the two readers, the pause for the two dictation timers.
    Timer1T = addTimer(QStringLiteral("Timer1T"), 0, false);
    Timer2T = addTimer(QStringLiteral("Timer2T"), 0, false);
    Timer4 = addTimer(QStringLiteral("Timer4"), 0, false);
    Timer5 = addTimer(QStringLiteral("Timer5"), 0, false);

    // The hit panel: right of the hub's normal width, seen only while the hub is widened.
    Frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral("Im Wörterbuch vorhanden :"), {8400, 960, 4125, 3135},
                      {.tabStop = false});
    Frame3->setFont(bold);
    setFrameColours(Frame3, bgr(0x000040C0), bgr(0x00FFC0C0));
    // Far larger than the 4125 by 3135 twips of Frame3. Qt clips a child to its parent, so only
    // the upper left part of the page shows.
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {120, 240, 9000, 5000},
                      {.tabStop = false, .in = Frame3});
    // A strip in the panel's own back colour that covers the page near the right edge of the
    // frame. It has to be created after WebBrowser1 to lie above it.
    Picture14 = addPictureBox(QStringLiteral("Picture14"), {3730, 120, 375, 2655}, {.tabStop = false, .in = Frame3});
    setBackColor(Picture14, bgr(0x000040C0));

    // The launchers' hidden buttons, below and right of the visible area.
    TRANS = addButton(QStringLiteral("TRANS"), QStringLiteral("TRANS"), {5400, 6600, 1200, 375}, {.tabStop = false});
    // Put out of sight by its place and not by hide(): a hidden widget takes no keyboard focus,
    // but buch and textueber1 have a place in the tab order and show their texts when they get the
    // focus.
    buch = addButton(QStringLiteral("buch"), QStringLiteral("Wör&terbuch"), {120, 7200 + 1200, 2100, 375},
                     {.tab = 5, .help = kHelpTranslator});
    textueber1 = addButton(QStringLiteral("textueber1"), QStringLiteral("Text-Übersetzer"),
                           {2340, 7200 + 1200, 2100, 375}, {.tab = 7, .help = kHelpTextueber1});
    for (CommandButton *b : {buch, textueber1})
        b->setFont(bold);
    TransZu = addButton(QStringLiteral("TransZu"), QStringLiteral("transzu"), {120, 9000, 1200, 375}, {.tabStop = false});
    schlTrans = addButton(QStringLiteral("schlTrans"), QStringLiteral("schTrans&ß"), {1440, 9000, 1200, 375},
                          {.tabStop = false, .help = QStringLiteral("Schließe Translator!")});
    // These two labels serve as switches: the dictation handlers emit their Click signal to run
    // searchNow, for the German field with leerscan1 and for the foreign one with leerscan2.
    leerscan1 = addLabel(QStringLiteral("leerscan1"), QStringLiteral("leerscan1"), {2760, 9000, 1200, 300});
    leerscan2 = addLabel(QStringLiteral("leerscan2"), QStringLiteral("leerscan2"), {4080, 9000, 1200, 300});
}

// Sets the start state first, with the frame closed and the dictation fields hidden behind the
// typed ones, and then connects the handlers group by group.
void Form3::wireTranslator()
{
    Frame2->hide();
    Label25->hide();
    Text2->hide();
    Text3->hide();

    wireTranslatorOpening();
    wireTranslatorQueries();
    wireTranslatorDictation();
    wireTranslatorLooks();
}

void Form3::wireTranslatorOpening()
{
    // --- opening, closing, widening ---
    on(TRANS, &CommandButton::Click, [this] { openTranslator(); });
    if (auto *l17 = control<Label>(QStringLiteral("Label17")))
        on(l17, &Label::Click, [this] { openTranslator(); });
    // Opening comes first because it loads the page that the lookup writes into. The word in
    // TextD, at first "hallo", is looked up without a further key and stays in the field, unlike
    // after Enter.
    on(buch, &CommandButton::Click, [this] {
        openTranslator();
        LookupGerman(TextD);
    });
    on(TransZu, &CommandButton::Click, [this] { closeTranslator(); });
    on(Label22ZU, &Label::Click, [this] { closeTranslator(); });
    // Closes the frame alone. The two handlers above go further and also close the country frame
    // and the dictation window.
    on(schlTrans, &CommandButton::Click, [this] { closeTranslatorFrame(); });
    on(Label23, &Label::Click, [this] {
        PlaySoundFile(QStringLiteral("maxi"));
        // Starting from the current place keeps the hub's top and height. Left goes to 0 because
        // the hub grows to the right by 12465 - 8355 = 4110 twips, which is 274 pixels.
        Place p = place();
        p.left = 0;
        p.width = kWideWidth;
        setPlace(p);
    });
    on(textueber1, &CommandButton::Click, [] { openWindow<translate::TextUeberA>(); });
    on(uebersetzerT, &CommandButton::Click, [] { openWindow<translate::uebersetzer>(); });
}

void Form3::wireTranslatorQueries()
{
    // --- the typed query fields ---
    for (TextBox *t : {TextD, TextEng, Text2, Text3}) {
        // Setting the text raises Change again, but the inner call finds the text already in lower
        // case and stops there, so the recursion is one level deep. "Hallo" becomes "hallo" this
        // way. The cursor goes to the end after each change, because setting the text anew does
        // not keep its position.
        on(t, &TextBox::Change, [t] {
            const QString lower = t->text().toLower();
            if (lower != t->text())
                t->setText(lower);
            t->setCursorPosition(int(t->text().size()));
        });
    }
    on(TextD, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        // Marks the key as handled so that it goes no further. The field may be cleared right
        // after the lookup, which has copied the text by then; suche and englisch leave the text
        // standing.
        k.swallow = true;
        LookupGerman(TextD);
        TextD->clear();
    });
    on(TextEng, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        k.swallow = true;
        LookupForeign(TextEng);
        TextEng->clear();
    });
    on(suche, &CommandButton::Click, [this] { LookupGerman(TextD); });
    on(englisch, &CommandButton::Click, [this] { LookupForeign(TextEng); });
    on(Picture1U1, &PictureBox::Click, [this] { TextD->clear(); });
    on(Picture13G, &PictureBox::Click, [this] { TextEng->clear(); });
}

void Form3::wireTranslatorDictation()
{
    // --- the dictation fields: a pause, or a blank with the box ticked, looks the word up ---
    const auto restart = [this](talvek::Timer *timer) {
        // Starts the count again at each key or change, so the pause runs from the last one. With
        // the slider at 600, a dictated word is looked up 600 ms after its last letter.
        timer->setInterval(HScroll3->value());
        timer->setEnabled(true);
    };
    on(Text2, &TextBox::Change, [this, restart] { restart(Timer4); });
    on(Text3, &TextBox::Change, [this, restart] { restart(Timer5); });
    // KeyDown comes before the character is inserted, so a blank with Check3 ticked looks up the
    // word as it stands, without the blank. Other keys, and a blank with the box unticked, merely
    // start the pause again.
    on(Text2, &TextBox::KeyDown, [this, restart](KeyArgs &k) {
        if (k.key == Qt::Key_Space && Check3->value() == 1)
            leerscan1->Click();
        restart(Timer4);
    });
    on(Text3, &TextBox::KeyDown, [this, restart](KeyArgs &k) {
        if (k.key == Qt::Key_Space && Check4->value() == 1)
            leerscan2->Click();
        restart(Timer5);
    });
    on(leerscan1, &Label::Click, [this] { searchNow(true); });
    on(leerscan2, &Label::Click, [this] { searchNow(false); });
    on(Timer4, &talvek::Timer::timeout, [this] {
        // The search empties the field first, so that the "*" typed by wildcardStep belongs to the
        // next word and not to the one just looked up.
        searchNow(true);
        wildcardStep();
    });
    on(Timer5, &talvek::Timer::timeout, [this] {
        searchNow(false);
        wildcardStep();
    });
    on(Check2, &CheckBox::Click, [this] { wildcardStep(); });
    // Ticking the box also looks up at once what Text2 holds at that moment; unticking it starts
    // nothing. Check4 does the same for Text3.
    on(Check3, &CheckBox::Click, [this] {
        if (Check3->value() == 1)
            leerscan1->Click();
    });
    on(Check4, &CheckBox::Click, [this] {
        if (Check4->value() == 1)
            leerscan2->Click();
    });
    // A new value applies to both dictation timers right away, also to a pause that is already
    // running, and its number replaces the caption "Tip:" of Label22.
    on(HScroll3, &QScrollBar::valueChanged, [this](int v) {
        Timer4->setInterval(v);
        Timer5->setInterval(v);
        Label22->setCaption(QString::number(v));
    });

    // --- the dictation modes ---
    on(Label24, &Label::Click, [this] {
        germanDictation(true);
        step([] { forms::show<translate::Speaking>(); });
    });
    // Undoes both steps of Label24: back to the typed field, and the dictation window closed. The
    // foreign pair below switches the fields only and opens no window.
    on(Label25, &Label::Click, [this] {
        germanDictation(false);
        closeDictationWindow();
    });
    on(Label28, &Label::Click, [this] { foreignDictation(true); });
    on(Label29, &Label::Click, [this] { foreignDictation(false); });
    on(Label24, &Label::MouseDown, [this] { setForeColor(Label24, colors::White); });
    on(Label24, &Label::MouseUp, [this] { setForeColor(Label24, colors::White); });
    on(Command7, &CommandButton::Click, [] { forms::show<translate::Speaking>(); });

    // --- the readers ---
    on(Timer1T, &talvek::Timer::timeout, [this] { readTranslation(true); });
    on(Timer2T, &talvek::Timer::timeout, [this] { readTranslation(false); });

    // --- result labels speak their caption ---
    for (Label *l : {Label21G, Label21, lblText}) {
        // Takes the same route as speakMiddleText, with this label's caption: List1 is cleared,
        // filled and stored before sprech has the page read the file. An earlier line in List1
        // would otherwise be spoken too.
        on(l, &Label::Click, [this, l] {
            List1->clear();
            List1->addItem(l->caption());
            StoreHelpList();
            sprech->press();
        });
    }
    on(Label22, &Label::Click, [] {
        ShowHelpText(tipSentence());
        step([] { form<hilfe1>().pla->press(); });
    });
}

// No handler here reacts to the mouse leaving a control. A highlight is taken back when the mouse
// moves over a neighbour: Label23 turns green under the mouse and yellow again once the mouse is
// over Frame2, TextD or one of the two search buttons. A new hover colour therefore needs a
// matching reset in the handlers of the controls around it.
void Form3::wireTranslatorLooks()
{
    // --- hover and focus: help sentences and colours ---
    const auto yellow = [this](std::initializer_list<Label *> labels) {
        for (Label *l : labels)
            setForeColor(l, colors::Yellow);
    };
    const auto fieldMarks = [this] {
        setForeColor(Label22ZU, colors::Red);
        setBackColor(land1, colors::Yellow);
    };
    on(Frame2, &Frame::MouseMove, [this, yellow] {
        yellow({Label22W, Label23, Label23H});
        setForeColor(Label22ZU, colors::Red);
        setBackColor(land1, colors::Yellow);
    });
    // The handler outlives this method, so yellow and fieldMarks are captured by value; captured
    // by reference they would be gone at the first mouse move.
    on(TextD, &TextBox::MouseMove, [=, this] {
        ShowHelpText(kHelpTextD);
        yellow({Label24, Label25, Label28, Label23});
        fieldMarks();
    });
    on(TextEng, &TextBox::MouseMove, [=, this] {
        // Read at the time of the hover, so a description that is changed later is the one shown.
        ShowHelpText(TextEng->accessibleDescription());
        yellow({Label29, Label28});
        fieldMarks();
    });
    on(Text2, &TextBox::MouseMove, [=, this] {
        ShowHelpText(Text2->accessibleDescription());
        yellow({Label24, Label25, Label28});
        fieldMarks();
    });
    // Text3 is built with an empty help sentence, so hovering over it leaves the current one on
    // show.
    on(Text3, &TextBox::MouseMove, [=, this] {
        yellow({Label29, Label24, Label25, Label28});
        fieldMarks();
    });
    ShowHelpOnFocus(suche);
    on(suche, &CommandButton::MouseMove, [=, this] {
        ShowHelpText(suche->accessibleDescription());
        yellow({Label23});
    });
    on(englisch, &CommandButton::MouseMove, [=, this] {
        ShowHelpText(englisch->accessibleDescription());
        yellow({Label23});
        setForeColor(Label22ZU, colors::Red);
    });
    // Label21 is also where the additional text of an answer stands. Hovering over one of these
    // boxes replaces that text until the next answer is read.
    on(Check2, &CheckBox::MouseMove, [this] {
        ShowHelpText(kHelpCheck2);
        Label21->setCaption(kHelpCheck2);
    });
    on(Check3, &CheckBox::MouseMove, [this] {
        ShowHelpText(kHelpCheck3);
        Label21->setCaption(kHelpCheck3);
    });
    on(Check4, &CheckBox::MouseMove, [this] {
        ShowHelpText(kHelpCheck4);
        Label21->setCaption(kHelpCheck4.trimmed());
    });
    on(Label21, &Label::MouseMove, [=, this] {
        ShowHelpText(kHelpLabel21);
        yellow({Label24, Label25, Label29});
    });
    Label22->setAccessibleDescription(tipSentence());
    on(Label22, &Label::MouseMove, [] { ShowHelpText(tipSentence()); });
    // The flag exists for labels built without a help sentence, such as Label29: for them the
    // current sentence stays instead of being replaced by an empty one.
    const auto greenOnHover = [this](Label *l, bool help) {
        on(l, &Label::MouseMove, [l, help] {
            if (help)
                ShowHelpText(l->accessibleDescription());
            setForeColor(l, colors::Green);
        });
    };
    greenOnHover(Label22ZU, true);
    greenOnHover(Label23, true);
    greenOnHover(Label24, true);
    greenOnHover(Label25, true);
    greenOnHover(Label29, false);
    on(Label28, &Label::MouseMove, [this] {
        setForeColor(Label28, colors::Green);
        setBackColor(land1, colors::Yellow);
    });
    on(uebersetzerT, &CommandButton::GotFocus, [this] {
        ShowHelpText(kHelpUebersetzerFocus);
        Label1->setCaption(kHelpUebersetzerFocus);
    });
    on(uebersetzerT, &CommandButton::MouseMove, [this] {
        ShowHelpText(kHelpUebersetzerHover);
        Label1->setCaption(kHelpUebersetzerHover);
    });
    on(Command7, &CommandButton::MouseMove, [this] {
        Label21->setCaption(kLabel21Command7);
        ShowHelpText(kHelpCommand7);
    });
    on(Command7, &CommandButton::GotFocus, [this] {
        Label21->setCaption(kLabel21Command7);
        ShowHelpText(kHelpCommand7);
    });
    // A plain QScrollBar has no GotFocus signal like the program's own controls, so its focus is
    // watched through eventFilter.
    HScroll3->installEventFilter(this);
    ShowHelpOnFocus(schlTrans);

    // The hub's launchers of the translator.
    if (auto *l17 = control<Label>(QStringLiteral("Label17"))) {
        l17->setAccessibleDescription(kHelpTranslator);
        on(l17, &Label::MouseMove, [this] {
            ShowHelpText(kHelpTranslator);
            Label1->setCaption(kDescription);
            Label2->setCaption(QString());
            // Picture8 gives way to Picture8R. Both are looked up by name at each hover, and one
            // that does not exist is skipped.
            if (QWidget *w = control(QStringLiteral("Picture8")))
                w->hide();
            if (QWidget *w = control(QStringLiteral("Picture8R")))
                w->show();
        });
    }
    // The button itself lies outside the visible area, so Label17 shows its focus instead: red
    // while it has it, black afterwards. Label31 does the same for textueber1 with light yellow
    // and white.
    on(buch, &CommandButton::GotFocus, [this] {
        ShowHelpText(kTextA);
        Label1->setCaption(kTextA);
        setForeColor(control(QStringLiteral("Label17")), colors::Red);
    });
    on(buch, &CommandButton::LostFocus, [this] { setForeColor(control(QStringLiteral("Label17")), colors::Black); });
    on(buch, &CommandButton::MouseMove, [this] {
        ShowHelpText(kHelpTranslator);
        Label1->setCaption(kTextB);
        Label2->setCaption(QString());
    });
    on(textueber1, &CommandButton::GotFocus, [this] {
        ShowHelpText(kHelpTextueber1);
        Label1->setCaption(kHelpTextueber1 + QLatin1Char('"'));
        setForeColor(control(QStringLiteral("Label31")), colors::LightYellow);
    });
    on(textueber1, &CommandButton::LostFocus,
       [this] { setForeColor(control(QStringLiteral("Label31")), colors::White); });
}

bool Form3::eventFilter(QObject *watched, QEvent *e)
{
    // The pause slider says what it sets when it gets the focus.
    if (watched == HScroll3 && e->type() == QEvent::FocusIn)
        step([] { ShowHelpText(kHelpHScroll3); });
    // The slider's focus event is only observed: it is passed on to the base class like every
    // other event, so the slider still handles it.
    return Form::eventFilter(watched, e);
}

// Brings the translator into one known state however it was left: dictionary page loaded, frame
// over the middle panel, typed German field in use. It can be called again while the frame is
// already open.
void Form3::openTranslator()
{
    step([&] { WebBrowser1->load(QStringLiteral("T2")); });
    Label1->setCaption(kDescription);
    Frame2->show();
    Frame2->move(kFrameLeft, kFrameTop);
    // Frame2 now lies over controls of the middle panel that are its siblings; without raising it,
    // those created later would cover it.
    Frame2->raise();
    Label25->hide();
    // Ends a German dictation left running when the frame was last closed. It also stops Timer4
    // and gives TextD the focus, so typing can begin at once.
    germanDictation(false);
    Command7->hide();
    // Asking for the form would create it, so it is only touched when it exists. It is hidden here
    // but not closed, unlike in closeDictationWindow.
    if (isLoaded<translate::Speaking>())
        step([] { form<translate::Speaking>().hide(); });
}

void Form3::closeTranslatorFrame()
{
    Frame2->hide();
    // Only the left edge changes; openTranslator sets both coordinates again.
    Frame2->move(kFrameClosedLeft, Frame2->y());
    if (auto *p13 = control<Image>(QStringLiteral("Picture13")))
        step([&] { emit p13->Click(); });
    // Stops a dictation pause that is still running, so that no new lookup starts from a closed
    // frame.
    Timer4->setEnabled(false);
    Timer5->setEnabled(false);
}

// The full closing, used by TransZu, Label22ZU and unloadStep. The frame goes first, which also
// stops the dictation timers, then the windows and panels that belong to it.
void Form3::closeTranslator()
{
    closeTranslatorFrame();
    closeCountryFrame();
    closeDictationWindow();
    Command7->hide();
}

// Hides the dictation window and presses its "&Zu". A window that does not exist would be
// created and closed at once, which leaves nothing: it is not created.
void Form3::closeDictationWindow()
{
    if (!isLoaded<translate::Speaking>())
        return;
    step([] {
        auto &w = form<translate::Speaking>();
        w.hide();
        w.zu1->press();
    });
}

void Form3::unloadStep() { step([&] { closeTranslator(); }); }

// Sends the text to the page and returns without waiting; Timer1T leads to readTranslation later.
// The text is copied before the page is touched, so callers may clear the field as soon as this
// returns. An empty text is sent like any other.
void Form3::LookupGerman(TextBox *source)
{
    // Both lists are emptied, not just the one used for this direction, because readTranslation
    // fills both but the button it presses writes and empties only one.
    List3->clear();
    List4->clear();
    Timer1T->setEnabled(true);
    const QString query = source->text();
    step([&] { SetPageField(WebBrowser1, QStringLiteral("SuchDeu"), query); });
    step([&] { ClickPageElement(WebBrowser1, QStringLiteral("suchenfeld")); });
    // Setting the interval restarts the count: one read, 500 ms after the last query.
    Timer1T->setInterval(kReadAfterMs);
}

// The counterpart of LookupGerman for a foreign word, with its own input field and button on the
// page and Timer2T as reader. The answer comes back through the same page fields in both
// directions.
void Form3::LookupForeign(TextBox *source)
{
    List3->clear();
    List4->clear();
    const QString query = source->text();
    step([&] { SetPageField(WebBrowser1, QStringLiteral("SuchEng"), query); });
    step([&] { ClickPageElement(WebBrowser1, QStringLiteral("englichsuche")); });
    Timer2T->setInterval(kReadAfterMs);
    Timer2T->setEnabled(true);
}

// Reads the same three fields for both directions; the flag decides only which timer is stopped
// and which word is spoken. If the page pairs "hallo" with "hello", a German query speaks "hello"
// from List3 through speichD, and a foreign query speaks "hallo" from List4 through speichG. The
// timer is stopped first so that one query is read once.
void Form3::readTranslation(bool german)
{
    (german ? Timer1T : Timer2T)->setEnabled(false);
    bool foreignOk = false, germanOk = false, moreOk = false;
    const QString foreign = ReadPageField(WebBrowser1, 1, QStringLiteral("Textfeld2"), &foreignOk);
    const QString germanWord = ReadPageField(WebBrowser1, 1, QStringLiteral("Textfeld"), &germanOk);
    const QString more = ReadPageField(WebBrowser1, 1, QStringLiteral("Textfeld3"), &moreOk);
    const QString problem = WebBrowser1->dictionaryProblem();
    // A reported problem counts even when the fields can be read, since they may still hold an
    // earlier answer. moreOk is not tested, because a missing third field is no failure.
    if (!problem.isEmpty() || !foreignOk || !germanOk) {
        // No answer to this query: nothing of an earlier one is shown or spoken.
        lblText->setCaption(QString());
        Label21G->setCaption(QString());
        Label21->setCaption(QString());
        List3->clear();
        List4->clear();
        // The page's own message is preferred; the general sentence is for a page that gave no
        // answer and no reason. The sentence must be set before SpeakHelpText is called.
        ShowHelpText(problem.isEmpty() ? kNoDictionaryAnswer : problem);
        SpeakHelpText();
        return;
    }
    lblText->setCaption(foreign);
    Label21G->setCaption(germanWord);
    Label21->setCaption(more); // a page without additional text gives none
    List3->addItem(lblText->caption());
    List4->addItem(Label21G->caption());
    (german ? speichD : speichG)->press();
}

// Looks up the dictated word and makes the field ready for the next one. Timeouts, blanks and the
// ticking of Check3 or Check4 all end up here.
void Form3::searchNow(bool german)
{
    if (german) {
        LookupGerman(Text2);
        // The order matters: emptying the field is itself a change, whose handler starts Timer4
        // again. Switching the timer off afterwards prevents a second lookup with an empty field.
        // The foreign branch follows the same order.
        Text2->clear();
        Timer4->setEnabled(false);
    } else {
        LookupForeign(Text3);
        Text3->clear();
        Timer5->setEnabled(false);
    }
}

void Form3::wildcardStep()
{
    if (Check2->value() != 1)
        return;
    // "*" and Home go to our own control that has the focus, after this step returns, as
    // typed keys: a dictated next word then lands in front of the "*".
    QWidget *target = QApplication::focusWidget();
    // The focus may be in another window, such as the dictation window, or nowhere at all. The
    // hub's own focusWidget() then names the child that last had the focus within the hub; if
    // there is none either, no keys are sent.
    if (!target || target->window() != this)
        target = focusWidget();
    if (target) {
        // Posted events belong to Qt, which deletes them after delivery, so they must be created
        // with new and not deleted here. Events of equal priority arrive in the order posted: the
        // "*" is typed first, then Home puts the cursor in front of it.
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*")));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Asterisk, Qt::NoModifier,
                                                          QStringLiteral("*")));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier));
    }
    Timer4->setEnabled(false);
    Timer5->setEnabled(false);
}

// Label24 is seen in typed mode only; Label25, the slider, the two boxes and Command7 belong to
// dictation.
void Form3::germanDictation(bool on)
{
    switchDictation(on, TextD, Text2, Timer4, {Label24}, {Label25, HScroll3, Check2, Check3, Command7});
}

// Shares HScroll3 and Check2 with the German dictation, but has its own timer, and Check4 in the
// place of Check3.
void Form3::foreignDictation(bool on)
{
    switchDictation(on, TextEng, Text3, Timer5, {Label28}, {Label29, HScroll3, Check4, Check2});
}

// Exchanges a typed field and its dictation field, which occupy the same place, together with the
// controls of each mode. Calling it for the mode already in force changes no visibility, but sets
// the focus again and restarts or stops the pause.
void Form3::switchDictation(bool on, TextBox *typed, TextBox *dictated, talvek::Timer *pause,
                            std::initializer_list<QWidget *> typedOnly, std::initializer_list<QWidget *> dictatedOnly)
{
    // Visibility is switched before the focus is set below, because Qt gives the focus at once
    // only to a widget that is visible. Hiding the focused field could also move the focus to some
    // other control, which the explicit call corrects.
    typed->setVisible(!on);
    dictated->setVisible(on);
    if (on) {
        // The pause starts without waiting for input, so what the field already holds is looked up
        // after 600 ms: the first time that is "hallo" in Text2 or "hello" in Text3.
        pause->setInterval(kDictationStartMs);
        pause->setEnabled(true);
    } else {
        // Without this, a word left in the now hidden field would still be looked up when its
        // pause ends.
        pause->setEnabled(false);
    }
    (on ? dictated : typed)->setFocus(Qt::OtherFocusReason);
    for (QWidget *w : typedOnly)
        w->setVisible(!on);
    for (QWidget *w : dictatedOnly)
        w->setVisible(on);
}

} // namespace talvek::shell
