// The pointer text reader with the desktop's own text source, on the shared X server and
// the private accessibility bus of tools/run-tests (TALVEK_ATSPI_DIR): another program's
// captions are shown and spoken 500 ms after the pointer rests on them, its field's content
// never; a program that stops answering leaves the bar with its last text and the window
// working. The reader's passes run on the virtual clock; the answers come from the bus.

#include "browser/mauszeiger.h"
#include "desktop/PointerText.h"
#include "tests/support/Contrast.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>

// Xlib last: its macros would stand for names of Qt.
#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::browser;
using namespace talvek::forms;

class TestMauszeigerX11 : public test::WindowTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString dir = qEnvironmentVariable("TALVEK_ATSPI_DIR");
        QFile address(dir + QStringLiteral("/address"));
        if (dir.isEmpty() || !address.open(QIODevice::ReadOnly))
            QSKIP("no private accessibility bus (tools/run-tests starts one with server/atspi-bus)");
        m_bus = QString::fromUtf8(address.readAll()).trimmed();
        // The reader asks the session bus for the accessibility bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.toUtf8());
        qunsetenv("AT_SPI_BUS_ADDRESS");
        QVERIFY(m_x.hasXTest());
    }

    void init()
    {
        // What the desktop's accessibility is before this test's reader opens (cleanup
        // waits for the reader to leave it so).
        m_enabledBefore = accessibilityEnabled();
        if (!startWindowTest())
            return;
        m_real = std::make_unique<SeamInstall<desktop::PointerText>>(&desktop::PointerText::real());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_probe.setProcessEnvironment(env);
        m_probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_probe.start(QStringLiteral(TALVEK_POINTER_TEXT_PROBE), {});
        QVERIFY(m_probe.waitForStarted());
        m_places.clear();
        QElapsedTimer t;
        t.start();
        bool ready = false;
        while (!(ready = readProbe()) && t.elapsed() < 20000)
            m_probe.waitForReadyRead(200);
        QVERIFY2(ready, "the probe did not show its window");
    }

    void cleanup()
    {
        if (m_probe.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_probe.processId()), SIGCONT);
            m_probe.kill();
            m_probe.waitForFinished(5000);
        }
        endWindowTest();
        m_real.reset();
        // The closed reader switches the accessibility back on its own thread: each test
        // ends once it has, so that the next one finds the desktop as the first did.
        if (m_enabledBefore == QLatin1String("true") || m_enabledBefore == QLatin1String("false"))
            QTRY_COMPARE_WITH_TIMEOUT(accessibilityEnabled(), m_enabledBefore, 20000);
    }

    // The probe's button and label: shown, and spoken 500 ms after the pointer rests;
    // over its field the title stands in, never the field's content.
    void readsAnotherProgram()
    {
        mauszeiger &m = forms::show<mauszeiger>();
        QTRY_VERIFY_WITH_TIMEOUT(desktop::pointerText().state() != desktop::PointerText::State::Starting, 20000);
        QCOMPARE(desktop::pointerText().state(), desktop::PointerText::State::Ready);

        m_x.move(m_places.value("button"));
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral("Knopf Eins"), 20000);
        clock().advance(500);
        QCOMPARE(lastSpoken(), QStringLiteral("Knopf Eins"));
        // The bar as the X server shows it, with the caption in its large letters.
        const QImage bar = test::keptPictureOf(&m, QStringLiteral("mauszeiger"));
        QVERIFY(!bar.isNull());
        QVERIFY(test::shownAsPainted(&m, bar) > 0.98);

        m_x.move(m_places.value("label"));
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral("Beschriftung Zwei"), 20000);
        clock().advance(500);
        QCOMPARE(lastSpoken(), QStringLiteral("Beschriftung Zwei"));

        m_x.move(m_places.value("field"));
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral("Zeigertext-Probe"), 20000);
        QVERIFY(!spoken().contains(QStringLiteral("Geheimer Inhalt")));

        // The bar's own close button: it shows a mark it has room for and is read by its name.
        m_x.move(m.Command3->mapToGlobal(m.Command3->rect().center()));
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral(" Fenster schließen"), 20000);
        const QImage shown = test::pictureOfWindow(&m);
        const QRect face = QRect(m.Command3->mapTo(&m, QPoint(0, 0)), m.Command3->size()).adjusted(3, 3, -3, -3);
        QVERIFY2(test::textContrast(shown.copy(face)) >= 4.5, "the close button's mark cannot be read");
    }

    // A stopped program: the bar keeps its last text and the window goes on working (the
    // passes keep coming); once the program runs again its captions come through.
    void stoppedProgram()
    {
        mauszeiger &m = forms::show<mauszeiger>();
        QTRY_VERIFY_WITH_TIMEOUT(desktop::pointerText().state() == desktop::PointerText::State::Ready, 20000);
        m_x.move(m_places.value("button"));
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral("Knopf Eins"), 20000);

        QCOMPARE(::kill(pid_t(m_probe.processId()), SIGSTOP), 0);
        m_x.move(m_places.value("label"));
        // Passes against a program that does not answer. A window that waited for it would
        // wait in every pass as long as a call to it may take (300 ms); a busy machine
        // delays a pass now and then, never each one.
        constexpr int kPasses = 30, kCallMs = 300;
        int waited = 0;
        for (int i = 0; i < kPasses; ++i) {
            QElapsedTimer t;
            t.start();
            QCOMPARE(pass(m), QStringLiteral("Knopf Eins"));
            if (t.elapsed() >= kCallMs)
                ++waited;
            QTest::qWait(20);
        }
        QVERIFY2(waited < kPasses / 2, qPrintable(QStringLiteral("%1 of %2 passes waited for the stopped program")
                                                      .arg(waited).arg(kPasses)));
        QCOMPARE(m.Label1->caption(), QStringLiteral("Knopf Eins"));

        QCOMPARE(::kill(pid_t(m_probe.processId()), SIGCONT), 0);
        QTRY_COMPARE_WITH_TIMEOUT(pass(m), QStringLiteral("Beschriftung Zwei"), 20000);
    }

    // The reader switches the desktop's accessibility on while it is open and off again
    // when it closes, as it found it.
    void accessibilitySwitch()
    {
        // As a desktop without assistive programs has it.
        busCall({QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("string:org.a11y.Status"),
                 QStringLiteral("string:IsEnabled"), QStringLiteral("variant:boolean:false")});
        QCOMPARE(accessibilityEnabled(), QStringLiteral("false"));
        m_enabledBefore = QStringLiteral("false");
        mauszeiger &m = forms::show<mauszeiger>();
        QTRY_COMPARE_WITH_TIMEOUT(accessibilityEnabled(), QStringLiteral("true"), 20000);
        m.Command3->press();
        QTRY_COMPARE_WITH_TIMEOUT(accessibilityEnabled(), QStringLiteral("false"), 20000);
    }

private:
    // org.a11y.Status IsEnabled on the private bus, as dbus-send prints it.
    QString accessibilityEnabled() const
    {
        const QString out = busCall({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                     QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled")});
        return out.contains(QLatin1String("boolean true")) ? QStringLiteral("true")
            : out.contains(QLatin1String("boolean false")) ? QStringLiteral("false")
                                                             : out;
    }
    // A call to the accessibility bus launcher on the private bus; what dbus-send prints.
    QString busCall(const QStringList &call) const
    {
        QProcess send;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
        send.setProcessEnvironment(env);
        send.start(QStringLiteral("dbus-send"),
                   QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                               QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus")}
                       + call);
        if (!send.waitForFinished(10000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(send.readAllStandardOutput());
    }
    // One pass of the reader on the virtual clock; what the bar shows after it.
    QString pass(mauszeiger &m)
    {
        clock().advance(mauszeiger::kPassMs);
        return m.Label1->caption();
    }
    bool readProbe()
    {
        while (m_probe.canReadLine()) {
            const QList<QByteArray> parts = m_probe.readLine().trimmed().split(' ');
            if (parts.value(0) == "ready")
                return true;
            if (parts.size() == 3)
                m_places.insert(QString::fromLatin1(parts[0]), QPoint(parts[1].toInt(), parts[2].toInt()));
        }
        return false;
    }
    QString lastSpoken() const { return spoken().isEmpty() ? QString() : spoken().last(); }

    QString m_bus;
    QString m_enabledBefore;
    test::XDevices m_x;
    QProcess m_probe;
    QMap<QString, QPoint> m_places;
    std::unique_ptr<SeamInstall<desktop::PointerText>> m_real;
};

QTEST_MAIN(TestMauszeigerX11)
#include "test_mauszeiger_x11.moc"
