// The sending word translator's lookups: input normalisation, Space and the search buttons,
// the result timers, untranslated words and taking a word from the dictionary view.
//
// A lookup writes the field's text into the dictionary page's query field and clicks its
// button; the page answers at once, but the answer is read only when the field's result
// timer (500 ms) runs out, and a further lookup from the same field before then re-arms
// it. All four fields share the one page, so a timer reads whatever the page shows then.
#include "translate/uebersetzer.h"

#include "forms/Dialogs.h"
#include "pages/PageHost.h"

#include <QApplication>
#include <QClipboard>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

const QString kNothingTyped = QStringLiteral("Sie haben nichts eingegeben!");

// Off and on again, so the count starts from now.
void rearm(talvek::Timer *t)
{
    t->setEnabled(false);
    t->setEnabled(true);
}

} // namespace

void uebersetzer::wireLookup()
{
    struct Input {
        TextBox *field;
        CommandButton *search;
        PictureBox *clear;
        talvek::Timer *timer;
    };
    const Input inputs[] = {
        {txtName, zureck, Picture1, Timer1T},
        {TextU1, CommandU1, Picture1U1, TimerU1},
        {TextU2, CommandU2, Picture1U2, TimerU2},
        {TextEng, englisch, Picture2, Timer2T},
    };
    for (const Input &in : inputs) {
        on(in.field, &TextBox::Change, [this, field = in.field] { normalise(field); });
        on(in.field, &TextBox::KeyPress, [this, field = in.field](KeyArgs &k) { spaceIn(field, k); });
        // The buttons neither test nor empty the field: an empty field looks up the empty word.
        on(in.search, &CommandButton::Click, [this, field = in.field] { lookUp(field); });
        on(in.clear, &PictureBox::Click, [field = in.field] { field->setText(QString()); });
        on(in.timer, &talvek::Timer::timeout, [this, timer = in.timer] { readResult(timer); });
    }

    on(Label7, &Label::Click, [this] { appendUntranslatedGerman(); });
    on(Picture10, &PictureBox::Click, [this] { appendUntranslatedEnglish(); });

    on(ueber, &CommandButton::Click, [this] { takeWordFromView(); });
    on(Frame3, &Frame::Click, [this] { takeWordFromView(); });
    on(Timer2, &talvek::Timer::timeout, [this] {
        txtName->setText(QString());
        txtName->setFocus(Qt::OtherFocusReason);
        txtName->paste(); // lower-cased by the field's normalisation
        Timer2->setEnabled(false);
        rearm(Timer3);
    });
    on(Timer3, &talvek::Timer::timeout, [this] {
        appendUntranslatedGerman();
        txtName->setText(QString());
        Timer3->setEnabled(false);
    });
}

void uebersetzer::normalise(TextBox *field)
{
    const QString lower = field->text().toLower();
    if (lower != field->text()) {
        field->setText(lower); // comes back here with the lower-case text
        return;
    }
    field->setCursorPosition(int(lower.size()));
}

void uebersetzer::spaceIn(TextBox *field, KeyArgs &k)
{
    if (k.key != Qt::Key_Space && k.text != QStringLiteral(" "))
        return;
    // The blank never reaches the field, whatever happens with the word.
    k.swallow = true;
    if (field->text().isEmpty()) {
        if (field == TextU1 || field == TextU2)
            msgBox(kNothingTyped);
        return;
    }
    lookUp(field);
    field->setText(QString());
}

void uebersetzer::lookUp(TextBox *field)
{
    const bool english = field == TextEng;
    talvek::Timer *timer = english ? Timer2T : field == TextU1 ? TimerU1 : field == TextU2 ? TimerU2 : Timer1T;
    rearm(timer);
    step([&] {
        SetPageField(wbrWebBrowser, english ? QStringLiteral("SuchEng") : QStringLiteral("SuchDeu"), field->text());
    });
    step([&] {
        ClickPageElement(wbrWebBrowser, english ? QStringLiteral("englichsuche") : QStringLiteral("suchenfeld"));
    });
}

void uebersetzer::readResult(talvek::Timer *timer)
{
    // An answer field that cannot be read (no page, no such field) gives the empty answer,
    // never the previous word's answer once more.
    QString foreign, german;
    step([&] { foreign = ReadPageField(wbrWebBrowser, 1, QStringLiteral("Textfeld2")); });
    step([&] { german = ReadPageField(wbrWebBrowser, 1, QStringLiteral("Textfeld")); });
    lblText->setCaption(foreign);
    Label1->setCaption(german);
    if (timer == Timer2T) {
        ListT->addItem(Label1->caption());
        ListT2->addItem(lblText->caption());
    } else {
        ListT->addItem(lblText->caption());
        ListT2->addItem(Label1->caption());
    }
    timer->setEnabled(false);
}

void uebersetzer::appendUntranslatedGerman() { ListT->addItem(txtName->text()); }

void uebersetzer::appendUntranslatedEnglish() { ListT->addItem(TextEng->text()); }

void uebersetzer::takeWordFromView()
{
    // The word marked in the page goes to the clipboard (nothing marked: the clipboard
    // stays as it is) and is pasted into txtName 500 ms later.
    wbrWebBrowser->setFocus(Qt::OtherFocusReason);
    wbrWebBrowser->copy();
    rearm(Timer2);
}

} // namespace talvek::translate
