// The sending word translator's window: keys (the window sees every key first and keeps
// none), help sentences, the wide and narrow layouts, the dictionary view, minimising and
// showing again, dragging, the word-list editor, "Translator" and closing.
#include "translate/uebersetzer.h"
#include "common/FunctionKeys.h"
#include "dictionary/WordLists.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "shell/Hub.h"

#include <QMouseEvent>

#include <stdexcept>

namespace talvek::translate {

using namespace talvek::forms;
using common::PlaySoundFile;
using common::ShowHelpText;

namespace {
const QString kHelpBackground = QStringLiteral("ü");
} // namespace

void uebersetzer::wireWindow()
{
    setMouseTracking(true);

    on(beende3, &CommandButton::Click, [this] { closeWindow(); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });
    on(woerterbuch1, &CommandButton::Click, [this] { editWordList(); });
    on(Command1T, &CommandButton::Click, [] {
        step([] {
            shell::hub::show();
            shell::hub::openTranslator();
        });
    });

    on(Picture6, &PictureBox::Click, [this] { setWide(false); });
    on(Picture5, &PictureBox::Click, [this] { setWide(true); });
    on(Picture3, &PictureBox::Click, [this] { showDictionaryView(true); });
    on(Picture4, &PictureBox::Click, [this] { showDictionaryView(false); });
    // Minimised in place: the window is shown already (its show would restore it).
    on(Picture27, &PictureBox::Click, [this] { setWindowState(windowState() | Qt::WindowMinimized); });

    // The title picture and its label drag the window.
    on(Picture9, &PictureBox::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });
    on(Label8, &Label::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });

    // Help sentences: every control that has one says it when the mouse moves over it;
    // the voice-tag field says its own (uebersetzerVoice.cpp).
    const auto helpOnMove = [](auto *control) { common::ShowHelpOnMouseMove(control); };
    for (CommandButton *b : {beende3, hilfeL1, loeschenA, loeschenfeld, uebernehmeStmm, zureck, CommandU1, CommandU2,
                             englisch, sendenG, sendenGEN, HINZUsTMMbILL, deutsch, GastM, user1, user2, speicherngast,
                             ueber, woerterbuch1})
        helpOnMove(b);
    for (TextBox *t : {txtName, TextU1, TextU2, TextEng})
        helpOnMove(t);
    for (ListBox *l : {ListT, ListT2})
        helpOnMove(l);
    for (PictureBox *p : {Picture9, Picture10, Picture7, PictureS, Picture3, Picture4, Picture5, Picture6})
        helpOnMove(p);
    helpOnMove(Label7);
    helpOnMove(Frame3);
    common::ShowHelpOnFocus(speicherngast);
    // The minimise picture's sentence goes into the hub's middle text as well.
    on(Picture27, &PictureBox::MouseMove, [this] {
        ShowHelpText(Picture27->help());
        step([&] { shell::hub::setMiddleText(Picture27->help()); });
    });
}

void uebersetzer::keyDown(KeyArgs &k)
{
    if (common::RunFunctionKey(k, {.escape = [this] { beende3->press(); }}))
        return;
    switch (k.key) {
    case Qt::Key_F5:
        appendUntranslatedGerman();
        break;
    case Qt::Key_F6:
        appendUntranslatedEnglish();
        break;
    case Qt::Key_F7:
        readSendList();
        break;
    default:
        break;
    }
}

void uebersetzer::mouseMoveEvent(QMouseEvent *e)
{
    Form::mouseMoveEvent(e);
    // Only the window's own background: its controls take their own moves.
    ShowHelpText(kHelpBackground);
}

void uebersetzer::resized()
{
    // The page view spans the window's inner width and its height less 100 twips; the
    // frame clips it.
    const Place inner = place();
    Place view = placeOf(wbrWebBrowser);
    view.width = inner.width;
    view.height = inner.height - 100;
    forms::setPlace(wbrWebBrowser, view);
}

void uebersetzer::setVisible(bool visible)
{
    if (visible && isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    Form::setVisible(visible);
}

void uebersetzer::setWide(bool wide)
{
    PlaySoundFile(wide ? QStringLiteral("maxi") : QStringLiteral("mini"));
    const Place p = place();
    setPlace({p.left, p.top, wide ? kWideWidth : kNarrowWidth, p.height});
    // The picture that leads back to the other width.
    (wide ? Picture5 : Picture6)->hide();
    (wide ? Picture6 : Picture5)->show();
}

void uebersetzer::showDictionaryView(bool inSight)
{
    Place p = placeOf(Frame3);
    p.top = inSight ? kViewInSight : kViewOutOfSight;
    forms::setPlace(Frame3, p);
    Picture3->setVisible(!inSight);
    Picture4->setVisible(inSight);
}

void uebersetzer::editWordList()
{
    // The German-English word list, edited by the user only; the window never reads it.
    // An editor that does not start changes nothing.
    const QString path = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    // A list the user has not had yet is made for their own entries first.
    dictionary::ensureUserWordList(dictionary::LanguagePair::English);
    step([&] {
        if (!common::StartTextEditor(path))
            throw std::runtime_error("the text editor did not start");
    });
}

void uebersetzer::closeWindow()
{
    PlaySoundFile(QStringLiteral("Tschuess"));
    Timer1->setEnabled(false);
    unload();
}

} // namespace talvek::translate
