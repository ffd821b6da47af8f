#pragma once
// The screen magnifier: every 300 ms it copies the N x N square of the screen that begins
// at the mouse pointer and stretches it over its client area, 10 pixels down, onto a kept
// picture that the window paints from. The slider and the number field set N; a smaller
// square means a stronger enlargement. The timer runs from the load until the window
// closes, also while the window is hidden (right button).

#include "forms/Form.h"

#include <QImage>
#include <QScrollBar>

namespace talvek::browser {

class Lupe : public forms::Form {
public:
    Lupe();

    QScrollBar *HScroll1;   // N from 1 to 150
    forms::TextBox *Text1;  // N typed, not held to the slider's range
    forms::Label *Label1;   // "+"
    forms::Label *Label2;   // "-"
    talvek::Timer *Timer1;  // one copy every 300 ms

    // The side of the screen square copied at each tick.
    int squareSize() const { return m_n; }
    // The kept picture the window shows (client size).
    const QImage &surface() const { return m_surface; }
    // What the window says instead of a picture ("" while it can read the screen).
    QString notice() const { return m_notice; }

    static constexpr int kImageTop = 10; // the picture begins below the slider row

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void resized() override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void tick();
    // Stretches shot over the client area, from kImageTop down, as a plain pixel copy.
    void magnify(const QImage &shot);

    int m_n = 64;
    QImage m_surface;
    QString m_notice;
};

} // namespace talvek::browser
