// The translator frames: marked text of the page handed to the whole-text translator
// ("[ Web -Translator ]", Frame1), and the web translator with its yellow send field
// (Frame2), which sends the marked text through the send unit or reads it aloud.
//
// Marked text travels through the clipboard: the page gets the focus and copies its
// selection, and 500 ms later (on the suite's clock) the clipboard's text is pasted into a
// field whose change hands it on. Only a clipboard that changed after the copy is pasted:
// with nothing marked nothing is translated or taken, rather than whatever the clipboard
// held before.
#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "browser/tastTargets.h"
#include "clock/Timer.h"
#include "common/ClipboardHook.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "send/Gast1.h"
#include "shell/Hub.h"
#include "shell/Logox4.h"
#include "translate/TextUeberA.h"
#include "translate/TranslationPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariant>

#include <cmath>

namespace talvek::browser {

using namespace talvek::forms;
using send::Gast1;
using translate::TextUeberA;

// Shown when a copy for transED could not even be started, not when nothing was marked.
const QString Browser1B::kCopyFailed = QStringLiteral("Achtung :FEHLER!");

namespace {

// Stands in when the setting WebTranslatorName is missing or blank.
const QString kDefaultServiceName = QStringLiteral("Wörterbuch");
const QString kHelpTransDE = QStringLiteral(
    " Deutsch übersetzen: Kopiert ihren Markierten Text und übersetzt ihn im Text-Übersetzer aus dem Deutschen! ");
const QString kHelpTransED = QStringLiteral(
    " Ins Deutsche übersetzen: Kopiert ihren Markierten Text und übersetzt ihn im Text-Übersetzer ins Deutsche! ");
const QString kHelpLabel9 =
    QStringLiteral("  Web-Translator: Öffnet das Web-Translator Text-Übersetzer Programm Fenster!");
const QString kHelpTransG1 = QStringLiteral(
    " [Markierter Text-aufnehmen und als:] Kopiert ihren Markierten Text und fügt ihn in das gelbe "
    "[Sende-Textfeld] ein. ");
const QString kHelpGast = QStringLiteral(
    " Als Gast senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte Adresse in der [Sende-Einheit]! ");
const QString kHelpUser1 = QStringLiteral(
    " Als User 1 senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte Adresse in der "
    "[Sende-Einheit]! ");
const QString kHelpUser2 = QStringLiteral(
    " Als User 2 senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte Adresse in der "
    "[Sende-Einheit]! ");
const QString kHelpStimmMuster = QStringLiteral(
    " Sende-Stimm-Muster: Öffnet ein Einstellungsfenster um ihre Textnachrichten automatisch mit Ihrem "
    "Individuellem Stimm-Muster vorlesen zu lassen. ");
const QString kHelpLabel7 = QStringLiteral(" Text: Zeigt den Inhalt vom [Sende-Textfeld]! ");
const QString kHelpLabel8 = QStringLiteral(" Zu: Schließt das [Sende-Textfeld]! ");
const QString kHelpLabel6 = QStringLiteral("  Beende: Schließt das Web-Translator Fenster. ");
const QString kHelpLabel9T2 = QStringLiteral(" Lese Text: Liest den Text im [Sende-Textfeld]! ");
const QString kHelpOption = QStringLiteral(" Verschiebt das Translator-Fenster  Horizontal! ");

// Reads the whole place, changes one value and writes it back, so that top, width and height stay.
// It also serves the frame inside the translator's window, not just those of this one.
void moveLeft(QWidget *w, int twips)
{
    Place p = placeOf(w);
    p.left = twips;
    forms::setPlace(w, p);
}

void setHeight(QWidget *w, int twips)
{
    Place p = placeOf(w);
    p.height = twips;
    forms::setPlace(w, p);
}

// For controls whose sentence was not given when they were made, such as the two direction
// buttons; the sentence is set before the mouse movement is hooked up.
template <class C>
void helpOnMouseMove(C *control, const QString &sentence)
{
    Control::of(control)->setHelp(sentence);
    common::ShowHelpOnMouseMove(control);
}

} // namespace

// Across and down have separate factors, so a left edge must go through this one and a height
// through the next. Both round to the nearest whole twip.
int Browser1B::unitsAcrossToTwips(int units) { return int(std::lround(units * kTwipsPerUnitAcross)); }
int Browser1B::unitsDownToTwips(int units) { return int(std::lround(units * kTwipsPerUnitDown)); }

// Reads the setting anew at each call, but the frame title and the menu caption take the name
// once, when they are built.
QString Browser1B::webTranslatorName()
{
    const QString name = files::readProgramSetting(QStringLiteral("WebTranslatorName")).trimmed();
    return name.isEmpty() ? kDefaultServiceName : name;
}

QString Browser1B::webTranslatorHost()
{
    return files::readProgramSetting(QStringLiteral("WebTranslatorHost")).trimmed();
}

// Gives the address of the configured host, or the suite's own page if the setting is blank or
// unusable. A setting such as "name@host" is refused because it carries user information. Both
// addresses end in the same path.
QUrl Browser1B::webTranslatorAddress()
{
    const QString host = webTranslatorHost();
    if (!host.isEmpty()) {
        // A host, optionally with a port; anything else in the setting makes no address.
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        // Strict mode refuses malformed characters instead of repairing them, so a faulty setting
        // shows up in the test below.
        url.setAuthority(host, QUrl::StrictMode);
        url.setPath(QStringLiteral("/translate_t"));
        if (url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty())
            return url;
        qWarning("Browser1B: the setting WebTranslatorHost is no host; the suite's own page opens");
    }
    QUrl own;
    own.setScheme(QLatin1String(WebView::kSuiteScheme));
    own.setHost(QLatin1String(WebView::kTranslationHost));
    own.setPath(QStringLiteral("/translate_t"));
    return own;
}

// Expects the direction buttons and the menus mnuTranslate and mnuWoerterbuch to exist. The
// handlers are attached at the very end, when all the controls they refer to have been made.
void Browser1B::buildTranslatorFrames()
{
    // The web view's library asks the program for the translation page's answer.
    if (!WebView::translationPage)
        WebView::translationPage = &translate::TranslationPage::answerWhenReady;

    // Every change of the clipboard is counted: a paste takes only a text copied after
    // its copy.
    if (QClipboard *cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, [this] { ++m_clipboardChanges; });

    // --- "[ Web -Translator ]" ---
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("[ Web -Translator ]"), {960, 600, 3645, 615});
    Frame1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Frame1, bgr(0x00C00000));
    m_overView.append(Frame1);
    // The direction buttons move from beside the window into the frame.
    for (auto [button, place] : {std::pair{transED, Place{0, 240, 1845, 315}}, std::pair{transDE, Place{1800, 240, 1845, 315}}}) {
        // Qt hides a widget that gets a new parent, hence the show below. The places are now
        // relative to the frame: transDE ends at 1800 + 1845 = 3645, exactly the frame's width.
        button->setParent(Frame1);
        forms::setPlace(button, place);
        button->show();
    }
    helpOnMouseMove(transDE, kHelpTransDE);
    helpOnMouseMove(transED, kHelpTransED);
    // Without caption or background, this label is a click area laid over the left part of the
    // frame's title, which stays readable through it.
    Label9 = addLabel(QStringLiteral("Label9"), QString(), {120, 0, 1455, 255}, {.help = kHelpLabel9, .in = Frame1});
    Label9->setAttribute(Qt::WA_TranslucentBackground);
    Label9->setAutoFillBackground(false);
    common::ShowHelpOnMouseMove(Label9);
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("[ Beende ]"), {2400, 0, 885, 255}, {.in = Frame1});
    setForeColor(Label5, bgr(0x000000C0));
    // The frame is 615 high, and this field starts at 1560, TextED at 2040 and Textueber1 at 1080,
    // so none of the three is seen. The two fields are relays: text put into them is handed on by
    // their change step.
    TextDE = addMultiLineTextBox(QStringLiteral("TextDE"), QString(), {120, 1560, 1935, 375},
                                 {.tabStop = false, .in = Frame1});
    TextED = addMultiLineTextBox(QStringLiteral("TextED"), QString(), {120, 2040, 1935, 375},
                                 {.tabStop = false, .in = Frame1});
    Textueber1 = addButton(QStringLiteral("Textueber1"), QStringLiteral("textueber1"), {480, 1080, 1215, 255},
                           {.tabStop = false, .in = Frame1});
    Timer8 = addTimer(QStringLiteral("Timer8"));
    Timer9 = addTimer(QStringLiteral("Timer9"));
    Frame1->hide();

    // --- the web translator's frame ---
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Über-Translator-") + webTranslatorName(),
                      {840, 600, 3975, kFrame2LoadHeightTwips});
    setBackColor(Frame2, bgr(0x0080C0FF));
    setForeColor(Frame2, bgr(0x00FF0000));
    m_overView.append(Frame2);
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("[Text]"), {2190, 0, 510, 255},
                      {.help = kHelpLabel7, .in = Frame2});
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("[ Beende ]"), {2760, 0, 885, 255},
                      {.help = kHelpLabel6, .in = Frame2});
    setForeColor(Label6, bgr(0x000000FF));
    transG1 = addButton(QStringLiteral("transG1"), QStringLiteral("Markierter Text-aufnehmen  und als:"),
                        {120, 210, 3615, 255}, {.help = kHelpTransG1, .in = Frame2});
    alsgastsenden = addButton(QStringLiteral("alsgastsenden"), QStringLiteral("Gast-Senden>"), {120, 470, 1815, 255},
                              {.help = kHelpGast, .in = Frame2});
    alsuser2sendn = addButton(QStringLiteral("alsuser2sendn"), QStringLiteral("User2-Senden>"), {1920, 470, 1815, 255},
                              {.help = kHelpUser2, .in = Frame2});
    alsuser1senden = addButton(QStringLiteral("alsuser1senden"), QStringLiteral("User1-Senden>"),
                               {120, 710, 1815, 255}, {.help = kHelpUser1, .in = Frame2});
    stimmMuster = addButton(QStringLiteral("stimmMuster"), QStringLiteral("[Sende-Stimm-Muster]"),
                            {1920, 710, 1815, 255}, {.help = kHelpStimmMuster, .in = Frame2});
    Text2 = addMultiLineTextBox(QStringLiteral("Text2"), QString(), {120, 960, 3615, 375}, {.in = Frame2});
    Text2->setFont(windowFont(QStringLiteral("Tahoma"), 9, true));
    setBackColor(Text2, bgr(0x00C0FFFF));
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label9T2 = addLabel(QStringLiteral("Label9T2"), QStringLiteral("  lese Text:"), {120, 1320, 2895, 195},
                        {.help = kHelpLabel9T2, .in = Frame2});
    Label8 = addLabel(QStringLiteral("Label8"), QStringLiteral(" zu"), {3000, 1320, 495, 195},
                      {.help = kHelpLabel8, .in = Frame2});
    List2 = addListBox(QStringLiteral("List2"), {120, 1920, 3495, 450}, {.tabStop = false, .in = Frame2});
    const Place optionPlaces[6] = {{3720, 720, 255, 255},  {3720, 480, 255, 255},  {3720, 110, 255, 255},
                                   {3720, 960, 255, 255},  {3720, 1200, 255, 255}, {3480, 1320, 255, 255}};
    // The six share one name and differ by index. The order matters: the index later picks the
    // frame's left edge from kFrame2Lefts, so places and edges must stay in step.
    for (int i = 0; i < 6; ++i) {
        const QString tip = i == 0 ? QStringLiteral("Ja") : i == 1 ? QStringLiteral("Nein") : QString();
        Option1.append(addOptionButton(QStringLiteral("Option1"), QString(), optionPlaces[i],
                                       {.tip = tip, .help = kHelpOption, .in = Frame2, .index = i}));
        common::ShowHelpOnMouseMove(Option1.last());
    }
    // Checked before the click handlers are attached, so this cannot reach placeFrame2.
    Option1[2]->setChecked(true); // chosen as designed; the frame stays where it is
    welcheOpti = addButton(QStringLiteral("welcheOpti"), QStringLiteral("welcheopti"), {1200, 2520, 1215, 255},
                           {.tabStop = false, .in = Frame2});
    Timer10 = addTimer(QStringLiteral("Timer10"));
    // Labels and buttons need separate loops because a braced list must hold pointers of a single
    // type.
    for (auto *c : {Label7, Label6, Label9T2, Label8})
        common::ShowHelpOnMouseMove(c);
    for (auto *c : {transG1, alsgastsenden, alsuser2sendn, alsuser1senden, stimmMuster})
        common::ShowHelpOnMouseMove(c);
    Frame2->hide();

    // --- menus ---
    Translator = mnuTranslate->addItem(QStringLiteral("Translator"), QStringLiteral("Web-Text-Übersetzer"));
    WebTranslator = mnuTranslate->addItem(QStringLiteral("WebTranslator"), webTranslatorName() + QStringLiteral("-Translator"));
    Textuebersetzer = mnuTranslate->addItem(QStringLiteral("Textuebersetzer"), QStringLiteral("Text-Übersetzer"));
    mnuWoerterbuch->setObjectName(QStringLiteral("buch"));

    wireTranslatorFrames();
}

void Browser1B::wireTranslatorFrames()
{
    // --- Frame1 ---
    on(transDE, &CommandButton::Click, [this] {
        copyMarkedText(Timer8); // a failed copy is skipped: the paste finds nothing new
        // The timer is started even after a refused copy; the count noted by copyMarkedText then
        // normally still matches, and the paste step does nothing.
        arm(Timer8, kPasteDelayMs);
    });
    on(transED, &CommandButton::Click, [this] {
        // Unlike the other direction, a refused copy is reported here and the timer is not
        // started.
        if (!copyMarkedText(Timer9)) {
            msgBox(kCopyFailed);
            return;
        }
        arm(Timer9, kPasteDelayMs);
    });
    // The tick handler stops its timer itself, so one copy leads to one paste.
    on(Timer8, &talvek::Timer::timeout, [this] { pasteMarkedText(Timer8, TextDE); });
    on(Timer9, &talvek::Timer::timeout, [this] { pasteMarkedText(Timer9, TextED); });
    // The change of the field is what starts the translation; the flag says which of the two relay
    // fields and which side of the translator are meant.
    on(TextDE, &MultiLineTextBox::Change, [this] { handToTranslator(true); });
    on(TextED, &MultiLineTextBox::Change, [this] { handToTranslator(false); });
    on(Label9, &Label::Click, [] { step([] { forms::show<TextUeberA>(); }); });
    on(Textueber1, &CommandButton::Click, [] {
        step([] { forms::show<TextUeberA>(); });
        step([] { shell::hub::show(); });
    });
    // "[ Beende ]": the translator goes back to its full layout and hides (it stays loaded).
    on(Label5, &Label::Click, [this] {
        // Undoes what the menu entry Translator sets up: wide left edge and width again, and
        // Picture7 in place of Picture8. The two blocks mirror each other and should be changed
        // together.
        step([] {
            TextUeberA &t = form<TextUeberA>();
            moveLeft(t.Frame2, TextUeberA::kFrame2WideLeft);
            t.setOuterWidth(TextUeberA::kWideWidth);
            t.Picture8->hide();
            t.Picture7->show();
        });
        Frame1->hide();
        step([] { form<TextUeberA>().hide(); });
        common::PlaySoundFile(QStringLiteral("verstecken1"));
    });

    // --- Frame2 ---
    on(transG1, &CommandButton::Click, [this] {
        // The result can be ignored because the paste step recognises by itself that nothing new
        // arrived.
        copyMarkedText(Timer10);
        arm(Timer10, kPasteDelayMs);
    });
    on(Timer10, &talvek::Timer::timeout, [this] { pasteMarkedText(Timer10, Text2); });
    on(alsgastsenden, &CommandButton::Click, [this] { sendText2(SendRole::Gast); });
    on(alsuser1senden, &CommandButton::Click, [this] { sendText2(SendRole::User1); });
    on(alsuser2sendn, &CommandButton::Click, [this] { sendText2(SendRole::User2); });
    on(stimmMuster, &CommandButton::Click, [] { step([] { forms::show<shell::Logox4>(); }); });
    // Opening and closing change nothing but the frame's height. The heights are given in units
    // and need converting, unlike kFrame2LoadHeightTwips.
    on(Label7, &Label::Click, [this] { setHeight(Frame2, unitsDownToTwips(kFrame2OpenUnits)); });
    on(Label8, &Label::Click, [this] { setHeight(Frame2, unitsDownToTwips(kFrame2ClosedUnits)); });
    on(Label6, &Label::Click, [this] { Frame2->hide(); });
    on(Label9T2, &Label::Click, [this] { readText2(); });
    // Whichever option is clicked, welcheOpti is pressed, and placeFrame2 then looks up which one
    // is chosen.
    for (OptionButton *o : Option1)
        on(o, &OptionButton::Click, [this] { welcheOpti->press(); });
    on(welcheOpti, &CommandButton::Click, [this] { placeFrame2(); });
    // A double click moves the frame to entry 2, the edge belonging to the option checked at build
    // time, whichever option is chosen now.
    on(Frame2, &Frame::DblClick, [this] { moveLeft(Frame2, unitsAcrossToTwips(kFrame2Lefts[2])); });

    // --- the menu "Translate" ---
    on(Translator, &MenuItem::Click, [this] {
        // Shows the translator in its compact layout, while Frame1 over the page offers the two
        // directions.
        step([] {
            TextUeberA &t = forms::show<TextUeberA>();
            moveLeft(t.Frame2, TextUeberA::kFrame2CompactLeft);
            t.setOuterWidth(TextUeberA::kCompactWidth);
            t.Picture7->hide();
            t.Picture8->show();
        });
        Frame1->show();
        Frame1->raise();
    });
    on(WebTranslator, &MenuItem::Click, [this] { openWebTranslator(); });
    on(Textuebersetzer, &MenuItem::Click, [] { step([] { forms::show<TextUeberA>(); }); });
}

// Brings both frames to their starting state: hidden, with Frame2 back at its load height even if
// it was opened or closed by its labels before.
void Browser1B::loadTranslatorFrames()
{
    Frame1->hide();
    Frame2->hide();
    setHeight(Frame2, kFrame2LoadHeightTwips);
}

namespace {
// The property of a paste timer that keeps the clipboard's change count at its copy.
const char *const kCopiedAt = "copiedAt";
} // namespace

// Notes the clipboard count on the paste timer and asks the page to copy. True means only that the
// copy was asked for; whether text was marked shows at the paste. False means there is no view or
// the window is not visible.
bool Browser1B::copyMarkedText(talvek::Timer *paste)
{
    // Noted before the copy, because the change may arrive before copySelection returns. Keeping
    // it on the timer separates the three paste ways, so one does not overwrite the count of
    // another.
    paste->setProperty(kCopiedAt, QVariant::fromValue(m_clipboardChanges));
    if (!BrowserW || !isVisible())
        return false;
    // The window is activated before the page gets the focus, and the copy comes after both.
    activateWindow();
    focusView();
    BrowserW->copySelection();
    return true;
}

// Second half of the marked-text way, run by the timer. With a count of 7 at the copy, a
// successful copy makes it 8 and the text is taken; with nothing marked it is still 7 and the
// field keeps its content.
void Browser1B::pasteMarkedText(talvek::Timer *paste, MultiLineTextBox *field)
{
    paste->setEnabled(false);
    const QVariant copiedAt = paste->property(kCopiedAt);
    // The note is used up here, so a tick without a fresh copy finds no valid count and ends.
    paste->setProperty(kCopiedAt, QVariant());
    if (!copiedAt.isValid() || copiedAt.value<quint64>() == m_clipboardChanges)
        return; // nothing was copied: the clipboard holds what it held before
    bool ok = false;
    // Longer text is cut at kMaxClipboardChars without a message. A failed read or an empty text
    // leaves the field untouched.
    const QString text = common::ClipboardText(&ok).left(kMaxClipboardChars);
    if (!ok || text.isEmpty())
        return;
    // Emptied first, so that the same text marked twice in a row still arrives as a change in the
    // field.
    field->setText(QString());
    field->setFocus();
    field->setText(text);
}

// Works in a fixed order: fill the translator's field for this direction, press Command16, then
// press that direction's speak button. Both directions share Command16, while the field and speak
// button differ.
void Browser1B::handToTranslator(bool german)
{
    MultiLineTextBox *from = german ? TextDE : TextED;
    step([&] {
        TextUeberA &t = form<TextUeberA>();
        (german ? t.Text : t.TextE)->setText(from->text());
    });
    step([] { form<TextUeberA>().Command16->press(); });
    step([german] {
        TextUeberA &t = form<TextUeberA>();
        (german ? t.SpeakButton : t.SpeakButtonE)->press();
    });
}

// The role picks three things that must belong together: the role's button, its text field and its
// send button. For User1 these are user1, Text6 and alsu1s. The role's button is pressed before
// the text is written.
void Browser1B::sendText2(SendRole role)
{
    step([role] {
        Gast1 &g = form<Gast1>();
        (role == SendRole::Gast ? g.GastM : role == SendRole::User1 ? g.user1 : g.user2)->press();
    });
    // A text with ".." is sent by the field's own change step; the send button follows
    // only while the field still holds the text.
    writeThenPress(
        [role] {
            // The field is looked up when it is needed and not captured beforehand, as is the send
            // button below.
            Gast1 &g = form<Gast1>();
            return TargetField{role == SendRole::Gast ? g.TextS : role == SendRole::User1 ? g.Text6 : g.Text7};
        },
        Text2->text(),
        [role] {
            Gast1 &g = form<Gast1>();
            return role == SendRole::Gast ? g.g1S : role == SendRole::User1 ? g.alsu1s : g.alsu2s;
        },
        true);
}

// Reads through the shared speech page and Hilfe.txt in the program folder, not through Sprecher
// and Datei1 as the page reading does.
void Browser1B::readText2()
{
    // Cleared first, so the list holds just the present text and not that of earlier readings.
    List2->clear();
    List2->addItem(Text2->text());
    QStringList rows;
    for (int i = 0; i < List2->count(); ++i)
        rows << List2->item(i)->text();
    step([&] {
        SpeakViaPage(common::SpeechPage::current().host(), files::programFile(QStringLiteral("Hilfe.txt")), rows,
                     QStringLiteral("Hilfe"));
    });
}

void Browser1B::placeFrame2()
{
    const int chosen = common::SelectedOptionIndex(Option1);
    // The clamp keeps the index inside the six edges: a result of -1, for instance, would give
    // entry 0 instead of a read before the array.
    moveLeft(Frame2, unitsAcrossToTwips(kFrame2Lefts[std::clamp(chosen, 0, 5)]));
}

// Brings up the frame, puts the browser window at a fixed place and loads the translator page,
// then shows the send unit that the frame's send buttons work on.
void Browser1B::openWebTranslator()
{
    Frame2->show();
    Frame2->raise();
    common::PlaySoundFile(QStringLiteral("mini"));
    show();
    // Full screen, maximised and minimised are taken off before the place is set, since the window
    // would not keep a normal size in those states. Other state bits stay.
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    setPlace({0, 0, 9945, 9300});
    // The address is worked out at each opening, so a changed host setting takes effect the next
    // time.
    if (BrowserW)
        step([&] { BrowserW->load(webTranslatorAddress()); });
    step([] { forms::show<Gast1>(); });
}

} // namespace talvek::browser
