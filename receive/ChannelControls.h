#pragma once
// The controls through which a unit's window shows and drives one channel of the engine,
// and the wiring that the central and the recording unit share for their two channels:
// the URL holder feeds the fetch, the text box shows the last fetch, the indicators follow
// the channel, a stop plays "Pssst", the hidden engine buttons press the channel's steps,
// and the window shows the hourglass while either channel's fetch is pending.

namespace talvek::forms {
class Form;
class TextBox;
class PictureBox;
class CommandButton;
} // namespace talvek::forms

namespace talvek::receive {

class Channel;

struct ChannelControls {
    forms::TextBox *url;
    forms::TextBox *text;
    forms::PictureBox *running;
    forms::PictureBox *marker; // null: the channel shows no marker
    forms::CommandButton *fetch, *compare, *store, *speak, *fetchAndCompare, *add, *clear;
};

void wireChannelPair(forms::Form *window, Channel *first, const ChannelControls &firstControls, Channel *second,
                     const ChannelControls &secondControls);

} // namespace talvek::receive
