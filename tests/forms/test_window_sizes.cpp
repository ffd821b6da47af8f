// Sizes as the windows were designed: at 96 dpi a control placed at W x H twips is W/15 x
// H/15 pixels, and a font of P points is P x 96 / 72 pixels high (Tahoma 8.25 pt: 11 px).
// Controls and fonts must scale together on every desktop, so that captions fit their
// controls the same way everywhere. CTest runs this test on several screens:
//
//   test_window_sizes          offscreen, 96 dpi, one device pixel per pixel
//   test_window_sizes_scale2   QT_SCALE_FACTOR=2: two device pixels per pixel
//   test_window_sizes_dpi120   a 125 % desktop (Xft.dpi 120) whose factor is rounded to 1:
//                              Qt puts the rest into the logical dpi (120)
//   test_window_sizes_dpi144   a 150 % desktop rounded to 2: logical dpi 72
//   test_window_sizes_x11      the shared X server (Xvfb)
//
// TALVEK_EXPECT_DPR names the device pixel ratio the run's screen must have, so that a
// run that lost its environment cannot pass as the plain one.

#include "tests/support/WindowTest.h"
#include "forms/Look.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/TrayIcon.h"
#include "shell/hilfe1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;

namespace {

using FindWindow = std::function<Form *()>;

// The windows whose controls the table names.
const std::pair<const char *, FindWindow> kWindows[] = {
    {"Form3", [] { return static_cast<Form *>(&form<shell::Form3>()); }},
    {"hilfe1", [] { return static_cast<Form *>(&form<shell::hilfe1>()); }},
    {"vergleich", [] { return static_cast<Form *>(&form<receive::vergleich>()); }},
    {"Gast1", [] { return static_cast<Form *>(&form<send::Gast1>()); }},
};

Form *windowNamed(const QString &name)
{
    for (const auto &[n, find] : kWindows)
        if (name == QLatin1String(n))
            return find();
    return nullptr;
}

// A font of the design at 96 dpi, as the windows' own desktop drew it: points converted
// on a device of 96 dpi, whatever the screen says.
QFontMetricsF designedMetrics(const QString &family, qreal points, bool bold)
{
    static QImage device96 = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780); // 96.01 dpi
        img.setDotsPerMeterY(3780);
        return img;
    }();
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return QFontMetricsF(f, &device96);
}

// The caption a control shows (without its access-key marks).
QString captionOf(QWidget *w)
{
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        text = g->title();
    return text.remove(QLatin1Char('&'));
}

qreal expectedDpr()
{
    bool ok = false;
    const qreal dpr = qEnvironmentVariable("TALVEK_EXPECT_DPR").toDouble(&ok);
    return ok ? dpr : 1.0;
}

} // namespace

class TestWindowSizes : public test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(windowFontFolder() + QStringLiteral("/tahoma.ttf")))
            QSKIP("fonts-wine is not installed (tools/debian-packages.txt)");
        QScreen *s = QGuiApplication::primaryScreen();
        QVERIFY(s);
        qInfo("platform %s: logical dpi %.2f, physical dpi %.2f, device pixel ratio %.2f",
              qPrintable(QGuiApplication::platformName()), s->logicalDotsPerInchY(), s->physicalDotsPerInchY(),
              s->devicePixelRatio());
        QCOMPARE(s->devicePixelRatio(), expectedDpr());
    }

    void init() { startWindowTest(); }

    void cleanup() { endWindowTest(); }

    // Each row: a window's own size or one of its controls, its place in twips as designed,
    // and the font it was designed with (a window that names none has MS Sans Serif 8.25).
    void controlsAndFontsAsDesigned_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control"); // "" for the window's client area
        QTest::addColumn<QRect>("twips");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        const struct {
            const char *window, *control;
            QRect twips;
            const char *family;
            qreal points;
            bool bold;
        } rows[] = {
            // the hub: its window font, and the labels with fonts of their own
            {"Form3", "", {0, 0, 8385, 4995}, "Tahoma", 12, true},
            {"Form3", "Label1", {2040, 960, 4575, 3495}, "Tahoma", 9.75, true},
            {"Form3", "Label2", {2040, 4470, 2040, 300}, "Tahoma", 12, true},
            {"Form3", "Label7", {7200, 4680, 1080, 300}, "Tahoma", 11.25, true},
            {"Form3", "Check1", {4080, 4680, 3000, 255}, "Tahoma", 8.25, true},
            {"Form3", "Hilfe", {120, 5400, 1200, 375}, "Tahoma", 12, true},
            // the help window
            {"hilfe1", "", {0, 0, 8490, 2295}, "MS Sans Serif", 8.25, false},
            {"hilfe1", "HLabel1", {120, 120, 8265, 1335}, "Tahoma", 12, true},
            {"hilfe1", "Label2", {120, 120, 10200, 1335}, "Tahoma", 18, false},
            {"hilfe1", "Label1", {270, 1455, 3375, 255}, "Tahoma", 8.25, true},
            {"hilfe1", "Label8", {5040, 1680, 2895, 255}, "Tahoma", 8.25, true},
            {"hilfe1", "Label6", {5040, 1920, 1815, 375}, "Tahoma", 12, true},
            {"hilfe1", "beende3", {8160, 1920, 255, 255}, "Tahoma", 8.25, true},
            {"hilfe1", "Check1", {5040, 1450, 2175, 255}, "MS Sans Serif", 8.25, false},
            // the central unit: Tahoma 12 bold, its buttons and labels Tahoma bold of their own sizes
            {"vergleich", "", {0, 0, 8415, 5805}, "Tahoma", 12, true},
            {"vergleich", "start1", {6840, 720, 1335, 300}, "Tahoma", 8.25, true},
            {"vergleich", "Command5", {960, 720, 855, 300}, "Tahoma", 8.25, true},
            {"vergleich", "Combo1", {1800, 600, 4935, 390}, "Tahoma", 9.75, true},
            {"vergleich", "Label2A", {6840, 1430, 1455, 255}, "Tahoma", 8.25, true},
            {"vergleich", "V", {2400, 2490, 1815, 375}, "Tahoma", 9, true},
            {"vergleich", "textF1", {6360, 3400, 1815, 375}, "Tahoma", 8.25, true},
            {"vergleich", "Frem2", {2400, 4800, 1815, 255}, "Tahoma", 8.25, true},
            {"vergleich", "LabelEND", {6720, 90, 1000, 255}, "Tahoma", 9.75, true},
            {"vergleich", "Text9", {1800, 1560, 4815, 360}, "Tahoma", 9.75, true},
            // the send window, Tahoma 8.25 (places within its picture box and frames)
            {"Gast1", "GastM", {4920, 0, 975, 255}, "Tahoma", 8.25, false},
            {"Gast1", "user1", {6000, 0, 1095, 255}, "Tahoma", 8.25, false},
            {"Gast1", "TextS", {120, 240, 7695, 405}, "Tahoma", 12, true},
            {"Gast1", "Text6", {120, 240, 7695, 405}, "Tahoma", 14.25, false},
            {"Gast1", "Combo2", {2040, 1080, 5175, 405}, "Tahoma", 12, true},
            {"Gast1", "Label19", {120, 1200, 1935, 375}, "Tahoma", 8.25, true},
            {"Gast1", "KL1", {7320, 1080, 615, 775}, "Tahoma", 8.25, false},
            {"Gast1", "kontakt", {120, 1560, 1095, 315}, "Tahoma", 8.25, false},
        };
        for (const auto &r : rows)
            QTest::addRow("%s %s", r.window, *r.control ? r.control : "window")
                << QString::fromLatin1(r.window) << QString::fromUtf8(r.control) << r.twips
                << QString::fromLatin1(r.family) << r.points << r.bold;
    }
    void controlsAndFontsAsDesigned()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, twips);
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFETCH(bool, bold);

        Form *f = windowNamed(window);
        QVERIFY(f);
        QWidget *w = control.isEmpty() ? f : f->control<QWidget>(control);
        QVERIFY2(w, qPrintable(control));

        // The place: twips / 15 in the window's pixels (a window's position is the screen's).
        const QRect designed = Place{twips.x(), twips.y(), twips.width(), twips.height()}.toPixels();
        if (control.isEmpty())
            QCOMPARE(w->size(), designed.size());
        else
            QCOMPARE(w->geometry(), designed);

        // The font: points at 96 dpi in the window's pixels. A bitmap face (fonts-wine's
        // MS Sans Serif has one strike, 13 px, its 8-point size on a 96-dpi desktop) is drawn
        // at its strike; a scalable one at the designed height. The narrow stand-ins take
        // a missing face's place.
        const int designedPx = qRound(points * 96.0 / 72.0);
        QCOMPARE(w->font().pixelSize(), designedPx);
        const QFontInfo info(w->font());
        const bool standIn = !registerWindowFonts().contains(family);
        if (QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()) || standIn)
            QCOMPARE(info.pixelSize(), designedPx);
        if (!standIn) {
            QCOMPARE(info.family(), family);
            if (QFontDatabase::isSmoothlyScalable(info.family(), info.styleName()))
                QCOMPARE(info.bold(), bold);
        }

        // On the screen both scale alike: the control's device pixels and the font's device
        // pixel height are the designed ones times the screen's ratio.
        const qreal dpr = w->devicePixelRatioF();
        QCOMPARE(dpr, expectedDpr());
        const QPixmap drawn = w->grab();
        QCOMPARE(drawn.size(), (QSizeF(designed.size()) * dpr).toSize());
        QCOMPARE(qRound(w->font().pixelSize() * dpr), qRound(designedPx * dpr));

        // So a caption takes the same share of its control as designed (hinting at another
        // size moves a glyph by a fraction of a pixel, no more).
        const QString caption = captionOf(w);
        if (!caption.isEmpty()) {
            const QFontMetricsF metrics = designedMetrics(family, points, bold);
            const qreal want = metrics.horizontalAdvance(caption);
            const qreal got = QFontMetricsF(w->font(), w).horizontalAdvance(caption);
            QVERIFY2(qAbs(got - want) <= 0.03 * want + 1,
                     qPrintable(QStringLiteral("\"%1\": %2 px wide, designed %3 px").arg(caption).arg(got).arg(want)));
        }
    }
};

QTEST_MAIN(TestWindowSizes)
#include "test_window_sizes.moc"
