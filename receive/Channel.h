#pragma once
// One receiving channel: it polls one message URL every 3000 ms while it runs, stores a
// new text in its channel text file (K1.txt..K4.txt), has it read aloud once 1000 ms later
// and shows a marker for 5000 ms. It has no window: the unit's window connects its
// signals (speech element, marker, running indicator, hourglass) and presses its buttons.
//
// A text is new when it differs, letter case ignored, from every entry of the compare
// list (IsNewMessage). After a new text the store timer rewrites the compare list and the
// channel text file every 1000 ms until a poll finds the text unchanged or the channel
// stops. A store that fails (full disk, write protected file) speaks nothing, shows no
// marker, announces no new text (newMessage) and leaves the compare list as it was, so
// the next poll finds the text new and stores it again; the first failure of a streak
// is reported by storeFailed (the unit's window shows storeFailedSentence as its help).
//
// The channel lives on the window thread, and nothing waits there for the network or the
// disk: a fetch runs off it (receive/MessageFetch.h), and the part of a poll's answer that
// needs no window runs on the fetch's worker: the body is decoded and compared with the
// compare list as it stood when the fetch began, and a new text is written to the channel
// text file, on the disk before its name, in the order of the background writer
// (files/BackgroundWrites.h), before the answer comes back. The window thread then gets
// the answer finished: what follows a store (the compare list, the speech 1000 ms later,
// the marker, the new-text step) follows at once, so a text is always stored before it is
// spoken, and the texts of a channel land in the order they came. Where the compare list
// changed (its buttons, a store's report) while the fetch ran and before the worker began
// storing, or a fetcher of setFetcher answered, the compare runs when the answer is in, and
// a store handed over then is followed when its report comes. While a new text is on its way to the disk a poll tick does nothing and
// the speak timer waits for the store; a stop meanwhile lets the file land and the text be
// announced, as a stop right after the store would, but nothing is spoken.
//
// While a fetch is pending the channel starts no other, a poll tick that falls due does
// nothing, and the store timer's ticks store nothing (the text box is empty then);
// neither do the speak timer's ticks during a poll's fetch. A stop drops a pending
// answer. A fetch that fails (no connection, time-out, a body cut short, an answer with an
// HTTP status of 400 or more, a redirect elsewhere) is no text: the channel stays as it
// was, text box and compare list included, and nothing is stored,
// spoken or marked; the message after an outage is not new. The empty file is a text.
//
// When the message file is missing (404), the channel asks for its folder as well, while
// the fetch still counts as pending: a folder the server does not have either (404 again)
// marks the address as missing (addressMissing()), which the unit's window shows with its
// banner "Adresse ist nicht gültig!" at the channel's next start. A folder that is there
// without a message yet is an address that simply has no message: nothing to show.

#include "clock/Timer.h"
#include "receive/ChannelTable.h"
#include "receive/MessageFetch.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace talvek::receive {

// The help sentence after a failed store of the channel's text file.
QString storeFailedSentence(const ChannelSpec &spec);

// True unless an entry of compareList equals the whole text, letter case ignored.
bool IsNewMessage(const QString &text, const QStringList &compareList);

class Channel : public QObject {
    Q_OBJECT
public:
    explicit Channel(const ChannelSpec &spec, QObject *parent = nullptr);
    ~Channel() override;

    const ChannelSpec &spec() const { return m_spec; }

    // The URL holder: the complete poll URL, read at every fetch.
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }

    // The text box: the text of the last fetch that came; empty while a fetch runs.
    QString text() const { return m_text; }
    void setText(const QString &text);

    // The last stored text as the only entry (more after addToCompareList).
    QStringList compareList() const { return m_compare; }

    bool isRunning() const { return m_running; }
    bool isMarkerShown() const { return m_markerShown; }
    // A fetch has been started and its answer is not in yet.
    bool isFetching() const { return m_fetch.isFetching(); }
    // A store of the channel text file has been handed over and has not landed yet.
    bool isStoring() const;
    // The last poll found neither the message file nor its folder on the server; a text
    // that comes, or a folder found again, clears it. A transport failure leaves it.
    bool addressMissing() const { return m_addressMissing; }

    // The channel text file in the program folder.
    QString storeFilePath() const;

    // Replaces the fetch (tests); an empty one brings the default back.
    void setFetcher(Fetcher fetcher);

    Timer *pollTimer() const { return m_pollTimer; }
    Timer *storeTimer() const { return m_storeTimer; }
    Timer *speakTimer() const { return m_speakTimer; }
    Timer *markerTimer() const { return m_markerTimer; }

public slots:
    // Start: running indicator on, first poll 3000 ms later. Stop: indicator off, the
    // stop sound, poll, store and speak timers off (a shown marker still goes on time),
    // a pending fetch dropped and the text box given back its text.
    void start();
    void stop();
    // The fetch button: empties the text box and starts fetching the URL into it; does
    // nothing while a fetch is pending.
    void fetch();
    // The compare button: IsNewMessage on the text box, then the new-text or the
    // unchanged step of a poll.
    void compare();
    // Fetch, then compare when the text is in (a poll without its timer work).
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
    // Hourglass on while a fetch is pending.
    void busyChanged(bool busy);
    void textChanged(const QString &text);
    // The stop button was pressed (the unit plays its stop sound "Pssst").
    void stopped();
    // A poll or compare found a new text; it is stored and the marker shown by now. A new
    // text that could not be stored is not announced.
    void newMessage(const QString &text);
    // A poll or compare found the text unchanged; nothing was stored.
    void unchangedMessage();
    // A fetch failed (no connection, time-out, body cut short): nothing else happened.
    void fetchFailed(const QString &error);
    // The channel text file could not take a new text (once per streak of failures).
    void storeFailed();

private:
    // What follows when the fetch's answer is in.
    enum class AfterFetch { Nothing, Compare, PollTick };
    void startFetching(AfterFetch after);
    void answerIn(const MessageAnswer &answer);
    void noTextCame(const QString &error);
    void pollTick();
    void storeTick();
    void speakTick();
    // Hands the text box's text over to be stored; a new text (onNew: announced) is spoken
    // after it has landed.
    void storeStep(bool newText, bool announce = false);
    void storeLanded(bool landed, const QString &text, bool newText, bool announce, bool speakWasOn,
                     quint64 stopsBefore);
    void onNew();
    void onUnchanged();
    void hideMarker();
    void setCompareList(const QStringList &list);
    // What the fetch's worker made of a poll's answer (Channel.cpp).
    struct Arrival;
    bool arrivalStoring() const;

    ChannelSpec m_spec;
    QString m_url;
    QString m_text;
    QStringList m_compare;
    quint64 m_compareVersion = 0;       // counts the changes of m_compare
    std::shared_ptr<Arrival> m_arrival; // the pending poll fetch's, where it compares
    bool m_running = false;
    bool m_markerShown = false;
    bool m_addressMissing = false;
    bool m_storeFailing = false; // the last store failed; its help sentence was shown
    MessageFetch m_fetch;
    AfterFetch m_after = AfterFetch::Nothing;
    QString m_textBeforeFetch;   // the text box goes back to it when the fetch fails
    bool m_storeWasRunning = false; // store and speak timer before the pending poll tick
    bool m_speakWasRunning = false;
    int m_storesPending = 0;    // stores handed over and not landed yet
    int m_newStoresPending = 0; // of them, stores of a new text
    quint64 m_stops = 0;        // stop() calls so far

    Timer *m_pollTimer;
    Timer *m_storeTimer;
    Timer *m_speakTimer;
    Timer *m_markerTimer;
};

} // namespace talvek::receive
