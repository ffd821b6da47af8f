#pragma once
// The address book "Adress-Buch": the user's own book List1 (kept in List1.txt of the
// program folder), the loaded list List2 beside it and, below both, the search bar
// picFilter with the address field txtFilter. What is typed into txtFilter is searched in
// the own book as a prefix, added to it, or handed to the central unit (channel 1, the
// photo address) and the send unit (the send address).
//
// Other units drive it through its controls, as the user would:
//
//   auto &b = forms::form<addresses::BuchAA>();   // created hidden, own book loaded
//   b.txtFilter->setText("soz/t");                // prefix search in the own book
//   b.alle3->press();                             // send address, channel 1, photo address
//
// The window is written in one file per concern; the constructor calls each wire…()
// member after the control table:
//   BuchAA.cpp         the control table, creation and unload (Text1.txt, Combo1.txt, List1.txt)
//   BuchAABook.cpp     the own book: prefix search, taking an entry into the field, adding,
//                      removing, saving and loading, the count line
//   BuchAAHandOver.cpp the hand-over buttons to the central unit and the send unit
//   BuchAAWindow.cpp   keys, help sentences, dragging, minimising, closing
//   BuchAALists.cpp    List2: the server's lists, the list fetched last, K1 and K2

#include "forms/Form.h"

#include <QStringList>

namespace talvek::addresses {

class BuchAA : public forms::Form {
public:
    BuchAA();

    // The role files of a message folder that gast, user1 and user2 read, spelt as the
    // send unit writes them.
    static const QString kGastFile;  // "Gast.txt"
    static const QString kUser1File; // "user1.txt"
    static const QString kUser2File; // "user2.txt"

    // The message box of a refused duplicate.
    static const QString kAlreadyThere; // "Bereits da!"

    // The count line: the caption becomes "Adress-Buch" and lblTextInfo counts the own
    // book. A click on lblTextInfo runs it too; the loaded list's operations end with it.
    void updateCountLine();
    // The count line text for n entries.
    static QString countLineText(int n);

    // The prefix search: selects the first entry of List1 that begins with prefix
    // (case ignored) and scrolls it to the top; no entry (or an empty prefix) leaves List1
    // without selection. Returns the index, -1 when none.
    int prefixSearch(const QString &prefix);

    // The list file layout of the address book: one entry per line, CR LF, read back with
    // the field reading. An entry that the field reading would split or change (one that
    // holds a comma, a line break or starts with a double quote) is written in double
    // quotes, which the reading drops, so it comes back as it was.
    static QByteArray listFileBytes(const QStringList &entries);
    // Writes entries to the program folder's file name; on failure shows the message box
    // "Achtung : Schreibschutz entfernen [name]!" and returns false.
    static bool writeListFile(const QString &name, const QStringList &entries);
    // The fields of the program folder's file name; a missing file gives none silently, a
    // file that is there but cannot be read (no file, larger than any list) gives none, a
    // message box and *unreadable true.
    static QStringList readListFile(const QString &name, bool *unreadable = nullptr);

    // Title bar, edges and minimise.
    forms::PictureBox *Picture3, *Picture1, *Picture2, *Picture27;
    forms::Label *Label6;
    // Above the lists.
    forms::CommandButton *cmdFilterMinus, *cmdFilterListeLoeschen, *aufne;
    forms::Label *Label5; // divider
    // The two lists and what lies below them.
    forms::ListBox *List1, *List2;
    forms::Label *lblTextInfo;
    forms::CommandButton *Command6, *ladeListe1, *speicherList, *LadeInter, *Command3, *Command5;
    // The search bar.
    forms::PictureBox *picFilter; // hidden until the creation shows it
    forms::Label *Label4;
    forms::TextBox *txtFilter;
    forms::CommandButton *schreibe, *cmdFilterPlus, *Command4;
    // The bottom row.
    forms::CommandButton *alle3, *gast, *user1, *user2, *K1, *K2, *Command1;
    // Outside the visible area.
    forms::MultiLineTextBox *Text1; // a note, kept in Text1.txt
    forms::ComboBox *Combo1;        // a list, kept in Combo1.txt
    forms::Label *Label1;           // the channel-1 URL of the last gast, user1, user2
    forms::TextBox *Text2;          // the same
    forms::TextBox *Text3;          // the URL of the last download

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void wireBook();     // BuchAABook.cpp
    void wireHandOver(); // BuchAAHandOver.cpp
    void wireWindow();   // BuchAAWindow.cpp
    void wireLists();    // BuchAALists.cpp: filling List2 from the server's lists, the last list and K1/K2

    void loadBook();
    void addTyped();
    void addFromList2();
    void takeSelected();
    void handToChannel(const QString &roleFile);
    // Notes whether the file could be read when it was loaded.
    void noteRead(const QString &name, bool unreadable);

    // Files that were there at the load but could not be read: the end does not write the
    // window's empty lists over them.
    QStringList m_unread;
};

} // namespace talvek::addresses
