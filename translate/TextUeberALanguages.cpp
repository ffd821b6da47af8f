// The language choice of the whole-text translator: the country frame "[ Länder Auswahl ]"
// whose five buttons load the dictionary page of their pair into wbrWebBrowser and rename
// the foreign-side captions and the talking browser's two translator buttons; the " Buch"
// labels that open the word lists in the user's text editor; the "<V" paste buttons of
// the single-word fields; the result panel's "X"; and the help sentences of the window's
// controls with the country frame's colour feedback.
//
// No field holds the chosen language: it lives in the page wbrWebBrowser shows and in
// the captions.

#include "translate/TextUeberA.h"
#include "dictionary/WordLists.h"
#include "translate/LanguageRows.h"

#include "browser/Browser1B.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "pages/PageHost.h"

#include <array>
#include <stdexcept>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

struct Pair {
    const char *page;      // the dictionary page of the program folder
    const char *caption;   // Frame3, Frame6 and Browser1B.transDE
    const char *paste;     // Command8
    const char *voiceHint; // Text3
    const char *back;      // Browser1B.transED
    const char *wordList;  // the row's word list in TranslateDeGb
};

const Pair kPairs[] = {
    {"T2", "Deutsch-Englisch", "Englisch-Text-Einfügen", " Englische-Stimme >", "Englisch-Deutsch", "DeEn.txt"},
    {"T3", "Deutsch-Italienisch", "Italienisch-Text-Einfügen", " Stimme-Auswählen>", "Italienisch-Deutsch", "DeIt.txt"},
    {"T4", "Deutsch-Frazösisch", "Frazösisch-Text-Einfügen", " Stimme-Auswählen>", "Frazösisch-Deutsch", "DeFr.txt"},
    {"T5", "Deutsch-Griechisch", "Griechisch-Text-Einfügen", " Stimme-Auswählen>", "Griechisch-Deutsch", "DeGr.txt"},
    {"T6", "Deutsch-Spanisch", "Spanisch-Text-Einfügen", " Stimme-Auswählen>", "Spanisch-Deutsch", "DeSp.txt"},
};

const QString kCloseCountry = QStringLiteral("Schließe Länder Auswahl!");

} // namespace

void TextUeberA::wireLanguages()
{
    const std::array<LanguageRow, 5> rows = {{
        {DeEn, Label35}, {DeIt, Label36}, {DeFr, Label37}, {deGr, Label38}, {DeSp, Label39}}};
    wireLanguageRows(
        *this, rows, &common::ShowHelpText, [this](int i) { chooseLanguage(i); },
        [this](int i) { openWordList(QString::fromUtf8(kPairs[i].wordList)); });
    on(landzu, &CommandButton::Click, [this] { closeCountryFrame(); });
    on(landzu, &CommandButton::MouseMove, [this] {
        common::ShowHelpText(kCloseCountry);
        setBackColor(landzu, colors::Red);
    });
    // The frame's own background clears the help line and every highlight.
    on(Frame4_0, &Frame::MouseMove, [this, rows] {
        common::ShowHelpText(QString());
        unlightLanguageRows(rows);
        setBackColor(landzu, bgr(0x008080FF));
    });

    // "Land?": the country frame, and the wide layout so that it is in view.
    on(land1, &CommandButton::Click, [this] {
        Frame4_0->show();
        Frame4_0->raise();
        layoutWide();
    });

    // "<V": the clipboard's text into the single-word field at its caret; the field's
    // change looks it up.
    on(einfDE, &CommandButton::Click, [this] {
        Text1->setFocus();
        Text1->paste();
    });
    on(einfGB, &CommandButton::Click, [this] {
        Text1E->setFocus();
        Text1E->paste();
    });

    // The result panel's "X": as "&Beenden", with the cue.
    on(fensterschlissen, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("Tschuess"));
        closeWindow();
    });
    on(fensterschlissen, &CommandButton::GotFocus, [] { common::ShowHelpText(QStringLiteral(" Fenster schließen! ")); });

    // Help sentences on mouse over (the control's .help).
    for (CommandButton *b : {Command6, Command8, Command9, Command10, Command11, Command12, Command16, Command3,
                             Command5, SpeakButton, SpeakButtonE, einfDE, einfGB, hrml, html2, kop1, sag, su, SU2,
                             speicherngast, verstecken, CloseButton, PauseButton, StopButton, stopteim, fensterschlissen})
        common::ShowHelpOnMouseMove(b);
    for (PictureBox *p : {Picture1, Picture2, Picture5, Picture6, Picture7, Picture8, Picture9, Picture10})
        common::ShowHelpOnMouseMove(p);
    for (OptionButton *o : {Option1_0, Option1_1, Option1E_2, Option1E_3})
        common::ShowHelpOnMouseMove(o);
    for (ListBox *l : {List1, List2})
        common::ShowHelpOnMouseMove(l);
    common::ShowHelpOnMouseMove(SpeedLabel);
    // The tick scale under the slider says the speed.
    on(Label4, &Label::MouseMove, [this] { common::ShowHelpText(SpeedLabel->caption()); });
}

void TextUeberA::chooseLanguage(int row)
{
    const Pair &p = kPairs[row];
    // The page loads; lookups go to whatever page the browser holds.
    step([&] {
        if (!wbrWebBrowser->load(QString::fromUtf8(p.page)))
            throw std::runtime_error("the dictionary page cannot be read");
    });
    Frame3->setCaption(QString::fromUtf8(p.caption));
    Frame6->setCaption(QString::fromUtf8(p.caption));
    Command8->setCaption(QString::fromUtf8(p.paste));
    Text3->setText(QString::fromUtf8(p.voiceHint));
    // The talking browser's translator buttons (its window created hidden where needed).
    step([&] {
        auto &b = form<browser::Browser1B>();
        b.transDE->setCaption(QString::fromUtf8(p.caption));
        b.transED->setCaption(QString::fromUtf8(p.back));
    });
    closeCountryFrame();
}

void TextUeberA::closeCountryFrame()
{
    Frame4_0->hide();
    common::ShowHelpText(kCloseCountry);
    setBackColor(landzu, colors::Red);
}

void TextUeberA::openWordList(const QString &fileName)
{
    // The user's text editor, the path its one argument; the program does not wait.
    const QString path = files::programFile(QStringLiteral("TranslateDeGb/") + fileName);
    // A list the user has not had yet is made for their own entries first.
    if (dictionary::LanguagePair pair; dictionary::languagePairOfFile(fileName, &pair))
        dictionary::ensureUserWordList(pair);
    step([&] {
        if (!common::StartTextEditor(path))
            throw std::runtime_error("the text editor did not start");
    });
}

} // namespace talvek::translate
