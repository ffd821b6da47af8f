#include "common/GiveBack.h"

#include "common/HelpSink.h"
#include "common/UnsentTexts.h"
#include "forms/Controls.h"
#include "forms/Form.h"

#include <QLineEdit>
#include <QPointer>

namespace talvek::common {

const QString kGivenBack = QStringLiteral(" Nicht gesendet, steht wieder hinten im Textfeld: ");
const QString kGivenBackSeveral = QStringLiteral(" Nicht gesendet, stehen wieder hinten im Textfeld: ");

namespace {

// Puts added behind what field holds, a blank between (none where blankAfterBlank is false
// and the field ends with one), the cursor and the selection staying where the user writes;
// into an empty field as it is, the cursor behind it.
void putBehind(forms::TextBox *field, const QString &added, bool blankAfterBlank)
{
    const QString there = field->text();
    if (there.isEmpty()) {
        field->setText(added);
        return;
    }
    const int cursor = field->cursorPosition();
    const int selStart = field->selectionStart();
    const int selLength = int(field->selectedText().size());
    field->setText(there.endsWith(u' ') && !blankAfterBlank ? there + added : there + u' ' + added);
    if (selLength > 0 && cursor == selStart)
        field->setSelection(selStart + selLength, -selLength);
    else if (selLength > 0)
        field->setSelection(selStart, selLength);
    else
        field->setCursorPosition(cursor);
}

// Adds a sentence (beginning with a blank) to what is said, the one before it ended.
void addSentence(QString &said, const QString &sentence)
{
    if (!said.isEmpty() && !said.endsWith(u'.') && !said.endsWith(u'!') && !said.endsWith(u'?'))
        said += u'.';
    said += sentence;
}

// What the start says, in one sentence: the texts given back, those still waiting, files set
// aside, a file that cannot be changed.
QString startSentence(const TakenTexts &taken)
{
    QString said;
    if (taken.texts.size() == 1)
        said = kGivenBack + taken.texts.first();
    else if (!taken.texts.isEmpty())
        said = kGivenBackSeveral + numberedTexts(taken.texts);
    if (taken.waiting == 1)
        addSentence(said, QStringLiteral(" Ein weiterer nicht gesendeter Text kommt beim nächsten Start."));
    else if (taken.waiting > 1)
        addSentence(said, QStringLiteral(" Weitere %1 nicht gesendete Texte kommen bei den nächsten Starts.")
                              .arg(taken.waiting));
    for (const QString &name : taken.setAside)
        addSentence(said, QStringLiteral(" Die Datei der nicht gesendeten Texte war nicht lesbar und heißt jetzt: %1.")
                              .arg(name));
    if (!taken.cannotChange.isEmpty() && taken.unreadable)
        addSentence(said, QStringLiteral(" Die Datei der nicht gesendeten Texte ist nicht lesbar und lässt sich nicht "
                                         "umbenennen: %1.")
                              .arg(taken.cannotChange));
    else if (!taken.cannotChange.isEmpty())
        addSentence(said, QStringLiteral(" Nicht gesendete Texte liegen in der Datei %1. Sie lässt sich nicht ändern, "
                                         "darum kommen die Texte nicht ins Textfeld.")
                              .arg(taken.cannotChange));
    return said;
}

} // namespace

void GiveBackInto(forms::TextBox *field, const QString &text)
{
    if (text.isEmpty() || !field)
        return;
    putBehind(field, text, true);
    ShowHelpText(kGivenBack + text);
    SpeakHelpText();
}

void GiveBackKeptTexts(forms::Form *window, forms::TextBox *field,
                       std::function<bool(const std::function<void()> &change)> put, const QString &program)
{
    QPointer<forms::TextBox> into(field);
    takeUnsentTexts(
        window,
        [window, into, put = std::move(put)](std::shared_ptr<TakenTexts> taken) {
            // A window on its way out gives nothing back: the texts wait for the next start.
            if (window->isUnloading() || !into)
                return;
            if (!taken->texts.isEmpty()) {
                const auto change = [&] { putBehind(into, taken->texts.join(u' ') + u' ', false); };
                bool putIn = false;
                forms::step([&] {
                    if (put) {
                        putIn = put(change);
                    } else {
                        change();
                        putIn = true;
                    }
                });
                if (!putIn)
                    return;
            }
            ShowHelpText(startSentence(*taken));
            SpeakHelpText();
            taken->confirm();
        },
        program);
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
