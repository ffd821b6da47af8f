#pragma once
// The rows of a translator's country frame "[ Länder Auswahl ]": one button per language
// pair and beside it the pair's " Buch" label. The hub and the whole-text translator wire
// theirs alike.

#include "forms/Controls.h"
#include "forms/Form.h"

#include <functional>
#include <span>

namespace talvek::translate {

struct LanguageRow {
    forms::CommandButton *button; // chooses the pair
    forms::Label *book;           // opens the pair's word list
};

// A click on row i's button calls choose(i), on its label openBook(i); the mouse over
// either shows that control's help sentence through showHelp and lights it light yellow.
void wireLanguageRows(forms::Form &form, std::span<const LanguageRow> rows, void (*showHelp)(const QString &),
                      std::function<void(int)> choose, std::function<void(int)> openBook);

// Every row back in the button face (the mouse has gone to the frame itself).
void unlightLanguageRows(std::span<const LanguageRow> rows);

} // namespace talvek::translate
