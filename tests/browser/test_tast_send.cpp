// The mouse keyboard's "&Sende-Einheit Textfeld:" against the local message server,
// through the send window's own session: a text is sent once, as the typed text; a text
// with ".." is sent by the send field's own change step, and "senden" does not follow
// with an empty message over it; an empty field sends nothing.

#include "tests/support/UploadTest.h"
#include "browser/tast.h"
#include "pages/PageHost.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::tast;

class TestTastSend : public test::UploadTest {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void sendsTheTypedTextOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lastLine"); // the message's last line on the server
        QTest::newRow("plain text: senden sends it") << "hallo welt" << "hallo welt";
        QTest::newRow("text with ..: the field sends it") << "hallo.." << "hallo..";
        QTest::newRow("empty: senden sends nothing") << "" << "";
    }
    void sendsTheTypedTextOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, lastLine);
        const test::Upload up = freshUpload(QStringLiteral("test-tast"), QStringLiteral("senden"));
        QVERIFY(up.window);

        tast &w = form<tast>();
        QVERIFY(w.WebBrowser1->setField(0, tast::kField, typed));
        QVERIFY(w.targets.at(0)->press());
        if (typed.isEmpty()) {
            // An empty field sends no empty message over the recipient's last one.
            QVERIFY(QTest::qWaitFor([&up] { return !up.window->session().isBusy(); }, 5000));
            QVERIFY(!QFile::exists(server.onServer(up.address, QStringLiteral("Gast.txt"))));
            QCOMPARE(w.typedText(), typed);
            return;
        }
        const std::optional<QByteArray> local = uploaded(up, QStringLiteral("Gast.txt"));
        QVERIFY(local);
        const QList<QByteArray> lines = local->split('\n');
        // The voice-tag line, then the text, then the end.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QString::fromLatin1(lines.at(1)).trimmed(), lastLine);
        QCOMPARE(up.window->TextS->text(), QString());
        QCOMPARE(w.typedText(), typed);
        QVERIFY(!up.window->isVisible());
    }
};

QTEST_MAIN(TestTastSend)
#include "test_tast_send.moc"
