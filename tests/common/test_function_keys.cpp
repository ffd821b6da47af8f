// The key helper every window's Esc/F1/F2/F3 goes through: which action a key runs, what
// the program's help sink sees for the defaults, and when a key is swallowed.

#include "common/FunctionKeys.h"

#include <QtTest>

using namespace talvek;

namespace {

class RecordingHelp : public common::HelpSink {
public:
    QStringList calls;
    void show(const QString &sentence) override { calls << QStringLiteral("show:") + sentence; }
    void speak() override { calls << QStringLiteral("speak"); }
    void showWindow() override { calls << QStringLiteral("window"); }
};

} // namespace

class TestFunctionKeys : public QObject {
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("swallowAll");
        QTest::addColumn<QString>("ran");     // the window's own action that ran, or empty
        QTest::addColumn<QStringList>("help"); // what the help sink saw
        QTest::addColumn<bool>("handled");

        // The window names Esc and F3; F1 and F2 keep the defaults.
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << QStringLiteral("close") << QStringList() << true;
        QTest::newRow("F1 shows the help window") << int(Qt::Key_F1) << false << QString() << QStringList{QStringLiteral("window")} << true;
        QTest::newRow("F2 speaks the sentence") << int(Qt::Key_F2) << true << QString() << QStringList{QStringLiteral("speak")} << true;
        QTest::newRow("F3 the window's own") << int(Qt::Key_F3) << true << QStringLiteral("stop") << QStringList() << true;
        // Keys beyond the four are the window's own switch: nothing runs, nothing is swallowed.
        QTest::newRow("F4") << int(Qt::Key_F4) << true << QString() << QStringList() << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << QString() << QStringList() << false;
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(bool, swallowAll);
        QFETCH(QString, ran);
        QFETCH(QStringList, help);
        QFETCH(bool, handled);

        RecordingHelp sink;
        SeamInstall<common::HelpSink> guard(&sink);
        QString own;
        forms::KeyArgs k{.key = key};
        const bool result = common::RunFunctionKey(k, {.escape = [&] { own = QStringLiteral("close"); },
                                                       .f3 = [&] { own = QStringLiteral("stop"); },
                                                       .swallow = swallowAll});
        QCOMPARE(result, handled);
        QCOMPARE(own, ran);
        QCOMPARE(sink.calls, help);
        QCOMPARE(k.swallow, handled && swallowAll);
    }

    // A key the window sets to nullptr is not one of its keys: it runs nothing, is not
    // swallowed and stays with the window's own switch (or the focused control).
    void aKeyWithoutActionIsLeftAlone()
    {
        RecordingHelp sink;
        SeamInstall<common::HelpSink> guard(&sink);
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_F3)}) {
            forms::KeyArgs k{.key = key};
            QVERIFY(!common::RunFunctionKey(k, {.f1 = nullptr, .f2 = nullptr, .f3 = nullptr, .swallow = true}));
            QVERIFY(!k.swallow);
        }
        QVERIFY(sink.calls.isEmpty());
    }
};

QTEST_MAIN(TestFunctionKeys)
#include "test_function_keys.moc"
