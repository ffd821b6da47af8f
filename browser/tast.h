#pragma once
// The mouse keyboard "Tastatur:": a small borderless window in which a user who works the
// computer with the mouse alone types a text by clicking the keys of the keyboard page
// "tas.htm" (shown live by the page host), then hands it with one click to a field of
// another unit: the send unit, the central and the recording unit, the word translator,
// the hub's dictionary and favourite address, the talking browser's address field and the
// address book's search field. The window keeps no copy of the text: it reads the page's
// field `Textfeld` at every step.
//
// Files: tast.cpp (control table, load), tastTargets.cpp (the table of the fourteen
// targets and the hand-over), tastWindow.cpp (keys, help sentences, editing through the
// page, reading aloud, the pointer, dragging, minimising and closing).

#include "forms/Form.h"
#include "pages/PageHost.h"

namespace talvek::browser {

class tast : public forms::Form {
    Q_OBJECT
public:
    tast();

    forms::PictureBox *Picture5M;   // black panel under the window: F12 keeps the pointer in it
    forms::PictureBox *Picture1;    // title picture: drags the window
    forms::Label *Label3;           // minimise
    forms::Label *Label2;           // "X": close (the pointer stays as it is)
    forms::Frame *Frame1;           // "Maus-Tastatur:", no border: clips the page
    pages::PageHost *WebBrowser1;   // the keyboard page
    forms::Image *ImageG;           // paste (F7)
    forms::PictureBox *Picture2;    // copy the typed text
    forms::Label *Label1, *Label4;  // undo
    QList<forms::CommandButton *> targets; // the fourteen target buttons, in the table's order
    forms::CommandButton *hilfeL1, *sprech, *beende3;

    // The keyboard page's field that holds the typed text.
    static inline const QString kField = QStringLiteral("Textfeld");
    // The size the page view is given at every resize (twips): the frame shows only its
    // upper left 4215 x 3975.
    static constexpr int kViewWidth = 4800, kViewHeight = 4300;

    // The typed text: the value of Textfeld; ok is false when the page or the field cannot
    // be read (then the text is empty).
    QString typedText(bool *ok = nullptr) const;

    void setVisible(bool visible) override; // tastWindow.cpp: a minimised window comes back

protected:
    void load() override;
    void unloadStep() override;           // tastWindow.cpp
    void keyDown(forms::KeyArgs &k) override; // tastWindow.cpp
    void resized() override;              // tastWindow.cpp
    void mouseMoveEvent(QMouseEvent *e) override; // tastWindow.cpp: the background's sentence
    void mousePressEvent(QMouseEvent *e) override; // tastWindow.cpp: the background drags
    void hideEvent(QHideEvent *e) override; // tastWindow.cpp: the pointer is freed

private:
    void wireTargets(); // tastTargets.cpp
    void wireWindow();  // tastWindow.cpp

    // tastTargets.cpp: the typed text into target i's field, then its follow-up button.
    void handOver(int i);
    // tastWindow.cpp
    void editTypedText(pages::FieldEdit edit);
    void readAloud();
    void showTypedText();
    void closeFreeingPointer();
};

} // namespace talvek::browser
