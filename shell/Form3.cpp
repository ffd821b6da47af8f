#include "shell/Form3.h"

#include "addresses/Adressen.h"
#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "common/Helpers.h"
#include "desktop/DesktopIcons.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "receive/TextWindows.h"
#include "receive/vergleich.h"
#include "forms/Look.h"
#include "shell/Units.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "morse/morse.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

namespace talvek::shell {

using namespace talvek::forms;
using common::PlaySoundFile;

const QString Form3::kTabInstruction = QStringLiteral(
    "Wählen Sie mit der [ Tabulator ]-Taste.           Bitte mit [ ENTER ] bestätigen. ");

namespace {

const QString kHelpLabel7 = QStringLiteral("Alle Fenster schließen. Programm Ende.");
const QString kHelpSTK = QStringLiteral("Stop das lesen von Kanal 1.");
const QString kHelpCheck1 = QStringLiteral("Desktopbilder verstecken.");
const QString kHelpSchlOpti = QStringLiteral("Option Fenster schließen!");
const QString kHelpZwi = QStringLiteral(
    "Zwischenablage überwachen:[F9]!...Liest automatisch den Inhalt der Zwischenablage!");
const QString kHelpOption = QStringLiteral(
    "Programmstart automatisch mit Browser oder mit der jetzt  hier geöffneten Empfang-Seite ?");
const QString kHelpPlay = QStringLiteral("[Play:] Lese das Mittlere Textfenster !");
const QString kHelpDrag = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !");
const QString kVersteckenText = QStringLiteral(
    "Fenster verstecken ! Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand ! ");

constexpr int kMaxClipboardChars = 32767;

} // namespace

Form3::Form3()
{
    setCaption(QStringLiteral("   Talvek:"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setPlace({0, 0, 8385, 4995});
    setCenteredOnFirstShow(true);
    setBackColor(this, bgr(0x00800000));
    setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setCursor(Qt::ArrowCursor);
    setBackgroundPicture(programPicture(QStringLiteral("hub.png")));
    setWindowIcon(QIcon(QPixmap::fromImage(programPicture(QStringLiteral("talvek.png")))));

    // Behind the picture: the area F12 keeps the pointer in.
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 0, 8385, 4995}, {.tabStop = false});
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 0, 8415, 5055}, {.tabStop = false});
    Picture1->setPicture(programPicture(QStringLiteral("hub-panel.png")));

    lblDrag = addLabel(QStringLiteral("lblDrag"), QString(), {1800, 0, 4560, 360},
                       {.help = kHelpDrag, .in = Picture1});
    lblDrag->setCursor(Qt::SizeAllCursor);

    Label1 = addLabel(QStringLiteral("Label1"), QString(), {2040, 960, 4575, 3495},
                      {.help = QStringLiteral("Mit Klick lese ich den Fenster Inhalt."), .in = Picture1});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(Label1, colors::White);

    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Achtung Fehler:"), {2040, 600, 3600, 300},
                      {.in = Picture1});
    setForeColor(Label2, colors::White);
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Stop-Lesen:"), {480, 4320, 1800, 300},
                      {.tip = QStringLiteral("Stop-Lesen:"), .in = Picture1});
    setForeColor(Label6, colors::White);
    Label14 = addLabel(QStringLiteral("Label14"), QStringLiteral("&verstecken"), {480, 4680, 1800, 300},
                       {.tip = QStringLiteral("Fenster verstecken"), .in = Picture1});
    setForeColor(Label14, colors::White);
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("E N D E"), {7200, 4680, 1080, 300},
                      {.help = kHelpLabel7, .in = Picture1});
    Label7->setFont(windowFont(QStringLiteral("Tahoma"), 11.25, true));
    setForeColor(Label7, colors::Black);
    Label18 = addLabel(QStringLiteral("Label18"), QStringLiteral(" &x"), {1560, 1440, 300, 300}, {.in = Picture1});
    setBackColor(Label18, colors::Red);
    Label29 = addLabel(QStringLiteral("Label29"), QString(), {9000, 6600, 600, 300});
    Label32 = addLabel(QStringLiteral("Label32"), QStringLiteral("Text-Übersetzer:"), {480, 3960, 1800, 300},
                       {.in = Picture1});
    setForeColor(Label32, bgr(0x0080FF80));

    // The speech page: only its upper left part shows through Picture11.
    Picture11 = addPictureBox(QStringLiteral("Picture11"), {6770, 1440, 1575, 1900}, {.tabStop = false, .in = Picture1});
    Frame1D = addFrame(QStringLiteral("Frame1D"), QString(), {0, 0, 2175, 2655}, {.tabStop = false, .in = Picture11});
    Browser = add(new pages::PageHost, QStringLiteral("Browser"), {0, 0, 2175, 2655}, {.tabStop = false, .in = Frame1D});

    const struct {
        Image **image;
        const char *name;
        int left;
        const char *picture;
        const char *tip;
        const char *help;
    } speechPictures[] = {
        {&PicturePlay, "PicturePlay", 6720, "play.png", "Play", nullptr},
        {&PictureStop, "PictureStop", 7080, "stop.png", "Stopt das Sprechen", "Stop"},
        {&PicturePause, "PicturePause", 7440, "pause.png", "Play Pause:", "Pause"},
        {&PictureWeiter, "PictureWeiter", 7800, "weiter.png", "Lese weiter:", "Weiter"},
    };
    for (const auto &p : speechPictures) {
        const QString help = p.help ? QString::fromUtf8(p.help) : kHelpPlay;
        *p.image = addImage(QString::fromLatin1(p.name), {p.left, 3360, 360, 360},
                            {.tip = QString::fromUtf8(p.tip), .help = help, .in = Picture1});
        (*p.image)->setPicture(programPicture(QString::fromLatin1(p.picture)));
        (*p.image)->setStretch(true);
        (*p.image)->setCursor(Qt::PointingHandCursor);
        ShowHelpOnMouseMove(*p.image);
    }
    Picture2 = addImage(QStringLiteral("Picture2"), {6720, 3840, 360, 360},
                        {.tip = QStringLiteral("F7 Zwischenablage vorlesen:"), .in = Picture1});
    Picture2->setPicture(programPicture(QStringLiteral("clipboard.png")));
    Picture2->setStretch(true);
    Picture2->setCursor(Qt::PointingHandCursor);

    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("&Desktopicons verstecken"), {4080, 4680, 3000, 255},
                         {.tab = 10, .help = kHelpCheck1, .in = Picture1});
    // The window's 12 bold cannot hold the caption in the room before "E N D E".
    Check1->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setForeColor(Check1, colors::White);
    setBackColor(Check1, bgr(0x000040C0));

    // The options frame lies below the visible area until it is opened.
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("[ Option :]"), {120, 8475, 6000, 2400},
                      {.tabStop = false, .help = QStringLiteral("o")});
    setForeColor(Frame1, colors::White);
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Start &automatisch mit Browser !"),
                               {120, 300, 5500, 300},
                               {.tab = 20, .tip = QStringLiteral("Start automatisch mit Browser !"), .help = kHelpOption,
                                .in = Frame1, .index = 0});
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("Start automatisch mit &Empfang !"),
                               {120, 660, 5500, 300},
                               {.tab = 21, .tip = QStringLiteral("Start mit Programm Auswahl !"), .help = kHelpOption,
                                .in = Frame1, .index = 1});
    for (OptionButton *o : Option1)
        setForeColor(o, colors::White);
    Option1[1]->setValue(true); // design state: the hub stays
    zwi = addButton(QStringLiteral("zwi"), QStringLiteral("Zwischenablage überwachen: [F9]"), {120, 1080, 5500, 375},
                    {.tab = 22, .tip = QStringLiteral("Zwischenablage überwachen:[F9]"), .help = kHelpZwi, .in = Frame1});

    // Below the window: the keyboard row's hidden buttons of this window.
    Hilfe = addButton(QStringLiteral("Hilfe"), QStringLiteral("&Info"), {120, 5400, 1200, 375},
                      {.tab = 0, .tip = QStringLiteral("Fragen ?")});
    schliessen = addButton(QStringLiteral("schließen"), QStringLiteral("&ENDE"), {1440, 5400, 1215, 375},
                           {.tab = 11, .tip = QStringLiteral("Alle Fenster schließen.")});
    setForeColor(schliessen, colors::Red);
    verstecken = addButton(QStringLiteral("verstecken"), QStringLiteral("&verstecken"), {2760, 5400, 1215, 375},
                           {.tab = 12, .tip = QStringLiteral("Fenster verstecken")});
    STK = addButton(QStringLiteral("STK"), QStringLiteral("StopK &X"), {4080, 5400, 1215, 375},
                    {.tab = 14, .help = kHelpSTK});
    Combo1 = addComboBox(QStringLiteral("Combo1"), {5400, 5400, 2400, 315}, {.tab = 15});
    focusletzte = addButton(QStringLiteral("focusletzte"), QStringLiteral("focusletzte"), {7920, 5400, 1215, 375},
                            {.tab = 16});

    // Buttons only code presses.
    const auto codeButton = [this](const char *name, const char *caption, int left, int top) {
        return addButton(QString::fromUtf8(name), QString::fromUtf8(caption), {left, top, 1200, 375}, {.tabStop = false});
    };
    sprech = codeButton("sprech", "SPR", 120, 6000);
    speicherZ = codeButton("speicherZ", "s", 1440, 6000);
    speichD = codeButton("speichD", "speichD", 2760, 6000);
    speichG = codeButton("speichG", "speichG", 4080, 6000);
    cmdAuslesen = codeButton("cmdAuslesen", "Auslesen", 5400, 6000);
    cmdSpeichern = codeButton("cmdSpeichern", "Speichern", 6720, 6000);
    Command1A = codeButton("Command1A", "Welcher OptionButton ist gewählt?", 8040, 6000);
    Command6 = codeButton("Command6", "start", 120, 6600);
    laden = codeButton("laden", "laden", 1440, 6600);
    EINFUEGEN = codeButton("EINFUEGEN", "EINF", 2760, 6600);
    // Right of the window.
    zwischenab = addButton(QStringLiteral("zwischenab"), QStringLiteral("zwischenab"), {9000, 120, 1200, 375},
                           {.tabStop = false});
    schlOpti = addButton(QStringLiteral("schlOpti"), QStringLiteral("schlOption&ß"), {9000, 600, 1200, 375},
                         {.tabStop = false, .help = kHelpSchlOpti});
    List1 = addListBox(QStringLiteral("List1"), {9000, 1080, 1200, 900}, {.tabStop = false});
    Text1 = addMultiLineTextBox(QStringLiteral("Text1"), QString(), {9000, 2100, 1200, 600}, {.tabStop = false});
    List3 = addListBox(QStringLiteral("List3"), {9000, 2820, 1200, 900}, {.tabStop = false});
    List4 = addListBox(QStringLiteral("List4"), {9000, 3840, 1200, 900}, {.tabStop = false});
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, false);
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, false);
    Timer7 = addTimer(QStringLiteral("Timer7"), 0, false);

    // The translator's members that the load step reaches.
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {10500, 0, 9000, 5000}, {.tabStop = false});
    const auto translatorPicture = [this](const char *name, int top) {
        return addPictureBox(QString::fromLatin1(name), {10500, top, 600, 300}, {.tabStop = false});
    };
    PictureSp = translatorPicture("PictureSp", 5400);
    PictureFr = translatorPicture("PictureFr", 5760);
    PictureIt = translatorPicture("PictureIt", 6120);
    PictureGr = translatorPicture("PictureGr", 6480);
    HScroll3 = add(new QScrollBar(Qt::Horizontal), QStringLiteral("HScroll3"), {11400, 5400, 2000, 255}, {.tabStop = false});
    HScroll3->setRange(10, 3500);
    HScroll3->setValue(600);
    TextLink = addTextBox(QStringLiteral("TextLink"), QString(), {11400, 5760, 2000, 315}, {.tabStop = false});
    Check2 = addCheckBox(QStringLiteral("Check2"), QString(), {11400, 6120, 600, 255}, {.tabStop = false});
    Check3 = addCheckBox(QStringLiteral("Check3"), QString(), {12000, 6120, 600, 255}, {.tabStop = false});
    Check4 = addCheckBox(QStringLiteral("Check4"), QString(), {12600, 6120, 600, 255}, {.tabStop = false});

    // ---- handlers ----
    on(lblDrag, &Label::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });
    ShowHelpOnMouseMove(lblDrag);
    ShowHelpOnMouseMove(Label1);
    on(Picture1, &PictureBox::MouseMove, [this] { undoHover(); });

    // Speech members.
    on(Label1, &Label::Click, [this] { speakMiddleText(); });
    on(PicturePlay, &Image::Click, [this] { speakMiddleText(); });
    on(PictureStop, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("stop")); });
    on(PicturePause, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("Pause")); });
    on(PictureWeiter, &Image::Click, [this] { ClickPageElement(Browser, QStringLiteral("Weiter")); });
    on(sprech, &CommandButton::Click, [this] { ClickPageElement(Browser, QStringLiteral("Hilfe")); });
    on(speicherZ, &CommandButton::Click, [this] {
        files::writeSpeechQuotedFile(files::resolveIn(QDir::currentPath(), QStringLiteral("hilfe.txt")), Text1->text());
    });
    on(speichD, &CommandButton::Click, [this] {
        step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("erkennung.txt")), List3->items()); });
        List3->clear();
        SpeakTranslation();
    });
    on(speichG, &CommandButton::Click, [this] {
        step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("erkennung.txt")), List4->items()); });
        List4->clear();
        SpeakTranslation();
    });
    on(EINFUEGEN, &CommandButton::Click, [this] {
        List1->clear();
        Text1->setText(QString());
        // Installing and removing the clipboard hook at once copies the clipboard's text once.
        step([&] {
            const QClipboard *cb = QGuiApplication::clipboard();
            const QString text = cb ? cb->text() : QString();
            if (!text.isEmpty())
                Text1->setText(text.left(kMaxClipboardChars));
        });
    });
    on(Text1, &MultiLineTextBox::Change, [this] { List1->addItem(Text1->text()); });
    on(Picture2, &Image::Click, [this] { readClipboardAloud(); });
    on(zwischenab, &CommandButton::Click, [this] { readClipboardAloud(); });

    // The end and hiding.
    on(schliessen, &CommandButton::Click, [this] { endProcedure(); });
    on(Label7, &Label::Click, [this] {
        step([] { closeClipboardMonitor(); });
        step([] { forms::unload<homeoeffnen>(); });
        step([] { forms::unload<receive::F3>(); });
        step([] { forms::unload<receive::F4>(); });
        step([] { closeWordTranslator(); });
        step([] { closeTextTranslator(); });
        step([] { closeMorseUnit(); });
        endProcedure();
    });
    on(verstecken, &CommandButton::Click, [this] {
        hideHub();
        PlaySoundFile(QStringLiteral("verstecken1"));
    });
    on(Label14, &Label::Click, [this] { verstecken->press(); });
    on(STK, &CommandButton::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(Label6, &Label::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(schlOpti, &CommandButton::Click, [this] { Frame1->move(Frame1->x(), 565); });
    on(zwi, &CommandButton::Click, [] { forms::show<browser::Zwischablage>(); });
    on(focusletzte, &CommandButton::GotFocus, [this] { Hilfe->setFocus(Qt::TabFocusReason); });
    on(Hilfe, &CommandButton::Click, [this] {
        forms::show<browser::Browser1B>();
        Label2->setCaption(QString());
    });

    // Desktop-icon switch.
    on(Check1, &CheckBox::Click, [this] {
        if (Check1->value() == 1) {
            HideDesktopIcons();
        } else {
            ShowDesktopIcons();
            Check1->setFocus(Qt::OtherFocusReason);
        }
    });

    // Start option.
    on(cmdAuslesen, &CommandButton::Click, [this] { readStartOption(); });
    on(cmdSpeichern, &CommandButton::Click, [this] {
        files::writeOptionFile(files::programFile(QStringLiteral("reg2.txt")), {Option1[0]->value(), Option1[1]->value()});
    });
    for (OptionButton *o : Option1) {
        on(o, &OptionButton::Click, [this] {
            if (!m_readingOptions)
                cmdSpeichern->press();
        });
        ShowHelpOnMouseMove(o);
    }
    on(Command1A, &CommandButton::Click, [this] {
        QList<QAbstractButton *> group;
        for (OptionButton *o : Option1)
            group << o;
        if (common::SelectedOptionIndex(group) == 0) {
            Timer2->setInterval(700);
            Timer2->setEnabled(true);
        }
    });
    on(Timer2, &talvek::Timer::timeout, [this] { Command6->press(); });
    on(Command6, &CommandButton::Click, [this] {
        step([] { forms::show<browser::Browser1B>(); });
        Timer2->setEnabled(false);
        hideHub();
    });

    // Help sentences and focus effects.
    on(schliessen, &CommandButton::GotFocus, [this] {
        Label1->setCaption(QStringLiteral("Schließe Fenster."));
        Label2->setCaption(QString());
        PlaySoundFile(QStringLiteral("SchliesseP"));
        setForeColor(Label7, colors::Yellow);
    });
    on(schliessen, &CommandButton::LostFocus, [this] { setForeColor(Label7, colors::Black); });
    on(Label7, &Label::MouseMove, [this] {
        Label1->setCaption(kHelpLabel7);
        ShowHelpText(kHelpLabel7);
        Label2->setCaption(QString());
        setForeColor(Label7, colors::LightYellow);
    });
    on(STK, &CommandButton::GotFocus, [this] {
        Label1->setCaption(kHelpSTK);
        ShowHelpText(kHelpSTK);
        Label2->setCaption(QString());
        setForeColor(Label6, colors::Yellow);
    });
    on(STK, &CommandButton::LostFocus, [this] { setForeColor(Label6, colors::White); });
    on(verstecken, &CommandButton::GotFocus, [this] {
        Label1->setCaption(kVersteckenText);
        PlaySoundFile(QStringLiteral("verstecken"));
        setForeColor(Label14, colors::LightYellow);
    });
    on(verstecken, &CommandButton::LostFocus, [this] { setForeColor(Label14, colors::White); });
    on(Check1, &CheckBox::GotFocus, [this] {
        Label1->setCaption(QStringLiteral("Desktopbilder verstecken. Bestätigen Sie hierzu die [Leerzeichen ] Taste! "));
        PlaySoundFile(QStringLiteral("Desktop"));
        setForeColor(Check1, colors::LightYellow);
    });
    on(Check1, &CheckBox::LostFocus, [this] { setForeColor(Check1, colors::White); });
    on(Check1, &CheckBox::MouseMove, [this] {
        Label1->setCaption(QStringLiteral("Desktopbilder verstecken. "));
        ShowHelpText(kHelpCheck1);
    });
    on(schlOpti, &CommandButton::GotFocus, [this] {
        Label1->setCaption(kHelpSchlOpti);
        ShowHelpText(kHelpSchlOpti);
    });
    ShowHelpOnMouseMove(zwi);
    ShowHelpOnMouseMove(Frame1);
}

void Form3::load()
{
    step([] { forms::show<addresses::Adressen>(); });
    step([&] { cmdAuslesen->press(); });
    step([&] { Command1A->press(); });
    Label1->setCaption(kTabInstruction);
    step([&] {
        // A missing picture or one without a region leaves the plain rectangle.
        const QImage picture = programPicture(QStringLiteral("hub.png"));
        if (!picture.isNull()) {
            setShapeFromPicture(picture);
            m_shaped = !mask().isEmpty();
        }
    });
    step([&] { WebBrowser1->clearPage(); });
    step([&] { Browser->load(QStringLiteral("sp")); });
    Label18->hide();
    step([&] { laden->press(); });
    Timer3->setInterval(100);
    Label29->hide();
    Label32->hide();
    Timer7->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{PictureSp, PictureFr, PictureIt, PictureGr, HScroll3, TextLink,
                                                       Check2, Check3, Check4})
        w->hide();
    Hilfe->setFocus(Qt::OtherFocusReason);
}

bool Form3::queryUnload(UnloadReason)
{
    // However the hub is closed, the program ends.
    endProcedure();
    return true;
}

void Form3::keyDown(KeyArgs &k)
{
    switch (k.key) {
    case Qt::Key_Escape:
        endProcedure();
        break;
    case Qt::Key_F1:
        step([] {
            hilfe1 &h = forms::show<hilfe1>();
            h.Timer1->setInterval(500);
            h.Timer1->setEnabled(true);
        });
        break;
    case Qt::Key_F2:
        SpeakHelpText();
        break;
    case Qt::Key_F3:
        ClickPageElement(Browser, QStringLiteral("stop"));
        break;
    case Qt::Key_F4:
        forms::show<browser::Lupe>();
        break;
    case Qt::Key_F5:
        forms::show<homeoeffnen>();
        break;
    case Qt::Key_F7:
        readClipboardAloud();
        break;
    case Qt::Key_F8:
        form<hilfe1>().Check1->setValue(0);
        break;
    case Qt::Key_F9:
        forms::show<browser::Zwischablage>();
        break;
    case Qt::Key_F10:
        common::ReleaseCursor();
        break;
    case Qt::Key_F11:
        form<hilfe1>().Check1->setValue(1);
        break;
    case Qt::Key_F12:
        common::ConfineCursor(Picture1M);
        break;
    default:
        break;
    }
}

void Form3::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    if (WebBrowser1)
        WebBrowser1->resize(forms::twips(9000), forms::twips(5000));
}

void Form3::readStartOption()
{
    // Each option of a readable line takes its truth value; a missing file or line or
    // another word leaves the option as it is. Setting an option here writes nothing.
    m_readingOptions = true;
    const auto states = files::readOptionFile(files::programFile(QStringLiteral("reg2.txt")), 2);
    for (int i = 0; i < 2 && i < int(states.size()); ++i)
        if (states[i])
            step([&] { Option1[i]->setValue(*states[i]); });
    m_readingOptions = false;
}

void Form3::StoreHelpList()
{
    step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("hilfe.txt")), List1->items()); });
    List1->clear();
}

void Form3::SpeakTranslation() { ClickPageElement(Browser, QStringLiteral("erkennung")); }

void Form3::speakMiddleText()
{
    List1->clear();
    List1->addItem(Label1->caption());
    StoreHelpList();
    sprech->press();
}

void Form3::readClipboardAloud()
{
    EINFUEGEN->press();
    speicherZ->press();
    sprech->press();
}

void Form3::HideDesktopIcons()
{
    step([] { desktop::desktopIcons().hide(); });
    Label1->setCaption(QStringLiteral("Der Desktop ist nun  versteckt!"));
    PlaySoundFile(QStringLiteral("Desktop1"));
}

void Form3::ShowDesktopIcons()
{
    step([] { desktop::desktopIcons().show(); });
    Label1->setCaption(QStringLiteral("Desktop aktiv!"));
    PlaySoundFile(QStringLiteral("Desktop2"));
}

void Form3::hideHub()
{
    if (trayIcon().isAvailable())
        hide();
}

void Form3::endProcedure()
{
    if (!beginEnd())
        return;
    m_ended = true;
    step([] { forms::unload<receive::F3>(); });
    step([] { forms::unload<receive::F4>(); });
    step([&] { ShowDesktopIcons(); });
    step([] { trayIcon().remove(); });
    endProcess();
}

void Form3::undoHover()
{
    setForeColor(Label7, colors::Black);
    setForeColor(Label14, colors::White);
    setForeColor(Label6, colors::White);
}

} // namespace talvek::shell
