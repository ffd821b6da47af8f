/*
 * Builds the address book window and carries its lasting data from load to unload. The constructor
 * creates the controls and then wires their handlers; load() reads Text1.txt, Combo1.txt and
 * List1.txt into Text1, Combo1 and List1, and unloadStep() writes the same controls back. The two
 * ends are linked by noteRead(), which records in m_unread the files whose reading failed, so that
 * unloadStep() skips them. A further file kept this way needs the same three parts: read, note,
 * guarded write.
 */
#include "addresses/BuchAA.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QFileInfo>

namespace talvek::addresses {

using namespace talvek::forms;

const QString BuchAA::kGastFile = QStringLiteral("Gast.txt");
const QString BuchAA::kUser1File = QStringLiteral("user1.txt");
const QString BuchAA::kUser2File = QStringLiteral("user2.txt");
const QString BuchAA::kAlreadyThere = QStringLiteral("Bereits da!");

namespace {
// The digits given to bgr() run blue, green, red: 0x0000A0FF is red FF, green A0, blue 00, an
// orange.
constexpr QRgb kDivider = bgr(0x0000A0FF);
constexpr QRgb kPaleYellow = bgr(0x00E0FFFF);
} // namespace

BuchAA::BuchAA()
{
    setCaption(QStringLiteral("Adress-Buch"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    // Places are left, top, width, height. A control of the window whose left is 10440 or more, or
    // whose top is 7155 or more, is therefore out of sight.
    setPlace({0, 0, 10440, 7155});
    setCenteredOnFirstShow(true);
    setAreaColor(this, colors::Black);
    setFont(windowFont(QStringLiteral("Tahoma"), 9.75, true));
    // Without tracking, Qt delivers mouse moves only while a button is held down.
    setMouseTracking(true); // the background's help sentence

    // ---- title bar and edges ----
    Picture3 = addPictureBox(QStringLiteral("Picture3"), {0, 0, 10695, 375}, {.tabStop = false});
    setAreaColor(Picture3, colors::Navy);
    Picture3->setCursor(Qt::SizeAllCursor);
    // The place of a control with .in counts from the corner of its container, so this label lies
    // 360 from the left edge of Picture3, not of the window.
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("Adressbuch"), {360, 15, 1500, 255}, {.in = Picture3});
    setForeColor(Label6, colors::White);
    Picture1 = addPictureBox(QStringLiteral("Picture1"), {0, 360, 375, 6735}, {.tabStop = false});
    Picture2 = addPictureBox(QStringLiteral("Picture2"), {10080, 360, 375, 6855}, {.tabStop = false});
    for (PictureBox *p : {Picture1, Picture2})
        setAreaColor(p, colors::Navy);
    Picture27 = addPictureBox(QStringLiteral("Picture27"), {0, 0, 332, 310},
                              {.tabStop = false, .help = QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!"),
                               .in = Picture2});
    setAreaColor(Picture27, colors::Yellow);

    // ---- above the lists ----
    cmdFilterMinus = addButton(QStringLiteral("cmdFilterMinus"), QStringLiteral("Auswahl &löschen"), {360, 360, 2415, 375},
                               {.tab = 0, .help = QStringLiteral("Markierte Auswahl loeschen.")});
    // The name string has the umlaut while the member is spelt with "oe"; a search for the control
    // by its name needs the umlaut.
    cmdFilterListeLoeschen = addButton(QStringLiteral("cmdFilterListeLöschen"), QStringLiteral("Alles &löschen"), {2760, 360, 2115, 375},
                                       {.tab = 1, .help = QStringLiteral("Alles entfernen.")});
    for (CommandButton *b : {cmdFilterMinus, cmdFilterListeLoeschen})
        setBackColor(b, colors::LightRed);
    Label5 = addLabel(QStringLiteral("Label5"), QString(), {4920, 360, 135, 5175});
    setBackColor(Label5, kDivider);
    aufne = addButton(QStringLiteral("aufne"), QStringLiteral("< HI&NZUFÜGEN in eigenes Adresbuch"), {5160, 360, 4935, 375},
                      {.tab = 2, .help = QStringLiteral("Hinzufügen in eigenes Adress-Buch.")});
    setBackColor(aufne, colors::Pink);

    // ---- the two lists ----
    List1 = addListBox(QStringLiteral("List1"), {360, 720, 4455, 4050},
                       {.tab = 3, .help = QStringLiteral("Zeigt Ihre Einträge in Ihrem Adreßbuch.")});
    setBackColor(List1, colors::Yellow);
    List2 = addListBox(QStringLiteral("List2"), {5160, 720, 4935, 4050},
                       {.tab = 4, .help = QStringLiteral("Zeigt die Einträge im Internet-Adreßbuch. Mit Doppelklick Eintrag übernehmen.")});
    setBackColor(List2, colors::PaleYellow);
    for (ListBox *l : {List1, List2})
        l->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));

    // ---- below the lists ----
    lblTextInfo = addLabel(QStringLiteral("lblTextInfo"), QStringLiteral("Liste"), {480, 4800, 4575, 315});
    setForeColor(lblTextInfo, colors::Yellow);
    setBackColor(lblTextInfo, colors::Black);
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("Letzer Eintrag  &öffnen"), {5160, 4800, 4935, 255},
                         {.tab = 5, .help = QStringLiteral("Letzer Eintrag öffnen.")});
    Command6->setFont(windowFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    setBackColor(Command6, colors::LightBlue);
    ladeListe1 = addButton(QStringLiteral("ladeListe1"), QStringLiteral("Eigenes Adress-&Buch Laden..."), {360, 5040, 3255, 495},
                           {.tab = 6, .help = QStringLiteral("Eigenes Adreßbuch Laden.")});
    setBackColor(ladeListe1, colors::Peach);
    speicherList = addButton(QStringLiteral("speicherList"), QStringLiteral("s&peichern"), {3600, 5040, 1215, 495},
                             {.tab = 7, .help = QStringLiteral("Speichert Ihre Einträge.")});
    setBackColor(speicherList, colors::PalePeach);
    LadeInter = addButton(QStringLiteral("LadeInter"), QStringLiteral("Internet Adress-&Buch 1 Laden..."), {5160, 5040, 3255, 495},
                          {.tab = 8, .help = QStringLiteral("Internet Adreßbuch 1 Laden.")});
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("B&uch 2"), {8400, 5040, 855, 495},
                         {.tab = 9, .help = QStringLiteral("Internet Adreßbuch 2 Laden.")});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Bu&ch 3"), {9240, 5040, 855, 495},
                         {.tab = 10, .help = QStringLiteral("Internet Adreßbuch 3 Laden.")});
    for (CommandButton *b : {LadeInter, Command3, Command5})
        setBackColor(b, colors::PaleYellow);

    // ---- the search bar ----
    picFilter = addPictureBox(QStringLiteral("picFilter"), {360, 5640, 9675, 975}, {.tabStop = false, .visible = false});
    setAreaColor(picFilter, colors::Black);
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("A&dresse eingeben: >"), {120, 120, 2055, 255},
                      {.tab = 11, .help = QStringLiteral("Adresse eingeben: "), .in = picFilter});
    setForeColor(Label4, colors::White);
    setBackColor(Label4, colors::Black);
    txtFilter = addTextBox(QStringLiteral("txtFilter"), QString(), {2190, 0, 7320, 405},
                           {.tab = 12, .help = QStringLiteral("Textfeld: Adresse eingeben und mit Enter in Adreßbuch übernehme:"),
                            .in = picFilter});
    txtFilter->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    setForeColor(txtFilter, colors::Navy);
    schreibe = addButton(QStringLiteral("schreibe"), QStringLiteral("Schreiben+Kanal 1"), {0, 480, 2175, 375},
                         {.tab = 13, .help = QStringLiteral("Adressenfeld übernehmen auf Kanal 1 und in der Sende-Einheit."), .in = picFilter});
    setBackColor(schreibe, colors::Peach);
    cmdFilterPlus = addButton(QStringLiteral("cmdFilterPlus"), QStringLiteral("&HINZUFÜGEN in eigenes Adress-Buch"), {4920, 480, 4635, 375},
                              {.tab = 15, .help = QStringLiteral("Adresse in Adreßbuch übernehmen."), .in = picFilter});
    setBackColor(cmdFilterPlus, colors::Orange);
    // over the search bar, between schreibe and cmdFilterPlus
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("Foto   &Adresse  lesen"), {2520, 6150, 2775, 375},
                         {.tab = 14, .help = QStringLiteral("Markierte Adresse als Foto  Adresse  übernehmen.")});
    setBackColor(Command4, kPaleYellow);
    // The button and picFilter are siblings that overlap, so the button has to be in front to be
    // seen and clicked.
    Command4->raise();

    // ---- the bottom row ----
    alle3 = addButton(QStringLiteral("alle3"), QStringLiteral("Alle &3 >"), {360, 6720, 975, 375},
                      {.tab = 16, .help = QStringLiteral("Alle3. Übernehme. Die in der Adressenfeld eingegebene Adresse. In Kanal 1, "
                                                         "so wie In der Foto-Adresse und  in der Sende-Einheit. ")});
    // Enter in txtFilter presses this button and then adds the typed address. That order matters,
    // because a successful add empties the field.
    gast = addButton(QStringLiteral("gast"), QStringLiteral("Als  &Gast lesen K1"), {1320, 6720, 1935, 375},
                     {.tab = 17, .help = QStringLiteral("Als  Gast lesen Kanal 1 übernehmen.")});
    user1 = addButton(QStringLiteral("user1"), QStringLiteral("Als User &1  lesen K1"), {3240, 6720, 2175, 375},
                      {.tab = 18, .help = QStringLiteral("Als User 1  lesen Kanal 1 übernehmen.")});
    user2 = addButton(QStringLiteral("user2"), QStringLiteral("Als User &2  lesen K1"), {5400, 6720, 2175, 375},
                      {.tab = 19, .help = QStringLiteral("Als User 2  lesen Kanal 1 übernehmen.")});
    for (CommandButton *b : {alle3, gast, user1, user2})
        setBackColor(b, colors::Orange);
    K1 = addButton(QStringLiteral("K1"), QStringLiteral("&K1"), {7560, 6720, 735, 375},
                   {.tab = 20, .help = QStringLiteral("Empfangene Adresse öffnen von Kanal 1.")});
    K2 = addButton(QStringLiteral("K2"), QStringLiteral("&K2"), {8280, 6720, 735, 375},
                   {.tab = 21, .help = QStringLiteral("Empfangene Adresse öffnen von Kanal 2.")});
    for (CommandButton *b : {K1, K2})
        setBackColor(b, colors::PalePeach);
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("Be&enden"), {9000, 6720, 1095, 375},
                         {.tab = 22, .help = QStringLiteral("Beenden: Schließe Adress-Buch.")});
    setBackColor(Command1, colors::Red);

    // ---- below and right of the window, never seen ----
    Text1 = addMultiLineTextBox(QStringLiteral("Text1"), QString(), {360, 7500, 3000, 1200}, {.tab = 23});
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Combo1 = addComboBox(QStringLiteral("Combo1"), {3600, 7500, 3000, 315}, {.tab = 24});
    Label1 = addLabel(QStringLiteral("Label1"), QString(), {10800, 360, 3000, 255});
    Text2 = addTextBox(QStringLiteral("Text2"), QString(), {10800, 720, 3000, 315}, {.tabStop = false});
    Text3 = addTextBox(QStringLiteral("Text3"), QString(), {10800, 1080, 3000, 315}, {.tabStop = false});

    // The wiring comes last because it uses the control pointers, which have no value until the
    // table above has set them; wireBook(), for one, calls List1->viewport().
    wireBook();
    wireHandOver();
    wireWindow();
    wireLists();
}

void BuchAA::load()
{
    // Text1.txt whole, when it is there
    step([&] {
        // A missing file is not a failed read: nothing is noted, Text1 stays empty, and
        // unloadStep() then writes the file.
        if (QFileInfo::exists(files::programFile(QStringLiteral("Text1.txt")))) {
            const auto text = files::readText(files::programFile(QStringLiteral("Text1.txt")));
            if (text)
                Text1->setText(*text);
            noteRead(QStringLiteral("Text1.txt"), !text);
        }
    });
    step([&] {
        Combo1->clear();
        bool unreadable = false;
        // Inside the class this name means the static member BuchAA::readListFile(), which reports
        // an unreadable file, and not the function of the same name in the namespace.
        for (const QString &entry : readListFile(QStringLiteral("Combo1.txt"), &unreadable))
            Combo1->addItem(entry);
        noteRead(QStringLiteral("Combo1.txt"), unreadable);
        // Index 0 exists only when at least one entry was read.
        if (Combo1->listCount() > 0)
            Combo1->setListIndex(0);
    });
    picFilter->setVisible(true);
    // Comes through the same path as the ladeListe1 button, so List1.txt is noted as readable or
    // not on each reload too.
    loadBook();
}

void BuchAA::noteRead(const QString &name, bool unreadable)
{
    // Removing first keeps a name in the list at most once and lets a later good read lift the
    // block: if List1.txt fails at load, m_unread holds it; if ladeListe1 then reads it, the name
    // goes and unloadStep() writes the file again.
    m_unread.removeAll(name);
    if (unreadable)
        m_unread << name;
}

// Saves the state of the window without asking, so changes to List1 are kept even when
// speicherList was not pressed, and a book that was emptied is written out empty.
void BuchAA::unloadStep()
{
    // A file that could not be read is left as it is: it may hold what the window never saw.
    step([&] {
        // The order of the two conditions matters: the write is tried only when the name is not in
        // m_unread, and the message appears only when that write fails.
        if (!m_unread.contains(QStringLiteral("Text1.txt"))
            && !files::writeText(files::programFile(QStringLiteral("Text1.txt")), Text1->text()))
            msgBox(QStringLiteral("Achtung : Schreibschutz entfernen [Text1.txt]!"));
    });
    step([&] {
        // The result can be ignored here, since writeListFile() shows its own message box on
        // failure.
        if (!m_unread.contains(QStringLiteral("List1.txt")))
            writeListFile(QStringLiteral("List1.txt"), List1->items());
    });
    step([&] {
        // Only the entries are kept, not which one was selected; the next load() selects the first
        // again.
        if (!m_unread.contains(QStringLiteral("Combo1.txt")))
            writeListFile(QStringLiteral("Combo1.txt"), Combo1->items());
    });
}

} // namespace talvek::addresses
