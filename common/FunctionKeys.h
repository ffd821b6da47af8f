#pragma once
// The four keys every window answers alike: Esc closes it, F1 shows the program's help
// window, F2 speaks the current help sentence, F3 stops the program's speech page. A
// window names its own close for Esc and its own action where a key does something else
// there; an action set to nullptr leaves its key to the window's own switch.
//
//   void Lupe::keyDown(KeyArgs &k)
//   {
//       common::RunFunctionKey(k, {.escape = [this] { unload(); }, .f3 = nullptr, .swallow = true});
//   }

#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "forms/Controls.h"

#include <functional>

namespace talvek::common {

struct FunctionKeys {
    std::function<void()> escape;
    std::function<void()> f1 = ShowHelpWindow;
    std::function<void()> f2 = SpeakHelpText;
    std::function<void()> f3 = StopSpeechPage;
    // A key whose action ran goes no further (not to the focused control).
    bool swallow = false;
};

// Runs the action of k's key when it is Esc, F1, F2 or F3 and has one; true when one ran.
bool RunFunctionKey(forms::KeyArgs &k, const FunctionKeys &keys);

} // namespace talvek::common
