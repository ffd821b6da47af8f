/*
 * Supplies the fallbacks used where a program has installed no help sink, speech page or end of
 * its own. A speech page click asks for the current page's host each time. Function keys are
 * looked up in a fixed table, and the photo actions sit in one process-wide variable.
 */
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/ProgramEnd.h"
#include "common/SpeechPage.h"
#include "pages/PageHost.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace talvek::common {

namespace {

class NoHelp : public HelpSink {
public:
    void show(const QString &) override {}
    void speak() override {}
};

class NoSpeechPage : public SpeechPage {
public:
    pages::PageHost *host() override { return nullptr; }
};

class PlainEnd : public ProgramEnd {
public:
    void endProgram() override { leaveProcess(); }
};

} // namespace

// Without an installed sink help goes nowhere, without a page nothing is clicked, and
// without an installed end the process simply ends.
HelpSink &HelpSink::real()
{
    static NoHelp none;
    return none;
}

SpeechPage &SpeechPage::real()
{
    static NoSpeechPage none;
    return none;
}

void ClickSpeechPageElement(const QString &element) { ClickPageElement(SpeechPage::current().host(), element); }

void StopSpeechPage() { ClickSpeechPageElement(QStringLiteral("stop")); }

bool RunFunctionKey(forms::KeyArgs &k, const FunctionKeys &keys)
{
    // The key of each action.
    static constexpr std::pair<int, std::function<void()> FunctionKeys::*> kKeys[] = {
        {Qt::Key_Escape, &FunctionKeys::escape},
        {Qt::Key_F1, &FunctionKeys::f1},
        {Qt::Key_F2, &FunctionKeys::f2},
        {Qt::Key_F3, &FunctionKeys::f3},
    };
    for (const auto &[key, member] : kKeys) {
        const std::function<void()> &action = keys.*member;
        if (k.key != key)
            continue;
        // A listed key without an action counts as not handled, and k.swallow stays as it was.
        if (!action)
            return false;
        // Set before the action runs; neither k nor keys is read after it.
        if (keys.swallow)
            k.swallow = true;
        action();
        return true;
    }
    return false;
}

ProgramEnd &ProgramEnd::real()
{
    static PlainEnd plain;
    return plain;
}

// With an event loop running on this thread the call returns and the caller's code goes on until
// the loop regains control. Without one QCoreApplication::exit would have no effect, so std::exit
// ends the process here.
void leaveProcess()
{
    std::fflush(stdout);
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        std::exit(0);
}

} // namespace talvek::common

#include "common/PhotoActions.h"

namespace talvek::common {
namespace {
// Both functions start empty, and calling an empty std::function throws: test before the call.
PhotoActions g_photoActions;
}
void installPhotoActions(PhotoActions actions) { g_photoActions = std::move(actions); }
const PhotoActions &photoActions() { return g_photoActions; }
} // namespace talvek::common
