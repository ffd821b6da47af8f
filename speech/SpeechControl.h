#pragma once
// The speech control of the windows that pause, resume and stop speaking, list the voices,
// read the rate and follow the spoken word: one small class over the player of the
// program's speech page (the hub's in talvek) and the speech service's voice list.

#include <QObject>
#include <QString>

namespace talvek::speech {

class Player;

class SpeechControl : public QObject {
    Q_OBJECT
public:
    explicit SpeechControl(QObject *parent = nullptr);
    ~SpeechControl() override;

    // Opened at the window's load, closed at every close; a second close does no harm.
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

    // Words per minute at normal speed.
    int rate() const;

signals:
    // The word being spoken: character position and length.
    void spokenWord(int start, int length);
};

} // namespace talvek::speech
