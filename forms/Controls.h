#pragma once
// The controls of the windows: thin subclasses of Qt widgets that keep the windows'
// names and event semantics.
//
// Names: a control's objectName is its name ("schließen"); a member of a control array
// is named with its index in parentheses ("Option1(0)"), and name()/index() give the
// parts ("Option1", 0). A control outside an array has index -1.
//
// Events are signals named as the windows name them: Click, DblClick, Change, GotFocus,
// LostFocus, MouseMove, MouseDown, MouseUp, KeyDown, KeyPress.
//  - Setting a text, caption, list index or value by code fires the same Change or Click
//    as the user's action does; setting the value it already has fires nothing.
//  - GotFocus/LostFocus are not fired when only the window loses and regains activation
//    or a drop-down list opens and closes; the first focus in a shown window counts.
//  - KeyDown and KeyPress carry a KeyArgs; a handler sets swallow to keep the key from
//    the control. KeyPress follows KeyDown for keys that produce text.
//  - Every press of a mouse button is a MouseDown, the second press of a double click
//    included: down, up, Click, down, DblClick, up for a control with a DblClick handler
//    connected; down, up, Click, down, up, Click for one without (a command button's Click
//    is one per click either way).
//  - No exception thrown by a connected handler leaves the control's event handling.

#include "forms/Errors.h"
#include "forms/Twips.h"
#include "forms/TypingThrough.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <functional>
#include <type_traits>

namespace talvek::forms {

// A key as handlers see it. key is a Qt::Key (Qt::Key_F1, Qt::Key_Escape, ...), shift the
// state of Shift, Ctrl and Alt, text the character(s) the key produces (empty for F-keys).
struct KeyArgs {
    int key = 0;
    Qt::KeyboardModifiers shift;
    QString text;
    bool swallow = false; // set by a handler: the key goes no further
};

// What every control has, whatever Qt widget it is.
class Control {
public:
    virtual ~Control() = default;
    virtual QWidget *widget() = 0;
    const QWidget *widget() const { return const_cast<Control *>(this)->widget(); }

    // The name without the index ("Option1" for "Option1(0)").
    QString name() const;
    // Index within a control array, -1 for a control that is not part of one.
    int index() const;
    // The help sentence (kept as the accessible description).
    QString help() const;
    void setHelp(const QString &sentence);
    // The control's own Visible switch (independent of whether its window is shown).
    bool visibleFlag() const { return !widget()->isHidden(); }

    // objectName of a member of a control array.
    static QString arrayName(const QString &name, int index);
    // The control behind a widget, or nullptr.
    static Control *of(QObject *o);
};

namespace detail {
bool silentFocusOut(Qt::FocusReason r);
void prepareKeyArgs(KeyArgs &k, const QKeyEvent *e);
// Alt (without Ctrl or Meta) with a key that gives a printable character: an access key.
bool isAltCharacter(const QKeyEvent *e);
// An access key ("&E") of a button: the button takes the focus (where Tab would give it
// the focus) and act runs at once; a disabled button takes the key and does nothing.
// Returns whether e was such a key.
bool answerAccessKey(QWidget *button, QEvent *e, const std::function<void()> &act);
// A check box's or option button's indicator (the box, the circle) and the caption beside
// it, the focus mark around the caption.
void paintIndicatorButton(QAbstractButton *b, QStyleOptionButton opt, QStyle::PrimitiveElement indicator);
// A click on the indicator or on the caption as drawn.
bool hitsIndicatorButton(const QAbstractButton *b, const QPoint &pos);

// Common event plumbing. Self is the concrete control class, which declares the signals
// GotFocus, LostFocus, MouseMove, MouseDown, MouseUp, DblClick, KeyDown, KeyPress and,
// when mouseClick is on, Click.
template <class Self, class W>
class ControlBase : public W, public Control {
public:
    explicit ControlBase(QWidget *parent) : W(parent) { W::setMouseTracking(true); }
    QWidget *widget() override { return this; }

protected:
    Self *self() { return static_cast<Self *>(this); }

    // Let mouse events of an inner widget (viewport, line edit) count as the control's.
    // A scroll area (list, multi-line text box) tracks its viewport: its own mouse handlers
    // see the viewport's events too, and leave them to be reported here, before the area
    // acts on them (MouseDown comes before the Click of a list's new choice).
    void trackMouseOf(QWidget *inner)
    {
        inner->setMouseTracking(true);
        inner->installEventFilter(this);
        m_tracked.append(inner);
    }
    // Controls whose Click is a plain mouse click (labels, pictures, frames, text boxes).
    bool mouseClick = false;

    void focusInEvent(QFocusEvent *e) override
    {
        W::focusInEvent(e);
        if (m_silentOut) {
            m_silentOut = false; // back after the window was inactive or a popup was open
            return;
        }
        step([&] { emit self()->GotFocus(); });
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        W::focusOutEvent(e);
        m_silentOut = silentFocusOut(e->reason());
        if (!m_silentOut)
            step([&] { emit self()->LostFocus(); });
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        KeyArgs k;
        prepareKeyArgs(k, e);
        noteKeyTyped(this);
        step([&] { emit self()->KeyDown(k); });
        if (!k.swallow && !k.text.isEmpty())
            step([&] { emit self()->KeyPress(k); });
        // An access key that no control answered (a disabled button's, say) types nothing:
        // Alt keys never type, nor move a list to an item's first letter.
        if (k.swallow || isAltCharacter(e)) {
            e->accept();
            return;
        }
        W::keyPressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        W::mouseMoveEvent(e);
        if constexpr (!kViewportReports)
            onMouse(e, e->position().toPoint());
        e->accept(); // a move over a control is that control's, not its container's too
    }
    // A press, release or double click on a control is that control's alone: a label in a
    // picture box clicks the label, not the picture box beneath it too.
    void mousePressEvent(QMouseEvent *e) override
    {
        W::mousePressEvent(e);
        // Qt's double click handlers pass the double click (or a press made of it) on here:
        // it is reported once, by mouseDoubleClickEvent.
        if (!kViewportReports && !m_inDoubleClick)
            onMouse(e, e->position().toPoint());
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        W::mouseReleaseEvent(e);
        if constexpr (!kViewportReports)
            onMouse(e, e->position().toPoint());
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        m_inDoubleClick = true;
        W::mouseDoubleClickEvent(e);
        m_inDoubleClick = false;
        // A list's double click comes once the list has taken the second press (its choice
        // moved to the item pressed), its MouseDown before (from the viewport, below).
        if (!kViewportReports)
            secondPress(e, e->position().toPoint());
        doubleClick();
        e->accept();
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != this && m_tracked.contains(o)) {
            switch (e->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto *me = static_cast<QMouseEvent *>(e);
                onMouse(me, static_cast<QWidget *>(o)->mapTo(this, me->position().toPoint()));
                break;
            }
            case QEvent::MouseButtonDblClick: {
                auto *me = static_cast<QMouseEvent *>(e);
                secondPress(me, static_cast<QWidget *>(o)->mapTo(this, me->position().toPoint()));
                if (!kViewportReports) // a line edit's double click never reaches the control
                    doubleClick();
                break;
            }
            default:
                break;
            }
        }
        return W::eventFilter(o, e);
    }

private:
    void onMouse(QMouseEvent *e, QPoint at)
    {
        const auto shift = e->modifiers();
        switch (e->type()) {
        case QEvent::MouseMove:
            step([&] { emit self()->MouseMove(e->buttons(), shift, at); });
            break;
        case QEvent::MouseButtonPress:
            m_pressed = e->button() == Qt::LeftButton;
            step([&] { emit self()->MouseDown(e->button(), shift, at); });
            break;
        case QEvent::MouseButtonRelease: {
            step([&] { emit self()->MouseUp(e->button(), shift, at); });
            const bool click = m_pressed && e->button() == Qt::LeftButton && W::rect().contains(at);
            m_pressed = false;
            if (click && mouseClick)
                step([&] { emit self()->Click(); });
            break;
        }
        default:
            break;
        }
    }
    // Qt hands the second press of a double click over as the double click alone; it is a
    // press all the same (a Morse key keyed fast enters every symbol).
    void secondPress(QMouseEvent *e, QPoint at)
    {
        m_pressed = e->button() == Qt::LeftButton;
        step([&] { emit self()->MouseDown(e->button(), e->modifiers(), at); });
    }
    // A control with a double-click action gets it after the second press, and the double
    // click stands for the second Click; the others have seen a plain press.
    void doubleClick()
    {
        if (!self()->isSignalConnected(QMetaMethod::fromSignal(&Self::DblClick)))
            return;
        m_pressed = false;
        step([&] { emit self()->DblClick(); });
    }
    static constexpr bool kViewportReports = std::is_base_of_v<QAbstractScrollArea, W>;
    bool m_pressed = false;
    bool m_inDoubleClick = false;
    bool m_silentOut = false;
    QList<QObject *> m_tracked;
};
// What a check box and an option button share: the caption beside a 13-pixel indicator
// (forms/Captions.h), a click on either counting, and the access key, which works the
// button as the user's click does (nextCheckState()).
template <class Self, class W, QStyle::PrimitiveElement kIndicator>
class IndicatorButton : public ControlBase<Self, W> {
public:
    using ControlBase<Self, W>::ControlBase;
    QString caption() const { return this->text(); }
    void setCaption(const QString &c) { this->setText(c); }

protected:
    bool event(QEvent *e) override
    {
        return answerAccessKey(this, e, [this] { this->nextCheckState(); }) || W::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        paintIndicatorButton(this, opt, kIndicator);
    }
    bool hitButton(const QPoint &pos) const override { return hitsIndicatorButton(this, pos); }
};
} // namespace detail

// The signals every control declares, in its signals section (moc expands the macro; a
// control with a Change signal declares it before them).
#define TALVEK_CONTROL_SIGNALS                                                                                         \
    void Click();                                                                                                      \
    void GotFocus();                                                                                                   \
    void LostFocus();                                                                                                  \
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint at);                                  \
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);                                    \
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);                                      \
    void DblClick();                                                                                                   \
    void KeyDown(talvek::forms::KeyArgs &k);                                                                           \
    void KeyPress(talvek::forms::KeyArgs &k);

// Command button. Click runs on the user's click, on Enter/Space while it has the focus,
// at once on its "&" access key, and on press() by code. The caption is centred a few
// pixels inside the edge, broken at blanks where it does not fit on one line.
class CommandButton : public detail::ControlBase<CommandButton, QPushButton> {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);
    QString caption() const { return text(); }
    void setCaption(const QString &c) { setText(c); }
    // Runs the Click handler at once, also when the button is hidden or lies outside the
    // visible area; a disabled button does nothing. Returns whether Click ran.
    bool press();

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // The caption as the windows' buttons draw it (forms/Captions.h).
    void paintEvent(QPaintEvent *e) override;
};

// Label. Change fires when the caption changes (by code); Click on a mouse click. The
// caption starts at the top left corner, without margins, and breaks into lines at blanks
// where it does not fit on one line (forms/Captions.h).
// A "&" in the caption marks its access key: the letter is shown underlined (the "&" is not
// shown; "&&" shows one "&"), and Alt with the letter passes the focus on to the next
// control in the tab order that can take it, unless another control of the window (a
// button, a check box, an option button, a frame) answers that key itself.
class Label : public detail::ControlBase<Label, QLabel> {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    QString caption() const { return text(); }
    void setCaption(const QString &c);
    // The character after the caption's single "&", upper case; null when there is none.
    QChar accessKey() const;

signals:
    void Change();
    TALVEK_CONTROL_SIGNALS

protected:
    void paintEvent(QPaintEvent *e) override;
};

// Single-line text box. Change fires on every change of the text, typed or set by code
// (setText of the same text fires nothing).
class TextBox : public detail::ControlBase<TextBox, QLineEdit> {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

signals:
    void Change();
    TALVEK_CONTROL_SIGNALS
};

// Multi-line text box. text() gives the lines joined by CR LF, as the windows write them
// to files; setText() takes CR LF or LF. Change fires only when the text really changes.
class MultiLineTextBox : public detail::ControlBase<MultiLineTextBox, QPlainTextEdit> {
    Q_OBJECT
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &t);

signals:
    void Change();
    TALVEK_CONTROL_SIGNALS

private:
    void onTextChanged();
    QString m_last; // text as of the last Change (LF-separated)
};

// List box, one item selected at most. listIndex() is the selected item (-1: none).
// Click fires whenever the list index changes, by the user or by setListIndex();
// adding, removing or clearing items fires nothing.
class ListBox : public detail::ControlBase<ListBox, QListWidget> {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);
    int listIndex() const;
    void setListIndex(int i);
    int listCount() const { return count(); }
    QString itemText(int i) const;       // "" when i is out of range
    QString text() const { return itemText(listIndex()); }
    void addItem(const QString &text) { QListWidget::addItem(text); }
    void addItem(const QString &text, int index) { insertItem(index, text); }
    void removeItem(int i);
    // Empties the list without a Click (use this, not QListWidget::clear()).
    void clear();
    QStringList items() const;

signals:
    TALVEK_CONTROL_SIGNALS

private:
    void resync() { m_last = listIndex(); }
    void onSelection();
    int m_last = -1;
    bool m_structural = false;
};

// Combo box. DropDown and Simple have an editable text (Simple is drawn like DropDown);
// DropDownList has none. Adding the first item selects nothing (listIndex() stays -1).
//  - Change: the text changed by typing or by setText().
//  - Click: the list index changed by the user's choice or by setListIndex(); a choice in
//    the list also updates the text without Change.
class ComboBox : public detail::ControlBase<ComboBox, QComboBox> {
    Q_OBJECT
public:
    enum Style { DropDown, Simple, DropDownList };
    explicit ComboBox(QWidget *parent = nullptr, Style style = DropDown);
    Style style() const { return m_style; }

    QString text() const { return currentText(); }
    void setText(const QString &t);
    // The selected item, -1 when none is selected or the typed text differs from it.
    int listIndex() const;
    void setListIndex(int i);
    int listCount() const { return count(); }
    void addItem(const QString &text) { QComboBox::addItem(text); }
    void addItem(const QString &text, int index) { insertItem(index, text); }
    QStringList items() const;
    // The style option the combo box is drawn with.
    QStyleOptionComboBox styleOption() const;
    // The most pixels the drop-down list takes (0, the default: as Qt sizes it). The list
    // shows as many items as that height holds and never grows past it.
    void setDropDownHeight(int px);
    int dropDownHeight() const { return m_dropHeight; }
    void showPopup() override;

signals:
    void Change();
    TALVEK_CONTROL_SIGNALS

private:
    Style m_style;
    int m_dropHeight = 0;
};

// Check box. value(): 0 unticked, 1 ticked, 2 grey (set by code only). Click fires on
// every change of the value, by the user or by setValue(); the user's click toggles
// between 0 and 1. A 13-pixel box and the caption beside it; a click on either counts.
class CheckBox : public detail::IndicatorButton<CheckBox, QCheckBox, QStyle::PE_IndicatorCheckBox> {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    int value() const;
    void setValue(int v);

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    void nextCheckState() override;
};

// Option button. The group is every option button with the same container and the same
// group name (empty unless setGroup() is used). At most one of a group is set; none set
// is allowed. setValue(true) clears the others and fires Click on this one; setValue(false)
// clears it without Click; the user's click sets it (a click on the set one changes
// nothing and fires nothing). A 13-pixel circle and the caption beside it; a click on
// either counts.
class OptionButton : public detail::IndicatorButton<OptionButton, QRadioButton, QStyle::PE_IndicatorRadioButton> {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);
    bool value() const { return isChecked(); }
    void setValue(bool on);
    QString group() const { return m_group; }
    void setGroup(const QString &g) { m_group = g; }
    // The buttons of this button's group, itself included, in order of creation.
    QList<OptionButton *> groupMembers() const;

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    void nextCheckState() override;

private:
    QString m_group;
};

// Frame: a container with a caption. Controls placed "in" it take its top left corner as 0, 0.
// It fills its background (its back colour, as the windows' frames do) and draws its
// caption on its top line, the line broken behind it.
class Frame : public detail::ControlBase<Frame, QGroupBox> {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);
    QString caption() const { return title(); }
    void setCaption(const QString &c) { setTitle(c); }
    // Without a border the frame draws no etched line, only its background and caption.
    void setBorder(bool on)
    {
        m_border = on;
        update();
    }
    bool hasBorder() const { return m_border; }

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_border = true;
};

// Picture box: a container that shows a picture at its top left corner, unscaled.
class PictureBox : public detail::ControlBase<PictureBox, QFrame> {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    QImage picture() const { return m_picture; }
    void setPicture(const QImage &img);

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
};

// Image: shows a picture, unscaled or stretched to the control's size. Not a container.
class Image : public detail::ControlBase<Image, QWidget> {
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);
    QImage picture() const { return m_picture; }
    void setPicture(const QImage &img);
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);

signals:
    TALVEK_CONTROL_SIGNALS

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
    bool m_stretch = false;
};

} // namespace talvek::forms

#undef TALVEK_CONTROL_SIGNALS
