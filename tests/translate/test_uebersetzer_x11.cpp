// Pictures of the sending word translator as the X server shows it, kept by the test run
// (tests/support/WindowPictures.h): wide as it opens, narrow, and wide with the dictionary
// view in sight. Each is the layout's size, shows the yellow send list and is what the
// window itself paints.

#include "tests/support/ShownWhole.h"
#include "tests/support/WindowPictures.h"
#include "tests/translate/TranslatorTest.h"
#include "forms/Look.h"
#include "translate/uebersetzer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::uebersetzer;

class TestUebersetzerX11 : public test::TranslatorTest<> {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (onXServerOnly())
            steadyCaret();
    }
    void init() { startTranslatorTest(); }
    void cleanup() { endWindowTest(); }

    void layoutPictures_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("width"); // twips
        QTest::newRow("wide") << QStringList{} << "uebersetzer" << 9120;
        QTest::newRow("narrow") << QStringList{"Picture6"} << "uebersetzer-narrow" << 4680;
        QTest::newRow("dictionary view") << QStringList{"Picture3"} << "uebersetzer-view" << 9120;
    }
    void layoutPictures()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, file);
        QFETCH(int, width);
        uebersetzer &w = show<uebersetzer>();
        for (const char *word : {"the", "house"}) {
            w.ListT->addItem(QString::fromLatin1(word));
            w.ListT2->addItem(QString::fromLatin1(word));
        }
        for (const QString &step : steps)
            emit w.control<PictureBox>(step)->Click();
        const QSize size(twips(width), twips(uebersetzer::kHeight));
        QVERIFY(w.isVisible());
        QCOMPARE(w.size(), size);

        // Borderless: the picture is the client area.
        const QImage taken = test::keptPictureOf(&w, file, size);
        QVERIFY(!taken.isNull());

        const QSet<QRgb> colours = test::coloursOf(taken);
        const qint64 yellow = test::pixelsOf(taken, colors::Yellow);
        QVERIFY2(colours.size() >= 8, qPrintable(QString::number(colours.size())));
        // Most of the send list is its yellow.
        QVERIFY2(yellow * 2 >= qint64(w.ListT->width()) * w.ListT->height(), qPrintable(QString::number(yellow)));

        const double share = test::shownAsPainted(&w, taken);
        QVERIFY2(share >= 0.99, qPrintable(QString::number(share)));
    }

    // The voice tag can be read: the tag field lies over the font list, whole on the X
    // server's picture with the tag's end (the voice) in it; of the font list its drop-down
    // arrow shows, right of the field, whole.
    void voiceTagFieldOverTheFontList()
    {
        uebersetzer &w = show<uebersetzer>();
        w.TextStmmEN->setText(QStringLiteral("#voice=name:lgx.en.bill#"));
        const QImage taken = test::keptPictureOf(&w, QStringLiteral("uebersetzer-voice-tag"));
        QVERIFY(!taken.isNull());
        // Whole but for the field's rounded corners, where what lies beneath shows through.
        const double field = test::shownShare(taken, &w, w.TextStmmEN);
        QVERIFY2(field >= 0.995, qPrintable(QString::number(field)));
        // The arrow: the font list's part right of the field.
        const int fieldEnd = w.TextStmmEN->geometry().right() + 1;
        QRect arrow = w.SpeechFontCombo->rect();
        arrow.setLeft(fieldEnd - w.SpeechFontCombo->x());
        QVERIFY(arrow.width() >= 16);
        const double shown = test::shownShare(taken, &w, w.SpeechFontCombo, arrow);
        QVERIFY2(shown == 1.0, qPrintable(QString::number(shown)));
    }
};

QTEST_MAIN(TestUebersetzerX11)
#include "test_uebersetzer_x11.moc"
