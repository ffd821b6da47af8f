// The send window's queue and recipes without a window: sends never run inside one
// another, a busy session holds them until it is free, and a recipe runs every step in
// order, turning the upload into putting the text back when its role file was not written.

#include "send/SendQueue.h"
#include "send/SendRecipe.h"

#include <QCoreApplication>
#include <QtTest>

using namespace talvek::send;

namespace {

// Records what the steps were asked to do, one entry per step.
struct RecordingTarget : RecipeTarget {
    QStringList log;
    bool writes = true;
    QString queueText(SenderRole, const std::optional<QString> &early) override
    {
        log << "queue";
        return early.value_or(QStringLiteral("getippt"));
    }
    bool writeRoleFile(SenderRole role) override
    {
        log << "write " + roleFile(role);
        return writes;
    }
    void chooseRole(SenderRole) override { log << "choose"; }
    void refreshFolder() override { log << "folder"; }
    void markFile(const QString &fileName) override { log << "mark " + fileName; }
    void upload() override { log << "upload"; }
    void restoreText(SenderRole, const QString &text) override { log << "restore " + text; }
    void focusField(SenderRole) override { log << "focus"; }
};

const auto plainStep = [](const std::function<void()> &s) { s(); };

} // namespace

class TestSendQueue : public QObject {
    Q_OBJECT

private slots:
    // A send asked for while one runs (an event handled during its upload) runs after it,
    // and the sends asked for meanwhile keep their order.
    void sendsNeverNest()
    {
        QStringList log;
        SendQueue queue([] { return false; }, plainStep);
        queue.run([&] {
            log << "A begins";
            QVERIFY(queue.mustWait());
            queue.run([&] { log << "B"; });
            queue.run([&] { log << "C"; });
            log << "A ends";
        });
        QCOMPARE(log, (QStringList{"A begins", "A ends", "B", "C"}));
        QVERIFY(!queue.isSending());
    }

    // While the session runs a step of its own the sends wait; when it is free the next one
    // runs from the event loop, never from within the report itself. Sends dropped with the
    // window never run.
    void busySessionHoldsSends()
    {
        bool busy = true;
        QStringList log;
        QObject context;
        SendQueue queue([&] { return busy; }, plainStep);
        queue.run([&] { log << "A"; });
        queue.run([&] { log << "B"; });
        QVERIFY(log.isEmpty());
        busy = false;
        queue.sessionFreed(&context);
        QVERIFY(log.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(log, (QStringList{"A", "B"}));

        busy = true;
        queue.run([&] { log << "dropped"; });
        queue.clear();
        busy = false;
        queue.sessionFreed(&context);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(log.size(), 2);
    }

    void recipeSteps_data()
    {
        QTest::addColumn<int>("recipe");
        QTest::addColumn<bool>("writes");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("guest") << 0 << true
                               << QStringList{"queue", "choose", "write Gast.txt", "folder", "upload", "focus"};
        QTest::newRow("guest text, file write-protected")
            << 1 << false << QStringList{"queue", "write Gast.txt", "folder", "mark Gast.txt", "restore getippt"};
        QTest::newRow("user 2, file write-protected")
            << 2 << false << QStringList{"queue", "write user2.txt", "choose", "folder", "restore getippt", "focus"};
    }
    // Every step runs, in the recipe's order, each through the window's step runner; an old
    // role file is never uploaded in place of a text that was not written.
    void recipeSteps()
    {
        QFETCH(int, recipe);
        QFETCH(bool, writes);
        QFETCH(QStringList, log);
        const SendRecipe *recipes[] = {&kGuestSend, &kGuestTextSend, &kUser2Send};
        RecordingTarget target;
        target.writes = writes;
        int steps = 0;
        runRecipe(*recipes[recipe], target, std::nullopt, [&](const std::function<void()> &s) {
            ++steps;
            s();
        });
        QCOMPARE(target.log, log);
        QCOMPARE(steps, log.size());
    }
};

QTEST_GUILESS_MAIN(TestSendQueue)
#include "test_send_queue.moc"
