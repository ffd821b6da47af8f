/*
 * Builds the share browser's window and brings it to its starting state. The constructor places
 * the controls, creates the network walk and then attaches the handlers; load() fills in the
 * folder and the user name and hides the hints. From there a search fills Liste, a picked line
 * goes into Text1, and Text1's Change handler reduces it to an address and enables the buttons
 * that pass it on. The picture for sharing a folder is drawn once, during construction, and
 * afterwards only shown or hidden.
 */
#include "send/user.h"

#include "forms/Look.h"
#include "send/NetworkWalk.h"
#include "send/UserName.h"

#include <QDir>
#include <QPainter>

namespace talvek::send {

using namespace talvek::forms;

// These strings are set during the program's static initialisation, so a window must not be built
// from another file's static initialiser, where they could still be empty.
const QString user::kCaption = QStringLiteral("Netzwerk nach freigegebene Ordner durchsuchen");
const QString user::kSearchPrompt = QStringLiteral("Bitte [ Rechner Freigabe suchen...] klicken !");
const QString user::kSearching = QStringLiteral("Einen Moment bitte ...:");
const QString user::kDone = QStringLiteral("Fertig  !!!");
// pickedAddress() puts this in place of a line's kind word: "Rechner PC1" becomes "Nicht möglich !
// : PC1". It must not itself begin with a kind word, because Text1's Change handler runs again on
// the result and stops only when pickedAddress() leaves the text unchanged.
const QString user::kRejected = QStringLiteral("Nicht möglich ! :");
const QString user::kNoHelp = QStringLiteral("Keine gesprochene Hilfe vorhanden!");

namespace {

// How a folder is shared: the folder, its context menu with "Freigabe..." and the box that
// shares it.
QImage sharingPicture(QSize size)
{
    // The coordinates below are fixed pixels and do not scale with size, which only sets the
    // canvas. The drawing reaches to about x 250 and y 330; a smaller canvas cuts it off.
    QImage img(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    // the user folder
    p.setPen(QColor(120, 90, 0));
    p.setBrush(QColor(250, 210, 90));
    p.drawRect(20, 30, 70, 50);
    p.drawRect(20, 22, 30, 10);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 84, 110, 20), Qt::AlignCenter, QStringLiteral("User-Ordner"));
    // its context menu
    p.setBrush(QColor(236, 233, 216));
    p.drawRect(70, 70, 180, 110);
    const char *items[] = {"Öffnen", "Explorer", "Suchen...", "Freigabe...", "Eigenschaften"};
    // Rows are 20 pixels high from y 74, so the fifth ends at 174, inside the menu's frame, which
    // ends at 180. Row 3, "Freigabe...", lies at 134 to 154 and is drawn as the selected one; a
    // changed list needs this index and the count of 5 adjusted.
    for (int i = 0; i < 5; ++i) {
        const QRect r(74, 74 + 20 * i, 172, 20);
        if (i == 3) {
            p.fillRect(r, QColor(10, 36, 106));
            p.setPen(Qt::white);
        } else {
            p.setPen(Qt::black);
        }
        p.drawText(r.adjusted(6, 0, 0, 0), Qt::AlignVCenter, QString::fromUtf8(items[i]));
    }
    // the sharing box
    p.setPen(Qt::black);
    p.setBrush(QColor(236, 233, 216));
    p.drawRect(20, 200, 230, 130);
    p.drawRect(30, 215, 12, 12);
    // Two strokes form the tick inside the 12-pixel check box.
    p.drawLine(32, 221, 36, 225);
    p.drawLine(36, 225, 41, 216);
    p.drawText(QRect(48, 210, 200, 22), Qt::AlignVCenter, QStringLiteral("Diesen Ordner freigeben"));
    p.drawText(QRect(30, 240, 210, 22), Qt::AlignVCenter, QStringLiteral("Freigabename: User-Ordner"));
    p.drawRect(150, 295, 80, 24);
    p.drawText(QRect(150, 295, 80, 24), Qt::AlignCenter, QStringLiteral("Übernehmen"));
    return img;
}

} // namespace

// The path is shown with the platform's separators: on Windows "C:/T/Anna" reads "C:\T\Anna".
QString user::folderNotMadeMessage(const QString &path)
{
    return QStringLiteral("Der User-Ordner konnte nicht angelegt werden [") + QDir::toNativeSeparators(path)
           + QStringLiteral("] !");
}

user::user()
{
    setCaption(kCaption);
    setKeyPreview(true);
    // Controls whose top is beyond 5580, such as Text3 and Command7 at 6240, start below the
    // window's lower edge. They come into view when Command9 sets the height to 7605.
    setPlace({0, 0, 8595, 5580});
    setMouseTracking(true); // a move over the background hides the instruction
    // Taken once: a later change of the working directory does not move the folder that is opened
    // or the place where the user folder is made.
    m_folder = QDir::currentPath();

    const QFont bold975 = windowFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QFont bold825 = windowFont(QStringLiteral("MS Sans Serif"), 8.25, true);

    // The table from the bottom of the stacking order up: what is added later lies on top.
    Label1 = addLabel(QStringLiteral("Label1"), kSearchPrompt, {0, 5280, 14175, 615});
    Label1->setFont(windowFont(QStringLiteral("MS Sans Serif"), 12, true));
    // Stays hidden until a walk has ended; searchEnded() shows it.
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral("Adresse in Fenster: Sende-Einheit Netzwerk Felder Kopieren ! Mit Feld 1-3."),
                      {0, 5040, 8295, 255}, {.visible = false});
    Label2->setFont(bold975);
    Label3 = addLabel(QStringLiteral("Label3"),
                      QStringLiteral("Neuer Ordner mit rechte Maustaste markieren [Freigabe...] Klick!  [Diesen Ordner freigeben]+[übernehmen] klicken!"),
                      {0, 6720, 6735, 495}, {.visible = false});
    Label3->setFont(bold975);
    setForeColor(Label3, colors::Red);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("Ihr User name:"), {6600, 6000, 1935, 255});
    Label4->setFont(bold825);

    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral(" Rechner Freigabe suchen..."), {0, 4080, 3135, 375},
                         {.tab = 1, .tip = QStringLiteral(" Rechner Freigabe im Netzwerk suchen..."),
                          .help = QStringLiteral(" Rechner Freigabe im Netzwerk suchen...")});
    Command1->setFont(bold975);
    setBackColor(Command1, colors::Yellow);
    Liste = addListBox(QStringLiteral("Liste"), {0, 0, 8535, 4050},
                       {.tab = 0, .tip = QStringLiteral("User Liste:"), .help = QStringLiteral("User Liste:")});
    Liste->setFont(windowFont(QStringLiteral("Courier New"), 8.25, false));
    Text1 = addTextBox(QStringLiteral("Text1"), QString(), {0, 4560, 6015, 405}, {.tab = 6});
    Text1->setFont(bold975);
    // Command2 to Command5 start disabled because they act on Text1, which is still empty.
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("Feld 1"), {3240, 4080, 1095, 375},
                         {.tab = 2, .tip = QStringLiteral("In Feld 1 lese in Sende-Einheit: kopieren"),
                          .help = QStringLiteral("In Feld 1 lese in Sende-Einheit: kopieren"), .enabled = false});
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("Feld 2"), {4440, 4080, 975, 375},
                         {.tab = 3, .tip = QStringLiteral("In Feld 2 lese in Sende-Einheit: kopieren"),
                          .help = QStringLiteral("In Feld 2 lese in Sende-Einheit: kopieren"), .enabled = false});
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("Feld 3"), {5520, 4080, 975, 375},
                         {.tab = 4, .tip = QStringLiteral("In Feld 3 senden in Sende-Einheit kopieren"),
                          .help = QStringLiteral("In Feld 3 senden in Sende-Einheit kopieren"), .enabled = false});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("< öffne"), {6120, 4560, 1095, 375},
                         {.tab = 7, .tip = QStringLiteral("Adresse öffnen mit Klick"),
                          .help = QStringLiteral("Adresse öffnen mit Klick"), .enabled = false});
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("Programm Pfad öffnen:"), {0, 6240, 2535, 375},
                         {.tab = 10, .tip = QStringLiteral("Programm Pfad öffnen:"), .help = QStringLiteral("Programm Pfad öffnen:")});
    // The folder list: hidden and empty; its folder, the one the window was created in, is
    // folderPath().
    Dir1 = addListBox(QStringLiteral("Dir1"), {240, 7680, 2175, 2115}, {.tabStop = false, .visible = false});
    // Without a frame and in the button colour, the text box looks like a label.
    Text2 = addTextBox(QStringLiteral("Text2"), QStringLiteral("Pfad:"), {0, 5760, 12375, 285}, {.tab = 9});
    Text2->setFrame(false);
    setBackColor(Text2, buttonFace());
    Command7 = addButton(QStringLiteral("Command7"), QStringLiteral("Neuer User-Odrner jetzt anlegen:>"), {2640, 6240, 3855, 375},
                         {.tab = 11,
                          .tip = QStringLiteral("Neuer Ordner mit rechte Maustaste markieren [Freigabe...] Klick! [Diesen Ordner freigeben]+[ übernehmen]!"),
                          .help = QStringLiteral("Neuer Ordner mit rechte Maustaste markieren [Freigabe...] Klick! [Diesen Ordner freigeben]+[ übernehmen]!")});
    setBackColor(Command7, colors::Yellow);
    // "User-X" stands only until load() puts the user name setting in its place.
    Text3 = addTextBox(QStringLiteral("Text3"), QStringLiteral("User-X"), {6600, 6240, 1935, 375},
                       {.tab = 12, .tip = QStringLiteral("Neuer User-Name Ordner fürs Netzwerk"),
                        .help = QStringLiteral("Neuer User-Name Ordner fürs Netzwerk")});
    setBackColor(Text3, colors::Yellow);
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("Übernehmen"), {6720, 6720, 1815, 495},
                         {.tab = 13, .tip = QStringLiteral("User Übernehmen"), .help = QStringLiteral("User Übernehmen")});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("Neue Freigabe"), {6600, 4080, 1935, 375},
                         {.tab = 5, .tip = QStringLiteral("Neue Freigabe User-Ordner  anlegen"),
                          .help = QStringLiteral("Neue Freigabe User-Ordner  anlegen")});
    Command10 = addButton(QStringLiteral("Command10"), QStringLiteral("abbrechen"), {7320, 4560, 1215, 375}, {.tab = 8});
    Command10->setFont(bold825);
    for (QWidget *w : std::initializer_list<QWidget *>{Command2, Command3, Command4, Command5, Command6, Command7, Command8,
                                                       Command9, Text3})
        w->setFont(bold975);
    // Added last so that it covers the list and buttons beneath it. Its lower edge, 480 + 5295 =
    // 5775, stays above Command7 at 6240; if it covered that button, the picture would lie under
    // the pointer that made it appear.
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {2400, 480, 4095, 5295}, {.tabStop = false, .visible = false});
    // The canvas takes the same width and height as the place given above; change both together.
    Picture1->setPicture(sharingPicture(QSize(twips(4095), twips(5295))));

    // Must exist before wireSearch(), which connects to its finished signal.
    m_walk = new NetworkWalk(this);

    // The handlers come after the whole control table because they attach to the control pointers,
    // which hold no valid value until the table has set them. The texts set above therefore run
    // none of these handlers.
    wireSearch();
    wireFolder();
    wireWindow();
}

void user::load()
{
    Text2->setText(m_folder);
    Picture1->setVisible(false);
    Label3->setVisible(false);
    Label2->setVisible(false);
    // resized() subtracts this from the window's width to size the list. With the table's values
    // it is 8595 - 8535 = 60, so a window 10000 wide gets a list 9940 wide. It has to be measured
    // while both still have their designed widths.
    m_margin = place().width - placeOf(Liste).width;
    // Text1 is not touched here, so the buttons stay disabled until its next change.
    for (CommandButton *b : {Command2, Command3, Command4, Command5})
        b->setEnabled(false);
    // A missing key or an unreadable settings file gives "USER-X"; a stored empty value leaves the
    // box empty, and makeUserFolder() and takeUserName() then refuse it with a message.
    step([&] { Text3->setText(userNameSetting()); });
}

} // namespace talvek::send
