/*
 * Builds and runs a launcher window: a picture with emblems on the left and a column of buttons to
 * its right, which comes into view when the window is widened. The constructor creates all widgets
 * first and wires them afterwards. A click on an emblem or caption is mostly passed on as the
 * click of its button, which hands a target to start(). Pointer and focus events light a button,
 * show its emblem and put its explanation into Label23; moves over the bare surfaces around them
 * undo this, so showing and hiding are spread over different handlers.
 */
#include "starter/erste.h"

#include "common/WindowHelpers.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "starter/Pictures.h"

#include <QMouseEvent>

namespace talvek::starter {

using namespace forms;

namespace {
// The number of each text is that of its button: kText4 belongs to Command4. They are given to the
// buttons as help and reach Label23 through highlight(). The pieces of a literal are joined as
// they stand, so each piece needs its blank at the end.
const QString kText1 = QStringLiteral(
    "Talvek mit Übersetzungs Funktion! Mit Synchrondolmetscher Funktion! Sprechender Webbrowser! "
    "Weiter können Sie durch morsen sprechen oder ihre Worte in eine andere Sprache übersetzen und "
    "sie dann automatisch vorlesen lassen! Ihre Zwischenablage überwachen und automatisch lesen "
    "lassen. Ihre Text-Mitteilungen oder Bilder an die ausgewählte Adresse verschicken. Das "
    "Programmfenster [Morsen + Sprechen] wurde für Menschen weiter entwickelt, die "
    "ganzkörpergelähmt sind und nicht mehr sprechen könne so wie auch für Blinde Menschen "
    "geeignet! ");
const QString kText2 = QStringLiteral(
    "Ihre Textmitteilung wird automatisch beim Empfänger vorgelesen und angezeigt. Das Programm "
    "[Talvek-NR] spricht Ihnen die Antwort automatisch vor! Auch der empfangene Text wird "
    "angezeigt! Auch für stark sehbehinderte oder blinde Menschen ist dieses Programm steuerbar. "
    "Sie können auch Webadressen empfangen oder versenden, die dann über den Klickbutton [Link "
    "öffnen] eingelesen und automatisch mit Ihrem Standart Browser geöffnet werden. Mit Klick auf "
    "[Klingel Klickbutton] ist es möglich den [T-Nr:]-Besitzer anzuklingeln. Das Klingelsignal "
    "wird akustisch und durch einen Bildschirmhinweis angezeigt.");
const QString kText3 = QStringLiteral(
    "Ihre Textmitteilung wird automatisch beim Empfänger vorgelesen aber der Text wird nicht "
    "angezeigt. Das Programm [Talvek-OT] spricht Ihnen die Antwort automatisch vor. Auch für stark "
    "sehbehinderte oder blinde Menschen ist dieses Programm steuerbar. Sie können auch Webadressen "
    "empfangen oder versenden, die dann über den Klickbutton [Link öffnen] eingelesen und "
    "automatisch mit Ihrem Standart Browser geöffnet werden. Mit Klick auf [Klingel Klickbutton] "
    "ist es möglich den [T-Nr:]-Besitzer anzuklingeln. Das Klingelsignal wird akustisch und durch "
    "einen Bildschirmhinweis angezeigt.");
const QString kText4 = QStringLiteral("Exit: Fenster schließen.");
const QString kText5 = QStringLiteral("Programmbeschreibung ! ");
const QString kText6 = QStringLiteral("Systemtest Programm sucht nach fehlende OCX-Dateien!");
const QString kText7 = QStringLiteral("Bei Fehler suche mit Beispiele! ");
// The start of a sentence; the address from m_home is appended wherever it is shown.
const QString kHomeText = QStringLiteral("Mit Doppelklick zur Homepage: ");

void hand(QWidget *w) { w->setCursor(Qt::PointingHandCursor); }
void arrow(QWidget *w) { w->setCursor(Qt::ArrowCursor); }

// Draws the emblem in the size the image has now, so the image must have its place first.
QImage sized(Image *img, const QColor &c, const QString &sign)
{
    return emblem(img->size(), c, sign);
}
} // namespace

erste::erste()
{
    setCaption(QStringLiteral("Talvek Programm-Start"));
    setKeyPreview(true);
    setCenteredOnFirstShow(true);
    setPlace({0, 0, 7335, 7155});
    setAreaColor(this, colors::Black);
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is held, and mouseMoveEvent() could
    // not reset the faces on a plain move.
    setMouseTracking(true);
    setCursor(Qt::SizeAllCursor);
    // Read before the widgets are made: the caption of Label21, the tip of Image8 and the help of
    // Picture1 are built from it.
    m_home = files::readProgramSetting(QStringLiteral("MakerHomepage"));

    // The two build steps come before the wiring, because the wiring copies the widget pointers
    // into tables and lambdas. A pointer set later would not reach them.
    makePicture();
    makeButtonColumn();
    wireLaunches();
    wireWindowCommands();
    wireExplanations();
}

void erste::makePicture()
{
    const QFont f1125 = windowFont(QStringLiteral("Tahoma"), 11.25, true);
    const QFont f12 = windowFont(QStringLiteral("Tahoma"), 12, true);
    auto captionLabel = [&](Label *l, const QFont &f) {
        setForeColor(l, colors::White);
        setBackColor(l, colors::Black);
        l->setFont(f);
        hand(l);
    };

    // Made first, as it is the parent of everything else in this method. Siblings made later lie
    // above earlier ones, so the order of the calls below is also the stacking order.
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {0, 0, 7335, 7215}, {.tab = 8});
    Picture2->setPicture(backgroundPicture(Picture2->size()));
    // The hover areas lie lowest, below the emblems and caption labels around them.
    auto area = [&](const char *name, const Place &p) {
        Label *l = addLabel(QString::fromLatin1(name), QString(), p, {.in = Picture2});
        l->setAttribute(Qt::WA_TranslucentBackground);
        arrow(l);
        return l;
    };
    Label3 = area("Label3", {3000, 120, 1335, 1335});
    Label4 = area("Label4", {360, 840, 1935, 975});
    Label5 = area("Label5", {120, 2160, 1455, 1335});
    Label6 = area("Label6", {360, 3960, 2055, 975});
    Label7 = area("Label7", {4800, 4080, 1575, 735});
    Label8 = area("Label8", {5400, 2160, 1815, 1215});
    Label9 = area("Label9", {4680, 840, 2655, 975});
    Label10 = area("Label10", {3120, 3840, 1095, 975});
    Label11 = area("Label11", {3000, 2520, 1335, 975});
    // Of the hover areas only this one has a click handler as well, so it gets the hand in place
    // of the arrow set by area().
    hand(Label11);

    Label23 = addLabel(QStringLiteral("Label23"), QString(), {120, 5040, 7215, 2055}, {.in = Picture2});
    setForeColor(Label23, colors::White);
    // The explanations are whole paragraphs and have to break into lines within this label.
    Label23->setWordWrap(true);
    Label23->setCursor(Qt::SizeAllCursor);
    Label13 = addLabel(QStringLiteral("Label13"), QStringLiteral("mehr >>"), {6240, 6720, 1095, 375}, {.in = Picture2});
    captionLabel(Label13, f1125);

    // The caption labels are as high as one line of their font, and "Systemtest" and
    // "Speicher" as wide as their captions, so that each caption shows whole.
    Label14 = addLabel(QStringLiteral("Label14"), QStringLiteral("Talvek"), {2160, 120, 3615, 360}, {.in = Picture2});
    captionLabel(Label14, windowFont(QStringLiteral("Tahoma"), 14.25, true));
    Label15 = addLabel(QStringLiteral("Label15"), QStringLiteral("Talvek-OT"), {0, 960, 1695, 375}, {.in = Picture2});
    Label16 = addLabel(QStringLiteral("Label16"), QStringLiteral("Talvek-NR"), {5640, 840, 1695, 375}, {.in = Picture2});
    Label17 = addLabel(QStringLiteral("Label17"), QStringLiteral("Systemtest"), {120, 2060, 1395, 375},
                       {.tip = QStringLiteral("Systemtest"), .in = Picture2});
    Label18 = addLabel(QStringLiteral("Label18"), QStringLiteral("Bei Fehler"), {240, 3975, 1455, 375},
                       {.tip = QStringLiteral("Bei Fehler"), .in = Picture2});
    Label19 = addLabel(QStringLiteral("Label19"), QStringLiteral("Beschreibung"), {5640, 2040, 1695, 375},
                       {.tip = QStringLiteral("Beschreibung"), .in = Picture2});
    Label20 = addLabel(QStringLiteral("Label20"), QStringLiteral("  Exit"), {5640, 4080, 1095, 375},
                       {.tip = QStringLiteral("Exit"), .in = Picture2});
    // Label14 is left out because it has a larger font, set above.
    for (Label *l : {Label15, Label16, Label17, Label18, Label19, Label20})
        captionLabel(l, f12);
    Label21 = addLabel(QStringLiteral("Label21"), m_home, {2640, 3480, 2175, 300},
                       {.tip = QStringLiteral("Home"), .in = Picture2});
    captionLabel(Label21, f1125);
    // Has to come after captionLabel(), which gives the label its black background.
    if (m_home.isEmpty())
        Label21->setAutoFillBackground(false); // no black bar where no address stands
    Label22 = addLabel(QStringLiteral("Label22"), QStringLiteral("Speicher"), {3120, 3480, 1035, 300},
                       {.tip = QStringLiteral("Speicher"), .in = Picture2});
    captionLabel(Label22, f1125);
    // Takes back the hand set by captionLabel(), since a click on this label does nothing.
    arrow(Label22);

    // The image is placed first and painted second, because sized() reads its size. The disc
    // follows the shorter side: an oblong place such as that of Image4 still gives a circle,
    // centred in it.
    auto emb = [&](const char *name, const Place &p, const QColor &c, const QString &sign, const QString &tip = {}) {
        Image *i = addImage(QString::fromLatin1(name), p, {.tip = tip, .in = Picture2});
        i->setPicture(sized(i, c, sign));
        hand(i);
        return i;
    };
    Image2 = emb("Image2", {3130, 370, 1080, 1140}, QColor(30, 110, 220), QStringLiteral("T"));
    Image3 = emb("Image3", {4590, 850, 1050, 1065}, QColor(30, 160, 60), QStringLiteral("NR"));
    Image1 = emb("Image1", {1590, 930, 1080, 1035}, QColor(200, 120, 20), QStringLiteral("OT"));
    Image5 = emb("Image5", {5310, 2480, 1005, 1065}, QColor(120, 60, 180), QStringLiteral("?"));
    Image4 = emb("Image4", {930, 2390, 1005, 1305}, QColor(20, 150, 150), QStringLiteral("ST"));
    Image6 = emb("Image6", {1625, 3960, 975, 1050}, QColor(200, 40, 40), QStringLiteral("!"));
    Image7 = emb("Image7", {4872, 4145, 750, 780}, QColor(100, 100, 100), QStringLiteral("X"));
    Image8 = emb("Image8", {3050, 3830, 1290, 1035}, QColor(40, 80, 200), QStringLiteral("www"), m_home);
    // The label lies inside Label23, which spans 5040 to 7095 from top to bottom while this one
    // starts at 6720. It has to stay on top to be seen and clicked.
    Label13->raise();
}

void erste::makeButtonColumn()
{
    const QFont f1125 = windowFont(QStringLiteral("Tahoma"), 11.25, true);
    // Starts at 7440, beyond the 7335 of Picture2, so the column is out of sight while the window
    // is only as wide as the picture.
    Frame1 = addFrame(QStringLiteral("Frame1"), QString(), {7440, 240, 3015, 6015});
    Frame1->setBorder(false);
    setAreaColor(Frame1, colors::Black);
    Frame1->setCursor(Qt::SizeAllCursor);
    const QFont fb = windowFont(QStringLiteral("Tahoma"), 9.75, true);
    // The help given here is what highlight() later shows in Label23. The letter after & is the
    // access key; T, N, O, B, F, S and E are taken, so a further button needs another one. The tab
    // numbers follow the places in the column, not the names: Command7 comes before Command6, and
    // Command4 is last.
    auto btn = [&](const char *name, const QString &cap, const Place &p, int tab, const QString &help) {
        CommandButton *b = addButton(QString::fromLatin1(name), cap, p, {.tab = tab, .help = help, .in = Frame1});
        b->setFont(fb);
        setBackColor(b, colors::White);
        hand(b);
        return b;
    };
    Command1 = btn("Command1", QStringLiteral("&Talvek"), {120, 360, 2775, 615}, 1, kText1);
    Command2 = btn("Command2", QStringLiteral("Talvek-&NR"), {120, 1080, 2775, 495}, 2, kText2);
    Command3 = btn("Command3", QStringLiteral("Talvek-&OT"), {120, 1680, 2775, 495}, 3, kText3);
    Command5 = btn("Command5", QStringLiteral("&Beschreibung"), {120, 2400, 2775, 495}, 4, kText5);
    Command7 = btn("Command7", QStringLiteral("Bei &Fehler"), {120, 3000, 1095, 495}, 5, kText7);
    Command6 = btn("Command6", QStringLiteral("&Systemtest"), {1320, 3000, 1575, 495}, 6, kText6);
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {120, 3600, 2775, 1695},
                             {.tab = 9, .help = kHomeText + m_home, .in = Frame1});
    setAreaColor(Picture1, colors::Black);
    // Painted in the size of the box, so this follows its placing.
    Picture1->setPicture(homePicture(Picture1->size()));
    hand(Picture1);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral(". ..."), {2280, 1320, 615, 375}, {.in = Picture1});
    setForeColor(Label2, colors::White);
    setBackColor(Label2, colors::Black);
    Label2->setFont(windowFont(QStringLiteral("Tahoma"), 15.75, false));
    Command4 = btn("Command4", QStringLiteral("&EXIT"), {120, 5400, 2775, 495}, 7, kText4);
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("mini __"), {2280, 120, 735, 255}, {.in = Frame1});
    setForeColor(Label1, colors::LightRed);
    hand(Label1);

    // "<<" in Tahoma 11.25 bold needs 465 x 300 twips: the button grows to the left from its
    // right edge at 10335 and by a pixel row up and down (255 x 270 would cut the second "<"
    // and the line), and the caption beside it ends where the button begins.
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("<<"), {9870, 6690, 465, 300},
                         {.tab = 0, .tip = QStringLiteral(" Fenster kleiner")});
    setBackColor(Command8, colors::Black);
    setForeColor(Command8, colors::White);
    Command8->setFont(f1125);
    Label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("<< Fenster kleiner"), {7560, 6720, 2310, 375});
    setForeColor(Label12, colors::White);
    Label12->setFont(f1125);
    hand(Label12);
}

void erste::wireLaunches()
{
    // Launches: every emblem and caption label runs its button's click.
    struct Row { CommandButton *b; Image *img; Label *cap; QString target; };
    // One row ties a button to its emblem, its caption label and what it opens. Command4 has no
    // row, because it closes the window and is wired in wireWindowCommands().
    const QList<Row> rows = {{Command1, Image2, Label14, QStringLiteral("talvek.exe")},
                             {Command2, Image3, Label16, QStringLiteral("Talvek-Nr.exe")},
                             {Command3, Image1, Label15, QStringLiteral("Talvek-Ot.exe")},
                             {Command5, Image5, Label19, QStringLiteral("Erklärung.html")},
                             {Command6, Image4, Label17, QStringLiteral("Systemtest.exe")},
                             {Command7, Image6, Label18, QStringLiteral("hilfe/BeiFehler.htm")}};
    for (const Row &r : rows) {
        // Copied for the lambda: r refers into the local table, which is gone by the time of a
        // click.
        const QString target = r.target;
        on(r.b, &CommandButton::Click, [this, target] { start(target); });
        CommandButton *b = r.b;
        // Emits the button's own signal instead of calling start(), so the target is held in one
        // place and whatever else is connected to the button happens too.
        on(r.img, &Image::Click, [b] { emit b->Click(); });
        on(r.cap, &Label::Click, [b] { emit b->Click(); });
    }
    // A double click is needed here, as kHomeText tells the user, while Label21 and Image8 open
    // the same address at a single click. The address is read at the time of the click.
    on(Picture1, &PictureBox::DblClick, [this] { start(m_home); });
    on(Label21, &Label::Click, [this] { start(m_home); });
    on(Image8, &Image::Click, [this] { start(m_home); });
    on(Label2, &Label::Click, [this] { start(QString()); });
    on(Label11, &Label::Click, [this] { start(QString()); });
}

void erste::wireWindowCommands()
{
    // Window commands.
    on(Command4, &CommandButton::Click, [this] { unload(); });
    on(Image7, &Image::Click, [this] { unload(); });
    on(Label20, &Label::Click, [this] { unload(); });
    // Label13 leads to kWide and a double click on the picture to kWider; Command8 and Label12
    // lead back to kNarrow. Each size is set outright, so it can follow any of the others.
    on(Label13, &Label::Click, [this] { setOuterSize(kWide); });
    on(Picture2, &PictureBox::DblClick, [this] { setOuterSize(kWider); });
    on(Command8, &CommandButton::Click, [this] { setOuterSize(kNarrow); });
    on(Label12, &Label::Click, [this] { setOuterSize(kNarrow); });
    // Adding the flag to the present state keeps a maximized window maximized when it is restored.
    on(Label1, &Label::Click, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    // The label is red under the pointer and peach while pressed. Nothing here tells when the
    // pointer leaves it; allFacesWhite() and highlight() turn it white again.
    on(Label1, &Label::MouseMove, [this] { setForeColor(Label1, colors::LightRed); });
    on(Label1, &Label::MouseDown, [this] { setForeColor(Label1, colors::PalePeach); });
    // These three widgets cover much of the window and receive the presses there;
    // mousePressEvent() does the same for the bare form.
    auto drag = [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            common::MoveWindow(this);
    };
    on(Frame1, &Frame::MouseDown, drag);
    on(Picture2, &PictureBox::MouseDown, drag);
    on(Label23, &Label::MouseDown, drag);
}

void erste::wireExplanations()
{
    // Explanations: pointer over a button or focus on it.
    const QList<QPair<CommandButton *, Image *>> expl = {{Command1, Image2}, {Command2, Image3},
                                                         {Command3, Image1}, {Command4, Image7},
                                                         {Command5, Image5}, {Command6, Image4},
                                                         {Command7, Image6}};
    for (const auto &[b, img] : expl) {
        // Plain pointers for the lambdas to capture by value, as the table ends with this method.
        CommandButton *button = b;
        Image *e = img;
        // Pointer and focus give the same picture; the last argument only decides whether the
        // colour of Label1 changes as well.
        on(button, &CommandButton::MouseMove, [this, button, e] { highlight(button, e, true); });
        on(button, &CommandButton::GotFocus, [this, button, e] { highlight(button, e, false); });
        // Leaves the explanation in Label23: the next control to get the focus replaces or clears
        // it.
        on(button, &CommandButton::LostFocus, [button, e] {
            setBackColor(button, colors::White);
            e->setVisible(false);
        });
    }
    auto homeText = [this] {
        Label23->setCaption(kHomeText + m_home);
        Image8->setVisible(true);
    };
    on(Picture1, &PictureBox::MouseMove, homeText);
    on(Picture1, &PictureBox::GotFocus, homeText);
    on(Picture1, &PictureBox::LostFocus, [this] { Image8->setVisible(false); });
    // Command8 has no explanation, so the text left by the control before it is cleared.
    on(Command8, &CommandButton::GotFocus, [this] { Label23->setCaption(QString()); });

    // This is how a button notices that the pointer has left it: the move arrives at the frame
    // around it. It also whitens a button that still has the focus, which lights up again only at
    // the next pointer move over it or the next time it gains the focus.
    on(Frame1, &Frame::MouseMove, [this] {
        allFacesWhite();
        Label23->setCaption(QString());
        hideAllEmblems();
        Label14->setVisible(false);
    });
    // Ends the hovering of the areas below in the same way, once the pointer is on the bare
    // picture. Label23 is not touched, so an explanation given by the focus stays readable.
    on(Picture2, &PictureBox::MouseMove, [this] {
        hideAllEmblems();
        for (Label *l : captionLabels())
            l->setVisible(false);
    });
    // Each row holds the area that senses the pointer, the emblem it shows and the caption it
    // shows. Label11 has no emblem, hence the null check in the handler.
    const QList<std::tuple<Label *, Image *, Label *>> hovers = {
        {Label3, Image2, Label14}, {Label4, Image1, Label15}, {Label5, Image4, Label17},
        {Label6, Image6, Label18}, {Label7, Image7, Label20}, {Label8, Image5, Label19},
        {Label9, Image3, Label16}, {Label10, Image8, Label21}, {Label11, nullptr, Label22}};
    for (const auto &[a, img, cap] : hovers) {
        Image *e = img;
        Label *c = cap;
        on(a, &Label::MouseMove, [e, c] {
            if (e)
                e->setVisible(true);
            c->setVisible(true);
        });
    }
    // An emblem shown by its button comes without its caption and lies above its hover area, so it
    // takes the moves itself; these two then add the caption.
    on(Image1, &Image::MouseMove, [this] { Label15->setVisible(true); });
    on(Image2, &Image::MouseMove, [this] { Label14->setVisible(true); });
}

// Command8 is missing on purpose of use: allFacesWhite() paints this list white, and white on
// white would hide its caption.
QList<CommandButton *> erste::buttons() const
{
    return {Command1, Command2, Command3, Command4, Command5, Command6, Command7};
}

QList<Image *> erste::emblems() const
{
    return {Image1, Image2, Image3, Image4, Image5, Image6, Image7, Image8};
}

// These vanish when the pointer moves over the bare picture. Label13 and Label23 must not be
// added, or the way to the wider window and the explanation would vanish with them.
QList<Label *> erste::captionLabels() const
{
    return {Label14, Label15, Label16, Label17, Label18, Label19, Label20, Label21, Label22};
}

void erste::load()
{
    hideAllEmblems();
    // Only this caption starts hidden; Label15 to Label22 stay until the pointer first moves over
    // the bare picture.
    Label14->setVisible(false);
    setOuterSize(kNarrow);
    // Focus on one of the other buttons would light it and show its emblem and text; Command8 has
    // none, so the window opens plain.
    Command8->setFocus();
}

void erste::setOuterSize(QSize s)
{
    // The border of the window as designed: 120 twips across, 390 down (title bar included).
    const Place p = place();
    // Position stays, only the size changes: an outer size of 7455 x 7545 gives 7335 x 7155, the
    // inner size set in the constructor.
    setPlace({p.left, p.top, s.width() - 120, s.height() - 390});
}

// The reverse of setOuterSize(): the two borders must be changed in both places together.
QSize erste::outerSize() const
{
    const Place p = place();
    return {p.width + 120, p.height + 390};
}

void erste::start(const QString &target)
{
    // The outcome is not looked at: a missing program or page leaves no trace here.
    common::ShellOpen(this, target);
}

// Does not reset the button lit before. It counts on the gaps in the column: Command1 ends at 975
// and Command2 begins at 1080, so on the way the pointer normally crosses Frame1, whose handler
// clears the rest.
void erste::highlight(CommandButton *b, Image *emblem, bool byPointer)
{
    setBackColor(b, colors::LightYellow);
    Label23->setCaption(b->help());
    emblem->setVisible(true);
    // Label1 reaches down to 375 and Command1 begins at 360, so the pointer can pass from one to
    // the other without touching the frame. The label's hover colour is therefore ended here.
    // Focus alone says nothing about the pointer and leaves it.
    if (byPointer && b == Command1)
        setForeColor(Label1, colors::White);
}

void erste::allFacesWhite()
{
    for (CommandButton *b : buttons())
        setBackColor(b, colors::White);
    setForeColor(Label1, colors::White);
}

void erste::hideAllEmblems()
{
    for (Image *i : emblems())
        i->setVisible(false);
}

void erste::keyDown(KeyArgs &k)
{
    // Escape closes the window just as Command4 does; for other keys k is left untouched.
    if (k.key == Qt::Key_Escape) {
        k.swallow = true;
        unload();
    }
}

void erste::mouseMoveEvent(QMouseEvent *e)
{
    // Reached on the parts of the form that no child covers, such as the strip beside Frame1. Only
    // the colours are reset here; emblems and explanation stay.
    allFacesWhite();
    Form::mouseMoveEvent(e);
}

void erste::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        common::MoveWindow(this);
    Form::mousePressEvent(e);
}

} // namespace talvek::starter
