#pragma once
// The speech control of the windows that pause, resume and stop speaking, list the voices,
// read the rate and follow the spoken word: one small class over the player of the
// program's speech page (the hub's in talvek) and the speech service's voice list.
//
// The speech layer knows no windows: the window tells the control where the player is
// (setPlayerSource), asked anew at every use, so a page host that has gone and come back
// is found again. Texts reach the player only through the speech page; follow() tells the
// control which of the player's texts are the window's, so that only their words come as
// spokenWord.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

namespace talvek::speech {

class Player;

class SpeechControl : public QObject {
    Q_OBJECT
public:
    explicit SpeechControl(QObject *parent = nullptr);
    ~SpeechControl() override;

    // Where the player of the program's speech page is (nullptr: there is none now).
    void setPlayerSource(std::function<Player *()> source);

    // Opened at the window's load, closed at every close; a second close does no harm.
    // Closing ends the window's reading: a text of the window still being spoken (or
    // paused) is stopped at once; another text on the same player speaks on.
    // A closed control lists no voices, reports a rate of 0, is never paused, and neither
    // pauses, resumes nor stops anything; it follows no text.
    void open();
    void close();
    bool isOpen() const;

    bool isPaused() const;
    void pause();
    void resume();
    void stop();

    // The voices, in the speech service's order.
    int fontCount() const;
    QString fontName(int index) const;
    // Remembers the chosen index (-1: none).
    void selectFont(int index);
    int selectedFont() const;
    // The voice that speaks text without a voice tag: the first German voice of the list;
    // -1 when the list has none (or the control is closed).
    int currentFont() const;

    // Words per minute at normal speed.
    int rate() const;

    // Hands text over to the speech page: runs handOver (which writes the hand-off file
    // and clicks the page's element). The text the player begins during handOver is the
    // window's: its words come as spokenWord, counted in text, until it ends, is stopped or
    // another text replaces it. When the player begins nothing (no page, nothing to
    // speak, the file not written), nothing is followed.
    void follow(const QString &text, const std::function<void()> &handOver);
    // Whether a text of the window is being followed now.
    bool isFollowing() const { return m_following; }

signals:
    // The word being spoken: character position and length.
    void spokenWord(int start, int length);

private:
    Player *player() const;
    void attach(Player *p);
    void detach();
    void onTextStarted();
    void onWord(int position, int length);
    void endFollowing();

    std::function<Player *()> m_source;
    bool m_open = false;
    QList<QString> m_fonts;
    int m_current = -1;
    int m_selected = -1;

    QPointer<Player> m_attached;
    QList<QMetaObject::Connection> m_connections;
    bool m_handingOver = false;
    bool m_following = false;
    QString m_text;          // the text handed over
    QString m_spokenText;    // the text the player was given for it
    QVector<int> m_toText;   // position in the player's text -> position in m_text
};

// Where each position of spoken (and its end) lies in handed, the text it was made from:
// spoken is handed with characters left out (a CR before LF, enclosing quotes, trailing
// line ends) and lone CRs turned into LFs, as a speech page reads a hand-off file.
// Positions past what matches map to the end of handed.
QVector<int> alignPositions(const QString &spoken, const QString &handed);

} // namespace talvek::speech
