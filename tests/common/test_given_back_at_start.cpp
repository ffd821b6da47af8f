// talvek's send window at its start gives back the texts that an earlier run kept
// (common/UnsentTexts.h, common/GiveBack.h): into its guest field, in one change and one
// sentence, a blank behind them; a text with "..", which the field sends as soon as it
// holds one, is not sent by coming back.

#include "tests/support/RecordingServices.h"
#include "tests/support/WindowTest.h"
#include "common/GiveBack.h"
#include "common/UnsentTexts.h"
#include "files/BackgroundWrites.h"
#include "send/Gast1.h"

#include <QFileInfo>
#include <QtTest>

using namespace talvek;

class TestGivenBackAtStart : public test::WindowTest {
    Q_OBJECT

    static bool settle()
    {
        for (int round = 0; round < 4; ++round) {
            if (!files::waitForBackgroundWrites(20000))
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        settle();
        endWindowTest();
    }

    void sendWindowGivesKeptTextsBackWithoutSendingThem()
    {
        test::RecordingHelp help;
        SeamInstall<common::HelpSink> helpHere(&help);
        common::keepUnsentTexts({QStringLiteral("Hallo"), QStringLiteral("Bitte senden..")});
        QVERIFY(settle());

        send::Gast1 &w = forms::form<send::Gast1>();
        QVERIFY(settle());
        QCOMPARE(w.TextS->text(), QStringLiteral("Hallo Bitte senden.. "));
        QVERIFY(!w.isSending());
        QCOMPARE(w.List2->items(), QStringList{send::Gast1::kDefaultVoicePattern}); // nothing queued to go
        QCOMPARE(boxes(), QStringList());
        QStringList givenBack;
        for (const QString &sentence : help.shown)
            if (sentence.startsWith(QLatin1String(" Nicht gesendet")))
                givenBack << sentence;
        QCOMPARE(givenBack, QStringList{common::kGivenBackSeveral + "Text 1: Hallo. Text 2: Bitte senden.."});
        QVERIFY(!QFileInfo::exists(common::unsentTextsPath()));
    }
};

QTEST_MAIN(TestGivenBackAtStart)
#include "test_given_back_at_start.moc"
