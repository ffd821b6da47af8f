#pragma once
// The contact programs' doorbell window "Achtung ein Gast hat geklingelt !": the shared
// doorbell window (ring options, `Kling`, ring modes, heading, clock; see
// shared/DoorbellWindow.h) with three short beeps, the window to the front and six more
// every 3000 ms under "Klingel Intervall Ein", two beeps once under "Klingel Intervall Aus",
// and the doorbell book: one line per ring, date, time and the received text.
//
//   forms::show<Klingel2>().Command6->press();   // a guest rang: a book line 500 ms later
//   forms::show<Klingel2>().Command3->press();   // opened by hand: a book line now
//
// The book lives in the list; "speichern" writes it to `aufnahme.txt` in the program folder
// (one entry per line, CR LF, Windows-1252), "lade" appends the file's lines to the list as
// they were written, "öffne" opens the file in the user's text editor.
//
// Talvek-OT lays the window out more compactly and keeps the chosen entry below the visible
// area: it is read aloud (" lese", F2, a double click, Enter), never shown. The two layouts
// are two rows of data (Design), chosen by the running variant.
#include "contact/ContactVariant.h"
#include "shared/DoorbellWindow.h"

namespace talvek::contact {

using receive::DoorbellWindow;

class Klingel2 : public DoorbellWindow {
    Q_OBJECT
public:
    Klingel2();

    // How this window rings and where its controls lie.
    struct Design {
        receive::DoorbellStyle doorbell; // the shared controls and the ring
        forms::Place list;               // List1, the book
        int bookButtonsLeft = 0;         // laden .. lese1, one under the other from List1's top
        forms::Place chosen;             // Text1, the chosen entry
    };
    // The running variant's design, and each variant's.
    static Design design();
    static Design design(const ContactVariant &variant);
    static constexpr int kBookButtonWidth = 1095, kBookButtonHeight = 255, kBookButtonStep = 240;
    static constexpr int kBookDelayMs = 500; // Timer5
    static const QString kBookFile;           // "aufnahme.txt"
    static const QString kWriteProtected;     // "Achtung : Schreibschutz entfernen [aufnahme.txt]!"

    // The book's place in the program folder.
    static QString bookPath();
    // The entries of a book file's text: one per line as written, a line enclosed in double
    // quotes without them; an empty line gives an empty entry.
    static QStringList parseBook(const QString &text);

    forms::ListBox *List1; // the doorbell book
    forms::CommandButton *laden, *loesche1, *speichermList1, *Command4, *lese1;
    forms::MultiLineTextBox *Text1; // the chosen entry
    // hidden, pressed by code
    forms::CommandButton *Command6; // ring request: a book line 500 ms later
    forms::CommandButton *Command3; // "Text Gast übernemen": a book line now
    forms::CommandButton *Command5; // redraw the list
    forms::Label *Label4;           // the six buttons back to white
    forms::Label *datum1, *uhr1;    // date and time of the last book line
    talvek::Timer *Timer5;          // the delayed book line

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void addBookLine();
    void loadBook();
    void saveBook();
    void readChosen();
    // The six buttons white, then lit one in light yellow (none for nullptr).
    void lightButton(forms::CommandButton *lit);
};

} // namespace talvek::contact
