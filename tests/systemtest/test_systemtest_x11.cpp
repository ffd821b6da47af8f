// Pictures of the system test's windows as the shared X server shows them, kept by the
// test run (tests/support/WindowPictures.h): the main window at its start screen, its
// report after a search run (enlarged by "Pfad u mehr.."), a report with everything found,
// the copy window shown by "Kopier Hilfe Fenster öffnen", and the hint line with a command
// in it (a browser missing; an installation that could not start), whose every line shows.
#include "tests/support/WindowPictures.h"
#include "tests/support/EnvWindowTest.h"
#include "tests/support/ShownWhole.h"
#include "forms/Captions.h"
#include "forms/Look.h"
#include "systemtest/Components.h"
#include "systemtest/Form1.h"
#include "systemtest/Form2.h"
#include "systemtest/Installer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::systemtest;

namespace {

enum class Shot { Start, Report, AllFound, ThisSystem, CopyWindow, NoBrowser, InstallFailed };

QList<Finding> allFound()
{
    QList<Finding> out;
    for (const systemtest::Component &c : systemtest::components()) {
        Finding f{c.box, true, {}, {}};
        f.detail = c.key.startsWith(u'[') ? c.key + QStringLiteral(" :0")
                   : c.key.startsWith(u'/') ? QStringLiteral("/usr/bin") + c.key
                                            : QStringLiteral("/usr/lib/x86_64-linux-gnu/") + c.key;
        out << f;
    }
    return out;
}

// Everything found but the browser row, which lacks these parts.
QList<Finding> browserMissing(const QStringList &parts)
{
    QList<Finding> out = allFound();
    for (Finding &f : out)
        if (f.box == QLatin1String("Text5"))
            f = Finding{f.box, false, {}, parts};
    return out;
}

// The rectangle of the hint line's text, in the label's coordinates.
QRect hintLines(Form1 &w)
{
    const std::optional<CaptionPlace> place = captionPlaceOf(w.Label25);
    QRect out;
    if (place)
        for (const QRect &r : lineRects(*place, layoutCaption(*place)))
            out |= r;
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Shot)

class TestSystemtestX11 : public test::EnvWindowTest<test::SeamTestEnv> {
    Q_OBJECT

private slots:
    void initTestCase() { picturesOnXServerOnly(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void windowAsShown_data()
    {
        QTest::addColumn<Shot>("shot");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("designed"); // twips: the client area
        QTest::newRow("start screen") << Shot::Start << "Form1-start" << QSize(10470, 5355);
        QTest::newRow("report, enlarged")
            << Shot::Report << "Form1-report" << QSize(10470, Form1::kEnlargedHeight);
        QTest::newRow("everything found") << Shot::AllFound << "Form1-all-found" << QSize(10470, 5355);
        QTest::newRow("this computer, enlarged")
            << Shot::ThisSystem << "Form1-this-system" << QSize(10470, Form1::kEnlargedHeight);
        QTest::newRow("copy window") << Shot::CopyWindow << "Form2" << QSize();
        QTest::newRow("no browser") << Shot::NoBrowser << "Form1-no-browser" << QSize(10470, 5355);
        QTest::newRow("installation could not start")
            << Shot::InstallFailed << "Form1-install-failed" << QSize(10470, 5355);
    }
    void windowAsShown()
    {
        QFETCH(Shot, shot);
        QFETCH(QString, file);
        QFETCH(QSize, designed);

        QTemporaryDir root; // an empty root: the libraries are reported missing
        Form1 &w = show<Form1>();
        QWidget *pictured = &w;
        switch (shot) {
        case Shot::Start:
            break;
        case Shot::Report:
            w.LabelPfad->setCaption(root.path());
            QVERIFY(w.Command18->press());
            QTRY_VERIFY_WITH_TIMEOUT(!w.searchRunning(), 15000);
            clock().advance(2000);
            QVERIFY(!w.Frame3->visibleFlag());
            QTest::mouseClick(w.Label27, Qt::LeftButton);
            break;
        case Shot::ThisSystem:
            // The real search of this computer: the suite's libraries are installed here, and
            // the shared X server answers.
            QVERIFY(w.Command18->press());
            QTRY_VERIFY_WITH_TIMEOUT(!w.searchRunning(), 15000);
            clock().advance(2000);
            QVERIFY(!w.Frame3->visibleFlag());
            QVERIFY(w.Label1->visibleFlag());
            QVERIFY(w.Text1->text().contains(QStringLiteral("libqt6multimedia.so.6")));
            QVERIFY2(w.Text12->text().contains(QStringLiteral("[x-server]")), qPrintable(w.Text12->text()));
            QTest::mouseClick(w.Label27, Qt::LeftButton);
            break;
        case Shot::AllFound:
            w.applyFindings(allFound());
            w.Timer3->setEnabled(true);
            w.Timer3->setInterval(2000);
            clock().advance(2000);
            break;
        case Shot::NoBrowser:
        case Shot::InstallFailed: {
            w.applyFindings(browserMissing(shot == Shot::NoBrowser ? QStringList{"Browser"} : QStringList{"xdg-open"}));
            w.Timer3->setEnabled(true);
            w.Timer3->setInterval(2000);
            clock().advance(2000);
            if (shot == Shot::InstallFailed) {
                // An installer that cannot start: what happened and the command to type.
                const QByteArray old = qgetenv("TALVEK_INSTALL_COMMAND");
                qputenv("TALVEK_INSTALL_COMMAND", QByteArrayLiteral("/nonexistent/pkexec"));
                QVERIFY(w.Command7->press());
                QTRY_VERIFY_WITH_TIMEOUT(!w.installing() && !w.Label25->caption().isEmpty(), 20000);
                old.isNull() ? qunsetenv("TALVEK_INSTALL_COMMAND") : qputenv("TALVEK_INSTALL_COMMAND", old);
            }
            const QString line = installCommandLine({shot == Shot::NoBrowser ? "firefox-esr" : "xdg-utils"});
            QVERIFY2(w.Label25->caption().endsWith(QLatin1Char('\n') + line), qPrintable(w.Label25->caption()));
            break;
        }
        case Shot::CopyWindow:
            w.applyFindings(allFound());
            w.Command14->press();
            pictured = &form<Form2>();
            QCOMPARE(backColor(pictured), bgr(0x00C00000));
            break;
        }
        QVERIFY(pictured->isVisible());
        QSize size = designed.isValid() ? QSize(twips(designed.width()), twips(designed.height())) : pictured->size();
        QCOMPARE(pictured->size(), size);
        pictured->raise();
        pictured->activateWindow();

        const QImage taken = test::keptPictureOf(pictured, file, size);
        QVERIFY(!taken.isNull());

        // Not blank: the dark blue of the windows behind the controls covers a good part,
        // the controls and captions bring many more colours; and what the X server shows is
        // what the window paints now.
        const auto [back, inside] = test::pixelsNear(taken, bgr(0x00C00000), 0);
        QVERIFY2(back * 5 >= inside, qPrintable(QString::number(back)));
        QVERIFY(test::showsWhatItPaints(pictured, taken));
        // The hint line's every line, the command included, shows as the label paints it:
        // nothing lies over it.
        if (shot == Shot::NoBrowser || shot == Shot::InstallFailed) {
            const QRect lines = hintLines(w);
            QVERIFY(!lines.isEmpty());
            QCOMPARE(test::shownShare(taken, pictured, w.Label25, lines), 1.0);
        }
    }
};

QTEST_MAIN(TestSystemtestX11)
#include "test_systemtest_x11.moc"
