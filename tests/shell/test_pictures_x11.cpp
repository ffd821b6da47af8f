// Pictures of talvek's four main windows as a user sees them after the start, taken from
// the shared X server and kept by the test run (tests/support/WindowPictures.h): the hub
// (borderless, shaped from its picture; also with its options frame open), the help window
// the first start opens, and the central and the send unit as the tray menu opens them. Each picture is the window's
// designed size, shows the window's own colours and is what the window itself paints.

#include "addresses/BuchAA.h"
#include "tests/support/Contrast.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTest.h"
#include "desktop/DesktopIcons.h"
#include "dictionary/Dictionary.h"
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "forms/Look.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "send/user.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/Logox4.h"
#include "shell/hilfe1.h"
#include "shell/zeichen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QtTest>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace talvek;
using namespace talvek::forms;

namespace {

enum class MainWindow { Hub, HubOptions, Help, Central, Recording, Send, Book, SendNetwork, ShareBrowser };

// The bounding shape the X server keeps for the window, in the window's coordinates; empty
// when the window has none (a plain rectangle).
QRegion serverShape(QWidget *w)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return QRegion();
    int event = 0, error = 0;
    if (!XShapeQueryExtension(dpy, &event, &error))
        return QRegion();
    Bool bounding = False, clip = False;
    int bx, by, cx, cy;
    unsigned int bw, bh, cw, ch;
    XShapeQueryExtents(dpy, w->winId(), &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
    if (!bounding)
        return QRegion();
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(dpy, w->winId(), ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    return shape;
}

} // namespace

Q_DECLARE_METATYPE(MainWindow)

class TestPicturesX11 : public test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { picturesOnXServerOnly(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void mainWindowAsShownAfterTheStart_data()
    {
        QTest::addColumn<MainWindow>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("designed");  // twips: the window's client area
        QTest::addColumn<QRgb>("background"); // the colour behind the controls
        QTest::newRow("hub Form3") << MainWindow::Hub << "Form3" << QSize(8385, 4995) << qRgb(0, 0, 128);
        // The options frame opened over the panel by its launcher "Option:".
        QTest::newRow("hub Form3, options open")
            << MainWindow::HubOptions << "Form3-options" << QSize(8385, 4995) << qRgb(0, 0, 128);
        QTest::newRow("help hilfe1") << MainWindow::Help << "hilfe1" << QSize(8490, 2295) << colors::Black;
        QTest::newRow("central vergleich") << MainWindow::Central << "vergleich" << QSize(8415, 5805) << colors::Black;
        QTest::newRow("recording vergleich2")
            << MainWindow::Recording << "vergleich2" << QSize(10245, receive::vergleich2::kShortHeight) << colors::Black;
        // Below the menu bar, whose height is the desktop's.
        QTest::newRow("send Gast1") << MainWindow::Send << "Gast1" << QSize(8355, 2010) << colors::Black;
        // The address book, opened from the central unit's "A&dressbuch" with its search bar.
        QTest::newRow("address book BuchAA") << MainWindow::Book << "BuchAA" << QSize(10440, 7155) << colors::Black;
        // The send window in its network-share mode, and the share browser it opens (sizes
        // as the mode and the window set them: not checked here).
        QTest::newRow("send Gast1, network") << MainWindow::SendNetwork << "Gast1-network" << QSize() << colors::Black;
        QTest::newRow("share browser user") << MainWindow::ShareBrowser << "user" << QSize() << colors::White;
    }
    void mainWindowAsShownAfterTheStart()
    {
        QFETCH(MainWindow, which);
        QFETCH(QString, file);
        QFETCH(QSize, designed);
        QFETCH(QRgb, background);

        // The first start of an installation: the hub, then the help window; the units
        // come from the tray icon's menu, as the user opens them.
        shell::startProgram();
        QWidget *w = nullptr;
        QSize size(twips(designed.width()), twips(designed.height()));
        switch (which) {
        case MainWindow::Hub: w = &form<shell::Form3>(); break;
        case MainWindow::HubOptions: {
            auto &hub = form<shell::Form3>();
            QTest::mouseClick(hub.control("Label11"), Qt::LeftButton);
            QCOMPARE(hub.Frame1->y(), 65);
            w = &hub;
            break;
        }
        case MainWindow::Help: w = &form<shell::hilfe1>(); break;
        case MainWindow::Central:
            form<shell::zeichen>().privat->trigger();
            w = &form<receive::vergleich>();
            break;
        case MainWindow::Recording:
            form<shell::zeichen>().Aufnahme->trigger();
            w = &form<receive::vergleich2>();
            break;
        case MainWindow::Send: {
            form<shell::zeichen>().gast->trigger();
            auto &gast = form<send::Gast1>();
            size.rheight() += gast.menuBar->height();
            w = &gast;
            break;
        }
        case MainWindow::SendNetwork:
        case MainWindow::ShareBrowser: {
            form<shell::zeichen>().gast->trigger();
            auto &gast = form<send::Gast1>();
            gast.netzwerk->trigger();
            if (which == MainWindow::ShareBrowser) {
                gast.freigegebene->trigger();
                w = &form<send::user>();
            } else {
                w = &gast;
            }
            break;
        }
        case MainWindow::Book:
            form<shell::zeichen>().privat->trigger();
            form<receive::vergleich>().buchZ->press();
            w = &form<addresses::BuchAA>();
            break;
        }
        QVERIFY(w->isVisible());
        if (designed.isValid())
            QCOMPARE(w->size(), size);
        else
            size = w->size();

        const QImage taken = test::pictureOfWindow(w);
        QVERIFY2(!taken.isNull(), "the window was never exposed");
        // No window manager runs on the test's X server: the frame is the client area.
        QCOMPARE(taken.size(), size);

        // A shaped window keeps its shape on the X server; the picture shows it.
        // (The X server clips the shape to the window; the picture can reach beyond it.)
        const QRect whole(QPoint(0, 0), size);
        const QRegion shape = serverShape(w) & whole;
        const QRegion shown = shape.isEmpty() ? QRegion(whole) : shape;
        const QImage picture = shape.isEmpty() ? taken : test::cutToShape(taken, shape);
        const QString kept = test::keepPicture(picture, file);
        QVERIFY2(!kept.isEmpty(), qPrintable(test::picturesFolder()));
        qInfo("picture of %s: %s", qPrintable(file), qPrintable(kept));
        if (which == MainWindow::Hub || which == MainWindow::HubOptions) {
            // Cut round the corners and the columns of white at the left edge.
            QVERIFY(!shape.isEmpty());
            QVERIFY(!shape.contains(QPoint(0, 0)));
            QVERIFY(!shape.contains(QPoint(1, size.height() / 2)));
            QVERIFY(shape.contains(QPoint(size.width() / 2, size.height() / 2)));
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        } else {
            QVERIFY2(shape.isEmpty(), qPrintable(file));
        }

        // Not blank: the window's background colour (or shades of it, where a picture lies
        // behind the controls) covers a good part of it, and the controls and captions
        // bring many more colours; and what the X server shows is what the window paints.
        const auto [back, inside] = test::pixelsNear(taken, background, 40, shown);
        QVERIFY2(back * 20 >= inside, qPrintable(QStringLiteral("%1 of %2").arg(back).arg(inside)));
        QVERIFY(test::showsWhatItPaints(w, taken, shown));
    }

    // The help window's lowest labels ("&Beschreibung:", "&Lupe:") as the X server shows them:
    // every row of their captions, descenders included, inside the window.
    void helpWindowShowsItsLowestLabelsWhole()
    {
        auto &help = form<shell::hilfe1>();
        help.show();
        const QImage taken = test::keptPictureOf(&help, QStringLiteral("hilfe1-labels"));
        QVERIFY(!taken.isNull());
        // The lowest row of a picture's part that differs from the window's black.
        const auto lowestInk = [](const QImage &img, const QRect &r) {
            for (int y = r.bottom(); y >= r.top(); --y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (img.valid(x, y) && qGray(img.pixel(x, y)) > 60)
                        return y - r.top();
            return -1;
        };
        for (Label *label : {help.Label6, help.Label5}) {
            const QRect at(label->mapTo(&help, QPoint(0, 0)), label->size());
            const int drawn = lowestInk(label->grab().toImage(), label->rect());
            QVERIFY2(drawn > label->height() / 2, qPrintable(label->objectName()));
            QCOMPARE(lowestInk(taken, at), drawn);
            QVERIFY2(at.top() + drawn < taken.height() - 1, qPrintable(label->objectName()));
        }
    }

    // The voice editor's six sliders as the X server shows them: both arrow buttons of each
    // show their arrow (an icon: 3:1 against the button's face at least).
    void voiceEditorSliderArrowsShow()
    {
        auto &editor = form<shell::Logox4>();
        editor.show();
        const QImage taken = test::keptPictureOf(&editor, QStringLiteral("Logox4"));
        QVERIFY(!taken.isNull());
        QStringList blank;
        for (QScrollBar *slider : {editor.PitchScroll, editor.SpeedScroll, editor.IntonationScroll,
                                   editor.RoughnessScroll, editor.VolumeScroll, editor.EchoScroll}) {
            const QRect at(slider->mapTo(&editor, QPoint(0, 0)), slider->size());
            const int side = at.height();
            const QRect arrows[] = {QRect(at.left(), at.top(), side, side), QRect(at.right() - side + 1, at.top(), side, side)};
            for (const QRect &button : arrows)
                if (test::textContrast(taken.copy(button.adjusted(2, 2, -2, -2))) < 3)
                    blank << slider->objectName();
        }
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QLatin1Char(' '))));
    }

    // The hub's launcher markers and its minimise picture show their symbols (3:1 at least
    // against their face), as the X server draws the hub.
    void hubMarkersShowTheirPictures()
    {
        shell::startProgram();
        auto &hub = form<shell::Form3>();
        const QImage taken = test::pictureOfWindow(&hub);
        QVERIFY2(!taken.isNull(), "the window was never exposed");
        QStringList blank;
        for (const char *name : {"Picture3", "Picture4", "Picture5", "Picture6", "Picture7", "Picture8", "Picture9",
                                 "Picture10", "Picture13D"}) {
            QWidget *w = hub.control(QString::fromLatin1(name));
            QVERIFY2(w && w->isVisible(), name);
            const QRect at(w->mapTo(&hub, QPoint(0, 0)), w->size());
            if (test::textContrast(taken.copy(at)) < 3)
                blank << QString::fromLatin1(name);
        }
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QLatin1Char(' '))));
    }

    // The talking dictionary as a user meets it: the translator opened, "haus" typed and
    // taken with Enter; half a second later the answer stands in the result labels and the
    // page shows its hits.
    void hubTranslatorAfterALookup()
    {
        QDir().mkpath(files::programFile(QStringLiteral("TranslateDeGb")));
        QFile list(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Haus\thouse\ts\xc3\xa4" "chlich\nHaus\thome\nHausaufgabe\thomework\nhallo\thello\n");
        list.close();
        // Indexed, as the page's first use has it made on a worker.
        QVERIFY(dictionary::Dictionary::buildIndexFile(list.fileName(), dictionary::Dictionary::indexPathFor(list.fileName()),
                                                       false, nullptr));
        shell::startProgram();
        auto &hub = form<shell::Form3>();
        hub.TRANS->press();
        QTRY_VERIFY_WITH_TIMEOUT(!hub.WebBrowser1->dictionaryPreparing(), 20000);
        hub.TextD->selectAll(); // over the design text "hallo"
        QTest::keyClicks(hub.TextD, QStringLiteral("haus"));
        QTest::keyClick(hub.TextD, Qt::Key_Return);
        clock().advance(500);
        QCOMPARE(hub.lblText->caption(), QStringLiteral("house"));
        QCOMPARE(hub.Label21G->caption(), QStringLiteral("Haus"));
        QCOMPARE(hub.Label21->caption(), QStringLiteral("sächlich"));
        const QImage taken = test::pictureOfWindow(&hub);
        QVERIFY2(!taken.isNull(), "the window was never exposed");
        const QRegion shape = serverShape(&hub) & QRect(QPoint(0, 0), taken.size());
        QVERIFY(!test::keepPicture(shape.isEmpty() ? taken : test::cutToShape(taken, shape),
                                   QStringLiteral("Form3-translator"))
                     .isEmpty());

        // The hub's middle text (the translator's long description now) lies under the frame:
        // nothing of it shows around the frame, as the X server draws the hub.
        const QRect frame(hub.Frame2->mapTo(&hub, QPoint(0, 0)), hub.Frame2->size());
        const QRect middle(hub.Label1->mapTo(&hub, QPoint(0, 0)), hub.Label1->size());
        const QString description = hub.Label1->caption();
        hub.Label1->setCaption(QString());
        const QImage without = test::pictureOfWindow(&hub);
        hub.Label1->setCaption(description);
        const QImage with = test::pictureOfWindow(&hub);
        for (const QRect &around : QRegion(middle).subtracted(frame)) {
            const double shows = test::contrastOverPicture(with.copy(around), without.copy(around));
            QVERIFY2(shows < 1.2, qPrintable(QStringLiteral("%1,%2 %3x%4: %5")
                                                 .arg(around.x()).arg(around.y()).arg(around.width())
                                                 .arg(around.height()).arg(shows)));
        }
    }
};

QTEST_MAIN(TestPicturesX11)
#include "test_pictures_x11.moc"
