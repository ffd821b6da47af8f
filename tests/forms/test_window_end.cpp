// When a program ends by its windows, as a process that runs its own event loop
// (window_end.cpp): a program that ends by its own command goes on when a window closed
// with work running has finished it; a program that ends with its last window waits for
// that window's work, and ends once nothing is loaded, shown or working.
#include <QProcess>
#include <QtTest>

namespace {

// The helper program, run to its end or to a line; its output kept line by line.
class Helper {
public:
    explicit Helper(const QStringList &args)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(WINDOW_END), args);
    }
    ~Helper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Reads until the line `line` has come (true) or the program has ended (false).
    bool waitFor(const QString &line)
    {
        while (!m_lines.contains(line)) {
            if (!m_process.waitForReadyRead(30000)) {
                read();
                return m_lines.contains(line);
            }
            read();
        }
        return true;
    }
    bool finish()
    {
        const bool ended = m_process.waitForFinished(30000);
        read();
        return ended;
    }
    void write(const QByteArray &bytes) { m_process.write(bytes); }

    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    const QStringList &lines() const { return m_lines; }
    QString output() const { return m_lines.join(QStringLiteral(" | ")); }

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype at;
        while ((at = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(at));
            m_buffer.remove(0, at + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

} // namespace

class TestWindowEnd : public QObject {
    Q_OBJECT

private slots:
    // A program that ends by its own command (quitOnLastWindowClosed off, as talvek): a
    // window closed while its work runs goes when the work has ended, and the program with
    // its other window runs on until its own end command.
    void closingAWindowNeverEndsTheProgram_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("a handler holds the window (Busy)") << "busy";
        QTest::newRow("the window waits for queued work") << "waits";
    }
    void closingAWindowNeverEndsTheProgram()
    {
        QFETCH(QString, work);
        Helper p({QStringLiteral("others"), work});
        QVERIFY2(p.waitFor(QStringLiteral("work ends")), qPrintable(p.output()));
        QVERIFY2(p.waitFor(QStringLiteral("window gone")), qPrintable(p.output()));
        QVERIFY2(p.waitFor(QStringLiteral("alive")), qPrintable("the program ended by itself: " + p.output()));
        QVERIFY(p.running());
        p.write("end\n");
        QVERIFY2(p.finish(), qPrintable(p.output()));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.lines().mid(p.lines().indexOf(QStringLiteral("alive"))),
                 QStringList({QStringLiteral("alive"), QStringLiteral("ended by command"),
                              QStringLiteral("exec returned 0")}));
    }

    // A program that ends with its last window: the last one closed while its work runs
    // keeps the program until the work has ended, then the program ends (0); closed with
    // nothing running, it ends the program at once; a hidden window that is still loaded
    // keeps it until it is unloaded.
    void theLastWindowGoneEndsTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("lines");
        const QString started = QStringLiteral("started"), closed = QStringLiteral("closed"),
                      ends = QStringLiteral("work ends"), gone = QStringLiteral("window gone"),
                      returned = QStringLiteral("exec returned 0");
        QTest::newRow("closed while a handler holds it") << "busy" << QStringList{started, closed, ends, gone, returned};
        QTest::newRow("closed while it waits for queued work")
            << "waits" << QStringList{started, closed, ends, gone, returned};
        QTest::newRow("closed idle") << "idle" << QStringList{started, closed, gone, returned};
        QTest::newRow("another one hidden, still loaded")
            << "hidden"
            << QStringList{started, closed, gone, QStringLiteral("alive"), QStringLiteral("unloading the hidden one"),
                           returned};
    }
    void theLastWindowGoneEndsTheProgram()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, lines);
        Helper p({QStringLiteral("last"), how});
        QVERIFY2(p.finish(), qPrintable("the program did not end: " + p.output()));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // "alive" comes when the program runs 200 ms after the window has gone: only where
        // another window keeps it.
        QStringList seen = p.lines();
        if (!lines.contains(QStringLiteral("alive")))
            seen.removeAll(QStringLiteral("alive"));
        QCOMPARE(seen, lines);
    }
};

QTEST_GUILESS_MAIN(TestWindowEnd)
#include "test_window_end.moc"
