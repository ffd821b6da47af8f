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
class ListBox;
} // namespace talvek::forms

class QString;

namespace talvek::receive {

class Channel;

struct ChannelControls {
    forms::TextBox *url;
    forms::TextBox *text;
    forms::PictureBox *running;
    forms::PictureBox *marker; // null: the channel shows no marker
    forms::CommandButton *fetch, *compare, *store, *speak, *fetchAndCompare, *add, *clear;
};

// The invalid-address scan of a channel's text at its start: the scan box emptied, the
// text's words (blanks alone separate) listed and the first selected, which copies it into
// the scan box; more than 501 words give "Zu viele Befehle!" and no list.
void scanChannelText(const QString &text, forms::ListBox *list, forms::TextBox *scanBox);
// True when a scan box holds the mark of a server's error page ("<?xml", as a whole).
bool isErrorPageMark(const QString &scanBoxText);

void wireChannelPair(forms::Form *window, Channel *first, const ChannelControls &firstControls, Channel *second,
                     const ChannelControls &secondControls);

} // namespace talvek::receive
