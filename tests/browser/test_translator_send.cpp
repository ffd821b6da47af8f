// The web translator's sends from the yellow field against the local message server,
// through the send window's own session: each role's button sends the field's text once
// under the role's file; a text with ".." is sent by the send field's own change step and
// the send button does not follow with an empty message over it. A send window that does
// not exist yet is created (its load runs) before the send.

#include "tests/support/UploadTest.h"
#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"

#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;
using talvek::send::Gast1;

class TestTranslatorSend : public test::UploadTest {
    Q_OBJECT
    std::unique_ptr<browser::FakeWebViewGuard> views;

private slots:
    void initTestCase() { startServer(); }
    void init()
    {
        if (startWindowTest())
            views = std::make_unique<browser::FakeWebViewGuard>();
    }
    void cleanup()
    {
        endWindowTest();
        views.reset();
    }

    void sendsTheFieldOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("roleFile");
        QTest::addColumn<QString>("text");
        QTest::newRow("Gast") << "alsgastsenden" << "Gast.txt" << "Das Haus ist rot";
        QTest::newRow("Gast, text with ..") << "alsgastsenden" << "Gast.txt" << "Das Haus..";
        QTest::newRow("User 1") << "alsuser1senden" << "user1.txt" << "hallo welt";
        QTest::newRow("User 1, text with ..") << "alsuser1senden" << "user1.txt" << "hallo..welt";
        QTest::newRow("User 2, text with ..") << "alsuser2sendn" << "user2.txt" << "..";
    }
    void sendsTheFieldOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, roleFile);
        QFETCH(QString, text);
        const test::Upload up = freshUpload(QStringLiteral("test-translator"), QStringLiteral("senden"));
        QVERIFY(up.window);

        Browser1B &b = form<Browser1B>();
        b.Text2->setText(text);
        QVERIFY(b.control<CommandButton>(button)->press());
        const std::optional<QByteArray> local = uploaded(up, roleFile);
        QVERIFY(local);
        // The voice-tag line, then the text, then the end: the text is in the last message.
        const QList<QByteArray> lines = local->split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QString::fromLatin1(lines.at(1)).trimmed(), text);
        QCOMPARE(b.Text2->text(), text); // the yellow field keeps it
        QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    }

    // The send window is created by the press, its load runs, and the text goes into the
    // Gast message (the upload fails without a session: the send unit's message says so).
    void createsTheSendWindow()
    {
        QVERIFY(!isLoaded<Gast1>());
        Browser1B &b = form<Browser1B>();
        b.Text2->setText(QStringLiteral("Ohne Fenster"));
        b.alsgastsenden->press();
        QVERIFY(isLoaded<Gast1>());
        QVERIFY(!form<Gast1>().isVisible());
        const QByteArray local = test::readBytes(files::programFile(QStringLiteral("Gast.txt")));
        QVERIFY(local.contains("Ohne Fenster\r\n"));
    }
};

QTEST_MAIN(TestTranslatorSend)
#include "test_translator_send.moc"
