/*
 * Shows an address book one entry at a time and keeps it in a record file.
 * AktuellenDatensatzAnzeigen reads entry m_current into m_buffer and the fields,
 * AktuellenDatensatzSpeichern takes the way back; entries count from 1, and moving on means
 * storing first, then changing m_current, then showing. load opens the file before an entry can be
 * shown, and unloadStep stores the entry on screen and closes the file. Buttons, menu items and
 * keys lead to the same methods. What belongs to the contact window, such as the address, the
 * photo and the speech, comes through the callbacks in g_home, which may be empty.
 */
#include "contact/frmAdressen.h"

#include "common/Helpers.h"
#include "common/HelpSink.h"
#include "contact/ContactAddress.h"
#include "contact/ContactVariant.h"
#include "contact/Hilfe2.h"
#include "contact/MenuSelect.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/Printer.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QFileInfo>

#include <stdexcept>

namespace talvek::contact {

using namespace talvek::forms;
using files::AddressRecord;

const QString frmAdressen::kNoPictureMessage = QStringLiteral("Kein Bild geladen, Datei wird nicht gespeichert");

namespace {

// Shared by every frmAdressen and set from outside through setHome; a callback may be unset, so
// each one is tested before it is called.
BookHome g_home;
// Only recordFile has a fallback, in places(); the picture folder is used from here as it was set.
BookPlaces g_places;

constexpr QRgb kDarkGrey = bgr(0x00404040);
// The message of the contact window's address check.
const QString kInvalidAddress = QStringLiteral("Adresse ist nicht gültig!");

QRgb buttonFace() { return QApplication::palette().color(QPalette::Button).rgb(); }

// What differs in the book between the two programs.
struct BookDesign {
    QString frameCaption;  // Frame1
    bool f2SpeaksTwice;    // F2: the hint window's "Play", then the page's "Hilfe" once more
};

BookDesign bookDesign(const ContactVariant &variant)
{
    if (variant.speakOnly)
        return {QStringLiteral("Adress-Nummern-Buch:"), false};
    return {QStringLiteral("Adressen-Nummern-Buch:"), true};
}

// Label4: the number as the program names it, "Adresse Nummer :T-Nr:".
QString numberCaption(const ContactVariant &variant)
{
    return QStringLiteral("Adresse Nummer :") + variant.numberLabel + u':';
}

// The picture the area shows when the book opens: a white card with a grey outline of a head
// and shoulders.
QImage builtInPicture()
{
    // The same 1950 by 2325 twips that print cuts from a picture, so the card prints whole.
    QImage img(twips(1950), twips(2325), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 2));
    p.setBrush(QColor(230, 230, 230));
    const int w = img.width(), h = img.height();
    p.drawEllipse(QPoint(w / 2, h * 2 / 5), w / 5, w / 4);
    // Qt counts angles in sixteenths of a degree from three o'clock, counter-clockwise, so 180 *
    // 16 draws the upper half of the ellipse, closed by a flat edge. With h = 150 the box runs
    // from 90 to 190, past the image, yet the shoulders end at 140.
    p.drawChord(QRect(w / 6, h * 3 / 5, w * 2 / 3, h * 2 / 3), 0, 180 * 16);
    return img;
}

MenuItem *withKey(MenuItem *item, const QKeySequence &key)
{
    // Shown in the menu; handled by the window's key step, before its controls.
    item->setShortcut(key);
    // With Qt's default window context Qt would run the item itself and the key would not get to
    // keyDown, where RunMenuShortcut presses it.
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

} // namespace

void frmAdressen::setHome(const BookHome &home) { g_home = home; }
void frmAdressen::clearHome() { g_home = BookHome{}; }
void frmAdressen::setPlaces(const BookPlaces &places) { g_places = places; }

BookPlaces frmAdressen::places()
{
    // Works on a copy: the fallback is chosen again at each call and is not written back into
    // g_places.
    BookPlaces p = g_places;
    if (p.recordFile.isEmpty())
        p.recordFile = contactVariant().recordFile;
    return p;
}

frmAdressen::frmAdressen()
{
    setCaption(QStringLiteral("Adressen"));
    setKeyPreview(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCenteredOnFirstShow(true);
    buildMenus();
    setPlace({0, 0, 6495, 3720});
    setFixedSize(size());

    const QFont bold12 = windowFont(QStringLiteral("MS Sans Serif"), 12, true);
    const QFont bold975 = windowFont(QStringLiteral("MS Sans Serif"), 9.75, true);

    // In these button lines .tab is the place in the focus order; .help is the sentence that
    // wireHelp has reported when the mouse or the focus comes to the button.
    cmdPrevious = addButton(QStringLiteral("cmdPrevious"), QStringLiteral("Vorheriger  <<"), {0, 0, 1335, 320},
                            {.tab = 0, .tip = QStringLiteral("Vorherigen Eintrag anzeigen"),
                             .help = QStringLiteral(" Vorheriger-Eintrag")});
    cmdNext = addButton(QStringLiteral("cmdNext"), QStringLiteral(">>  Nächster"), {1320, 0, 1335, 320},
                        {.tab = 1, .tip = QStringLiteral("Nächsten Eintrag anzeigen"),
                         .help = QStringLiteral(" Nächster-Eintrag")});
    cmdNew = addButton(QStringLiteral("cmdNew"), QStringLiteral("Neuer Eintrag"), {2760, 0, 1575, 320},
                       {.tab = 2, .tip = QStringLiteral("Neuen Eintrag hinzufügen"),
                        .help = QStringLiteral(" Neuer-Eintrag")});
    cmdDelete = addButton(QStringLiteral("cmdDelete"), QStringLiteral("Löschen"), {4440, 0, 1095, 320},
                          {.tab = 3, .tip = QStringLiteral("Aktuellen Eintrag löschen"),
                           .help = QStringLiteral(" Eintrag-Löschen")});
    cmdDrucken = addButton(QStringLiteral("cmdDrucken"), QStringLiteral("Drucken"), {5640, 0, 855, 320},
                           {.tab = 4, .tip = QStringLiteral("Eintrag Drucken"), .help = QStringLiteral(" Eintrag-Drucken")});

    const BookDesign design = bookDesign(contactVariant());
    // The upper frame ends where the bottom frame begins (2880), so that nothing of it, of
    // the web address frame or of the picture area lies under the bottom frame.
    Frame1 = addFrame(QStringLiteral("Frame1"), design.frameCaption, {0, 320, 6495, 2560});
    setAreaColor(Frame1, colors::Black);
    setForeColor(Frame1, colors::White);
    Label4 = addLabel(QStringLiteral("Label4"), numberCaption(contactVariant()), {120, 240, 2535, 255},
                      {.in = Frame1});
    suchNr = addButton(QStringLiteral("suchNr"), QStringLiteral("Suche:"), {3360, 240, 975, 255},
                       {.tab = 5, .tip = QStringLiteral("Einträge nach Adressen Nummer suchen"),
                        .help = QStringLiteral(" Suche-Eintrag nach T Nummer:"), .in = Frame1});
    txtVorname = addTextBox(QStringLiteral("txtVorname"), QString(), {120, 480, 4215, 375}, {.tab = 6, .in = Frame1});
    txtVorname->setFont(bold12);
    Label3 = addLabel(QStringLiteral("Label3"), QStringLiteral("Komentar:"), {120, 840, 2295, 255}, {.in = Frame1});
    cmdSearch = addButton(QStringLiteral("cmdSearch"), QStringLiteral("Suchen:"), {3360, 840, 975, 255},
                          {.tab = 7, .tip = QStringLiteral("Einträge nach Komentar  suchen"),
                           .help = QStringLiteral(" Suche-Eintrag nach Komentar:"), .in = Frame1});
    // Ends at 1080 + 735 = 1815, which is where Frame2 begins; a taller field means moving Frame2
    // down.
    txtNachname = addMultiLineTextBox(QStringLiteral("txtNachname"), QString(), {120, 1080, 4215, 735},
                                      {.tab = 8, .tip = QStringLiteral("Komentarfeld"), .in = Frame1});
    txtNachname->setFont(bold12);
    txtNachname->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Ends at 240 + 2280 = 2520, level with Frame2 (1815 + 705) and inside the 2560 of Frame1.
    Image1 = addPictureBox(QStringLiteral("Image1"), {4440, 240, 1950, 2280},
                           {.tab = 9, .tabStop = false, .tip = QStringLiteral("Fotofeld mit Klick Lokales-Foto- laden"),
                            .help = QStringLiteral(" Foto Ansicht"), .in = Frame1});
    setAreaColor(Image1, colors::White);
    for (Label *l : {Label4, Label3}) {
        setForeColor(l, colors::LightYellow);
        setBackColor(l, colors::Black);
    }

    // Right below the comment field, whole inside the upper frame's line.
    Frame2 = addFrame(QStringLiteral("Frame2"), QStringLiteral("Webadresse:"), {120, 1815, 4215, 705}, {.in = Frame1});
    setAreaColor(Frame2, kDarkGrey);
    setForeColor(Frame2, colors::LightYellow);
    txtWebadresse = addTextBox(QStringLiteral("txtWebadresse"), QString(), {120, 240, 3255, 375},
                               {.tab = 10, .tip = QStringLiteral("Webadressenfeld"), .in = Frame2});
    txtWebadresse->setFont(bold975);
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("öffnen"), {3480, 240, 615, 375},
                         {.tab = 11, .tip = QStringLiteral("Webadresse öffnen"), .help = QStringLiteral(" Öffne Webadresse"),
                          .in = Frame2});

    // 840 high, so that its line ends inside the window (3720 high).
    Frame3 = addFrame(QStringLiteral("Frame3"), QString(), {0, 2880, 6495, 840});
    setAreaColor(Frame3, colors::Black);
    // The & makes Alt+A press this button; the same holds for the marked letters in the captions
    // of the next three buttons.
    uebernehmen = addButton(QStringLiteral("uebernehmen"), QStringLiteral(">> Von &Adressenfeld übernehmen"),
                            {120, 180, 2655, 300},
                            {.tab = 12, .tip = QStringLiteral("Adresse von Adressenfeld übernehmen"),
                             .help = QStringLiteral(" Von Adressenfeld übernehmen T Nummer:"), .in = Frame3});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("<< &In Adressenfeld übernehmen"),
                         {120, 480, 2655, 300},
                         {.tab = 13, .help = QStringLiteral(" In Adressenfeld übernehmen"), .in = Frame3});
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("&Foto Aufnehmen:"), {2880, 180, 1455, 300},
                         {.tab = 14, .help = QStringLiteral(" Foto Aufnehmen:"), .in = Frame3});
    fotspeich = addButton(QStringLiteral("fotspeich"), QStringLiteral("Foto &speichern"), {2880, 480, 1455, 300},
                          {.tab = 15, .help = QStringLiteral(" Foto Speichern:"), .in = Frame3});
    cmdCopy = addButton(QStringLiteral("cmdCopy"), QStringLiteral("Kopieren in..."), {4440, 250, 1095, 375},
                        {.tab = 16, .tip = QStringLiteral("Kopiere Adresse mit Komentar in die Zwischenablage"),
                         .help = QStringLiteral(" Einträge in Zwischenablage Kopieren:"), .in = Frame3});
    cmdExit = addButton(QStringLiteral("cmdExit"), QStringLiteral("Ende"), {5640, 250, 735, 375},
                        {.tab = 17, .tip = QStringLiteral("Programm beenden"), .help = QStringLiteral(" Adressbuch schließen!"),
                         .in = Frame3});
    cmdExit->setFont(bold975);

    // Below the visible area.
    Frame4 = addFrame(QStringLiteral("Frame4"), QString(), {0, 3840, 4455, 495});
    // Out of sight but part of the entry: the picture path is stored from here, and loadPicture
    // reads it from here.
    txtBild = addTextBox(QStringLiteral("txtBild"), QString(), {120, 120, 4215, 285}, {.tab = 18, .in = Frame4});
    cmdBild = addButton(QStringLiteral("cmdBild"), QStringLiteral("&Bildpfad"), {4560, 3840, 1095, 375},
                        {.tab = 19, .tip = QStringLiteral("Der Grafikpfad ist auf 70 Zeichen beschränkt")});
    Text1 = addTextBox(QStringLiteral("Text1"), QString(), {0, 4440, 4455, 285}, {.tab = 20});
    // Hidden on screen, but print puts its caption in front of the number.
    Label5 = addLabel(QStringLiteral("Label5"), QStringLiteral("T-Nr:"), {4560, 4440, 735, 255});

    // The frames' caption colours are theirs alone: their fields and buttons keep black text.
    for (QWidget *w : std::initializer_list<QWidget *>{suchNr, txtVorname, cmdSearch, txtNachname, txtWebadresse,
                                                       Command1, uebernehmen, Command2, Command3, fotspeich, cmdCopy,
                                                       cmdExit})
        setForeColor(w, colors::Black);

    // Connects to menu items and controls alike, so both buildMenus and the lines above must have
    // run.
    wireEvents();
    wireHelp();
}

frmAdressen::~frmAdressen() = default;

// The keys given here work through keyDown. RunMenuShortcut presses the first enabled item that
// matches, so a key used twice would reach just one of them.
void frmAdressen::buildMenus()
{
    using K = QKeySequence;
    mnuDatei = addMenu(QStringLiteral("mnuDatei"), QStringLiteral("&Datei"));
    mnuEnde = withKey(mnuDatei->addItem(QStringLiteral("mnuEnde"), QStringLiteral("&Ende")), K(Qt::CTRL | Qt::Key_Q));
    mnuOptionen = addMenu(QStringLiteral("mnuOptionen"), QStringLiteral("&Optionen"));
    mnuNeu = withKey(mnuOptionen->addItem(QStringLiteral("mnuNeu"), QStringLiteral("Neuer Eintrag")),
                     K(Qt::CTRL | Qt::Key_N));
    mnuOptionen->addSeparator();
    mnuNaechster = withKey(mnuOptionen->addItem(QStringLiteral("mnuNaechster"), QStringLiteral("Nächster Eintrag")),
                           K(Qt::CTRL | Qt::Key_W));
    mnuVorheriger = withKey(mnuOptionen->addItem(QStringLiteral("mnuVorheriger"), QStringLiteral("Vorheriger Eintrag")),
                            K(Qt::CTRL | Qt::Key_R));
    mnuOptionen->addSeparator();
    mnuLoeschen = withKey(mnuOptionen->addItem(QStringLiteral("mnuLoeschen"), QStringLiteral("&Eintrag löschen")),
                          K(Qt::CTRL | Qt::Key_L));
    mnuOptionen->addSeparator();
    mnuSucheNr = withKey(mnuOptionen->addItem(QStringLiteral("mnuSucheNr"), QStringLiteral("Eintrag T- Nr: suchen")),
                         K(Qt::CTRL | Qt::Key_F));
    mnuSucheKomentar = withKey(
        mnuOptionen->addItem(QStringLiteral("mnuSucheKomentar"), QStringLiteral("Eintrag Komentar: suchen")),
        K(Qt::CTRL | Qt::Key_K));
    mnuExtra = addMenu(QStringLiteral("mnuExtra"), QStringLiteral("Extra"));
    // The "[Alt+A]" is plain caption text; the key itself comes from the & in the caption of
    // uebernehmen. mnuIn and Command2 are paired in the same way.
    mnuVon = mnuExtra->addItem(QStringLiteral("mnuVon"), QStringLiteral(">> Von Adressenfeld übernehmen      [Alt+A]"));
    mnuIn = mnuExtra->addItem(QStringLiteral("mnuIn"), QStringLiteral("<< In Adressenfeld übernehmen         [Alt+I]"));
    mnuExtra->addSeparator();
    mnuFotoAufnehmen = mnuExtra->addItem(QStringLiteral("mnuFotoAufnehmen"), QStringLiteral("Foto Aufnehmen:"));
    mnuFotoSpeichern = mnuExtra->addItem(QStringLiteral("mnuFotoSpeichern"), QStringLiteral("Foto speichern"));
    // The window sees keys before its fields, so Ctrl+C copies the entry through copy() even while
    // text is marked in a field.
    mnuKopieren = withKey(
        mnuExtra->addItem(QStringLiteral("mnuKopieren"), QStringLiteral("Kopieren in Zwischenablage...")),
        K(Qt::CTRL | Qt::Key_C));
    mnuExtra->addSeparator();
    mnuDrucken = mnuExtra->addItem(QStringLiteral("mnuDrucken"), QStringLiteral("Drucken"));
    // Has no items: its own Click opens the hint window, and F1 presses it.
    mnuHilfe = addMenu(QStringLiteral("mnuHilfe"), QStringLiteral("Hilfe"));
}

void frmAdressen::wireEvents()
{
    // Button and menu item share one method, so both go through the same checks and the same order
    // of storing and showing.
    on(cmdPrevious, &CommandButton::Click, [this] { previousEntry(); });
    on(mnuVorheriger, &MenuItem::Click, [this] { previousEntry(); });
    on(cmdNext, &CommandButton::Click, [this] { nextEntry(); });
    on(mnuNaechster, &MenuItem::Click, [this] { nextEntry(); });
    on(cmdNew, &CommandButton::Click, [this] { newEntry(); });
    on(mnuNeu, &MenuItem::Click, [this] { newEntry(); });
    on(cmdDelete, &CommandButton::Click, [this] { deleteEntry(); });
    on(mnuLoeschen, &MenuItem::Click, [this] { deleteEntry(); });
    on(suchNr, &CommandButton::Click, [this] { search(true); });
    // Both search entries of the menu search the comments.
    on(cmdSearch, &CommandButton::Click, [this] { search(false); });
    on(mnuSucheNr, &MenuItem::Click, [this] { search(false); });
    on(mnuSucheKomentar, &MenuItem::Click, [this] { search(false); });
    on(cmdDrucken, &CommandButton::Click, [this] { print(); });
    on(mnuDrucken, &MenuItem::Click, [this] { print(); });
    on(cmdCopy, &CommandButton::Click, [this] { copy(); });
    on(mnuKopieren, &MenuItem::Click, [this] { copy(); });
    on(Command1, &CommandButton::Click, [this] { common::ShellOpen(this, txtWebadresse->text()); });

    on(uebernehmen, &CommandButton::Click, [this] {
        // The address replaces the field's text, which also renews the picture path through the
        // Change event below.
        if (g_home.address)
            txtVorname->setText(g_home.address());
    });
    on(Command2, &CommandButton::Click, [this] {
        if (g_home.takeAddress)
            g_home.takeAddress(txtVorname->text());
    });
    // The take-over entries of "Extra" run their buttons.
    on(mnuVon, &MenuItem::Click, [this] { uebernehmen->press(); });
    on(mnuIn, &MenuItem::Click, [this] { Command2->press(); });

    on(Command3, &CommandButton::Click, [this] { takePhoto(); });
    on(mnuFotoAufnehmen, &MenuItem::Click, [this] { takePhoto(); });
    on(Image1, &PictureBox::Click, [this] { takePhoto(); });
    on(fotspeich, &CommandButton::Click, [this] { savePhoto(); });
    on(mnuFotoSpeichern, &MenuItem::Click, [this] { savePhoto(); });
    on(cmdBild, &CommandButton::Click, [this] { loadPicture(); });

    on(cmdExit, &CommandButton::Click, [this] { unload(); });
    on(mnuEnde, &MenuItem::Click, [this] { unload(); });
    on(mnuHilfe, &MenuItem::Click, [this] { showHintWindow(); });

    on(txtVorname, &TextBox::Change, [this] {
        // A changed number also renames the entry's picture: with the folder "Fotos" and the
        // number 123 the path becomes "Fotos/123.bmp". No file is touched here; the path is stored
        // with the entry.
        txtBild->setText(g_places.pictureFolder + u'/' + txtVorname->text() + QStringLiteral(".bmp"));
        common::ShowHelpText(txtVorname->text());
    });
    on(txtNachname, &MultiLineTextBox::Change,
       [this] { common::ShowHelpText(QStringLiteral("....   ") + txtNachname->text()); });
    on(txtWebadresse, &TextBox::Change,
       [this] { common::ShowHelpText(QStringLiteral("....   ") + txtWebadresse->text()); });
}

void frmAdressen::wireHelp()
{
    // Qt reports moves with no button held only to widgets that track the mouse; the window and
    // its client area each need it.
    setMouseTracking(true);
    clientArea()->setMouseTracking(true);
    const QList<CommandButton *> buttons = {cmdPrevious, cmdNext,     cmdNew,   cmdDelete, cmdDrucken,
                                            suchNr,      cmdSearch,   Command1, uebernehmen, Command2,
                                            Command3,    fotspeich,   cmdCopy,  cmdExit};
    for (CommandButton *b : buttons) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
        // cmdExit lights up red instead of yellow and is wired by itself below.
        if (b == cmdExit)
            continue;
        on(b, &CommandButton::GotFocus, [b] { setBackColor(b, colors::LightYellow); });
        on(b, &CommandButton::LostFocus, [b] { setBackColor(b, buttonFace()); });
    }
    on(cmdExit, &CommandButton::GotFocus, [this] { setBackColor(cmdExit, colors::Red); });
    on(cmdExit, &CommandButton::MouseMove, [this] { setBackColor(cmdExit, colors::Red); });
    on(cmdExit, &CommandButton::LostFocus, [this] { setBackColor(cmdExit, buttonFace()); });
    // A mouse move colours cmdExit without giving it the focus, so LostFocus may not come; moving
    // onto the frame around it takes the red away.
    on(Frame3, &Frame::MouseMove, [this] { setBackColor(cmdExit, buttonFace()); });
    common::ShowHelpOnMouseMove(Image1);

    on(txtVorname, &TextBox::GotFocus,
       [this] { common::ShowHelpText(QStringLiteral("T Nummer Feld:...") + txtVorname->text()); });
    on(txtVorname, &TextBox::MouseMove, [this] {
        common::ShowHelpText(QStringLiteral("Kontakt Adressen Nummernfeld:....   ") + txtVorname->text());
    });
    on(txtNachname, &MultiLineTextBox::GotFocus,
       [this] { common::ShowHelpText(QStringLiteral(" Komentar Feld:...   ") + txtNachname->text()); });
    on(txtNachname, &MultiLineTextBox::MouseMove,
       [this] { common::ShowHelpText(QStringLiteral(" Komentar Feld:....   ") + txtNachname->text()); });
    on(txtWebadresse, &TextBox::GotFocus,
       [this] { common::ShowHelpText(QStringLiteral(" Webadressen Feld:....   ") + txtWebadresse->text()); });
    on(txtWebadresse, &TextBox::MouseMove,
       [this] { common::ShowHelpText(QStringLiteral("Webadressen Feld....   ") + txtWebadresse->text()); });
}

void frmAdressen::load()
{
    step([&] { HookMenuSelect(this); });
    const BookPlaces at = places();
    // Must exist before the first entry is shown or stored, since reading, writing and counting
    // all go through it, also when open() refuses the book.
    m_file = std::make_unique<files::AddressRecordFile>(files::programFile(at.recordFile), at.tempFile);
    if (!m_file->open())
        step([&] { reportRefusedBook(); });
    m_current = 1;
    // Stays only while nothing replaces it: showing entry 1 empties the area for an empty path,
    // and puts in the stored picture when it can be read.
    Image1->setPicture(builtInPicture());
    AktuellenDatensatzAnzeigen();
}

void frmAdressen::reportRefusedBook()
{
    // The book stays empty and stores nothing; what holds its name is left as it is.
    const QString name = QFileInfo(m_file->path()).fileName();
    QString text;
    switch (m_file->refusal()) {
    case files::AddressRecordFile::Refusal::Link:
        text = QStringLiteral("Das Adressbuch %1 ist eine Verknüpfung und wird nicht geöffnet. "
                              "Einträge werden nicht gespeichert.");
        break;
    case files::AddressRecordFile::Refusal::NoFile:
        text = QStringLiteral("%1 ist keine Datei. Das Adressbuch wird nicht geöffnet, "
                              "Einträge werden nicht gespeichert.");
        break;
    case files::AddressRecordFile::Refusal::Unreadable:
        text = QStringLiteral("Das Adressbuch %1 kann nicht geöffnet werden. Einträge werden nicht gespeichert.");
        break;
    case files::AddressRecordFile::Refusal::None:
        return;
    }
    msgBox(text.arg(name), MsgButtons::OK, QStringLiteral("Adressbuch"), MsgIcon::Exclamation);
}

void frmAdressen::unloadStep()
{
    // Has to come before close(), as it writes the fields of the entry on screen; without it the
    // last changes would be lost.
    AktuellenDatensatzSpeichern();
    m_file->close();
    if (g_home.focusMessageField)
        step([] { g_home.focusMessageField(); });
    step([&] { UnhookMenuSelect(this); });
}


void frmAdressen::AktuellenDatensatzSpeichern()
{
    // m_buffer still holds the record as it was read, and only these four fields are replaced, so
    // whatever else the record carries is written back unchanged.
    m_buffer.setText(AddressRecord::Number, txtVorname->text());
    m_buffer.setText(AddressRecord::Comment, txtNachname->text());
    m_buffer.setText(AddressRecord::WebAddress, txtWebadresse->text());
    m_buffer.setText(AddressRecord::PicturePath, txtBild->text());
    // Writes to the entry m_current names, so callers store before they change m_current.
    m_file->write(m_current, m_buffer);
}

void frmAdressen::AktuellenDatensatzAnzeigen()
{
    m_buffer = m_file->read(m_current);
    // A change of the number makes a picture path out of it and puts that into txtBild. The stored
    // path is therefore set after the number; the other way round it would be lost.
    txtVorname->setText(m_buffer.text(AddressRecord::Number));
    txtNachname->setText(m_buffer.text(AddressRecord::Comment));
    txtWebadresse->setText(m_buffer.text(AddressRecord::WebAddress));
    txtBild->setText(m_buffer.text(AddressRecord::PicturePath));
    // The second of five entries gives "Einträge 2/ 5".
    setCaption(QStringLiteral("Einträge %1/ %2").arg(m_current).arg(m_file->count()));
    loadPicture();
}

void frmAdressen::loadPicture()
{
    // Pictures lie in the program folder; a path never leads out of it.
    const QString path = txtBild->text();
    if (path.isEmpty()) {
        Image1->setPicture(QImage());
        return;
    }
    const QImage img(files::programFile(path));
    // A file that is missing or no picture leaves the area as it was, which is why nextEntry,
    // previousEntry, deleteEntry and search empty it before they show another entry.
    if (!img.isNull())
        Image1->setPicture(img);
}

void frmAdressen::nextEntry()
{
    Image1->setPicture(QImage());
    if (m_current >= m_file->count()) {
        common::ShowHelpText(QStringLiteral(" Einträge-Ende!"));
        msgBox(QStringLiteral("Einträge-Ende"), MsgButtons::OK, QStringLiteral("Einträge-Ende"), MsgIcon::Exclamation);
    } else {
        // The fields belong to the old number: stored after the step they would land in the next
        // entry.
        AktuellenDatensatzSpeichern();
        ++m_current;
        AktuellenDatensatzAnzeigen();
    }
    txtVorname->setFocus();
    // At the end of the book this is what brings back the picture emptied above; after a move it
    // repeats the loading already done.
    loadPicture();
}

void frmAdressen::previousEntry()
{
    Image1->setPicture(QImage());
    if (m_current <= 1) {
        common::ShowHelpText(QStringLiteral(" Einträge-Anfang!"));
        msgBox(QStringLiteral("Einträge-Anfang"), MsgButtons::OK, QStringLiteral("Einträge-Anfang"),
               MsgIcon::Exclamation);
    } else {
        AktuellenDatensatzSpeichern();
        --m_current;
        AktuellenDatensatzAnzeigen();
    }
    txtVorname->setFocus();
    loadPicture();
}

void frmAdressen::newEntry()
{
    // Stores the entry on screen and also brings m_buffer up to date before it is copied.
    AktuellenDatensatzSpeichern();
    AddressRecord fresh = m_buffer; // the reserved fields are taken over
    fresh.clearUsed();
    // A book that cannot be written gets no entry that would not be there.
    if (m_file->append(fresh)) {
        // The new entry is the last one: in a book of four it becomes number 5. When append fails,
        // m_current and the fields keep the old entry.
        m_current = m_file->count();
        AktuellenDatensatzAnzeigen();
    }
    txtVorname->setFocus();
    // Comes after the entry is shown, because showing it empties the area for its empty path. The
    // photo is on screen alone; savePhoto writes it to a file.
    if (g_home.photo) {
        const QImage photo = g_home.photo();
        if (!photo.isNull())
            Image1->setPicture(photo);
    }
}

void frmAdressen::deleteEntry()
{
    if (msgBox(QStringLiteral("Sind Sie sicher das Sie den Eintrag löschen möchten ?"), MsgButtons::YesNo,
               QStringLiteral("Einträge löschen..."), MsgIcon::Information) != MsgResult::Yes) {
        txtVorname->setFocus();
        return;
    }
    // The rest is copied beside the book and then takes its name in one step; when
    // that fails, the book, the count and the entry on screen stay as they were.
    if (m_file->remove(m_current)) {
        // Deleting entry 5 of 5 leaves a count of 4, so entry 4 is shown; deleting entry 2 keeps
        // the number, which now names the former entry 3. The fields are not stored on the way,
        // since they would overwrite the entry that moved up.
        m_current = qMin(m_current, m_file->count());
        Image1->setPicture(QImage());
        AktuellenDatensatzAnzeigen();
    }
    txtVorname->setFocus();
}

void frmAdressen::search(bool byNumber)
{
    QWidget *field = byNumber ? static_cast<QWidget *>(txtVorname) : static_cast<QWidget *>(txtNachname);
    if (!byNumber)
        Image1->setPicture(QImage());
    const QString text = inputBox(byNumber ? QStringLiteral("Suche nach T-Nr:") : QStringLiteral("Suche nach Komentar:"),
                                  QStringLiteral("Suchen...Einträge"));
    // An empty answer ends the search before the entry is stored or changed.
    if (text.isEmpty()) {
        field->setFocus();
        return;
    }
    // Typing "meier" searches for "MEIER", and the message about a failed search shows it that way
    // too.
    const QString needle = text.toUpper();
    // Looks through the book and not the fields, so text just typed into the current entry is not
    // found until it is stored.
    const int hit = m_file->find(byNumber ? AddressRecord::Number : AddressRecord::Comment, needle);
    if (hit > 0) {
        AktuellenDatensatzSpeichern();
        m_current = hit;
        Image1->setPicture(QImage());
        AktuellenDatensatzAnzeigen();
    } else {
        msgBox(QStringLiteral("Einträge") + needle + QStringLiteral("nicht gefunden! "), MsgButtons::OK,
               QStringLiteral("Einträge..."), MsgIcon::Information);
    }
    field->setFocus();
}

void frmAdressen::takePhoto()
{
    if (!g_home.photo)
        return;
    const QImage photo = g_home.photo();
    // A null photo leaves the area as it was. The photo is only shown; it gets into a file through
    // savePhoto.
    if (!photo.isNull())
        Image1->setPicture(photo);
}

void frmAdressen::savePhoto()
{
    if (Image1->picture().isNull()) {
        msgBox(kNoPictureMessage);
        return;
    }
    // The number names the file: only a number the contact window would accept as an
    // address, so that the file lands in the picture folder and nowhere else.
    const QString number = txtVorname->text();
    if (!isValidAddress(number)) {
        msgBox(kInvalidAddress, MsgButtons::OK, {}, MsgIcon::Exclamation);
        return;
    }
    Text1->setText(g_places.pictureFolder + u'/' + number + QStringLiteral(".bmp"));
    const QString folder = files::programFile(g_places.pictureFolder);
    if (!QFileInfo(folder).isDir())
        return; // the folder is expected; the book never makes it
    // A link under the picture's name is replaced by the picture, never written through.
    files::ReplacingFile out(files::resolveIn(folder, number + QStringLiteral(".bmp")));
    // The three steps run in this order and stop at the first that fails, so commit() is not
    // reached with an incomplete picture. The exception hands the failure to step().
    step([&] {
        if (!out.open() || !Image1->picture().save(&out, "BMP") || !out.commit())
            throw std::runtime_error("the photo could not be saved");
    });
}

void frmAdressen::print()
{
    if (msgBox(QStringLiteral("Drucken den gesamten Eintrag."), MsgButtons::YesNo, QStringLiteral("Meldung..."),
               MsgIcon::Question) != MsgResult::Yes)
        return;
    // Taken here, since a worker thread must not touch the window's widgets.
    const QImage picture = Image1->picture();
    QStringList lines;
    // Room for the picture, which reaches down to 20 + 2325 = 2345 twips, about 117 points; nine
    // lines of 13 point type fill about that or more.
    for (int i = 0; i < 9; ++i)
        lines << QString();
    lines << Label5->caption() + u' ' + txtVorname->text();
    // drawText at a point does not break lines, so the comment is split into one list entry per
    // line.
    lines << txtNachname->text().split(QStringLiteral("\r\n"));
    lines << QString() << txtWebadresse->text() << QString() << QString();
    // Drawn on the print worker, from copies of the picture and the lines.
    const auto paint = [picture, lines](QPainter &p, const QRect &) {
        // 1440 twips make an inch. At 600 dots per inch a twip is 0.417 dots, and the width of
        // 1950 twips gives about 812; the two directions are worked out apart because a printer's
        // may differ.
        const double perTwip = p.device()->logicalDpiY() / 1440.0;
        const double perTwipX = p.device()->logicalDpiX() / 1440.0;
        // What the area shows, in the area's size, from the top left corner of the picture.
        const QSize area(twips(1950), twips(2325));
        if (!picture.isNull())
            p.drawImage(QRectF(0, 20 * perTwip, 1950 * perTwipX, 2325 * perTwip), picture,
                        QRectF(QPointF(0, 0), QSizeF(area)));
        QFont font = p.font();
        font.setPointSizeF(13);
        font.setBold(true);
        font.setItalic(true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.setBackgroundMode(Qt::TransparentMode);
        // Measured for the printer and not the screen, so that the line height fits its
        // resolution.
        const QFontMetrics fm(font, p.device());
        // drawText takes the baseline, so starting at the ascent puts the top of the first line at
        // the top of the page.
        int y = fm.ascent();
        for (const QString &line : lines) {
            p.drawText(0, y, line);
            y += fm.lineSpacing();
        }
    };
    startPrintPage(paint, caption(), this, [](PrintOutcome out) {
        if (out == PrintOutcome::NoPrinter)
            msgBox(QString::fromUtf8(kNoPrinterMessage));
        else if (out == PrintOutcome::Failed)
            msgBox(QString::fromUtf8(kPrintFailedMessage));
    });
}

void frmAdressen::copy()
{
    msgBox(QStringLiteral("Kopieren der Adresse in die Zwischenablage"), MsgButtons::OK, QStringLiteral("Kopieren"),
           MsgIcon::Information);
    QClipboard *clip = QApplication::clipboard();
    clip->clear();
    // Number and comment joined by a space, as "123 Büro"; the web address is left out.
    clip->setText(txtVorname->text() + u' ' + txtNachname->text());
}

void frmAdressen::showHintWindow()
{
    step([&] {
        Hilfe2 &h = form<Hilfe2>();
        h.show();
        // armBookPlacement takes no argument, so this window and its number field are made known
        // first.
        Hilfe2::setBook(this, txtVorname);
        h.armBookPlacement();
    });
}

void frmAdressen::keyDown(KeyArgs &k)
{
    if (RunMenuShortcut(this, k) || (k.shift & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    const auto speech = [](const char *element) {
        if (g_home.clickSpeech)
            step([&] { g_home.clickSpeech(QString::fromLatin1(element)); });
    };
    switch (k.key) {
    // Page up and page down turn entries even from within the comment field, so they do not scroll
    // it.
    case Qt::Key_PageUp: previousEntry(); break;
    case Qt::Key_PageDown: nextEntry(); break;
    // Not a way to drop changes: the button unloads the window, and unloadStep stores the entry.
    case Qt::Key_Escape: cmdExit->press(); break;
    case Qt::Key_F1: mnuHilfe->press(); break;
    case Qt::Key_F2:
        step([] { form<Hilfe2>().speakSentence(); });
        if (bookDesign(contactVariant()).f2SpeaksTwice)
            speech("Hilfe");
        break;
    case Qt::Key_F3: speech("Stop"); break;
    // F4 and F5 run the contact window's "Nochmal" and "Weiter", as they do there.
    case Qt::Key_F4:
        if (g_home.again)
            step([] { g_home.again(); });
        break;
    case Qt::Key_F5:
        if (g_home.goOn)
            step([] { g_home.goOn(); });
        break;
    // Leaves without swallowing, so ordinary typing gets to the fields.
    default: return;
    }
    k.swallow = true;
}

} // namespace talvek::contact
