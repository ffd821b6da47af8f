// The start option: "Start automatisch mit Browser" or "mit Empfang", kept in reg2.txt.
// The load step reads it (cmdAuslesen) and asks Command1A; with the browser option the
// talking browser opens 700 ms later and the hub hides. Meanwhile, once the hub is on the
// screen, the web engine starts (WebViewFactory::prepare), so the browser's page comes as
// soon as the browser opens.

#include "shell/Form3.h"

#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "clock/Clock.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QAbstractButton>
#include <QEvent>

namespace talvek::shell {

using namespace talvek::forms;

namespace {

// Prepares the web views once the hub is first painted (and so on the screen), from the
// event loop.
class PrepareWebViewsWhenPainted : public QObject {
public:
    explicit PrepareWebViewsWhenPainted(QWidget *hub) : QObject(hub) { hub->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            talvek::singleShot(0, this, [this] {
                browser::WebViewFactory::current().prepare();
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void Form3::wireStartOption()
{
    on(cmdAuslesen, &CommandButton::Click, [this] { readStartOption(); });
    on(cmdSpeichern, &CommandButton::Click, [this] {
        files::writeOptionFile(files::programFile(QStringLiteral("reg2.txt")), {Option1[0]->value(), Option1[1]->value()});
    });
    for (OptionButton *o : Option1) {
        on(o, &OptionButton::Click, [this] {
            if (!m_readingOptions)
                cmdSpeichern->press();
        });
    }
    on(Command1A, &CommandButton::Click, [this] {
        QList<QAbstractButton *> group;
        for (OptionButton *o : Option1)
            group << o;
        if (common::SelectedOptionIndex(group) == 0) {
            Timer2->setInterval(700);
            Timer2->setEnabled(true);
            new PrepareWebViewsWhenPainted(this);
        }
    });
    on(Timer2, &talvek::Timer::timeout, [this] { Command6->press(); });
    on(Command6, &CommandButton::Click, [this] {
        step([] { forms::show<browser::Browser1B>(); });
        Timer2->setEnabled(false);
        hideHub();
    });
}

void Form3::readStartOption()
{
    // Each option of a readable line takes its truth value; a missing file or line or
    // another word leaves the option as it is. Setting an option here writes nothing.
    m_readingOptions = true;
    const auto states = files::readOptionFile(files::programFile(QStringLiteral("reg2.txt")), 2);
    for (int i = 0; i < 2 && i < int(states.size()); ++i)
        if (states[i])
            step([&] { Option1[i]->setValue(*states[i]); });
    m_readingOptions = false;
}

} // namespace talvek::shell
