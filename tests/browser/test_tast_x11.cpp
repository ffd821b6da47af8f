// The mouse keyboard end to end on the shared X server: talvek started as the program
// starts, the mouse keyboard opened from the hub's "Maus-Tastatur:", a text typed by
// clicks of the X server's test pointer on the keyboard page's keys, and handed to the
// send unit (connected to the local message server) with "&Sende-Einheit Textfeld:": the
// server's "Gast.txt" holds the text. A picture of the window is kept.

#include "tests/support/Contrast.h"
#include "tests/support/SendWindowTest.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/XDevices.h"
#include "browser/tast.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/Program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::tast;
using talvek::send::Gast1;

namespace {
QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }
} // namespace

class TestTastX11 : public test::SendWindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onXServerOnly())
            return;
        steadyCaret();
        startServer();
    }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void typedByClicksAndSent()
    {
        test::XDevices x;
        QVERIFY(x.d);
        QVERIFY(x.hasXTest());

        shell::startProgram();
        shell::Form3 &hub = form<shell::Form3>();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        hub.raise();
        hub.activateWindow();
        QWidget *opener = hub.control(QStringLiteral("Label27"));
        QVERIFY(opener);
        x.click(centreOf(opener));
        QTRY_VERIFY(isLoaded<tast>() && form<tast>().isVisible());
        tast &w = form<tast>();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.raise();

        // The send unit connected to the local server, hidden, as the user left it.
        const QString address = server.freshAddress(QStringLiteral("test-tast"), QStringLiteral("x11"));
        Gast1 *g = sendWindowAt(address);
        QVERIFY(g);
        w.raise();
        w.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &w);
        QVERIFY(w.WebBrowser1->focusField(0, tast::kField));

        // "Grüße an@x" typed key by key: a capital by the shift key, umlauts, ß, a blank.
        const QStringList keys{"shift", "g", "r", "ü", "ß", "e", " ", "a", "n", "@", "x"};
        for (const QString &k : keys) {
            QAbstractButton *key = w.WebBrowser1->key(k);
            QVERIFY2(key, qPrintable(k));
            const QString before = w.typedText();
            x.click(centreOf(key));
            if (k != QLatin1String("shift"))
                QTRY_VERIFY2(w.typedText() != before, qPrintable(k));
            else
                QTRY_VERIFY(key->isDown());
        }
        const QString typed = QStringLiteral("Grüße an@x");
        QCOMPARE(w.typedText(), typed);
        test::keepPicture(test::pictureOfWindow(&w), QStringLiteral("tast"));

        x.click(centreOf(w.targets.at(0)));
        QTRY_VERIFY(g->TextS->text().isEmpty() && !g->session().isBusy());
        const QString onServer = server.onServer(address, QStringLiteral("Gast.txt"));
        QTRY_VERIFY(test::readBytes(onServer).contains(typed.toLatin1()));
        QVERIFY(!g->isVisible());
    }

    // Every key that types a character shows it, as the X server draws the window: the
    // characters that a button would take for markup ("&" marks an access key) included;
    // "&" still types "&".
    void everyKeyShowsWhatItTypes()
    {
        tast &w = form<tast>();
        w.show();
        w.raise();
        const QImage picture = test::keptPictureOf(&w, QStringLiteral("tast-keys"));
        QVERIFY(!picture.isNull());
        const QList<QAbstractButton *> keys = w.WebBrowser1->keys();
        QVERIFY(keys.size() > 40);
        QStringList blank;
        for (QAbstractButton *key : keys) {
            const QString typed = key->property("pageText").toString();
            if (key->property("pageAction").toString() != QLatin1String("type") || typed.trimmed().isEmpty())
                continue;
            const QRect face = QRect(key->mapTo(&w, QPoint(0, 0)), key->size()).adjusted(4, 3, -4, -3);
            if (test::textContrast(picture.copy(face)) < 4.5)
                blank << typed;
        }
        QVERIFY2(blank.isEmpty(), qPrintable(blank.join(QLatin1Char(' '))));
        // The paste picture shows its symbol.
        const QRect paste(w.ImageG->mapTo(&w, QPoint(0, 0)), w.ImageG->size());
        QVERIFY2(test::textContrast(picture.copy(paste)) >= 3, "the paste picture shows nothing");

        QVERIFY(w.WebBrowser1->focusField(0, tast::kField));
        const QString before = w.typedText();
        QAbstractButton *ampersand = w.WebBrowser1->key(QStringLiteral("&"));
        QVERIFY(ampersand);
        ampersand->click();
        QCOMPARE(w.typedText(), before + QLatin1Char('&'));
    }
};

QTEST_MAIN(TestTastX11)
#include "test_tast_x11.moc"
