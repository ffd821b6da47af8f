#pragma once
// The contact programs' hint window "Hilfe-Fenster": every control and menu item of the
// contact programs puts its help sentence here (ShowHelpText through the program's help
// sink); the window shows it and, while its automatic reading is on, has it spoken through
// the contact window's speech page (hand-off file "Hilfe.txt", element "Hilfe").

#include "forms/Form.h"

#include <QPointer>

class QWidget;

namespace talvek::contact {

class Hilfe2 : public forms::Form {
public:
    Hilfe2();
    ~Hilfe2() override;

    static const QString kCaption; // "Hilfe-Fenster"

    // The contact window and its send field, for the placement timer (Timer1): the hint
    // window goes above the contact window and the focus into the send field, the latter
    // only while the contact window is the active window and only when the user has not
    // put the focus into another of its controls since the placement was armed (so a click
    // into the address box, whose help sentence is what creates this window, keeps the
    // keyboard there).
    static void setHome(QWidget *contactWindow, QWidget *sendField);
    // The address-number book and its number field, for Timer2 (the same rule).
    static void setBook(QWidget *bookWindow, QWidget *numberField);

    // ShowHelpText: a sentence equal to the current one changes nothing.
    void showSentence(const QString &sentence);
    QString sentence() const;
    // SpeakHelpText.
    void speakSentence();
    bool autoRead() const;          // Check1
    void setAutoRead(bool on);      // Check1 set (speaks when ticked)
    // The menu "Hilfe" of the contact window: placement 500 ms later (Timer1).
    void armHomePlacement();
    // The address book's menu "Hilfe" (Timer2).
    void armBookPlacement();

    // The window's outer width (its client area and the single border around it) in the
    // normal view and while the enlarged copy is shown.
    static constexpr int kNormalWidth = 7875;
    static constexpr int kWideWidth = 11415;
    // The outer width the window has now, in twips.
    int outerWidth() const;

    forms::Label *Label1;    // the current sentence
    forms::Label *Label2;    // the enlarged copy (double click on Label1)
    forms::CheckBox *Check1; // automatic reading
    // Hidden, used by code.
    forms::ListBox *List1; // the text to be spoken
    forms::CommandButton *Play, *speichern, *beende;
    talvek::Timer *Timer1; // placement above the contact window
    talvek::Timer *Timer2; // placement above the address-number book

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    // Sets the outer width in twips.
    void setOuterWidth(int outer);
    // Puts the window above home (2100 twips higher, same left) and the focus into field,
    // the latter not when the user has moved the focus in home since the arming.
    void placeAbove(QWidget *home, QWidget *field, bool userMovedFocus);
    // What the placement timers were armed with: the count of focus moves in the window
    // they serve and its focused control at that moment.
    quint64 m_homeMoves = 0, m_bookMoves = 0;
    QPointer<QWidget> m_homeFocus, m_bookFocus;
};

// The contact programs' help sink: sentences into Hilfe2 (created hidden on first use).
// Installed by the contact programs at start (installContactServices, contact/ContactServices.h).
void installHilfe2Sink();
void removeHilfe2Sink();

} // namespace talvek::contact
