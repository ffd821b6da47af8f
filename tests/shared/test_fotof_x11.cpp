// The screen photo window on the shared X server: a photo copies what lies under the
// window, at the window's outer size; Gast.bmp and Foto.bmp land in the program folder
// whatever the current folder is; a cancelled "S" stores nothing but leaves the photo on
// the clipboard; a file that cannot be written is reported and shown nowhere; and the
// window's see-through middle lets a real pointer click reach the window beneath.

#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTest.h"
#include "common/PhotoActions.h"
#include "files/ProgramFolder.h"
#include "shared/FotoF.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef None

using namespace talvek;
using namespace talvek::forms;
using talvek::send::FotoF;

namespace {

constexpr QRgb kUnder = qRgb(0x20, 0xA0, 0x40);

// Every pixel of picture has colour c.
bool allOf(const QImage &picture, QRgb c)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (c & 0xFFFFFF))
                return false;
    return true;
}

} // namespace

class TestFotoFX11 : public talvek::test::WindowTest {
    Q_OBJECT
    Display *d = nullptr;
    std::unique_ptr<QWidget> m_under;
    int m_guest = 0, m_own = 0;

    // A solid-coloured window beneath the photo window, reaching past it on every side,
    // and the photo window shown over it.
    FotoF &shownOverSolidWindow()
    {
        FotoF &w = form<FotoF>();
        m_under = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        QPalette p = m_under->palette();
        p.setColor(QPalette::Window, QColor(kUnder));
        m_under->setPalette(p);
        m_under->setAutoFillBackground(true);
        m_under->setGeometry(w.geometry().adjusted(-40, -40, 40, 40));
        m_under->show();
        if (!QTest::qWaitForWindowExposed(m_under.get()))
            return w;
        w.show();
        w.raise();
        if (!QTest::qWaitForWindowExposed(&w))
            qWarning("the picture window was not shown");
        return w;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        d = XOpenDisplay(nullptr);
        QVERIFY(d);
    }
    void cleanupTestCase()
    {
        if (d)
            XCloseDisplay(d);
    }
    void init()
    {
        if (!startWindowTest())
            return;
        m_guest = m_own = 0;
        common::installPhotoActions({[this] { ++m_guest; }, [this] { ++m_own; }});
    }
    void cleanup()
    {
        endWindowTest();
        m_under.reset();
    }

    // "&OK" and "Gast" with another current folder: the photo shows the solid window at
    // the photo window's outer size, lands in the program folder only, and the program's
    // own action runs after it. The caption tells of the photo and turns 3000 ms later.
    void photoOfWhatLiesBeneathLandsInProgramFolder()
    {
        FotoF &w = shownOverSolidWindow();
        QVERIFY(m_under->isVisible() && w.isVisible());
        QVERIFY(QDir::setCurrent(m_env->outside()));

        w.ok->press();
        const QString foto = files::programFile(QStringLiteral("Foto.bmp"));
        const QImage own(foto);
        QVERIFY2(!own.isNull(), qPrintable(foto));
        QCOMPARE(own.size(), w.frameGeometry().size());
        QVERIFY(allOf(own, kUnder));
        QCOMPARE(m_own, 1);
        QCOMPARE(w.lblDrag->text(), QStringLiteral("OK Fotografie"));
        QVERIFY(w.isVisible());

        w.gast->press();
        const QImage guest(files::programFile(QStringLiteral("Gast.bmp")));
        QCOMPARE(guest.size(), w.frameGeometry().size());
        QVERIFY(allOf(guest, kUnder));
        QCOMPARE(m_guest, 1);

        QVERIFY(QDir(m_env->outside()).entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
        QCOMPARE(w.picSnap->geometry(), QRect(3000, 3000, 105, 105));

        // the second photo restarted the count
        m_env->clock.clock.advance(2999);
        QCOMPARE(w.lblDrag->text(), QStringLiteral("OK Fotografie"));
        m_env->clock.clock.advance(1);
        QCOMPARE(w.lblDrag->text(), QStringLiteral("Fotografiere"));
    }

    // The drag bar's status texts end before the close button "&X" that lies over the bar's
    // right end: drawn in the bar's font, none runs under it.
    void dragBarStatusEndsBeforeTheCloseButton()
    {
        FotoF &w = shownOverSolidWindow();
        QVERIFY(!test::keepPicture(test::pictureOfWindow(&w), QStringLiteral("FotoF")).isEmpty());
        // The buttons at the right edge lie inside the window.
        for (QWidget *b : {static_cast<QWidget *>(w.Zu), static_cast<QWidget *>(w.gast)})
            QVERIFY2(w.rect().contains(b->geometry()), qPrintable(b->objectName()));
        for (const QString &status : {QStringLiteral("Bildschirmfoto= OK"), QStringLiteral("OK Fotografie"),
                                      QStringLiteral("Fotografiere")}) {
            w.lblDrag->setCaption(status);
            const QImage bar = w.lblDrag->grab().toImage();
            int right = -1; // the rightmost column of the white caption
            for (int x = 0; x < bar.width(); ++x)
                for (int y = 0; y < bar.height(); ++y)
                    if (qGray(bar.pixel(x, y)) > 160)
                        right = x;
            QVERIFY2(right > 40, qPrintable(status));
            QVERIFY2(w.lblDrag->mapTo(&w, QPoint(right, 0)).x() < w.Zu->x(),
                     qPrintable(QStringLiteral("%1: caption to %2, \"&X\" from %3").arg(status).arg(right).arg(w.Zu->x())));
        }
    }

    // "S" cancelled: no file anywhere, the caption stays, the photo is on the clipboard.
    // "S" confirmed: the file under the chosen name, as typed.
    void chosenNameCancelledOrTaken()
    {
        FotoF &w = shownOverSolidWindow();
        QGuiApplication::clipboard()->clear();
        w.Command1->press();
        QCOMPARE(m_env->dialogs.d.fileDialogs.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.bmp$"))
                    .match(m_env->dialogs.d.fileDialogs.last().fileName)
                    .hasMatch());
        QVERIFY(QDir::current().entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
        QCOMPARE(w.lblDrag->text(), QStringLiteral("Bildschirmfoto= OK"));
        const QImage clip = QGuiApplication::clipboard()->image();
        QCOMPARE(clip.size(), w.frameGeometry().size());
        QVERIFY(allOf(clip, kUnder));

        const QString chosen = QDir(m_env->outside()).filePath(QStringLiteral("bild"));
        m_env->dialogs.d.fileAnswers.enqueue(chosen);
        w.Command1->press();
        QVERIFY(allOf(QImage(chosen, "BMP"), kUnder));
        QCOMPARE(QDir::currentPath(), QDir(m_env->outside()).absolutePath());
        QCOMPARE(w.lblDrag->text(), QStringLiteral("OK Fotografie"));
        QCOMPARE(m_guest + m_own, 0);
    }

    // A guest picture that cannot be written: the error box, the caption unchanged, and
    // the central unit is not sent to show an older picture.
    void unwritableFileIsReportedAndNotShown()
    {
        QVERIFY(QDir().mkpath(files::programFile(QStringLiteral("Gast.bmp")))); // a folder in its way
        FotoF &w = shownOverSolidWindow();
        w.gast->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        const MsgBoxRequest &box = m_env->dialogs.d.boxes.last();
        QCOMPARE(box.text, QStringLiteral("Speichern fehlgeschlagen!"));
        QCOMPARE(box.title, QStringLiteral("Fehler beim Speichern"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(w.lblDrag->text(), QStringLiteral("Bildschirmfoto= OK"));
        QCOMPARE(m_guest, 0);
        QVERIFY(w.isVisible());
    }

    // A real pointer click on the see-through middle reaches the button beneath; the
    // controls are part of the window's shape.
    void clickThroughSeeThroughMiddle()
    {
        FotoF &w = form<FotoF>();
        QPushButton under;
        under.setWindowFlags(Qt::FramelessWindowHint);
        under.setGeometry(w.geometry());
        int clicks = 0;
        connect(&under, &QPushButton::clicked, &under, [&] { ++clicks; });
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under));
        w.show();
        w.raise();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.mask().isEmpty());

        const auto click = [&](QPoint global) {
            XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XSync(d, False);
        };
        const QPoint middle = w.mapToGlobal(QPoint(w.width() / 2, 60));
        QVERIFY(!w.mask().contains(QPoint(w.width() / 2, 60)));
        click(middle);
        QTRY_COMPARE(clicks, 1);
        // the controls themselves stay solid
        for (QWidget *c : std::initializer_list<QWidget *>{w.lblDrag, w.Zu, w.Label1, w.ok, w.Command1, w.gast})
            QVERIFY(w.mask().contains(c->geometry().center()));
    }
};

QTEST_MAIN(TestFotoFX11)
#include "test_fotof_x11.moc"
