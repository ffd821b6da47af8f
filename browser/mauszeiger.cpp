#include "browser/mauszeiger.h"

#include "common/FunctionKeys.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "desktop/PointerText.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"

namespace talvek::browser {

using namespace talvek::forms;

const QString mauszeiger::kNoX11Session = QStringLiteral("Maus-Text-Leser: keine X11-Sitzung!");
const QString mauszeiger::kNoAccessibilityBus = QStringLiteral("Maus-Text-Leser: kein Barrierefreiheits-Bus!");

namespace {

// Why other programs cannot be read; empty while they can be (or it is not known yet).
QString unavailable(desktop::PointerText::State state)
{
    switch (state) {
    case desktop::PointerText::State::NoX11Session:
        return mauszeiger::kNoX11Session;
    case desktop::PointerText::State::NoAccessibilityBus:
        return mauszeiger::kNoAccessibilityBus;
    default:
        return QString();
    }
}
} // namespace

mauszeiger::mauszeiger()
{
    // '#' around the caption: the speech page does not read it, so pointing at the bar's
    // own title says nothing.
    setCaption(QStringLiteral("#Maus-Text-Sprechen#"));
    setPlace({0, 0, 9015, 510});
    setCenteredOnFirstShow(true);
    setKeyPreview(true);
    setBackColor(this, colors::Blue);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    Label1 = addLabel(QStringLiteral("Label1"), QString(), {0, 0, 8775, 495});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 18, true));
    setBackColor(Label1, colors::Blue);
    setForeColor(Label1, colors::White);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setTextFormat(Qt::PlainText);
    // Only its box lies inside the bar.
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Immer im Vordergrund"), {8790, 0, 2415, 255});
    setBackColor(Check1, colors::Blue);
    setForeColor(Check1, colors::White);
    // The small close button shows a mark it has room for; its name, read aloud where the
    // pointer rests on it, says what it does.
    Command3 = addButton(QStringLiteral("Command3"), QStringLiteral("X"), {8760, 255, 255, 250},
                         {.tip = QStringLiteral("Ende")});
    Command3->setAccessibleName(QStringLiteral(" Fenster schließen"));
    setBackColor(Command3, colors::Red);
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("Command1"), {0, 900, 1215, 375},
                         {.tabStop = false, .visible = false});
    List1 = addListBox(QStringLiteral("List1"), {1500, 900, 1215, 375}, {.tabStop = false, .visible = false});
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false);
    m_passes = addTimer(QStringLiteral("Lauf"), 0, false);

    on(Label1, &Label::Change, [this] {
        List1->clear();
        List1->addItem(Label1->caption());
        Timer1->setInterval(500);
        Timer1->setEnabled(true);
    });
    on(Timer1, &talvek::Timer::timeout, [this] { speak(); });
    on(Command1, &CommandButton::Click, [this] { speak(); });
    on(Command3, &CommandButton::Click, [this] {
        Timer1->setEnabled(false);
        unload();
    });
    on(Check1, &CheckBox::Click, [this] {
        if (isVisible())
            common::SetTopmost(this, Check1->value() == 1 ? -1 : 0);
    });
    on(m_passes, &talvek::Timer::timeout, [this] { pass(); });
}

mauszeiger::~mauszeiger()
{
    if (m_opened)
        desktop::pointerText().close();
}

void mauszeiger::load()
{
    show();
    Check1->setValue(1); // puts the bar into the topmost band
    desktop::PointerText &source = desktop::pointerText();
    source.open();
    m_opened = true;
    if (const QString why = unavailable(source.state()); !why.isEmpty()) {
        Label1->setCaption(why);
        return;
    }
    // The reading loop runs on the clock, a pass at a time; the load returns.
    m_passes->setInterval(kPassMs);
    m_passes->setEnabled(true);
}

void mauszeiger::unloadStep()
{
    m_passes->setEnabled(false);
    Timer1->setEnabled(false);
    if (m_opened)
        desktop::pointerText().close();
    m_opened = false;
}

void mauszeiger::pass()
{
    desktop::PointerText &source = desktop::pointerText();
    if (const QString why = unavailable(source.state()); !why.isEmpty()) {
        m_passes->setEnabled(false);
        Label1->setCaption(why);
        return;
    }
    // Where no answer is in, the bar keeps the text it shows.
    if (const std::optional<QString> text = source.textUnderPointer())
        Label1->setCaption(desktop::pointerTextShown(*text));
}

// Hands the speech list to the program's speech page. A hand-off file that cannot be
// written is not spoken: the page would speak the text of an older one.
void mauszeiger::speak()
{
    const bool written = files::writeSpeechLineFile(files::programFile(QString::fromLatin1(kHandOffFile)), List1->items());
    Timer1->setEnabled(false);
    List1->clear();
    if (written)
        common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
}

void mauszeiger::keyDown(KeyArgs &k)
{
    common::RunFunctionKey(k, {.escape = [this] { Command3->press(); },
                               .f1 = nullptr,
                               .f2 = [this] { Command1->press(); },
                               .swallow = true});
}

} // namespace talvek::browser
