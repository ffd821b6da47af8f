#pragma once
// The text windows "Textfenster 1" (F3, channel 1) and "Textfenster 2" (F4, channel 2).
// The central unit feeds them the channel's text every 2000 ms; they show it as plain
// text, never as markup, and print it through the printer.

#include "forms/Form.h"

namespace talvek::receive {

class TextWindow : public forms::Form {
    Q_OBJECT
public:
    // The text shown; replaced as a whole at every feed.
    void setPageBody(const QString &text);
    QString pageBody() const;

    QWidget *webbrowser = nullptr;         // the view
    forms::CommandButton *Command2 = nullptr; // "Beende": closes the window

protected:
    TextWindow(const QString &caption, const forms::Place &place);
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
