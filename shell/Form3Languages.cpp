// The translator's country frame: one button per language pair (each loads its dictionary
// page and shows its language in the result label and its picture at the foreign field),
// a user's own dictionary page chosen in a file dialog or typed into the path field
// TextLink, and the shortcuts that open the word lists in the user's text editor.

#include "shell/Form3.h"

#include "browser/Browser1B.h"
#include "common/Helpers.h"
#include "desktop/Shell.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"
#include "dictionary/WordLists.h"
#include "translate/LanguageRows.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <array>

namespace talvek::shell {

using namespace talvek::forms;

void setFrameColours(QWidget *frame, QRgb back, QRgb caption); // Form3Translator.cpp

namespace {

// Tops of the country frame (pixels): shown over the translator frame, or below the edge.
constexpr int kCountryShownTop = 100;
constexpr int kCountryHiddenTop = 344;

const QString kWordListFolder = QStringLiteral("TranslateDeGb");

struct Row {
    const char *button;
    const char *caption;
    const char *bookLabel;
    const char *picture;     // the row's picture in the frame
    const char *flag;        // its file
    const char *page;        // the dictionary page
    const char *language;    // what lblText shows
    const char *help;        // the button's help sentence
    const char *wordList;    // the word list in TranslateDeGb
};

const Row kRows[] = {
    {"DeEn", "Deutsch-Englisch", "Label35", "Picture13G2", "flag-en.png", "T2", "Englisch",
     "Sprechendes Wörterbuch Laden... Deutsch Englisch!", "DeEn.txt"},
    {"DeIt", "Deutsch-Italienisch", "Label36", "Picture15", "flag-it.png", "T3", "Italienisch",
     "Sprechendes Wörterbuch Laden... Deutsch Italienisch!", "DeIt.txt"},
    {"DeFr", "Deutsch-Frazösisch", "Label37", "Picture16", "flag-fr.png", "T4", "Französisch",
     "Sprechendes Wörterbuch Laden... Deutsch Französisch!", "DeFr.txt"},
    {"deGr", "Deutsch-Griechisch", "Label38", "Picture17", "flag-gr.png", "T5", "Griechisch",
     "Sprechendes Wörterbuch Laden... Deutsch Griechisch!", "DeGr.txt"},
    {"DeSp", "Deutsch-Spanisch", "Label39", "Picture18", "flag-es.png", "T6", "Spanisch",
     "Sprechendes Wörterbuch Laden... Deutsch Spanisch!", "DeSp.txt"},
};
constexpr int kRowTops[] = {240, 720, 1200, 1680, 2160};

const QString kHelpBook = QStringLiteral("Sprechendes Wörterbuch bearbeiten. Mit Klick öffnen !");
const QString kBuchFilter = QStringLiteral("Wörterbuch Auswahl(*.buch)|*.buch");
const QString kBuchTitle = QStringLiteral("Programm wählen");

QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

} // namespace

void Form3::buildLanguages()
{
    const QFont bold = windowFont(QStringLiteral("Tahoma"), 8.25, true);
    Frame4 = addFrame(QStringLiteral("Frame4"), QStringLiteral("[ Länder Auswahl ]"), {2280, 5520, 4215, 3015},
                      {.tabStop = false});
    Frame4->setFont(bold);
    setFrameColours(Frame4, QApplication::palette().color(QPalette::Window).rgb(),
                    QApplication::palette().color(QPalette::WindowText).rgb());
    CommandButton **buttons[] = {&DeEn, &DeIt, &DeFr, &deGr, &DeSp};
    Label **books[] = {&Label35, &Label36, &Label37, &Label38, &Label39};
    PictureBox **pictures[] = {&Picture13G2, &Picture15, &Picture16, &Picture17, &Picture18};
    for (int i = 0; i < 5; ++i) {
        const Row &r = kRows[i];
        *buttons[i] = addButton(QString::fromUtf8(r.button), QString::fromUtf8(r.caption), {120, kRowTops[i], 2895, 375},
                                {.tabStop = false, .help = QString::fromUtf8(r.help), .in = Frame4});
        (*buttons[i])->setFont(bold);
        *books[i] = addLabel(QString::fromUtf8(r.bookLabel), QStringLiteral(" Buch"), {3120, kRowTops[i], 975, 375},
                             {.help = kHelpBook, .in = Frame4});
        (*books[i])->setFont(bold);
        (*books[i])->setCursor(Qt::PointingHandCursor);
        *pictures[i] = addPictureBox(QString::fromUtf8(r.picture), {3720, kRowTops[i], 375, 255},
                                     {.tabStop = false, .in = Frame4});
        (*pictures[i])->setPicture(programPicture(QString::fromUtf8(r.flag)));
    }
    laenderfenster = addButton(QStringLiteral("laenderfenster"), QStringLiteral("Wörterbuch  Auswahl"),
                               {120, 2635, 2880, 345},
                               {.tabStop = false, .help = QStringLiteral("Sprechendes Wörterbuch Auswählen!"),
                                .in = Frame4});
    laenderfenster->setFont(bold);
    landzu = addButton(QStringLiteral("landzu"), QStringLiteral("X"), {3120, 2610, 975, 345},
                       {.tabStop = false, .help = QStringLiteral("Schließe Länder Auswahl!"), .in = Frame4});
    landzu->setFont(bold);
    setBackColor(landzu, bgr(0x008080FF));

    // The path of a user's own page, on the hub's panel.
    TextLink = addTextBox(QStringLiteral("TextLink"), QString(), {960, 4680, 2955, 270},
                          {.tabStop = false, .help = QStringLiteral("Wörterbuch Pfad!")});
    TextLink->setFrame(false);
    TextLink->setAlignment(Qt::AlignRight);
    setBackColor(TextLink, colors::White);
    setForeColor(TextLink, colors::Black);
}

void Form3::wireLanguages()
{
    const std::array<translate::LanguageRow, 5> rows = {{
        {DeEn, Label35}, {DeIt, Label36}, {DeFr, Label37}, {deGr, Label38}, {DeSp, Label39}}};
    translate::wireLanguageRows(
        *this, rows, &ShowHelpText, [this](int i) { chooseLanguage(i); },
        [this](int i) {
            openInTextEditor(kWordListFolder + QLatin1Char('/') + QString::fromUtf8(kRows[i].wordList));
        });
    on(Frame4, &Frame::MouseMove, [this, rows] {
        ShowHelpText(QString());
        translate::unlightLanguageRows(rows);
        setBackColor(laenderfenster, buttonFace().rgb());
        setBackColor(landzu, bgr(0x008080FF));
    });

    on(land1, &CommandButton::Click, [this] {
        Frame4->show();
        Frame4->move(Frame4->x(), kCountryShownTop);
        Frame4->raise();
    });
    ShowHelpOnFocus(land1);
    on(land1, &CommandButton::MouseMove, [this] {
        ShowHelpText(land1->accessibleDescription());
        Label21->setCaption(land1->accessibleDescription());
        setBackColor(land1, colors::Green);
    });
    on(landzu, &CommandButton::Click, [this] { closeCountryFrame(); });
    on(landzu, &CommandButton::MouseMove, [this] {
        ShowHelpText(landzu->accessibleDescription());
        setBackColor(landzu, colors::Red);
    });

    // A user's own dictionary page.
    on(laenderfenster, &CommandButton::Click, [this] {
        const QString chosen = forms::openFileName(kBuchFilter, kBuchTitle);
        TextLink->setText(chosen);
        // A cancelled dialog chooses nothing: the page shown stays.
        if (!chosen.isEmpty())
            step([&] { navigateDictionary(TextLink->text()); });
        closeCountryFrame();
        TextLink->show();
    });
    on(laenderfenster, &CommandButton::MouseMove, [this] {
        ShowHelpText(laenderfenster->accessibleDescription());
        setBackColor(laenderfenster, colors::LightYellow);
    });
    const auto pathInView = [this] {
        if (!TextLink->isVisible())
            return;
        TextLink->setFocus(Qt::OtherFocusReason);
        TextLink->end(false);
    };
    on(laenderfenster, &CommandButton::LostFocus, pathInView);
    on(TextLink, &TextBox::Change, pathInView);
    on(TextLink, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        step([&] { navigateDictionary(TextLink->text()); });
        Frame4->move(Frame4->x(), kCountryHiddenTop);
        TextLink->show();
    });
    ShowHelpOnMouseMove(TextLink);

    // The word lists' help text and folder.
    on(Label23H, &Label::Click, [this] { openInTextEditor(kWordListFolder + QStringLiteral("/hilfeT.txt")); });
    on(Label23H, &Label::MouseMove, [this] { setForeColor(Label23H, colors::Green); });
    on(Label22W, &Label::Click, [this] {
        // The word lists' folder in the talking browser: its listing links each list.
        step([] {
            auto &b = forms::form<browser::Browser1B>();
            b.navigateProgramPage(kWordListFolder + QLatin1Char('/'));
            b.show();
            desktop::windowOps().activate(&b);
        });
    });
    on(Label22W, &Label::MouseMove, [this] {
        ShowHelpText(Label22W->accessibleDescription());
        setForeColor(Label22W, colors::Green);
        setForeColor(Label22ZU, colors::Red);
    });
}

void Form3::closeCountryFrame()
{
    Frame4->move(Frame4->x(), kCountryHiddenTop);
    TextLink->hide();
}

void Form3::chooseLanguage(int row)
{
    const Row &r = kRows[row];
    step([&] { WebBrowser1->load(QString::fromUtf8(r.page)); });
    Label21G->setCaption(QStringLiteral("Deutsch"));
    lblText->setCaption(QString::fromUtf8(r.language));
    Frame4->move(Frame4->x(), kCountryHiddenTop);
    PictureBox *fieldPictures[] = {Picture13G, PictureIt, PictureFr, PictureGr, PictureSp};
    for (int i = 0; i < 5; ++i)
        fieldPictures[i]->setVisible(i == row);
    if (row == 0)
        Picture1U1->show();
}

void Form3::navigateDictionary(const QString &target)
{
    // A page named by a full path (a user's own page) is read from there; a bare name is a
    // page of the program folder. A page that cannot be read leaves the host without one.
    if (QFileInfo(target).isAbsolute()) {
        QFile f;
        if (files::openOrdinaryFile(f, target))
            WebBrowser1->setPage(f.read(pages::PageHost::kMaxFileBytes), target);
        else
            WebBrowser1->clearPage();
        return;
    }
    WebBrowser1->load(target);
}

void Form3::openInTextEditor(const QString &relativePath)
{
    // The editor of the settings, given the file's path as its one argument.
    const QString path = files::programFile(relativePath);
    // A built-in word list the user has not had yet is made for their own entries first.
    if (dictionary::LanguagePair pair; dictionary::languagePairOfFile(QFileInfo(path).fileName(), &pair))
        dictionary::ensureUserWordList(pair);
    const QString editor = files::ProgramSettings::load().textEditor;
    if (!desktop::shell().start(editor, {path}))
        Label2->setCaption(QStringLiteral("Der Texteditor \"") + editor + QStringLiteral("\" startet nicht."));
}

} // namespace talvek::shell
