#pragma once
// How the controls place and draw their captions, as the windows' own controls did:
//  - a button: its caption centred, a few pixels inside its edge, on one line when it fits,
//    else broken into lines at blanks;
//  - a label: from its top left corner without margins, broken at blanks only where the
//    caption does not fit on one line, cut at the bottom only where it needs more lines
//    than the height holds;
//  - a check box or option button: a 13-pixel box (circle) at the left, the caption a few
//    pixels right of it, vertically centred, broken at blanks like a button's; with the
//    layout direction right to left, the box at the right edge and the caption from the
//    left edge up to a few pixels before it (the windows' right-justified box);
//  - a frame: its caption on the top line, the line broken behind it;
//  - a text box or combo box: its text on one line, where Qt's line edit draws it.
// Captions are never broken inside a word: a word wider than the room runs past it. The
// controls draw with these functions, and the fit check of the windows measures with them,
// so that both see the same lines in the same rectangles.

#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QStringList>
#include <optional>

class QPainter;
class QWidget;

namespace talvek::forms {

namespace caption {
// Pixels between a button's edge and the room for its caption (left and right, top and
// bottom); the bevel takes two of them.
constexpr int ButtonMarginX = 3;
constexpr int ButtonMarginY = 1;
// The box of a check box and the circle of an option button, and the gap to the caption.
constexpr int IndicatorSize = 13;
constexpr int IndicatorGap = 4;
// A frame's caption starts this far right of the frame's left edge; the frame's line
// keeps this far from the caption on either side.
constexpr int FrameCaptionLeft = 8;
constexpr int FrameCaptionGap = 2;
} // namespace caption

// The height of a line of text in a font, and where its base line lies: room for the
// font's tallest marks and deepest descenders (the capitals with umlauts, brackets, "g"),
// which some fonts draw beyond the ascent and descent they declare.
struct LineMetrics {
    int ascent = 0;  // from the top of the line to the base line
    int descent = 0; // from the base line to the bottom of the line
    int height() const { return ascent + descent; }
};
LineMetrics lineMetrics(const QFont &font);

// A caption broken into lines.
struct CaptionLines {
    QStringList lines;  // the text of each line, "&" kept where the caption marks an access key
    QList<int> widths;  // the width of each line in pixels, as drawn
    int lineHeight = 0; // the height of one line
    int ascent = 0;     // from the top of a line to its base line

    int width() const;  // of the widest line
    int height() const { return int(lines.size()) * lineHeight; }
    QSize size() const { return {width(), height()}; }
};

// The text as shown: with mnemonic, a single "&" is left out ("&&" shows one "&").
QString shownText(const QString &text, bool mnemonic);

// Breaks text into lines no wider than width, at blanks only. The blanks at a break are
// dropped, as are blanks at the end of a line; blanks at the start of the text stay. A word
// wider than width keeps a line of its own and runs past width. Line feeds (LF or CR LF)
// end a line. With mnemonic, "&" marks an access key and takes no room.
CaptionLines breakAtBlanks(const QString &text, const QFont &font, int width, bool mnemonic);

// Where and how a control shows its caption or text.
struct CaptionPlace {
    QString text;       // as set ("&" included)
    QFont font;
    QRect area;         // the room for the text, in the control's coordinates
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;  // broken at blanks where wider than area (else one line)
    bool mnemonic = false;
};

// The caption place of a control of the forms layer (button, label, check box, option
// button, frame, text box, combo box); nothing for other widgets.
std::optional<CaptionPlace> captionPlaceOf(const QWidget *control);

// The caption laid out in its place.
CaptionLines layoutCaption(const CaptionPlace &place);

// Whether every line is as wide as the area at most and all lines together as high.
bool captionFits(const CaptionPlace &place, const CaptionLines &lines);

// The rectangle each line is drawn in (area's alignment; lines that do not fit run past it).
QList<QRect> lineRects(const CaptionPlace &place, const CaptionLines &lines);

// Draws the lines with the control's style and palette in the colour role: the access
// key's letter underlined as the style shows it, greyed when the control is disabled.
void drawCaption(QPainter *p, const QWidget *control, const CaptionPlace &place, const CaptionLines &lines,
                 QPalette::ColorRole role);

} // namespace talvek::forms
