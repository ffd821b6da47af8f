#pragma once
// The address-number book "Adressen": the contact program's card index of partners. One
// entry per partner (address number, comment, web address, picture path), kept in the
// record file of the program folder (files/AddressRecords.h: "Adress1.PRE" for Talvek-NR,
// "Adress.PRE" for Talvek-OT, as the running variant names it) and shown one at a time;
// moves, adds, deletes and searches entries, hands the number to the contact window's
// address box or takes it from there, keeps one photo per number in "bilder", prints and
// copies an entry and opens its web address.
//
// The book never reaches into the contact window itself: the contact window gives it a
// BookHome (Gast1Book.cpp) with the few things the book uses of it. Without a home (the
// book alone in a test) those steps do nothing.
#include "files/AddressRecords.h"
#include "forms/Form.h"

#include <QImage>

#include <functional>
#include <memory>

namespace talvek::contact {

// What the book uses of the contact window.
struct BookHome {
    std::function<QString()> address;                       // the address box's text
    std::function<void(const QString &)> takeAddress;       // the address box gets it, and it becomes the contact address
    std::function<QImage()> photo;                          // the photo box's picture
    std::function<void()> focusMessageField;                // the send field gets the focus
    std::function<void(const QString &)> clickSpeech;       // an element of the speech page
    std::function<void()> again;                            // "Nochmal  [F4]"
    std::function<void()> goOn;                             // "Weiter     [F5]"
};

// Where the book keeps its things.
struct BookPlaces {
    QString recordFile; // empty: the running variant's ("Adress1.PRE", "Adress.PRE")
    QString tempFile = QStringLiteral("Daten.TMP");
    QString pictureFolder = QStringLiteral("bilder");
};

class frmAdressen : public forms::Form {
public:
    frmAdressen();
    ~frmAdressen() override;

    static void setHome(const BookHome &home);
    static void clearHome();
    // Takes effect at the next opening; BookPlaces{} goes back to the variant's record file.
    static void setPlaces(const BookPlaces &places);
    // The places the next opening uses, the record file named.
    static BookPlaces places();

    static const QString kNoPictureMessage; // "Kein Bild geladen, Datei wird nicht gespeichert"

    // Stores the entry on screen as the current record.
    void AktuellenDatensatzSpeichern();
    // Reads the current record and shows it.
    void AktuellenDatensatzAnzeigen();

    files::AddressRecordFile &records() const { return *m_file; }

    // ---- controls
    forms::CommandButton *cmdPrevious, *cmdNext, *cmdNew, *cmdDelete, *cmdDrucken;
    forms::Frame *Frame1; // "Adressen-Nummern-Buch:" (Talvek-OT: "Adress-Nummern-Buch:")
    forms::Label *Label4, *Label3; // Label4 "Adresse Nummer :T-Nr:" (Talvek-OT: ":T-OT-Nr:")
    forms::CommandButton *suchNr, *cmdSearch;
    forms::TextBox *txtVorname;             // the number
    forms::MultiLineTextBox *txtNachname;   // the comment
    forms::PictureBox *Image1;              // the picture area
    forms::Frame *Frame2;                   // "Webadresse:"
    forms::TextBox *txtWebadresse;
    forms::CommandButton *Command1;         // "öffnen"
    forms::Frame *Frame3;                   // the bottom frame
    forms::CommandButton *uebernehmen, *Command2, *Command3, *fotspeich, *cmdCopy, *cmdExit;
    // Outside the visible area.
    forms::Frame *Frame4;
    forms::TextBox *txtBild; // the picture path
    forms::CommandButton *cmdBild;
    forms::TextBox *Text1;   // the save path of a photo
    forms::Label *Label5;    // "T-Nr:", the printout's label

    // ---- menus
    forms::MenuItem *mnuDatei, *mnuEnde;
    forms::MenuItem *mnuOptionen, *mnuNeu, *mnuNaechster, *mnuVorheriger, *mnuLoeschen, *mnuSucheNr,
        *mnuSucheKomentar;
    forms::MenuItem *mnuExtra, *mnuVon, *mnuIn, *mnuFotoAufnehmen, *mnuFotoSpeichern, *mnuKopieren,
        *mnuDrucken;
    forms::MenuItem *mnuHilfe;

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    void buildMenus();
    void wireEvents();
    void wireHelp();

    void nextEntry();
    void previousEntry();
    void newEntry();
    void deleteEntry();
    void search(bool byNumber);
    void savePhoto();
    void takePhoto();
    void loadPicture();
    void print();
    void copy();
    void showHintWindow();
    void reportRefusedBook();

    std::unique_ptr<files::AddressRecordFile> m_file;
    files::AddressRecord m_buffer; // the shown record as last read or written
    int m_current = 1;
};

} // namespace talvek::contact
