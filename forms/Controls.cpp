/*
 * Gives Qt's widgets the behaviour of form controls with Click and Change signals of their own.
 * User input and changes made in code lead to the same signals, each emitted inside step(), and
 * setters return early when nothing would change. State is updated before the signal goes out, so
 * a handler reads the new value. Controls that show a caption paint it through captionPlaceOf,
 * layoutCaption and drawCaption, and check boxes and option buttons also use that layout to decide
 * which clicks hit them.
 */
#include "forms/Controls.h"

#include "forms/Captions.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStylePainter>
#include <qdrawutil.h>
#include <QShortcutEvent>
#include <QSignalBlocker>
#include <algorithm>
#include <QStyle>
#include <QStyleOption>

namespace talvek::forms {

// ---- Control ----

namespace {
// Splits "Option1(0)" into "Option1" and 0; anything else has index -1.
std::pair<QString, int> splitName(const QString &objectName)
{
    if (objectName.endsWith(QLatin1Char(')'))) {
        const qsizetype open = objectName.lastIndexOf(QLatin1Char('('));
        // A name must stand before the bracket, so "(3)" is no array element.
        if (open > 0) {
            bool ok = false;
            // For "Option1(12)" the size is 11 and the bracket is at 7, which leaves 11 - 7 - 2 =
            // 2 characters, "12". An empty, negative or non-numeric index fails and the whole name
            // is kept.
            const int i = objectName.mid(open + 1, objectName.size() - open - 2).toInt(&ok);
            if (ok && i >= 0)
                return {objectName.left(open), i};
        }
    }
    return {objectName, -1};
}
} // namespace

// Name and index are parsed from the object name on each call, so a renamed widget answers with
// its new name at once.
QString Control::name() const { return splitName(widget()->objectName()).first; }
int Control::index() const { return splitName(widget()->objectName()).second; }
QString Control::help() const { return widget()->accessibleDescription(); }
void Control::setHelp(const QString &sentence) { widget()->setAccessibleDescription(sentence); }

// The reverse of splitName: "Option1" and 0 make "Option1(0)", and a negative index leaves the
// plain name.
QString Control::arrayName(const QString &name, int index)
{
    return index < 0 ? name : name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Gives null for a null pointer and for objects that are no Control.
Control *Control::of(QObject *o) { return dynamic_cast<Control *>(o); }

namespace detail {
bool silentFocusOut(Qt::FocusReason r)
{
    // A window losing activation or a popup opening is no focus change within the window.
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
}

void prepareKeyArgs(KeyArgs &k, const QKeyEvent *e)
{
    k.key = e->key();
    // The other modifiers, such as Meta and the keypad flag, are masked out.
    k.shift = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    k.text = e->text();
    // Reset for each key, so that a KeyArgs used again does not carry over an earlier answer.
    k.swallow = false;
}

// Control is ruled out because Windows reports AltGr as Control with Alt, and characters typed
// that way are ordinary input.
bool isAltCharacter(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const QString text = e->text();
    return (mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) && !text.isEmpty()
        && text.at(0).isPrint();
}

// Returns whether the event is dealt with. An ambiguous shortcut is left to the caller; a disabled
// button uses up its key without acting. The focus moves before act() runs, so the action already
// finds the button focused.
bool answerAccessKey(QWidget *button, QEvent *e, const std::function<void()> &act)
{
    if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(e)->isAmbiguous())
        return false;
    if (button->isEnabled()) {
        if (button->focusPolicy() & Qt::TabFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        act();
    }
    return true;
}
} // namespace detail

// ---- CommandButton ----

CommandButton::CommandButton(QWidget *parent) : ControlBase(parent)
{
    // In a dialog a push button is auto-default unless told otherwise, and Enter would then press
    // it through Qt's own handling.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { step([&] { emit Click(); }); });
}

// Emits Click directly, without Qt's clicked signal, so a press made in code or by key raises it
// once.
bool CommandButton::press()
{
    if (!isEnabled())
        return false;
    step([&] { emit Click(); });
    return true;
}

void CommandButton::keyPressEvent(QKeyEvent *e)
{
    // The base class goes first. If it accepts Enter, as QPushButton does for a default button
    // that clicks itself, the test below prevents a second Click.
    ControlBase::keyPressEvent(e);
    // Enter presses the button that has the focus, as Space does (unless a handler kept it).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAccepted() && isEnabled()) {
        // Accepted so that the key does not travel on to the parent, where a dialog could press
        // its default button as well.
        e->accept();
        press();
    }
}

// Access keys are answered before QAbstractButton sees them, since it would click the button
// itself. Ambiguous ones still reach it.
bool CommandButton::event(QEvent *e)
{
    return detail::answerAccessKey(this, e, [this] { press(); }) || ControlBase::event(e);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    // The style's bevel and focus mark, the caption drawn as the windows' buttons draw it.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    CaptionPlace place = *captionPlaceOf(this);
    // A pressed button moves its caption by the style's shift, so the text follows the bevel. The
    // size stays the same, and with it the line breaks.
    if (opt.state & (QStyle::State_On | QStyle::State_Sunken))
        place.area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                             style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    drawCaption(&p, this, place, layoutCaption(place), QPalette::ButtonText);
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the common fields, leaving the focus option's own type and version intact.
        // The rectangle comes along too, so it must be set afterwards.
        focus.QStyleOption::operator=(opt);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// ---- Label ----

Label::Label(QWidget *parent) : ControlBase(parent)
{
    mouseClick = true;
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Otherwise QLabel guesses the format from the content and may take a caption with tags for
    // rich text.
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString &c)
{
    if (c == text())
        return;
    setText(c);
    step([&] { emit Change(); });
}

// Skips pairs as shownText does: "Save && &Quit" gives Q. A "&" at the very end marks nothing, and
// without a key the result is a null QChar.
QChar Label::accessKey() const
{
    const QString t = text();
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != QLatin1Char('&'))
            continue;
        if (t[i + 1] != QLatin1Char('&'))
            return t[i + 1].toUpper();
        ++i; // "&&": a plain "&"
    }
    return {};
}

void Label::paintEvent(QPaintEvent *e)
{
    // A label that holds a picture has no caption to lay out, so QLabel paints it.
    if (!pixmap().isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    // No margins, lines broken at blanks only; a "&" marks the access key even without a
    // buddy (our labels pass the focus on without one).
    QPainter p(this);
    drawFrame(&p);
    const CaptionPlace place = *captionPlaceOf(this);
    drawCaption(&p, this, place, layoutCaption(place), foregroundRole());
}

// ---- TextBox ----

TextBox::TextBox(QWidget *parent) : ControlBase(parent)
{
    mouseClick = true;
    // QLineEdit's default limit would cut texts at 32767 characters.
    setMaxLength(0x3fffffff);
    // QLineEdit emits textChanged only when the text really changes, typed or set.
    connect(this, &QLineEdit::textChanged, this, [this] { step([&] { emit Change(); }); });
}

// ---- MultiLineTextBox ----

namespace {
QString toLf(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}
} // namespace

MultiLineTextBox::MultiLineTextBox(QWidget *parent) : ControlBase(parent)
{
    mouseClick = true;
    // Mouse events in a scroll area arrive at its viewport, not at the widget itself.
    trackMouseOf(viewport());
    // QPlainTextEdit emits textChanged also when nothing changed (setPlainText of the same
    // text, format changes); Change fires only for a real change.
    connect(this, &QPlainTextEdit::textChanged, this, &MultiLineTextBox::onTextChanged);
}

// Line ends count as two characters here but as one in the document, so positions in this text
// differ from cursor positions after the first line.
QString MultiLineTextBox::text() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void MultiLineTextBox::setText(const QString &t)
{
    // Compared in the document's form; with CR LF left in, a text of several lines would look
    // changed each time, and setPlainText would reset the cursor and the undo history.
    const QString lf = toLf(t);
    if (lf == toPlainText())
        return;
    setPlainText(lf);
}

void MultiLineTextBox::onTextChanged()
{
    const QString now = toPlainText();
    if (now == m_last)
        return;
    // Remembered before Change goes out, so a handler that sets the text again is compared with
    // the current text, and the nested calls end once it settles.
    m_last = now;
    step([&] { emit Change(); });
}

// ---- ListBox ----

ListBox::ListBox(QWidget *parent) : ControlBase(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    trackMouseOf(viewport());
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::onSelection);
    QAbstractItemModel *m = model();
    // Adding, removing and clearing items moves the index without a Click.
    auto begin = [this] { m_structural = true; };
    // Selection changes that Qt reports between begin and end are dropped by onSelection, which
    // tests the flag.
    auto end = [this] {
        m_structural = false;
        resync();
    };
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(m, &QAbstractItemModel::rowsRemoved, this, end);
    connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(m, &QAbstractItemModel::rowsInserted, this, end);
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(m, &QAbstractItemModel::modelReset, this, end);
    connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(m, &QAbstractItemModel::layoutChanged, this, end);
    connect(m, &QAbstractItemModel::rowsMoved, this, end);
}

// Goes by the selection, not by Qt's current row, which can remain on an item that is not
// selected.
int ListBox::listIndex() const
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

// An index out of range clears the selection. Click is not emitted here: the selection change
// leads to onSelection, which does it.
void ListBox::setListIndex(int i)
{
    if (i < -1 || i >= count())
        i = -1;
    if (i == listIndex())
        return;
    if (i < 0) {
        clearSelection();
    } else {
        setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(i));
    }
}

void ListBox::onSelection()
{
    if (m_structural)
        return;
    const int now = listIndex();
    // Qt may report a selection change that ends on the same row; that is no Click.
    if (now == m_last)
        return;
    m_last = now;
    step([&] { emit Click(); });
}

QString ListBox::itemText(int i) const
{
    const QListWidgetItem *it = (i >= 0 && i < count()) ? item(i) : nullptr;
    return it ? it->text() : QString();
}

void ListBox::clear()
{
    // The selection goes before the model announces its reset, so the connected begin would come
    // too late and the clearing would raise a Click. QListWidget::clear is not virtual: a call
    // through a QListWidget pointer bypasses this.
    m_structural = true;
    QListWidget::clear(); // clears the selection before the items
    m_structural = false;
    resync();
}

void ListBox::removeItem(int i)
{
    // takeItem hands the item over to the caller, hence the delete. The model's row signals keep
    // the removal from raising a Click.
    if (i >= 0 && i < count())
        delete takeItem(i);
}

QStringList ListBox::items() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

// ---- ComboBox ----

ComboBox::ComboBox(QWidget *parent, Style style) : ControlBase(parent), m_style(style)
{
    // A placeholder keeps Qt from selecting the first item when it is added.
    setPlaceholderText(QStringLiteral(" "));
    // Enter in the edit field would otherwise add the typed text to the list.
    setInsertPolicy(QComboBox::NoInsert);
    if (style != DropDownList) {
        setEditable(true);
        lineEdit()->setMaxLength(0x3fffffff);
        trackMouseOf(lineEdit());
        // textEdited reports the user's typing alone; for text set in code, setText emits Change
        // itself.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { step([&] { emit Change(); }); });
    }
    setCurrentIndex(-1);
    // activated comes from the user's choice alone, also when the same item is chosen again;
    // setListIndex emits Click for code.
    connect(this, &QComboBox::activated, this, [this] { step([&] { emit Click(); }); });
}

// Typed text that no longer equals the chosen item counts as no choice: with "Green" chosen and
// the text edited to "Gree", the result is -1.
int ComboBox::listIndex() const
{
    const int i = currentIndex();
    if (i < 0 || (isEditable() && itemText(i) != currentText()))
        return -1;
    return i;
}

void ComboBox::setText(const QString &t)
{
    if (t == text())
        return;
    // Here a match raises Click through setListIndex, not Change, and an unknown text leaves the
    // choice as it was.
    if (!isEditable()) {
        // A list without text: the text names an item or nothing.
        const int i = findText(t, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0)
            setListIndex(i);
        return;
    }
    {
        // Blocks the combo box's own signals while the text is set. The scope must end before
        // step(), or the blocker would swallow Change too.
        const QSignalBlocker block(this);
        setEditText(t);
    }
    step([&] { emit Change(); });
}

void ComboBox::setListIndex(int i)
{
    if (i < -1 || i >= count())
        i = -1;
    if (i == listIndex())
        return;
    {
        const QSignalBlocker block(this);
        // listIndex() is -1 while typed text differs from the current item, so choosing that item
        // again gets this far; setCurrentIndex would see no change and leave the typed text.
        if (i == currentIndex())
            setEditText(itemText(i)); // same item, typed text differed
        else
            setCurrentIndex(i);
        if (i < 0 && isEditable())
            setEditText(QString());
    }
    step([&] { emit Click(); });
}

void ComboBox::setDropDownHeight(int px) { m_dropHeight = std::max(0, px); }

// Sets the height in two steps: first the number of rows, 120 pixels at 17 a row giving 7, then
// the popup's geometry, which is known only once Qt has shown it.
void ComboBox::showPopup()
{
    if (m_dropHeight > 0) {
        // An empty list has a row hint of -1; the minimum of 1 keeps the division valid.
        const int row = std::max(1, view()->sizeHintForRow(0));
        setMaxVisibleItems(std::max(1, m_dropHeight / row));
    }
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    // If the list is not in a window of its own, window() is the form, which must not be resized.
    if (m_dropHeight <= 0 || popup == window() || popup->height() <= m_dropHeight)
        return;
    // The frame's margins may still take it past the height: cut it there, on the side
    // away from the box (a list that opens above the box keeps its bottom edge).
    QRect g = popup->geometry();
    // With the bottom edge at 299 and a height of 120 the top becomes 180, so rows 180 to 299
    // remain.
    if (g.top() < mapToGlobal(QPoint(0, 0)).y())
        g.setTop(g.bottom() + 1 - m_dropHeight);
    else
        g.setHeight(m_dropHeight);
    popup->setGeometry(g);
}

// Makes the protected initStyleOption available to captionPlaceOf.
QStyleOptionComboBox ComboBox::styleOption() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    return opt;
}

QStringList ComboBox::items() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

// ---- CheckBox, OptionButton ----

namespace {

// Used for painting and for hit testing, so both agree on the box. In a control 21 pixels high it
// starts at row 4.
QRect indicatorRect(const QWidget *w)
{
    const int size = caption::IndicatorSize;
    const int left = w->layoutDirection() == Qt::RightToLeft ? w->width() - size : 0;
    return QRect(left, (w->height() - size) / 2, size, size);
}

} // namespace

namespace detail {

void paintIndicatorButton(QAbstractButton *b, QStyleOptionButton opt, QStyle::PrimitiveElement indicator)
{
    QStylePainter p(b);
    // Kept before opt.rect shrinks to the box, because the focus mark is limited to the whole
    // control.
    const QRect all = opt.rect;
    opt.rect = indicatorRect(b);
    // The box is white with a black mark whatever the control's colours.
    const QPalette plain = QApplication::palette();
    opt.palette.setColor(QPalette::Base, plain.color(QPalette::Base));
    opt.palette.setColor(QPalette::Text, plain.color(QPalette::Text));
    p.drawPrimitive(indicator, opt);
    const CaptionPlace place = *captionPlaceOf(b);
    const CaptionLines lines = layoutCaption(place);
    drawCaption(&p, b, place, lines, QPalette::WindowText);
    // Without a caption there is no text to put the focus mark around.
    if ((opt.state & QStyle::State_HasFocus) && !lines.lines.isEmpty()) {
        QRect text;
        for (const QRect &r : lineRects(place, lines))
            text |= r;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.rect = text.adjusted(-1, 0, 1, 0).intersected(all);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// The hit area is one rectangle around the box and the caption's lines, the gap between them
// included. With a caption 50 pixels wide starting at 17, x 0 to 66 reacts and the empty space to
// the right does not.
bool hitsIndicatorButton(const QAbstractButton *b, const QPoint &pos)
{
    QRect hit = indicatorRect(b);
    const CaptionPlace place = *captionPlaceOf(b);
    for (const QRect &r : lineRects(place, layoutCaption(place)))
        hit |= r;
    return hit.intersected(b->rect()).contains(pos);
}

} // namespace detail

// ---- CheckBox ----

CheckBox::CheckBox(QWidget *parent) : IndicatorButton(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { step([&] { emit Click(); }); });
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Values other than 1 and 2 untick the box.
void CheckBox::setValue(int v)
{
    const Qt::CheckState s = v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
    if (s == checkState())
        return;
    setCheckState(s); // stateChanged -> Click
}

// Setting the grey state switches QCheckBox to three states, and its own version would then pass
// through grey on clicks.
void CheckBox::nextCheckState()
{
    // The user's click toggles between ticked and unticked, also from grey.
    setValue(checkState() == Qt::Checked ? 0 : 1);
}

// ---- OptionButton ----

OptionButton::OptionButton(QWidget *parent) : IndicatorButton(parent) { setAutoExclusive(false); }

// A group is the option buttons with the same parent and the same m_group. Qt's auto-exclusive
// mode, switched off in the constructor, would group by parent alone. A button without a parent is
// its own group.
QList<OptionButton *> OptionButton::groupMembers() const
{
    QList<OptionButton *> out;
    QWidget *container = parentWidget();
    if (!container)
        return {const_cast<OptionButton *>(this)};
    for (OptionButton *b : container->findChildren<OptionButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b->m_group == m_group)
            out.append(b);
    return out;
}

void OptionButton::setValue(bool on)
{
    if (on == isChecked())
        return;
    // Clearing a button raises no Click and may leave the group with none set.
    if (!on) {
        setChecked(false);
        return;
    }
    // The others are cleared first, so two members are not set at once and the Click handler finds
    // this one alone.
    for (OptionButton *b : groupMembers())
        if (b != this && b->isChecked())
            b->setChecked(false);
    setChecked(true);
    step([&] { emit Click(); });
}

void OptionButton::nextCheckState()
{
    // The user's click sets the button; a click on the set one changes nothing.
    setValue(true);
}

// ---- Frame ----

Frame::Frame(QWidget *parent) : ControlBase(parent)
{
    mouseClick = true;
    // A child widget otherwise lets its parent's background show through.
    setAutoFillBackground(true);
}

void Frame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const CaptionPlace place = *captionPlaceOf(this);
    const CaptionLines lines = layoutCaption(place);
    // The etched line, from the middle of the caption's line down; broken behind the caption.
    const int top = lines.lines.isEmpty() ? 0 : lines.lineHeight / 2;
    if (!lines.lines.isEmpty()) {
        // The caption's rectangle, 2 pixels wider on either side, is cut out of the drawing
        // region, which leaves the gap in the line.
        QRegion clip(rect());
        const int gap = caption::FrameCaptionGap;
        clip -= lineRects(place, lines).value(0).adjusted(-gap, 0, gap, 0);
        p.setClipRegion(clip);
    }
    if (m_border)
        qDrawShadeRect(&p, rect().adjusted(0, top, 0, 0), palette(), true, 1, 0);
    // The clip leaves out exactly the place of the caption, so it must be lifted before the
    // caption is drawn.
    p.setClipping(false);
    drawCaption(&p, this, place, lines, QPalette::WindowText);
}

// ---- PictureBox ----

PictureBox::PictureBox(QWidget *parent) : ControlBase(parent)
{
    mouseClick = true;
    setFrameShape(QFrame::NoFrame);
}

void PictureBox::setPicture(const QImage &img)
{
    m_picture = img;
    update();
}

// The base class paints first, so the picture lies over it, unscaled from the top left corner.
void PictureBox::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (!m_picture.isNull()) {
        QPainter p(this);
        p.drawImage(QPoint(0, 0), m_picture);
    }
}

// ---- Image ----

Image::Image(QWidget *parent) : ControlBase(parent) { mouseClick = true; }

void Image::setPicture(const QImage &img)
{
    m_picture = img;
    update();
}

void Image::setStretch(bool on)
{
    m_stretch = on;
    update();
}

// Stretching fills the whole control without keeping the picture's proportions; otherwise a larger
// picture is cut at the edges. Without a picture nothing is painted.
void Image::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretch)
        p.drawImage(rect(), m_picture);
    else
        p.drawImage(QPoint(0, 0), m_picture);
}

} // namespace talvek::forms
