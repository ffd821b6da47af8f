#pragma once
// The text windows "Textfenster 1" (F3, channel 1) and "Textfenster 2" (F4, channel 2).
// The central unit feeds them the channel's text every 2000 ms; they show it as plain
// text, never as markup (no script runs, nothing is fetched, a tag shows as written), and
// print it through the printer.
//
// The central unit's feed of a window runs exactly while the window is open: it stops it
// on the window's unloaded() signal (forms::Form).

#include "forms/Form.h"

class QPlainTextEdit;

namespace talvek::receive {

class TextWindow : public forms::Form {
    Q_OBJECT
public:
    // The text shown; replaced as a whole at every feed.
    void setPageBody(const QString &text);
    // The text last set, as it was given.
    QString pageBody() const { return m_body; }

    // The caption: title, the blanks between, and the maker's web address from the
    // programs' settings (files/Settings.h), read when the window is made.
    static QString captionFor(const QString &title, int blanks);

    QWidget *webbrowser = nullptr;            // the view (read-only plain text)
    forms::MenuItem *ausdrucken = nullptr;    // "Aus&drucken": prints the text shown
    forms::CommandButton *Command2 = nullptr; // "Beende": closes the window

protected:
    TextWindow(const QString &caption, const forms::Place &place);
    // The view follows the window: 45 twips narrower and 50 twips lower than the client
    // area; a side that would become negative keeps its size.
    void resized() override;

private:
    // Plays the cue "ausdrucken" and prints the text shown.
    void print();

    QPlainTextEdit *view() const;
    QString m_body;
};

class F3 : public TextWindow {
    Q_OBJECT
public:
    F3();
};

class F4 : public TextWindow {
    Q_OBJECT
public:
    F4();
};

} // namespace talvek::receive
