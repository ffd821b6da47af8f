// The send window's queue and recipes without a window: sends never run inside one
// another, a busy session holds them until it is free, and a recipe runs every step in
// order, giving the taken text back when its role file was not written (no upload then)
// or its upload did not go.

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
    std::optional<bool> goes = true; // what the upload reports; none: it reports later
    std::function<void(bool)> later;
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
    void upload(const std::function<void(bool)> &ended) override
    {
        log << "upload";
        if (goes)
            ended(*goes);
        else
            later = ended;
    }
    void giveBack(SenderRole, const QString &text) override { log << "back " + text; }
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
        QTest::addColumn<bool>("goes");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("guest") << 0 << true << true
                               << QStringList{"queue", "choose", "write Gast.txt", "folder", "upload", "focus"};
        QTest::newRow("guest text, file write-protected")
            << 1 << false << true << QStringList{"queue", "write Gast.txt", "folder", "mark Gast.txt", "back getippt"};
        QTest::newRow("user 2, file write-protected")
            << 2 << false << true
            << QStringList{"queue", "write user2.txt", "choose", "folder", "back getippt", "focus"};
        QTest::newRow("user 2, upload fails")
            << 2 << true << false
            << QStringList{"queue", "write user2.txt", "choose", "folder", "upload", "back getippt", "focus"};
    }
    // Every step runs, in the recipe's order, each through the window's step runner; an old
    // role file is never uploaded in place of a text that was not written, and a text whose
    // upload did not go comes back.
    void recipeSteps()
    {
        QFETCH(int, recipe);
        QFETCH(bool, writes);
        QFETCH(bool, goes);
        QFETCH(QStringList, log);
        const SendRecipe *recipes[] = {&kGuestSend, &kGuestTextSend, &kUser2Send};
        RecordingTarget target;
        target.writes = writes;
        target.goes = goes;
        int steps = 0;
        runRecipe(*recipes[recipe], target, std::nullopt, [&](const std::function<void()> &s) {
            ++steps;
            s();
        });
        QCOMPARE(target.log, log);
        QCOMPARE(steps, log.size() - (writes && !goes ? 1 : 0)); // the give-back is the upload step's
    }

    // An upload that had to wait reports after the recipe has ended: the text the send took
    // early comes back then, not the field's text of that time.
    void uploadReportedLater()
    {
        RecordingTarget target;
        target.goes.reset();
        runRecipe(kUser1Send, target, QStringLiteral("früh genommen"), [](const std::function<void()> &s) { s(); });
        QCOMPARE(target.log.last(), QStringLiteral("focus"));
        QVERIFY(target.later);
        target.later(false);
        QCOMPARE(target.log.last(), QStringLiteral("back früh genommen"));
    }
};

QTEST_GUILESS_MAIN(TestSendQueue)
#include "test_send_queue.moc"
