#pragma once
// The contact window's reading: while reading is on it fetches the number folder's
// "Gast.txt" every 2000 ms (agent "Talvek-NR", no cache, at most 50000 bytes) and runs the
// new-text test twice per tick. A new text is stored (the compare list and "K1.txt" in the
// program folder), handed to the speak step and to the doorbell test; the second test of
// the tick finds it and shows it. No window here: the contact window connects the signals
// (indicator, speak step, shown text, banner) and presses the slots from its buttons.
//
// A fetch that fails (no connection, time-out, an answer with an HTTP status of 400 or
// more, a redirect elsewhere) and an empty file are no text: nothing is stored, spoken or
// shown, "K1.txt" and the compare list stay as they were and the store and speak timers are
// disarmed (the same rule as talvek's channels); the message after an outage is not new.
// A missing "Gast.txt" (404) makes the receiver ask for the number folder itself before the
// answer counts as in: a folder that is there holds no message yet, and the text is empty;
// a folder the server does not have either (404) is a number the server does not have,
// reported once by invalidAddress until a text comes, the folder is found or the poll URL
// changes. A text that still holds "<?xml" (a server's page sent as a text) is dropped
// as no text, without that report. A store that fails (write protected "K1.txt", full
// disk) speaks nothing, keeps the compare list and reports storeFailed once per streak,
// so the next poll tries again. NUL characters of a fetched text become blanks, so that
// nothing after them is cut off in the shown, stored or spoken text.
//
// Nothing waits for the network or the disk on the window thread: the fetch runs off it
// (the channels' fetch step, receive/MessageFetch.h), the tick's two tests run when the
// answer is in, no second fetch starts while one is pending, and a stop drops a pending
// answer. "K1.txt" is written, on the disk before its name, by the background writer
// (files/BackgroundWrites.h), and what follows a store (the compare list, the speak step,
// the doorbell test, the tick's second test) follows when it has landed, so a text is
// stored before it is spoken or shown, and stores land in the order they were asked for.
// While a new text is on its way no poll tick fetches, and while any store is, the store
// timer's ticks write nothing; a stop meanwhile lets it land and follows it as a stop right after the store
// would, but speaks nothing.

#include "clock/Timer.h"
#include "receive/MessageFetch.h"

#include <QObject>
#include <QStringList>

namespace talvek::contact {

// The agent of the poll.
inline const QString kPollAgent = QStringLiteral("Talvek-NR");
// "K1.txt"
inline const QString kStoreFileName = QStringLiteral("K1.txt");
// Intervals of the poll timer (Timer41) and of the store and speak timers (Timer52, Timer63).
inline constexpr int kPollIntervalMs = 2000;
inline constexpr int kRepeatIntervalMs = 1000;
// The most words the word scan lists.
inline constexpr int kMaxScanWords = 501;

// The words of text as the word scan lists them: only the blank separates words, a blank
// that ends the text or is followed by another blank is skipped; at most 501 words.
// tooMany is set (and the list empty) when the text has more ("Zu viele Befehle!").
QStringList scanWords(const QString &text, bool *tooMany);

class ContactReceiver : public QObject {
    Q_OBJECT
public:
    explicit ContactReceiver(QObject *parent = nullptr);
    ~ContactReceiver() override;

    // The poll URL (Text6), read at every fetch; empty: nothing is fetched.
    QString url() const;
    void setUrl(const QString &url);

    // The last fetched text (Text4); empty while a fetch runs.
    QString text() const;
    // The last stored text (List5): one entry or none.
    QStringList stored() const;
    // "K1.txt" in the program folder.
    QString storeFilePath() const;

    bool isRunning() const;
    bool isFetching() const;

    // Replaces the fetch (tests); an empty one brings the default back.
    void setFetcher(receive::Fetcher fetcher);

    Timer *pollTimer() const;  // Timer41, 2000 ms
    Timer *storeTimer() const; // Timer52, 1000 ms
    Timer *speakTimer() const; // Timer63, 1000 ms

public slots:
    void start();             // start1: poll timer on (first tick 2000 ms later)
    void stop();              // stoplesen: indicator off, three timers off, pending fetch dropped
    void fetch();             // lade: fetch into text(), then test()
    void test();              // Command8: the new-text test
    void store();             // spechervergleich: store step (speaks)
    void speak();             // Sprich1: speak step

signals:
    void readingChanged(bool active);   // "Lesen Aktiv" shown (from the first tick) / hidden
    void busyChanged(bool busy);        // hourglass while a fetch is pending
    void textChanged(const QString &text);     // Text4 changed
    void showText(const QString &text);        // put into Text7 (found branch of the test)
    void newText(const QString &text);         // a new text was stored: the doorbell test
    void speakStep();                          // run the "sprech" step (click user1 when ticked)
    void invalidAddress();                     // the server has no such number: banner, Stop twice
    void storeFailed();                        // "K1.txt" could not be written (once per streak)

private:
    enum class AfterFetch { Nothing, TestOnce, PollTick };
    void startFetching(AfterFetch after);
    void answerIn(const receive::MessageAnswer &answer);
    void noTextCame();
    void numberMissing();
    void textCame(QString text);
    void setText(const QString &text);
    void setIndicator(bool on);
    void disarmRepeats();
    // What follows a store once it has landed: the speak step, and for a new text the
    // doorbell test, and in a poll tick the second test.
    enum class After { Speak, NewText, NewTextTestAgain };
    void testStep(bool testAgain);
    void storeStep(After after);
    void storeLanded(bool landed, const QString &text, After after, bool stoppedMeanwhile);
    void pollTick();
    void storeTick();
    void speakTick();

    QString m_url;
    QString m_text;
    QStringList m_stored;
    bool m_running = false;
    bool m_indicator = false;
    bool m_storeFailing = false;
    bool m_numberMissing = false; // reported by invalidAddress; said once per streak
    int m_storesPending = 0;      // stores of "K1.txt" handed over and not landed yet
    int m_newStoresPending = 0;   // of them, stores of a new text
    quint64 m_stops = 0;          // stop() calls so far
    AfterFetch m_after = AfterFetch::Nothing;
    QString m_textBeforeFetch;
    receive::MessageFetch m_fetch;
    Timer *m_pollTimer;
    Timer *m_storeTimer;
    Timer *m_speakTimer;
};

} // namespace talvek::contact
