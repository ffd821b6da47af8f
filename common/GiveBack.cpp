#include "common/GiveBack.h"

#include "common/HelpSink.h"
#include "forms/Controls.h"

#include <QLineEdit>

namespace talvek::common {

const QString kGivenBack = QStringLiteral(" Nicht gesendet, steht wieder hinten im Textfeld: ");

void GiveBackInto(forms::TextBox *field, const QString &text)
{
    if (text.isEmpty() || !field)
        return;
    const QString there = field->text();
    if (there.isEmpty()) {
        field->setText(text);
    } else {
        const int cursor = field->cursorPosition();
        const int selStart = field->selectionStart();
        const int selLength = int(field->selectedText().size());
        field->setText(there + u' ' + text);
        if (selLength > 0 && cursor == selStart)
            field->setSelection(selStart + selLength, -selLength);
        else if (selLength > 0)
            field->setSelection(selStart, selLength);
        else
            field->setCursorPosition(cursor);
    }
    ShowHelpText(kGivenBack + text);
    SpeakHelpText();
}

bool SetTextHandedOn(QLineEdit *field, const QString &text)
{
    bool handedOn = false;
    const QMetaObject::Connection watch =
        QObject::connect(field, &QLineEdit::textChanged, field, [&handedOn, &text](const QString &now) {
            if (now != text)
                handedOn = true;
        });
    field->setText(text);
    QObject::disconnect(watch);
    return handedOn || field->text() != text;
}

} // namespace talvek::common
