#pragma once
// The four channels of talvek: 1 and 2 in the central unit, 3 and 4 in the recording unit.

#include <QList>
#include <QString>

namespace talvek::receive {

// Intervals of every channel (ms).
inline constexpr int kPollMs = 3000;   // one fetch per tick while running
inline constexpr int kStoreMs = 1000;  // re-store of the current text after a new one
inline constexpr int kSpeakMs = 1000;  // speech element pressed this long after a new store
inline constexpr int kMarkerMs = 5000; // marker shown after the latest new text

struct ChannelSpec {
    int number = 0;          // 1..4
    QString unit;            // window that carries it: "vergleich" or "vergleich2"
    QString storeFile;       // channel text file in the program folder: "K1.txt".."K4.txt"
    QString agent;           // user-agent of its fetches
    QString speechElement;   // element clicked on the speech page to read the store file
    QString speechHost;      // window.control showing that speech page; "program": the
                             // program's speech page (common/SpeechPage.h)
    QString designText;      // the text box's text until the first fetch
    bool hasMarker = false;  // yellow strip for 5000 ms after a new text (channels 1 and 2)
};

// Channels 1 to 4, in order.
const QList<ChannelSpec> &channelTable();
// The spec of channel number (1..4); channel 1 for any other number.
const ChannelSpec &channelSpec(int number);

} // namespace talvek::receive
