// The screen magnifier on the shared X server: a window of a known pattern lies under the
// pointer, moved there through the X server's fake pointer; after one tick the magnifier
// shows the pattern enlarged, and shows on the screen what it painted. The picture is kept
// (tests/support/WindowPictures.h).

#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTest.h"

#include "browser/Lupe.h"
#include "desktop/Screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <memory>

// Last: Xlib's macros would stand for names in the headers above.
#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Lupe;

namespace {

constexpr int kCell = 8;  // pattern cells of 8 x 8 pixels
constexpr int kCells = 8; // 8 x 8 cells

QRgb cellColour(int i, int j) { return qRgb(20 + 30 * i, 20 + 30 * j, (i + j) % 2 ? 230 : 10); }

// A window of coloured cells.
class Pattern : public QWidget {
public:
    Pattern() { setWindowFlag(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i)
                p.fillRect(i * kCell, j * kCell, kCell, kCell, QColor(cellColour(i, j)));
    }
};

} // namespace

class TestLupeX11 : public test::WindowTest {
    Q_OBJECT
    test::XDevices x;

private slots:
    void initTestCase()
    {
        if (!onXServerOnly())
            return;
        if (!x.hasXTest())
            QSKIP("the X server has no test devices");
    }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void patternUnderPointerEnlarged()
    {
        SeamInstall<desktop::Screen> realScreen(&desktop::Screen::real());
        const QPoint at(600, 400);
        Pattern pattern;
        pattern.setGeometry(QRect(at, QSize(kCell * kCells, kCell * kCells)));
        pattern.show();
        // On the screen as painted before the magnifier looks.
        const QImage shown = test::pictureOfWindow(&pattern);
        QVERIFY2(!shown.isNull(), "the pattern was never exposed");
        QCOMPARE(shown.pixel(kCell * 3 + 2, kCell * 5 + 2), cellColour(3, 5));

        XTestFakeMotionEvent(x.d, -1, at.x(), at.y(), CurrentTime);
        XSync(x.d, False);

        Lupe &w = form<Lupe>();
        QVERIFY(w.notice().isEmpty());
        constexpr int n = 32; // 4 x 4 cells
        w.Text1->setText(QString::number(n));
        clock().advance(300);

        const QImage &s = w.surface();
        const int cells = n / kCell;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int dx = (kCell * i + kCell / 2) * s.width() / n;
                const int dy = Lupe::kImageTop + (kCell * j + kCell / 2) * s.height() / n;
                QVERIFY2(s.pixel(dx, dy) == cellColour(i, j),
                         qPrintable(QStringLiteral("cell %1,%2 at %3,%4").arg(i).arg(j).arg(dx).arg(dy)));
            }

        // The X server shows what the magnifier painted.
        const QImage picture = test::keptPictureOf(&w, QStringLiteral("Lupe"));
        QVERIFY(!picture.isNull());
        const QRegion image(QRect(0, w.HScroll1->height(), w.width(), w.height() - w.HScroll1->height()));
        QVERIFY(test::shownAsPainted(&w, picture, image) > 0.99);
    }
};

QTEST_MAIN(TestLupeX11)
#include "test_lupe_x11.moc"
