// Pictures of the whole-text translator as the X server shows it, kept by the test run
// (tests/support/WindowPictures.h): wide and tall as it opens, compact, short, and wide
// with the country frame open. Each is the layout's size, shows the window's own colours
// (the yellow field among them) and is what the window itself paints.

#include "tests/support/Contrast.h"
#include "tests/support/ShownWhole.h"
#include "tests/support/WindowPictures.h"
#include "tests/translate/TranslatorTest.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "translate/TextUeberA.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::TextUeberA;

class TestTextueberX11 : public test::TranslatorTest<> {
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
        QTest::addColumn<QSize>("outerSize"); // twips
        QTest::newRow("wide, tall") << QStringList{} << "TextUeberA" << QSize(9045, 8940);
        QTest::newRow("compact") << QStringList{"Picture7"} << "TextUeberA-compact" << QSize(4600, 8940);
        QTest::newRow("short") << QStringList{"Picture9"} << "TextUeberA-short" << QSize(9045, 1125);
        QTest::newRow("country frame") << QStringList{"land1"} << "TextUeberA-countries" << QSize(9045, 8940);
    }
    void layoutPictures()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, file);
        QFETCH(QSize, outerSize);
        TextUeberA &w = show<TextUeberA>();
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        w.TextE->setText(QStringLiteral("The house is red."));
        for (ListBox *l : {w.List1, w.List2})
            l->addItem(QStringLiteral("#Standar Sprecher#"));
        w.List1->addItem(QStringLiteral("house"));
        w.List2->addItem(QStringLiteral("Haus"));
        w.Text2->setText(QStringLiteral("#Standar Sprecher#\r\nhouse\r\n"));
        for (const QString &step : steps) {
            if (auto *p = w.control<PictureBox>(step))
                emit p->Click();
            else
                QVERIFY(w.control<CommandButton>(step)->press());
        }
        const QSize size(twips(outerSize.width() - TextUeberA::kChromeWidth),
                         twips(outerSize.height() - TextUeberA::kChromeHeight));
        QVERIFY(w.isVisible());
        QCOMPARE(w.size(), size);

        const QImage taken = test::keptPictureOf(&w, file, size);
        QVERIFY(!taken.isNull());

        // Many colours (controls, captions, pictures); the yellow field shows where it is
        // in view (not in the short layout, whose strip ends above it).
        const QSet<QRgb> colours = test::coloursOf(taken);
        const qint64 yellow = test::pixelsOf(taken, bgr(0x00C0FFFF));
        QVERIFY2(colours.size() >= 8, qPrintable(QString::number(colours.size())));
        const QRect field(w.Text2->mapTo(&w, QPoint(0, 0)), w.Text2->size());
        if (QRect(QPoint(0, 0), size).contains(field))
            QVERIFY2(yellow * 4 >= qint64(field.width()) * field.height(), qPrintable(QString::number(yellow)));
        else
            QCOMPARE(yellow, 0);

        // What the X server shows is what the window paints now.
        const double share = test::shownAsPainted(&w, taken);
        QVERIFY2(share >= 0.99, qPrintable(QString::number(share)));
    }

    // The single-word frames hold their "<V" buttons: on the X server's picture each frame's
    // line shows whole beside its button, and the button shows whole (wide and tall, the
    // layout that shows the source frames).
    void pasteButtonsInsideTheirFrames()
    {
        TextUeberA &w = show<TextUeberA>();
        const QImage taken = test::keptPictureOf(&w, QStringLiteral("TextUeberA-paste"));
        QVERIFY(!taken.isNull());
        for (const auto &[frame, button] : {std::pair{w.Frame7, w.einfDE}, std::pair{w.Frame6, w.einfGB}}) {
            QCOMPARE(test::frameLineMisses(taken, &w, frame), 0);
            const double shown = test::shownShare(taken, &w, button);
            QVERIFY2(shown == 1.0, qPrintable(button->objectName() + ": " + QString::number(shown)));
        }
    }

    // The copy picture beside the print picture can be seen: its symbol stands out from its
    // back by 3:1 at least on the X server's picture.
    void copyPictureStandsOut()
    {
        TextUeberA &w = show<TextUeberA>();
        const QImage taken = test::pictureOfWindow(&w);
        QVERIFY2(!taken.isNull(), "the window was never exposed");
        QVERIFY(!w.Picture5->picture().isNull());
        const QImage part = taken.copy(QRect(w.Picture5->mapTo(&w, QPoint(0, 0)), w.Picture5->size()));
        const double contrast = test::textContrast(part);
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
    }
};

QTEST_MAIN(TestTextueberX11)
#include "test_textueber_x11.moc"
