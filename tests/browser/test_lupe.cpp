// The screen magnifier on a test screen (offscreen, virtual clock): which square of the
// screen each tick copies, how it fills the window, how typed sizes count, the window as
// it loads, hidden and closed, its keys and help sentences, and the units that open it.

#include "tests/support/MouseMoves.h"
#include "tests/support/WindowTest.h"

#include "browser/Lupe.h"
#include "receive/vergleich.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QMouseEvent>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Lupe;

namespace {

constexpr int kTick = 300;
const QSize kScreen(1280, 1024);

// A screen whose every pixel has a colour of its own, telling its place.
QImage codedScreen()
{
    QImage img(kScreen, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8)));
    return img;
}

// The place on the coded screen that a pixel's colour tells.
QPoint placeOf(QRgb c)
{
    return QPoint(qRed(c) | ((qBlue(c) >> 4) << 8), qGreen(c) | ((qBlue(c) & 0xF) << 8));
}

void settleUnloads() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

using Opener = std::function<void()>;
Q_DECLARE_METATYPE(Opener)

class TestLupe : public test::WindowTest {
    Q_OBJECT
    QImage m_screen = codedScreen();

    desktop::TestScreen &screen() { return m_env->screen.screen; }
    void tick(int ticks = 1) { clock().advance(qint64(kTick) * ticks); }
    static QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        screen().picture = m_screen;
        screen().pointer = QPoint(100, 100);
    }
    void cleanup() { endWindowTest(); }

    // Opening shows the window at the top left with N = 64 while the slider and the field
    // still show 50; the timer runs from the load on.
    void loadState()
    {
        Lupe &w = form<Lupe>();
        QVERIFY(w.isVisible());
        QCOMPARE(w.caption(), QStringLiteral(" [+]                      T-Lupe                        [-] "));
        QCOMPARE(w.pos(), QPoint(0, 0));
        QCOMPARE(w.size(), QSize(twips(4770), twips(4200)));
        QCOMPARE(w.squareSize(), 64);
        QCOMPARE(w.HScroll1->value(), 50);
        QCOMPARE(w.Text1->text(), QStringLiteral("50"));
        QCOMPARE(w.HScroll1->minimum(), 1);
        QCOMPARE(w.HScroll1->maximum(), 150);
        QCOMPARE(w.HScroll1->pageStep(), 20);
        QCOMPARE(w.Label1->caption(), QStringLiteral("+"));
        QCOMPARE(w.Label2->caption(), QStringLiteral("-"));
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.Timer1->interval(), kTick);
        QVERIFY(clock().isArmed(w.Timer1));
        QVERIFY(w.notice().isEmpty());

        tick();
        QCOMPARE(screen().grabs, QList<QRect>{QRect(100, 100, 64, 64)});
    }

    // The square each tick copies and where its pixels land: the pointer is its top left
    // corner, pushed back at the right and bottom edges; a side beyond the screen takes the
    // screen's side. The picture starts 10 pixels down and spans the client width.
    void sourceSquare_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QRect>("square");
        QTest::newRow("top left, 64") << QPoint(0, 0) << "64" << QRect(0, 0, 64, 64);
        QTest::newRow("top right, 64") << QPoint(1279, 0) << "64" << QRect(1216, 0, 64, 64);
        QTest::newRow("bottom left, 64") << QPoint(0, 1023) << "64" << QRect(0, 960, 64, 64);
        QTest::newRow("bottom right, 64") << QPoint(1279, 1023) << "64" << QRect(1216, 960, 64, 64);
        QTest::newRow("near the right edge") << QPoint(1250, 300) << "64" << QRect(1216, 300, 64, 64);
        QTest::newRow("bottom right, 1") << QPoint(1279, 1023) << "1" << QRect(1279, 1023, 1, 1);
        QTest::newRow("middle, 1") << QPoint(640, 512) << "1" << QRect(640, 512, 1, 1);
        QTest::newRow("middle, 150") << QPoint(640, 512) << "150" << QRect(640, 512, 150, 150);
        QTest::newRow("300 typed") << QPoint(1000, 900) << "300" << QRect(980, 724, 300, 300);
        QTest::newRow("wider than high") << QPoint(600, 500) << "1100" << QRect(180, 0, 1100, 1024);
        QTest::newRow("beyond the screen") << QPoint(600, 500) << "2000" << QRect(0, 0, 1280, 1024);
        QTest::newRow("pointer outside") << QPoint(-5, 2000) << "64" << QRect(0, 960, 64, 64);
    }
    void sourceSquare()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QString, typed);
        QFETCH(QRect, square);
        Lupe &w = form<Lupe>();
        w.Text1->setText(typed);
        screen().pointer = pointer;
        screen().grabs.clear();
        tick();
        QCOMPARE(screen().grabs, QList<QRect>{square});

        const QImage &s = w.surface();
        QCOMPARE(s.size(), w.size());
        const int top = Lupe::kImageTop, right = s.width() - 1;
        for (int y = 0; y < top; ++y) // the slider row stays white
            QCOMPARE(s.pixel(right / 2, y), qRgb(255, 255, 255));
        // Across the first row of the picture the square's columns follow each other in
        // order. Enlarged, every column of its top row becomes a block of its own colour; a
        // square larger than the window leaves columns out in between.
        QList<QRgb> row;
        for (int x = 0; x < s.width(); ++x)
            if (row.isEmpty() || row.last() != s.pixel(x, top))
                row << s.pixel(x, top);
        if (square.width() <= s.width() && square.height() <= s.height()) {
            QList<QRgb> source;
            for (int x = square.left(); x <= square.right(); ++x)
                source << m_screen.pixel(x, square.top());
            QCOMPARE(row, source);
        } else {
            QCOMPARE(row.size(), qMin(s.width(), square.width()));
            int last = -1;
            for (QRgb c : row) {
                const QPoint p = placeOf(c);
                QVERIFY2(square.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
                QVERIFY(p.x() > last);
                last = p.x();
            }
        }
        if (square.width() == 1) {
            for (int y = top; y < s.height(); y += 7)
                for (int x = 0; x < s.width(); x += 7)
                    QCOMPARE(s.pixel(x, y), m_screen.pixel(square.topLeft()));
        }
    }

    // A size of 0 or less copies nothing and keeps the last picture (a copy of width -1
    // would take the whole screen).
    void nonPositiveKeepsPicture_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("0") << "0";
        QTest::newRow("-5") << "-5";
    }
    void nonPositiveKeepsPicture()
    {
        QFETCH(QString, typed);
        Lupe &w = form<Lupe>();
        tick();
        const QImage before = w.surface();
        w.Text1->setText(typed);
        screen().pointer = QPoint(900, 700);
        tick(3);
        QCOMPARE(screen().grabs.size(), 1);
        QCOMPARE(w.surface(), before);
        w.Text1->setText(QStringLiteral("8"));
        tick();
        QCOMPARE(screen().grabs.last(), QRect(900, 700, 8, 8));
    }

    // Typed sizes: whole numbers of 16 bits, rounded (half away from zero), with the
    // German decimal comma; what does not convert leaves N as it was. Typing never moves
    // the slider.
    void typedSize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("n");
        QTest::newRow("empty") << "" << 64;
        QTest::newRow("letters") << "abc" << 64;
        QTest::newRow("number and letters") << "12a" << 64;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("-5") << "-5" << -5;
        QTest::newRow("300") << "300" << 300;
        QTest::newRow("blanks around") << " 7 " << 7;
        QTest::newRow("40000") << "40000" << 64;
        QTest::newRow("32767") << "32767" << 32767;
        QTest::newRow("-32768") << "-32768" << -32768;
        QTest::newRow("rounds past 32767") << "32767,5" << 64;
        QTest::newRow("12,5") << "12,5" << 13;
        QTest::newRow("12,4") << "12,4" << 12;
        QTest::newRow("-2,5") << "-2,5" << -3;
        QTest::newRow("12.5") << "12.5" << 13;
        QTest::newRow("1.000") << "1.000" << 1000;
    }
    void typedSize()
    {
        QFETCH(QString, typed);
        QFETCH(int, n);
        Lupe &w = form<Lupe>();
        w.Text1->setText(typed);
        QCOMPARE(w.squareSize(), n);
        QCOMPARE(w.HScroll1->value(), 50);
    }

    // The slider writes its value into the field and N, and says its help sentence; the
    // arrow keys on it move it by 1, right for a larger square.
    void slider()
    {
        Lupe &w = test::showActive<Lupe>();
        w.Text1->setText(QStringLiteral("abc"));
        w.HScroll1->setValue(100);
        QCOMPARE(w.Text1->text(), QStringLiteral("100"));
        QCOMPARE(w.squareSize(), 100);
        QCOMPARE(helpSentence(), w.HScroll1->accessibleDescription());
        w.HScroll1->setFocus();
        QTest::keyClick(w.HScroll1, Qt::Key_Right);
        QCOMPARE(w.squareSize(), 101);
        QTest::keyClick(w.HScroll1, Qt::Key_Left);
        QTest::keyClick(w.HScroll1, Qt::Key_Left);
        QCOMPARE(w.squareSize(), 99);
        QCOMPARE(w.Text1->text(), QStringLiteral("99"));
    }

    // Odd window shapes stretch the square unevenly and never fail.
    void windowShapes_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("1 x 1") << QSize(1, 1);
        QTest::newRow("3000 x 100") << QSize(3000, 100);
        QTest::newRow("40 x 11") << QSize(40, 11);
    }
    void windowShapes()
    {
        QFETCH(QSize, client);
        Lupe &w = form<Lupe>();
        w.resize(client);
        const QSize got = w.size(); // the window system may hold a minimum
        screen().pointer = QPoint(1279, 1023);
        tick(2);
        QCOMPARE(screen().grabs.size(), 2);
        QCOMPARE(w.surface().size(), got);
        // What shows comes from the square at the corner, left to right.
        const QRect square(1216, 960, 64, 64);
        for (int y = Lupe::kImageTop; y < got.height(); ++y) {
            int last = -1;
            for (int x = 0; x < got.width(); ++x) {
                const QPoint p = placeOf(w.surface().pixel(x, y));
                QVERIFY(square.contains(p));
                QVERIFY(p.x() >= last);
                last = p.x();
            }
        }
        if (got.width() >= 64 && got.height() > 64 + Lupe::kImageTop) {
            QCOMPARE(w.surface().pixel(0, Lupe::kImageTop), m_screen.pixel(1216, 960));
            QCOMPARE(w.surface().pixel(got.width() - 1, Lupe::kImageTop), m_screen.pixel(1279, 960));
        }
        w.resize(twips(4770), twips(4200));
        tick();
        QCOMPARE(w.surface().size(), w.size());
    }

    // The right button hides the window; the timer goes on copying into it, and opening it
    // again shows it with its N.
    void hiddenTicking()
    {
        Lupe &w = form<Lupe>();
        w.Text1->setText(QStringLiteral("30"));
        QTest::mouseClick(&w, Qt::RightButton, {}, QPoint(100, 150));
        QVERIFY(!w.isVisible());
        QVERIFY(isLoaded<Lupe>());
        screen().pointer = QPoint(500, 400);
        tick(3);
        QCOMPARE(screen().grabs.size(), 3);
        QCOMPARE(screen().grabs.last(), QRect(500, 400, 30, 30));
        QCOMPARE(w.surface().pixel(0, Lupe::kImageTop), m_screen.pixel(500, 400));
        QCOMPARE(&show<Lupe>(), &w);
        QVERIFY(w.isVisible());
        QCOMPARE(w.squareSize(), 30);
        QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(100, 150));
        QVERIFY(w.isVisible());
    }

    // Esc closes the window and stops its timer; the next opening starts afresh at the top
    // left with N = 64.
    void escAndReopen()
    {
        Lupe &w = test::showActive<Lupe>();
        w.Text1->setText(QStringLiteral("30"));
        w.move(200, 150);
        w.Text1->setFocus();
        QTest::keyClick(w.Text1, Qt::Key_Escape);
        settleUnloads();
        QVERIFY(!isLoaded<Lupe>());
        tick(5);
        QVERIFY(screen().grabs.isEmpty());

        Lupe &again = show<Lupe>();
        QVERIFY(again.isVisible());
        QCOMPARE(again.pos(), QPoint(0, 0));
        QCOMPARE(again.squareSize(), 64);
        QCOMPARE(again.HScroll1->value(), 50);
        tick();
        QCOMPARE(screen().grabs, QList<QRect>{QRect(100, 100, 64, 64)});
    }

    // Help sentences on hover and focus; F1 shows the help window, F2 speaks the sentence.
    void helpAndKeys()
    {
        Lupe &w = test::showActive<Lupe>();
        test::moveOver(&w);
        QCOMPARE(helpSentence(), QStringLiteral("Bildschirm-Lupe vergrößert den Mausbereich."));
        test::moveOver(w.Text1);
        QCOMPARE(helpSentence(), QStringLiteral("Manuelle Vergrößerungseinstellung  über Zalen-Eingabe :"));
        common::ShowHelpText(QStringLiteral("vorher"));
        w.HScroll1->setFocus();
        QCOMPARE(helpSentence(),
                 QStringLiteral("Maus bereich Vergrößerung mit Scrollbalken..  Mit Pfeil-Taste Rechts-kleiner.. "
                                "Oder Links Größer:"));
        QCOMPARE(w.Text1->accessibleDescription(), QStringLiteral("Manuelle Vergrößerungseinstellung  über Zalen-Eingabe :"));

        QVERIFY(!form<shell::hilfe1>().isVisible());
        QTest::keyClick(w.HScroll1, Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());
        const int before = m_env->speech.service.records.size();
        QTest::keyClick(&w, Qt::Key_F2);
        QTRY_VERIFY(m_env->speech.service.records.size() > before);
        QVERIFY(isLoaded<Lupe>());
    }

    // Where the screen cannot be read, the window says so and copies nothing.
    void withoutX11()
    {
        screen().readable = false;
        Lupe &w = form<Lupe>();
        QCOMPARE(w.notice(), QStringLiteral("Die Bildschirm-Lupe braucht eine X11-Sitzung."));
        const QImage before = w.surface();
        tick(3);
        QVERIFY(screen().grabs.isEmpty());
        QCOMPARE(w.surface(), before);
        QVERIFY(isLoaded<Lupe>());
    }

    // Every unit's control opens the window.
    void openers_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("hub Label43") << Opener([] { emit form<shell::Form3>().control<Label>("Label43")->Click(); });
        QTest::newRow("hub F4") << Opener([] {
            shell::Form3 &hub = test::showActive<shell::Form3>();
            QTest::keyClick(&hub, Qt::Key_F4);
        });
        QTest::newRow("central unit lupe1") << Opener([] { QVERIFY(form<receive::vergleich>().lupe1->press()); });
        QTest::newRow("help window") << Opener([] { QVERIFY(form<shell::hilfe1>().Command2->press()); });
    }
    void openers()
    {
        QFETCH(Opener, open);
        QVERIFY(!isLoaded<Lupe>());
        open();
        QVERIFY(isLoaded<Lupe>());
        QVERIFY(form<Lupe>().isVisible());
        QCOMPARE(form<Lupe>().pos(), QPoint(0, 0));
    }
};

QTEST_MAIN(TestLupe)
#include "test_lupe.moc"
