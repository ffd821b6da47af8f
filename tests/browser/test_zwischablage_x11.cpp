// On the shared X server: a copy made by another program (xclip) reaches the open
// clipboard monitor and is read aloud.

#include "browser/Zwischablage.h"
#include "tests/support/WindowTest.h"

#include <QClipboard>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace talvek;
using namespace talvek::browser;
using namespace talvek::forms;

class TestZwischablageX11 : public test::WindowTest {
    Q_OBJECT
private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        endWindowTest();
        // Take the selection back, so that the xclip left serving it ends.
        QGuiApplication::clipboard()->setText(QString());
    }

    void copyByAnotherProgramIsRead()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xclip is not installed");
        QGuiApplication::clipboard()->setText(QStringLiteral("Vorher"));
        Zwischablage &z = show<Zwischablage>();
        QTRY_COMPARE(z.Text1->text(), QStringLiteral("Vorher"));

        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(xclip.waitForStarted());
        xclip.write(QStringLiteral("Von draußen kopiert").toUtf8());
        xclip.closeWriteChannel();
        QVERIFY(xclip.waitForFinished());
        QCOMPARE(xclip.exitCode(), 0);

        QTRY_COMPARE(z.Text1->text(), QStringLiteral("Von draußen kopiert"));
        QTRY_VERIFY(m_env->speech.service.texts().contains(QStringLiteral("Von draußen kopiert")));
    }

private:
};

QTEST_MAIN(TestZwischablageX11)
#include "test_zwischablage_x11.moc"
