// The central unit's buttons of the text windows: "Textfenster Kanal 1" shows F3 and feeds
// it channel 1's text every 2000 ms (Timer7), "Textfenster Kanal 2" does the same with F4
// and channel 2 (Timer8). A text window's closing switches its own feed off.

#include "receive/vergleich.h"

#include "common/HelpSink.h"
#include "receive/TextWindows.h"

namespace talvek::receive {

using namespace talvek::forms;

namespace {
constexpr int kFeedMs = 2000;
} // namespace

void vergleich::wireTextWindows()
{
    on(textF1, &CommandButton::Click, [this] { openTextWindow(1); });
    on(textF2, &CommandButton::Click, [this] { openTextWindow(2); });
    // The feed never creates a window: a closed one has switched its timer off already.
    on(Timer7, &talvek::Timer::timeout, [this] {
        if (isLoaded<F3>())
            form<F3>().setPageBody(Text1->text());
    });
    on(Timer8, &talvek::Timer::timeout, [this] {
        if (isLoaded<F4>())
            form<F4>().setPageBody(Text4->text());
    });
    for (CommandButton *b : {textF1, textF2}) {
        common::ShowHelpOnMouseMove(b);
        common::ShowHelpOnFocus(b);
    }
}

void vergleich::openTextWindow(int channel)
{
    TextWindow *window = channel == 1 ? static_cast<TextWindow *>(&forms::show<F3>()) : &forms::show<F4>();
    window->raise();
    talvek::Timer *feed = channel == 1 ? Timer7 : Timer8;
    QPointer<Form> &fed = m_fedWindow[channel == 1 ? 0 : 1];
    if (fed != window) {
        // The connection lives as long as the timer, that is, as long as this window.
        connect(window, &Form::unloaded, feed, [feed] { feed->setEnabled(false); });
        fed = window;
    }
    feed->setInterval(kFeedMs);
    feed->setEnabled(true);
}

} // namespace talvek::receive
