/*
 * Builds the mouse keyboard's window, loads its page and reads the typed text out of it. The
 * constructor creates the controls first and connects their handlers last, because the wiring
 * reaches through the pointers and the button list filled before it. The target buttons come from
 * the table tastTargets, whose row number ties a button to its hand-over. load fills the page
 * host, and typedText asks the page anew at each call, so what it gives is the state of the page
 * at that moment.
 */
#include "browser/tast.h"
#include "browser/tastTargets.h"

#include "files/ProgramFolder.h"
#include "forms/Look.h"

#include <stdexcept>

namespace talvek::browser {

using namespace talvek::forms;

tast::tast()
{
    setCaption(QStringLiteral("Tastatur:"));
    setBorderless(true);
    setShowInTaskbar(false);
    // keyDown depends on this: F7, F8 and Esc have to work while the focus is in the page's field
    // or on a button.
    setKeyPreview(true);
    setPlace({0, 0, 4710, 6315});
    setCenteredOnFirstShow(true);
    setAreaColor(this, colors::Black);
    setCursor(Qt::SizeAllCursor);

    Picture5M = addPictureBox(QStringLiteral("Picture5M"), {0, 0, 4695, 6375}, {.tabStop = false});
    setAreaColor(Picture5M, colors::Black);

    // ---- title picture
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 0, 4710, 375},
                             {.tabStop = false,
                              .help = QStringLiteral("Mit gedrückter linkem-Maus kann das Fenster verschoben werden !")});
    setAreaColor(Picture1, bgr(0x00800000));
    Label3 = addLabel(QStringLiteral("Label3"), QString(), {3960, 60, 330, 255},
                      {.help = QStringLiteral("Fenster minimieren "), .in = Picture1});
    setBackColor(Label3, colors::Yellow);
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("X"), {4395, 60, 255, 255},
                      {.help = QStringLiteral("Schließe:Maus-Tastatur Fenster:[Esc-Taste]"), .in = Picture1});
    setForeColor(Label2, colors::White);

    // ---- the keyboard page, clipped by its frame
    Frame1 = addFrame(QStringLiteral("Frame1"), QStringLiteral("Maus-Tastatur:"), {240, 360, 4215, 3975});
    Frame1->setBorder(false);
    setAreaColor(Frame1, colors::Black);
    // The page starts at the frame's corner and is larger than it: 4800 - 4215 = 585 on the right
    // and 4300 - 3975 = 325 at the bottom are cut off. resized() sets the same size again.
    WebBrowser1 = add(new pages::PageHost, QStringLiteral("WebBrowser1"), {0, 0, kViewWidth, kViewHeight},
                      {.tabStop = false, .in = Frame1});

    // ---- paste, copy and undo
    ImageG = addImage(QStringLiteral("ImageG"), {0, 480, 225, 450},
                      {.tip = QStringLiteral("Text aus der Zwischenablage einfügen ! [F7]"),
                       .help = QStringLiteral("Text aus der Zwischenablage einfügen ! [F7]")});
    setBackColor(ImageG, colors::LightYellow);
    ImageG->setPicture(QImage(files::programFile(QStringLiteral("pictures/einfuegen-tast.png"))));
    ImageG->setStretch(true);
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {4470, 480, 225, 450},
                             {.tabStop = false, .help = QStringLiteral("Text in Zwischenablage aufnehmen! Kopiere !")});
    setAreaColor(Picture2, colors::LightBlue);

    // ---- the target buttons: two columns of seven
    for (int i = 0; i < kTastTargets; ++i) {
        const TastTarget &t = tastTargets[i];
        // Division and remainder by 7 fill the left column first: i = 9 gives column 1, row 2, so
        // x = 120 + 2295 = 2415 and y = 4080 + 480 = 4560. Row 6 ends at 5760, just above the
        // bottom row at 5805.
        const int column = i / 7, row = i % 7;
        // The position in targets must stay the table's row number, since wireTargets passes it to
        // handOver. The tab order 0 to 13 goes on with 14 to 16 in the bottom row.
        targets << addButton(QString::fromUtf8(t.button), QString::fromUtf8(t.caption),
                             {120 + column * 2295, 4080 + row * 240, 2175, 240},
                             {.tab = i, .help = QString::fromUtf8(t.help)});
    }

    // ---- bottom row
    hilfeL1 = addButton(QStringLiteral("hilfeL1"), QStringLiteral("&?"), {120, 5805, 375, 255},
                        {.tab = 14, .tip = QStringLiteral("Hilfe"), .help = QStringLiteral("Hilfe-Fenster öffnen!")});
    sprech = addButton(QStringLiteral("sprech"), QStringLiteral("&Play:"), {600, 5805, 855, 255},
                       {.tab = 15, .tip = QStringLiteral("[F8]"), .help = QStringLiteral("Play: lese Text:[F8]")});
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("rückgängig:"), {1560, 5835, 1095, 255},
                      {.help = QStringLiteral("Letzte Eingabe rückgängig machen!")});
    setForeColor(Label4, colors::White);
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {4215, 5805, 375, 255},
                        {.tab = 16, .tip = QStringLiteral("Beende"),
                         .help = QStringLiteral("Schließe:Maus-Tastatur Fenster:[Esc-Taste]")});
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Buchstaben mit der Maus klicken und an ein Fenster senden:"),
                      {60, 6075, 4620, 240},
                      {.tip = QStringLiteral("Rückgängig machen:"), .help = QStringLiteral("Eingabe rückgängig machen:")});
    setForeColor(Label1, colors::LightYellow);

    // Must follow the loop above: wireTargets runs over targets.size() and would connect nothing
    // while the list is empty.
    wireTargets();
    wireWindow();
}

void tast::load()
{
    // A missing page leaves the page area empty; nothing is reported.
    step([&] {
        // The page host tells a failure by its return value; the throw turns it into a failed
        // step.
        if (!WebBrowser1->load(QStringLiteral("tas.htm")))
            throw std::runtime_error("the keyboard page tas.htm cannot be read");
    });
}

QString tast::typedText(bool *ok) const
{
    // The 0 and kField are the same pair that editTypedText uses, so reading and editing meet the
    // same field. Callers need ok to tell a field that is empty from one that could not be read,
    // as both give an empty text.
    return ReadPageField(WebBrowser1, 0, kField, ok);
}

} // namespace talvek::browser
