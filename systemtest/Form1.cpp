/*
 * Builds the system test's window control by control and puts it into its starting state. The
 * constructor runs five make steps that fill the class's public control pointers, then creates the
 * installer and runs the wire steps. Places are in twips, and several controls share one place, so
 * the order of creation decides which of them lies on top. Small helpers give labels, buttons and
 * pairs of marks their colours, tips and fonts. load then hides the marks, notes and remedies and
 * gives the start button the focus, while resultBoxes and marks hand out the controls as ordered
 * lists.
 */
#include "systemtest/Form1.h"

#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "systemtest/Form1Texts.h"
#include "systemtest/Installer.h"

#include <QLibraryInfo>
#include <QPainter>
#include <QPainterPath>

namespace talvek::systemtest {

using namespace forms;

namespace {

// bgr takes blue in the highest of the three colour bytes and red in the lowest, the reverse of
// the usual RGB notation: 0x00C00000 is blue 192 with no red or green, and 0x000000EB is red 235.
constexpr QRgb kBlue = bgr(0x00C00000);     // the window's back colour
// The marks' white bold captions need 4.5:1 against their colour: the design's green
// (&H0000C000&) gives 2.5:1 and its red (&H000000FF&) 4.0:1, so the marks take a darker
// green (5.1:1) and a darker red (4.6:1).
constexpr QRgb kGreen = bgr(0x00008000);    // OK marks
constexpr QRgb kMarkRed = bgr(0x000000EB);  // missing marks
// The red notes on the window's blue: the design's red gives 3.0:1, this light red 4.9:1.
constexpr QRgb kNoteRed = bgr(0x008080FF);
// The same value as kNoteRed, but kept apart: this one is the face under black button text and
// also the text colour of the hint line Label25, so a change here has to stay readable in both
// uses.
constexpr QRgb kRemedy = bgr(0x008080FF);   // remedy buttons' face
constexpr QRgb kPaleGreen = bgr(0x00C0FFC0); // the system line
constexpr QRgb kAllFound = bgr(0x0080FF80);  // Label20

// A picture of px on a transparent ground, drawn with smoothed edges by paint(painter, width, height).
template <class Paint>
QImage drawn(QSize px, Paint paint)
{
    QImage img(px, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so this fill has to come before painting; without it,
    // stray pixels would show around the shape.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The size is passed as reals because the pictures place their points as fractions of it. One
    // drawing thus fits a box of any size: at a width of 40 pixels, w * 0.95 is 38.
    paint(p, qreal(px.width()), qreal(px.height()));
    return img;
}

// The marker of the start button under the pointer: a yellow arrow pointing at it.
QImage markerPicture(QSize px)
{
    // The outline runs clockwise from the shaft's upper left corner. The shaft lies between 0.32
    // and 0.68 of the height, and the head widens at 0.55 of the width to 0.08 and 0.92 before it
    // meets in the tip at 0.95.
    return drawn(px, [](QPainter &p, qreal w, qreal h) {
        QPainterPath arrow;
        arrow.moveTo(w * 0.08, h * 0.32);
        arrow.lineTo(w * 0.55, h * 0.32);
        arrow.lineTo(w * 0.55, h * 0.08);
        arrow.lineTo(w * 0.95, h * 0.5);
        arrow.lineTo(w * 0.55, h * 0.92);
        arrow.lineTo(w * 0.55, h * 0.68);
        arrow.lineTo(w * 0.08, h * 0.68);
        arrow.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 220, 0));
        p.drawPath(arrow);
    });
}

// A folder: the runtime folder.
QImage folderPicture(QSize px)
{
    // Painted from back to front: the tab, the back reaching down from 0.28 of the height, and the
    // lighter front from 0.4. Each shape covers the lower part of the one before, so the order
    // cannot be changed.
    return drawn(px, [](QPainter &p, qreal w, qreal h) {
        p.setPen(QPen(QColor(120, 80, 0), 1));
        p.setBrush(QColor(230, 180, 40));
        p.drawRoundedRect(QRectF(w * 0.08, h * 0.18, w * 0.38, h * 0.2), 2, 2); // the tab
        p.drawRoundedRect(QRectF(w * 0.08, h * 0.28, w * 0.84, h * 0.56), 3, 3);
        p.setBrush(QColor(250, 210, 90));
        p.drawRoundedRect(QRectF(w * 0.08, h * 0.4, w * 0.84, h * 0.44), 3, 3);
    });
}

// A parcel with a list on it: the package list.
QImage parcelPicture(QSize px)
{
    return drawn(px, [](QPainter &p, qreal w, qreal h) {
        p.setPen(QPen(QColor(90, 60, 20), 1));
        p.setBrush(QColor(200, 150, 90));
        p.drawRect(QRectF(w * 0.1, h * 0.22, w * 0.8, h * 0.66));
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(w * 0.42, h * 0.22, w * 0.16, h * 0.66)); // the band
        p.setPen(QPen(Qt::white, 1));
        // The three lines lie at 0.36, 0.50 and 0.64 of the height. They end at 0.36 of the width,
        // left of the band, which starts at 0.42.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(w * 0.18, h * (0.36 + 0.14 * i)), QPointF(w * 0.36, h * (0.36 + 0.14 * i)));
    });
}

void hand(QWidget *w) { w->setCursor(Qt::PointingHandCursor); }

QFont sansBold(qreal points) { return windowFont(QStringLiteral("MS Sans Serif"), points, true); }

// A label in its text colour; its tip is its help sentence too.
Label *colourLabel(Form &w, const char *name, const QString &caption, const Place &p, QRgb fore, QWidget *in,
                   const QString &tip = {})
{
    // in is the frame the label lies in, and its place counts from that frame's corner. The
    // controls outside the frames pass nullptr and are placed in the window itself.
    Label *l = w.addLabel(QString::fromLatin1(name), caption, p, {.tip = tip, .help = tip, .in = in});
    setForeColor(l, fore);
    return l;
}

// A button with its face colour and black text; its tip is its help sentence too.
CommandButton *faceButton(Form &w, const char *name, const QString &caption, const Place &p, QRgb face, int tab,
                          QWidget *in, const QString &tip = {})
{
    CommandButton *b = w.addButton(QString::fromLatin1(name), caption, p, {.tab = tab, .tip = tip, .help = tip, .in = in});
    setBackColor(b, face);
    setForeColor(b, colors::Black); // not the white text of the frame it lies in
    return b;
}

// The OK and the missing mark of a row, on one place; the missing mark lies over the OK one.
std::pair<Label *, Label *> rowMarks(Form &w, const char *ok, const char *missing, const Place &p, QWidget *in,
                                     const QString &okCaption, const QString &okTip, const QString &missingTip)
{
    // The OK mark must be made first: among siblings Qt stacks the later widget on top, which is
    // what puts the missing mark over it.
    Label *a = w.addLabel(QString::fromLatin1(ok), okCaption, p, {.tip = okTip, .help = okTip, .in = in});
    Label *b = w.addLabel(QString::fromLatin1(missing), QStringLiteral("Fehlt"), p,
                          {.tip = missingTip, .help = missingTip, .in = in});
    for (auto [l, c] : {std::pair{a, kGreen}, std::pair{b, kMarkRed}}) {
        l->setFont(sansBold(12));
        setForeColor(l, colors::White);
        setBackColor(l, c);
    }
    // The OK mark comes first and the missing mark second. The callers unpack the pair with
    // std::tie in this order, so swapping the two would exchange the meaning of the marks in all
    // five rows.
    return {a, b};
}

} // namespace

// The control pointers have no initial value in the class, so the make steps must all have run
// before the pointer loop, the wire steps or a list such as marks() touches them.
Form1::Form1()
{
    setCaption(QStringLiteral("System-Test Talvek"));
    setCenteredOnFirstShow(true);
    setPlace({0, 0, 10470, 5355});
    // size() is what setPlace has just set, so the place has to come first. From here on a plain
    // resize is held to this size; enlarging the window takes a new fixed size.
    setFixedSize(size()); // fixed single border
    // CustomizeWindowHint drops the default title bar set, so the title and the close button have
    // to be asked for by name. Changing the flags hides a window that is already visible, which
    // does not matter here before the first show.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAreaColor(this, kBlue);
    // Without tracking, Qt sends mouse moves only while a button is held down, and mouseMoveEvent
    // would not see the pointer merely passing over the window.
    setMouseTracking(true);
    setFont(windowFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    // The order of these five steps is the stacking order of what overlaps. makeStartFrame comes
    // last because its frame has to cover the top row and both panels.
    makeLibraryPanel();
    makeProgramPanel();
    makeButtonRows();
    makeResultBoxes();
    makeStartFrame();
    // The window's own pointer over what can be clicked.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, Label3, Label4, Label9, Label5, Label6, Picture2,
                                                        Picture3, Label26, Command1, Command2, Command4, Command5,
                                                        Command6, Command7, Command8, Command12, Command14, Command18})
        hand(w);

    // installing() uses this pointer without testing it for null, so the installer has to exist
    // before anything can ask.
    m_installer = new Installer(this);

    wireSearch();
    wireEvaluation();
    wireRemedies();
    wireHints();
}

// Frame1 is made first because the other controls here are placed inside it. Some of them overlap:
// Command12 covers 960 to 2895 across and Label20 starts at 1080 on the same height, so the
// button, made later, lies over the text when both are in view.
void Form1::makeLibraryPanel()
{
    // --- first panel ---
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral(" Suche: Qt -Steuerelemente:"), {120, 480, 10215, 1815});
    setAreaColor(Frame1, kBlue);
    setForeColor(Frame1, colors::White);
    std::tie(Label1, Label5) = rowMarks(*this, "Label1", "Label5", {240, 240, 735, 375}, Frame1, QStringLiteral(" OK"),
                                     texts::libraryOpen(), texts::multimediaInsert());
    Label15 = colourLabel(*this, "Label15", QStringLiteral("Suche: wichtiges Qt -Steuerelement [libQt6Multimedia.so.6]!"),
                    {1080, 240, 8415, 375}, colors::White, Frame1);
    std::tie(Label2, Label6) = rowMarks(*this, "Label2", "Label6", {240, 720, 735, 375}, Frame1, QStringLiteral(" OK"),
                                     texts::libraryOpen(), texts::printSupportInsert() + QLatin1Char(' '));
    Label16 = colourLabel(*this, "Label16", QStringLiteral("Suche: wichtiges Qt -Steuerelement [libQt6PrintSupport.so.6]!"),
                    {1080, 720, 8415, 375}, colors::White, Frame1);
    LabelWin = colourLabel(*this, "LabelWin", QStringLiteral("Aktuelles Betriebssystem:"), {1150, 1080, 8895, 255}, kPaleGreen, Frame1);
    // Holds the search root as its caption. It is empty until load sets it.
    LabelPfad = colourLabel(*this, "LabelPfad", QString(), {480, 1320, 600, 255}, colors::White, Frame1);
    Label20 = colourLabel(*this, "Label20", QStringLiteral("Alle wichtige  Qt -Steuerelemente wurden gefunden!"),
                    {1080, 1320, 8295, 375}, kAllFound, Frame1);
    Label20->setFont(sansBold(12));
    Label26 = colourLabel(*this, "Label26", QStringLiteral("mehr..."), {9480, 1440, 735, 255}, kNoteRed, Frame1);
    Label14 = colourLabel(*this, "Label14", texts::byHandNote(), {120, 0, 10095, 255}, kNoteRed, Frame1);
    Label14->setFont(sansBold(8.25));
    setBackColor(Label14, kBlue); // over the frame's caption
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {480, 1200, 375, 375},
                             {.tip = QLatin1Char('"') + texts::packedHint() + QLatin1Char('"'),
                              .help = QLatin1Char('"') + texts::packedHint() + QLatin1Char('"'), .in = Frame1});
    // Drawn once, for the size the box has now, so the box must already have its place. The same
    // goes for the folder in Picture2 and the arrow in Picture1.
    Picture3->setPicture(parcelPicture(Picture3->size()));
    setBackColor(Picture3, kBlue);
    Command12 = faceButton(*this, "Command12", QStringLiteral("&Pakete.txt öffnen"), {960, 1320, 1935, 375}, kRemedy, 7, Frame1,
                       QStringLiteral("1.Pakete.txt öffnen"));
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {9600, 240, 495, 495},
                             {.tip = texts::folderHint(), .help = texts::folderHint(), .in = Frame1});
    Picture2->setPicture(folderPicture(Picture2->size()));
    setBackColor(Picture2, kBlue);
}

// The places follow on without a gap: Label24 ends at 2280 + 255 = 2535, where Label25 starts, and
// that ends at 2535 + 465 = 3000, where Frame2 starts. Making one of them higher means moving
// everything below it.
void Form1::makeProgramPanel()
{
    // --- between the panels ---
    Label24 = colourLabel(*this, "Label24", QString(), {1080, 2280, 9975, 255}, kNoteRed, nullptr);
    // The hint line fills the room between the summary line and the second panel (two
    // lines): the panel, stacked above it, would cover a line below its top edge.
    Label25 = colourLabel(*this, "Label25", QString(), {120, 2535, 10215, 465}, kRemedy, nullptr);
    Label25->setWordWrap(true);

    // --- second panel ---
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral(" Programm suche:"), {120, 3000, 10215, 1815});
    setAreaColor(Frame2, kBlue);
    setForeColor(Frame2, colors::White);
    // The missing marks of this panel get an empty tip, unlike those of the first panel, whose
    // tips name a remedy.
    std::tie(Label3, Label7) = rowMarks(*this, "Label3", "Label7", {240, 360, 735, 375}, Frame2, QStringLiteral(" OK"),
                                     QStringLiteral("espeak-ng Hilfe öffnen!"), QString());
    Label17 = colourLabel(*this, "Label17",
                    QStringLiteral("Suche: espeak-ng sollte installiert sein, um das Sprechen des Programms zu ermöglichen.  "),
                    {1080, 360, 5775, 495}, colors::White, Frame2);
    Label17->setWordWrap(true);
    std::tie(Label4, Label8) = rowMarks(*this, "Label4", "Label8", {240, 840, 735, 375}, Frame2, QStringLiteral(" OK"),
                                     QStringLiteral("Talvek öffnen !"), QString());
    Label18 = colourLabel(*this, "Label18", QStringLiteral("Suche: schon kopiertes Talvek Programm!"), {1080, 960, 5055, 255},
                    colors::White, Frame2);
    std::tie(Label9, Label10) = rowMarks(*this, "Label9", "Label10", {240, 1320, 735, 375}, Frame2, QStringLiteral(" Ok"),
                                      QStringLiteral("xdg-open Browser öffnen !"), QString());
    Label19 = colourLabel(*this, "Label19", QStringLiteral("Suche: xdg-open Browser !"), {1080, 1440, 8895, 255}, colors::White, Frame2);
    Command2 = faceButton(*this, "Command2", QStringLiteral("espeak-ng Insta&llieren"), {6240, 240, 3855, 375}, kRemedy, 9, Frame2,
                      QStringLiteral("espeak-ng Installieren"));
    Command4 = faceButton(*this, "Command4", QStringLiteral("&Talvek Installations Fenster!"), {6240, 840, 3855, 375}, kRemedy, 10,
                      Frame2, QStringLiteral("Talvek Installations Fenster!"));

    // Over the first panel's lower edge.
    Command14 = faceButton(*this, "Command14", QStringLiteral("Empfohlen: &Kopier Hilfe Fenster öffnen! [Alt+K]"),
                       {3120, 1800, 6375, 375}, colors::LightYellow, 8, nullptr,
                       QStringLiteral("Kopier Hilfe Fenster öffnen! [Alt+K]"));
}

void Form1::makeButtonRows()
{
    // --- top row: Command1 lies over the two drive buttons ---
    Command10 = faceButton(*this, "Command10", QStringLiteral("Suche [C:] Start..."), {240, 120, 5055, 375}, colors::White, 5, nullptr);
    Command5 = faceButton(*this, "Command5", QStringLiteral("Suche [D:] Start  "), {5520, 120, 4815, 375}, colors::White, 6, nullptr);
    // Covers both drive buttons exactly: they reach from 240 to 5520 + 4815 = 10335, and so does
    // this one with 240 + 10095. It has to be made after them to lie on top.
    Command1 = faceButton(*this, "Command1", QStringLiteral("&Systemtest durchführen ...Start..."), {240, 120, 10095, 375},
                      colors::White, 4, nullptr, QStringLiteral("Suchen  ..."));

    // --- bottom row: the runtime installer lies on the place of "OK - Weiter >>" (the
    // evaluation never shows both) ---
    Command6 = faceButton(*this, "Command6", QStringLiteral("OK - &Weiter >>"), {1320, 4920, 5655, 375}, colors::Green, 11, nullptr,
                      QStringLiteral("Weiter >>"));
    Command6->setFont(sansBold(12));
    // The caption carries an ampersand for the keyboard shortcut. It is taken out of a copy for
    // the tip, where it would otherwise show as a character.
    Command7 = faceButton(*this, "Command7", texts::command7Caption(), {1320, 4920, 5655, 375}, kRemedy, 12, nullptr,
                      QString(texts::command7Caption()).remove(QLatin1Char('&')));
    Command17 = faceButton(*this, "Command17", QStringLiteral(" Weiter > >>"), {7080, 4920, 1575, 375}, colors::White, 13, nullptr);
    Command8 = faceButton(*this, "Command8", QStringLiteral("&Abbrechen"), {8760, 4920, 1575, 375}, colors::White, 14, nullptr);
    Label27 = colourLabel(*this, "Label27", QStringLiteral("Pfad u mehr.."), {120, 5040, 1335, 255}, colors::White, nullptr);
    Label27->setFont(sansBold(8.25));
    // Not the hand of the other clickable controls: the vertical arrows suit a label that makes
    // the window higher. Label27 is therefore left out of the constructor's pointer loop.
    Label27->setCursor(Qt::SizeVerCursor);
}

// The first box starts at 5400, just below the window's height of 5355, and the last ends at 8880
// + 285 = 9165, inside kEnlargedHeight (9255). A further box at the end needs that constant
// raised.
void Form1::makeResultBoxes()
{
    // --- the result boxes, shown by "Pfad u mehr.." ---
    struct Box {
        // The address of the class's pointer, so that the loop below can store the new box in the
        // right member.
        TextBox **box;
        const char *name;
        const char *design;
        int top;
    };
    // The rows stand in the same order as the list in resultBoxes(), so the boxes read from top to
    // bottom in the order of a run. A new box has to be added in both places.
    const Box boxes[] = {
        {&Text1, "Text1", "Suche  libQt6Multimedia.so.6  Datei !", 5400},
        {&Text2, "Text2", "Suche  libQt6PrintSupport.so.6 Datei !", 5640},
        {&Text7, "Text7", "Suche  libQt6WebEngineWidgets.so.6 Datei !", 5880},
        {&Text3, "Text3", "Suche  espeak-ng libespeak-ng.so.1 Datei !", 6240},
        {&Text4, "Text4", "Suche  talvek Datei !", 6480},
        {&Text5, "Text5", "Suche xdg-open Browser !", 6720},
        {&Text8, "Text8", "Suche PulseAudio  Datei !", 7080},
        {&Text9, "Text9", "Suche libcurl.so.4  Datei !", 7320},
        {&Text10, "Text10", "Suche Wörterbücher !", 7680},
        {&Text11, "Text11", "Suche  DejaVuSansCondensed.ttf  Datei !", 7920},
        {&Text12, "Text12", "Suche X-Server !", 8160},
        {&Text13, "Text13", "Suche A11y-Bus !", 8400},
        {&Text14, "Text14", "Suche CUPS !", 8640},
        {&Text15, "Text15", "Suche Programmordner !", 8880},
    };
    // The fourteen boxes take the tab places 20 to 33. The hidden controls start at 40, so a few
    // more boxes fit in between.
    int tab = 20;
    for (const Box &b : boxes) {
        // The texts need fromUtf8 because one of them has umlauts (Wörterbücher); fromLatin1 would
        // split each umlaut into two wrong characters. The names are plain ASCII.
        TextBox *t = addTextBox(QString::fromLatin1(b.name), QString::fromUtf8(b.design), {240, b.top, 10095, 285},
                                {.tab = tab++});
        t->setFont(sansBold(8.25));
        setForeColor(t, colors::White);
        setBackColor(t, kBlue);
        *b.box = t;
    }

    // --- hidden controls, below even the enlarged window ---
    constexpr int kBelow = kEnlargedHeight + 480;
    // These controls are out of sight through their place alone, not through setVisible: kBelow is
    // 9255 + 480 = 9735, past the enlarged window. They still work as controls; load, for one,
    // clicks Label23.
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("Extra scannn"), {240, kBelow, 1575, 375}, {.tab = 40});
    Command13 = addButton(QStringLiteral("Command13"), QString(), {1920, kBelow, 1095, 375}, {.tab = 41});
    Command15 = addButton(QStringLiteral("Command15"), QStringLiteral("Kopiefenster"), {3120, kBelow, 1575, 375}, {.tab = 42});
    Command9 = addButton(QStringLiteral("Command9"), QString(), {4800, kBelow, 1095, 375}, {.tab = 43});
    Command11 = addButton(QStringLiteral("Command11"), QString(), {6000, kBelow, 1095, 375}, {.tab = 44});
    // The buttons are appended in the order of their index, so that a position in Option1 and the
    // button's own index agree.
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("win2000"), {240, kBelow + 480, 1575, 255},
                               {.tab = 45, .index = 0});
    Option1 << addOptionButton(QStringLiteral("Option1"), QStringLiteral("win98"), {1920, kBelow + 480, 1575, 255},
                               {.tab = 46, .index = 1});
    Option1[0]->setValue(true);
    Text6 = addTextBox(QStringLiteral("Text6"), QString(), {3600, kBelow + 480, 6735, 285}, {.tab = 47});
    Label11 = addLabel(QStringLiteral("Label11"), QString(), {240, kBelow + 960, 1095, 255});
    Label12 = addLabel(QStringLiteral("Label12"), QStringLiteral("Qt-Steuerelement"), {1440, kBelow + 960, 2055, 255});
    Label13 = addLabel(QStringLiteral("Label13"), QString(), {3600, kBelow + 960, 1095, 255});
    Label21 = addLabel(QStringLiteral("Label21"), QString(), {4800, kBelow + 960, 1095, 255});
    Label22 = addLabel(QStringLiteral("Label22"), QString(), {6000, kBelow + 960, 1095, 255});
    Label23 = addLabel(QStringLiteral("Label23"), QString(), {7200, kBelow + 960, 1095, 255});
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, false);
}

// Frame3 reaches from 120 to 120 + 4695 = 4815, which is also the lower edge of Frame2 (3000 +
// 1815). The bottom row at 4920 therefore stays in view and usable below the start frame.
void Form1::makeStartFrame()
{
    // --- the start frame, over the top row and both panels ---
    Frame3 = addFrame(QStringLiteral("Frame3"), QStringLiteral("[ Suche: wichtige Qt -Steuerelemente ]"),
                      {120, 120, 10215, 4695});
    Frame3->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setAreaColor(Frame3, kBlue);
    setForeColor(Frame3, colors::White);
    Command19 = faceButton(*this, "Command19", QStringLiteral("&1.Start...Systemtest auf [C:] "), {2760, 2040, 4935, 615},
                       colors::White, 1, Frame3);
    Command20 = faceButton(*this, "Command20", QStringLiteral("&2.Start...Systemtest auf [D:] "), {2760, 2640, 4935, 615},
                       colors::White, 2, Frame3);
    for (CommandButton *b : {Command19, Command20})
        b->setFont(sansBold(12));
    // Lies exactly over Command19 and Command20, which together reach from 2040 to 2640 + 615 =
    // 3255, as this one does with 2040 + 1215. It is made after them to be on top, and has the
    // first tab place.
    Command18 = faceButton(*this, "Command18", QStringLiteral("Starte .... Systemtest"), {2760, 2040, 4935, 1215}, colors::White, 0,
                       Frame3);
    Command18->setFont(windowFont(QStringLiteral("MS Sans Serif"), 18, true));
    Command16 = faceButton(*this, "Command16", QStringLiteral("&Weiter >"), {2760, 3480, 4935, 495}, colors::White, 3, Frame3,
                       QStringLiteral("Weiter überspringen.."));
    Command16->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    // Made after Command18 so that the arrow lies on the button's face, and left out of the tab
    // order because it is only a marker.
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {3000, 2280, 375, 255}, {.tabStop = false, .in = Frame3});
    Picture1->setPicture(markerPicture(Picture1->size()));
    // The arrow's picture is transparent around its outline, so the box's own colour shows there
    // and has to match the button.
    setBackColor(Picture1, colors::White); // on the white face of the start button
}

TextBox *Form1::resultBox(const QString &box) const
{
    // Compares the object names exactly, upper and lower case included, so "text1" finds nothing.
    for (TextBox *t : resultBoxes())
        if (t->objectName() == box)
            return t;
    // An unknown name is not an error here; the caller has to test for null.
    return nullptr;
}

// Builds a new list on each call from the current pointers. The order is that of the search, not
// of the numbers: Text7 comes third, after Text2.
QList<TextBox *> Form1::resultBoxes() const
{
    return {Text1, Text2, Text7, Text3, Text4, Text5, Text8, Text9, Text10, Text11, Text12, Text13, Text14, Text15};
}

// Each pair is the OK mark followed by the missing mark of the same row, as rowMarks returned
// them. A mark left out here would also escape the hiding in load.
QList<Label *> Form1::marks() const
{
    return {Label1, Label5, Label2, Label6, Label3, Label7, Label4, Label8, Label9, Label10};
}

bool Form1::installing() const { return m_installer->running(); }

QString Form1::runtimeFolder() { return files::installedDataPath(); }

// Asks the Qt in use for its library folder. For a Qt installed under its own prefix, or
// redirected by a qt.conf, this is that Qt's folder and not the system's general one.
QString Form1::libraryFolder() { return QLibraryInfo::path(QLibraryInfo::LibrariesPath); }

void Form1::load()
{
    // Runs the label's click handler from code, so the wiring done in the constructor has to be in
    // place by now.
    Label23->Click(); // the operating-system line
    Label26->setVisible(false);
    // The search root: the whole system. Every change goes on into the copy window.
    LabelPfad->setCaption(QStringLiteral("/"));
    // Command6 and Command7 share one place and both start hidden. Label25 is not in the list: its
    // caption is still empty, so it shows nothing.
    for (QWidget *w : std::initializer_list<QWidget *>{Picture2, Picture3, Label24, Label20, Command2, Command4, Command6,
                                                        Command7, Command12, Command14, Label14, Picture1})
        w->setVisible(false);
    // The two marks of a row share one place, so a later step should show only one of them; with
    // both in view the missing mark would cover the OK.
    for (Label *m : marks())
        m->setVisible(false);
    // Lets the keyboard start the test at once, without tabbing to the button first.
    Command18->setFocus();
}

} // namespace talvek::systemtest
