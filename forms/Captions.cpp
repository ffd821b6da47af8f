/*
 * Turns a control's caption into lines, measures them and paints them. captionPlaceOf reads text,
 * font, area and flags from a control, and layoutCaption makes the lines and their widths from
 * that. captionFits, lineRects and drawCaption then take both results together, so a place whose
 * text, font or width changes needs a new layout. Font metrics are kept in a static table without
 * a lock, so calls belong on the GUI thread.
 */
#include "forms/Captions.h"

#include "forms/Controls.h"

#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace talvek::forms {

int CaptionLines::width() const
{
    int w = 0;
    for (int x : widths)
        w = std::max(w, x);
    return w;
}

// Steps over each mark and copies the character after it without looking at it, so the second "&"
// of a pair is not taken for a new mark: "Save && E&xit" gives "Save & Exit".
QString shownText(const QString &text, bool mnemonic)
{
    if (!mnemonic || !text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 >= text.size())
                break; // a "&" at the end shows nothing
            ++i;       // "&x" shows "x", "&&" shows "&"
        }
        out += text[i];
    }
    return out;
}

namespace {

// The plain blank alone counts, as in breakAtBlanks; tabs and no-break spaces stay. A text of
// nothing but blanks comes back empty.
QString trimmedEnd(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

} // namespace

LineMetrics lineMetrics(const QFont &font)
{
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    // Every layout asks for these metrics, painting included, so each font key is measured once
    // and then looked up.
    if (auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetrics fm(font);
    const QRect tall = fm.tightBoundingRect(QStringLiteral("\u00C4\u00D6\u00DC\u00C9[]|"));
    const QRect deep = fm.tightBoundingRect(QStringLiteral("gjpqy[]|,;"));
    LineMetrics m;
    // tightBoundingRect measures from the base line: a top of -15 lies 15 pixels above it, so a
    // font declaring an ascent of 13 gets 15.
    m.ascent = std::max(fm.ascent(), -tall.top());
    // bottom() is the last row inside the rectangle, so a bottom of 3 covers rows 0 to 3 and makes
    // a descent of 4.
    m.descent = std::max(fm.descent(), deep.bottom() + 1);
    known.insert(key, m);
    return m;
}

namespace {

// Line height and ascent are set even when no line follows, while height() stays 0.
CaptionLines emptyLines(const QFont &font)
{
    CaptionLines out;
    const LineMetrics m = lineMetrics(font);
    out.lineHeight = m.height();
    out.ascent = m.ascent;
    return out;
}

} // namespace

// Fills each line with as many words as fit before starting the next. With width 50, "one two"
// measuring 45 and "one two three" 80, the result is "one two" and "three".
CaptionLines breakAtBlanks(const QString &text, const QFont &font, int width, bool mnemonic)
{
    CaptionLines out = emptyLines(font);
    const QFontMetrics fm(font);
    // An empty text has no lines at all, whereas a lone line feed gives two empty ones.
    if (text.isEmpty())
        return out;
    const auto measure = [&](const QString &line) { return fm.horizontalAdvance(shownText(line, mnemonic)); };
    const auto push = [&](const QString &line) {
        // Trimmed before measuring, so that blanks at the end neither widen the line nor shift it
        // when centred. lines and widths must grow together, since lineRects reads them by the
        // same index.
        const QString t = trimmedEnd(line);
        out.lines << t;
        out.widths << measure(t);
    };
    QString normalised = text;
    // The pairs have to go first: replacing CR on its own beforehand would turn one CR LF into two
    // line ends and add an empty line.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalised.split(QLatin1Char('\n'))) {
        // Words with the blanks before them; the paragraph's leading blanks go with its first word.
        QString line;
        // Until the line has a word there is nothing to break off, so the first word is taken
        // whatever its width. After a break the new line starts with a word, so the flag stays
        // set.
        bool lineHasWord = false;
        qsizetype i = 0;
        const qsizetype n = paragraph.size();
        while (i < n) {
            const qsizetype blanksFrom = i;
            while (i < n && paragraph[i] == QLatin1Char(' '))
                ++i;
            const qsizetype wordFrom = i;
            while (i < n && paragraph[i] != QLatin1Char(' '))
                ++i;
            const QString blanks = paragraph.mid(blanksFrom, wordFrom - blanksFrom);
            const QString word = paragraph.mid(wordFrom, i - wordFrom);
            // No word follows, so these blanks cannot cause a break; push trims them off again.
            if (word.isEmpty()) { // blanks at the end of the paragraph
                line += blanks;
                break;
            }
            const QString candidate = line + blanks + word;
            if (lineHasWord && measure(candidate) > width) {
                push(line);
                line = word; // the blanks at the break go
            } else {
                line = candidate;
            }
            lineHasWord = true;
        }
        // Also runs for an empty paragraph, which keeps blank lines in the caption.
        push(line);
    }
    return out;
}

namespace {

// The rectangle Qt's line edit draws its text in: the contents within the frame, less the
// text margins and the line edit's own two pixels left and right.
QRect lineEditTextRect(const QLineEdit *edit, QStyleOptionFrame &panel)
{
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &panel, edit);
    r = r.marginsRemoved(edit->textMargins());
    constexpr int lineEditMarginX = 2; // QLineEdit's horizontal margin
    return r.adjusted(lineEditMarginX, 0, -lineEditMarginX, 0);
}

// Fills in the option as QLineEdit does in its own initStyleOption, which is protected and so out
// of reach here. A line edit without a frame gets line width 0, so no room is taken off for one.
QStyleOptionFrame lineEditPanel(const QLineEdit *edit)
{
    QStyleOptionFrame panel;
    panel.initFrom(edit);
    panel.rect = edit->contentsRect();
    panel.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, edit) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        panel.state |= QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

Qt::Alignment horizontalOf(Qt::Alignment a) { return a & Qt::AlignHorizontal_Mask; }

} // namespace

// The paint code in Controls.cpp uses the result without testing it, so a control class that draws
// its caption this way needs a branch here.
std::optional<CaptionPlace> captionPlaceOf(const QWidget *control)
{
    using namespace caption;
    CaptionPlace place;
    place.font = control->font();
    const QRect r = control->rect();
    if (auto *b = qobject_cast<const CommandButton *>(control)) {
        place.text = b->text();
        // A button of 75 by 23 pixels leaves 69 by 21 for its caption, starting at (3, 1).
        place.area = r.adjusted(ButtonMarginX, ButtonMarginY, -ButtonMarginX, -ButtonMarginY);
        place.align = Qt::AlignCenter;
        place.wrap = true;
        place.mnemonic = true;
        return place;
    }
    if (auto *l = qobject_cast<const Label *>(control)) {
        place.text = l->text();
        const int m = l->margin();
        place.area = l->contentsRect().adjusted(m, m, -m, -m);
        place.align = l->alignment();
        place.wrap = l->wordWrap();
        place.mnemonic = true;
        return place;
    }
    if (qobject_cast<const CheckBox *>(control) || qobject_cast<const OptionButton *>(control)) {
        place.text = static_cast<const QAbstractButton *>(control)->text();
        // Right to left: the box at the right edge, the caption from the left edge.
        const int room = r.width() - IndicatorSize - IndicatorGap;
        const bool boxRight = control->layoutDirection() == Qt::RightToLeft;
        // In a control 100 pixels wide the room is 83: from x 17 to 99 with the box at the left,
        // or from 0 to 82 with the box starting at 87.
        place.area = QRect(boxRight ? 0 : IndicatorSize + IndicatorGap, 0, room, r.height());
        place.align = Qt::AlignLeft | Qt::AlignVCenter;
        place.wrap = true;
        place.mnemonic = true;
        return place;
    }
    if (auto *f = qobject_cast<const Frame *>(control)) {
        place.text = f->title();
        place.area = QRect(FrameCaptionLeft, 0, r.width() - 2 * FrameCaptionLeft, r.height());
        place.align = Qt::AlignLeft | Qt::AlignTop;
        place.mnemonic = true;
        return place;
    }
    if (auto *t = qobject_cast<const TextBox *>(control)) {
        QStyleOptionFrame panel = lineEditPanel(t);
        // The text as displayed, so a masked entry is measured by its mask characters. mnemonic
        // stays false: "&" is an ordinary character here.
        place.text = t->displayText();
        place.area = lineEditTextRect(t, panel);
        place.align = horizontalOf(t->alignment()) | Qt::AlignVCenter;
        return place;
    }
    if (auto *c = qobject_cast<const ComboBox *>(control)) {
        const QStyleOptionComboBox opt = c->styleOption();
        // The qualified call gets the widget's QStyle even if ComboBox has a style() of its own.
        const QRect field = c->QWidget::style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        place.text = c->currentText();
        place.align = Qt::AlignLeft | Qt::AlignVCenter;
        if (const QLineEdit *edit = c->lineEdit()) {
            // The combo box gives its line edit (without a frame) the edit field.
            QStyleOptionFrame panel = lineEditPanel(edit);
            // Worked out from the field's own origin and then moved into the combo box's
            // coordinates, so the result does not depend on where the line edit lies at the
            // moment.
            panel.rect = QRect(QPoint(0, 0), field.size());
            place.area = lineEditTextRect(edit, panel).translated(field.topLeft());
            place.font = edit->font();
        } else {
            place.area = field.adjusted(1, 0, -1, 0); // as the style draws a combo box's label
        }
        return place;
    }
    return std::nullopt;
}

CaptionLines layoutCaption(const CaptionPlace &place)
{
    if (place.wrap)
        return breakAtBlanks(place.text, place.font, place.area.width(), place.mnemonic);
    const QFontMetrics fm(place.font);
    CaptionLines out = emptyLines(place.font);
    if (!place.text.isEmpty()) {
        out.lines << place.text;
        // Blanks at the end are left out of the width, as in broken lines, though the stored text
        // keeps them.
        out.widths << fm.horizontalAdvance(shownText(trimmedEnd(place.text), place.mnemonic));
    }
    return out;
}

// A control narrower than its margins has an area of negative width, which even a caption without
// lines does not fit.
bool captionFits(const CaptionPlace &place, const CaptionLines &lines)
{
    return lines.width() <= place.area.width() && lines.height() <= place.area.height();
}

QList<QRect> lineRects(const CaptionPlace &place, const CaptionLines &lines)
{
    const QRect a = place.area;
    int y = a.top();
    if (place.align & Qt::AlignVCenter)
        y = a.top() + (a.height() - lines.height()) / 2;
    else if (place.align & Qt::AlignBottom)
        y = a.bottom() + 1 - lines.height();
    QList<QRect> out;
    for (qsizetype i = 0; i < lines.lines.size(); ++i) {
        const int w = lines.widths[i];
        int x = a.left();
        if (place.align & Qt::AlignHCenter)
            x = a.left() + (a.width() - w) / 2;
        else if (place.align & Qt::AlignRight)
            x = a.right() + 1 - w;
        out << QRect(x, y, w, lines.lineHeight);
        y += lines.lineHeight;
    }
    return out;
}

// Each line is drawn by itself in its rectangle from lineRects, with the "&" still in it for the
// style to interpret. The rectangles move down by the ascent the font does not declare: with a
// line ascent of 15 and a declared 13 they shift 2 pixels, which puts the base line where the
// layout has it.
void drawCaption(QPainter *p, const QWidget *control, const CaptionPlace &place, const CaptionLines &lines,
                 QPalette::ColorRole role)
{
    QStyleOption opt;
    opt.initFrom(control);
    int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (place.mnemonic) {
        flags |= Qt::TextShowMnemonic;
        // The mark is still taken out of the text, but the letter is not underlined.
        if (!control->style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, control))
            flags |= Qt::TextHideMnemonic;
    }
    p->save();
    // drawItemText uses the painter's font, which must be the one the lines were measured with.
    p->setFont(place.font);
    // The style puts the base line at the font's declared ascent below a rectangle's top.
    const int down = lines.ascent - QFontMetrics(place.font).ascent();
    const QList<QRect> rects = lineRects(place, lines);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // Wide enough for the line whatever its alignment: a line that does not fit is cut by
        // the control's edge, not by its own rectangle.
        const QRect r = rects[i].adjusted(0, down, 1, down);
        control->style()->drawItemText(p, r, flags, opt.palette, control->isEnabled(), lines.lines[i], role);
    }
    p->restore();
}

} // namespace talvek::forms
