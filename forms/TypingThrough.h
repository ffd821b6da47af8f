#pragma once
// Keys typed on while a box appears go where the user was typing, not into the box. A
// failure box opens while the user may still be writing the next message: without this,
// the next blank would press its OK and the rest of the message would be lost. While it
// is open, a key that follows the last key typed into a text field within kPauseMs goes
// to that field (its handlers run as for any key there, Enter sends); the first key after
// such a pause, and every key after it, is the box's.
//
// Only a field that is still open takes keys: one whose window is being unloaded, is
// hidden or gone, or that is hidden or disabled itself, takes none; the box gets them.
// A key that answers a box (Enter, Return, Space, Escape) goes to the field only while
// the field holds text: typed into an empty field, it is the user's answer to the box.
// A key's release goes where its press went.
//
// The controls' key handling notes every key typed into them (noteKeyTyped); a box that
// opens holds a TypingThrough while it runs (forms/Dialogs.cpp shows it so that no key is
// lost while it takes the keyboard).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace talvek::forms {

// A key went to w (the controls call this for every key press they get).
void noteKeyTyped(QWidget *w);
// Whether w is a field the user writes into (an editable text box or spin box).
bool takesTyping(const QWidget *w);

class TypingThrough : public QObject {
public:
    // The longest gap between two keys of one stretch of typing.
    static constexpr int kPauseMs = 1000;

    // box: the box that has just opened over the field the user typed into.
    explicit TypingThrough(QWidget *box);
    ~TypingThrough() override;
    TypingThrough(const TypingThrough &) = delete;
    TypingThrough &operator=(const TypingThrough &) = delete;

    // Whether keys still go to the field.
    bool passing() const { return !m_field.isNull(); }
    // The user's keys were held unread for ms while the box took the keyboard: that time
    // counts as no pause in the typing.
    void heldFor(qint64 ms);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();
    // Whether the key pressed (or its shortcut override) goes to the field; stops the
    // passing for good after a pause or once the field has closed.
    bool toField(const QKeyEvent *k);
    void pass(const QKeyEvent *k);

    QPointer<QWidget> m_box;
    QPointer<QWidget> m_field;
    QList<int> m_boxPresses; // keys pressed into the box, not yet released
};

} // namespace talvek::forms
