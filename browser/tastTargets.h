#pragma once
// The mouse keyboard's targets: one row per target button, in the window's order (left
// column top to bottom, then the right column).

#include <QString>

#include <functional>

class QWidget;

namespace talvek::forms {
class CommandButton;
}

namespace talvek::browser {

// A target field: a text box or a combo box of another unit.
struct TargetField {
    QWidget *widget = nullptr;
    QString text() const;
    void setText(const QString &text) const;
};

struct TastTarget {
    const char *button;   // the button's name in the mouse keyboard
    const char *caption;
    const char *help;     // its help sentence
    const char *unit;     // the target unit's window class, for the reader
    const char *field;    // the target field's name in that unit
    const char *followUp; // the button of the target unit pressed afterwards; nullptr: none
    // The target unit's field and follow-up button (touching them creates the unit hidden).
    TargetField (*target)();
    forms::CommandButton *(*pressAfter)();
    // The field's change step hands a text on itself (the send unit sends a text with ".."
    // at once and empties the field): the follow-up is pressed only while the field still
    // holds the text, so nothing is sent twice or without its text.
    bool pressOnlyWhileKept;
};

// Writes text into the target field and then presses the follow-up button (none when
// pressAfter is empty or gives none). With pressOnlyWhileKept the button is pressed only
// while the field still holds the text: a field whose change step hands the text on itself
// (the send unit's text fields send a text with ".." at once and empty the field) is not
// followed by a second send without the text. A step that fails ends the hand-over quietly.
// The mouse keyboard's targets and the talking browser's sends from its yellow field use it.
void writeThenPress(const std::function<TargetField()> &target, const QString &text,
                    const std::function<forms::CommandButton *()> &pressAfter, bool pressOnlyWhileKept);

inline constexpr int kTastTargets = 14;
extern const TastTarget tastTargets[kTastTargets];

} // namespace talvek::browser
