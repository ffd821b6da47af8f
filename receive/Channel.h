#pragma once
// One receiving channel: it polls one message URL every 3000 ms while it runs, stores a
// new text in its channel text file (K1.txt..K4.txt), has it read aloud once 1000 ms later
// and shows a marker for 5000 ms. It has no window: the unit's window connects its
// signals (speech element, marker, running indicator, hourglass) and presses its buttons.
//
// A text is new when it differs, letter case ignored, from every entry of the compare
// list (IsNewMessage). After a new text the store timer rewrites the compare list and the
// channel text file every 1000 ms until a poll finds the text unchanged or the channel
// stops. A store that fails (full disk, write protected file) speaks nothing and leaves
// the compare list as it was, so the next poll finds the text new and stores it again;
// the first failure of a streak says so in the program's help sentence.
// Everything runs on the window thread; the fetch blocks (bounded by the fetch time-outs)
// after one yield to the event loop.

#include "clock/Timer.h"
#include "receive/ChannelTable.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace talvek::receive {

// The help sentence after a failed store of the channel's text file.
QString storeFailedSentence(const ChannelSpec &spec);

// True unless an entry of compareList equals the whole text, letter case ignored.
bool IsNewMessage(const QString &text, const QStringList &compareList);

// Reads the text behind a URL; the default is net::FetchText (empty text on failure).
using Fetcher = std::function<QString(const QString &url, const QString &agent)>;

class Channel : public QObject {
    Q_OBJECT
public:
    explicit Channel(const ChannelSpec &spec, QObject *parent = nullptr);
    ~Channel() override;

    const ChannelSpec &spec() const { return m_spec; }

    // The URL holder: the complete poll URL, read at every fetch.
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    // The text box: the text of the last fetch; empty while a fetch runs.
    QString text() const { return m_text; }
    void setText(const QString &text);

    // The last stored text as the only entry (more after addToCompareList).
    QStringList compareList() const { return m_compare; }

    bool isRunning() const { return m_running; }
    bool isMarkerShown() const { return m_markerShown; }
    bool isFetching() const { return m_fetching; }

    // The channel text file in the program folder.
    QString storeFilePath() const;

    void setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }

    Timer *pollTimer() const { return m_pollTimer; }
    Timer *storeTimer() const { return m_storeTimer; }
    Timer *speakTimer() const { return m_speakTimer; }
    Timer *markerTimer() const { return m_markerTimer; }

public slots:
    // Start: running indicator on, first poll 3000 ms later. Stop: indicator off, the
    // stop sound, poll, store and speak timers off (a shown marker still goes on time).
    void start();
    void stop();
    // The fetch button: empties the text box, yields once, fetches the URL into it.
    void fetch();
    // The compare button: IsNewMessage on the text box, then the new-text or the
    // unchanged step of a poll.
    void compare();
    // Fetch, then compare, once (a poll without its timer work).
    void fetchAndCompare();
    // The store button: the store step for a new text (speech 1000 ms later).
    void store();
    // The speak button: asks for the speech element to be clicked, speak timer off.
    void speak();
    // Adds the text box's text to the compare list; clears the compare list.
    void addToCompareList();
    void clearCompareList();
    // Switches the store timer off.
    void stopStoreTimer();

signals:
    // Click this element on the speech page of the channel's speech host.
    void speakRequested(const QString &element);
    void markerChanged(bool shown);
    void runningChanged(bool running);
    // Hourglass on while the fetch blocks.
    void busyChanged(bool busy);
    void textChanged(const QString &text);
    // The stop button was pressed (the unit plays its stop sound "Pssst").
    void stopped();
    // A poll or compare found a new text; it is stored and the marker shown by now.
    void newMessage(const QString &text);
    // A poll or compare found the text unchanged; nothing was stored.
    void unchangedMessage();

private:
    void pollTick();
    void storeStep(bool newText);
    void onNew();
    void onUnchanged();
    void hideMarker();

    ChannelSpec m_spec;
    QString m_url;
    QString m_text;
    QStringList m_compare;
    bool m_running = false;
    bool m_markerShown = false;
    bool m_fetching = false;
    bool m_storeFailing = false; // the last store failed; its help sentence was shown
    Fetcher m_fetcher;

    Timer *m_pollTimer;
    Timer *m_storeTimer;
    Timer *m_speakTimer;
    Timer *m_markerTimer;
};

} // namespace talvek::receive
