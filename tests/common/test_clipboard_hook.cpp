// The clipboard hook on the application's clipboard (offscreen): what a read hands to the
// targets, in which order, and how long a hook follows the clipboard.

#include "common/ClipboardHook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

using namespace talvek::common;

class TestClipboardHook : public QObject {
    Q_OBJECT
private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // Each target is written in turn, and its handler is done before the next one is
    // written; the text is cut to the cap.
    void textGoesToEachTargetInOrder_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("arrives");
        QTest::newRow("short") << 5 << 5;
        QTest::newRow("at the cap") << 32767 << 32767;
        QTest::newRow("40000") << 40000 << 32767;
    }
    void textGoesToEachTargetInOrder()
    {
        QFETCH(int, length);
        QFETCH(int, arrives);
        QString text(length, u'x');
        text[0] = u'A';
        QGuiApplication::clipboard()->setText(text);

        QStringList log;
        QString first, second;
        ClipboardHook::Targets targets{.text = {
            [&](const QString &t) { first = t; log << QStringLiteral("first handled, second holds %1").arg(second.size()); },
            [&](const QString &t) { second = t; log << QStringLiteral("second handled"); }}};
        const ClipboardHook::Read r = ClipboardHook::readOnce(targets);
        QVERIFY(r.text && !r.picture);
        QCOMPARE(first.size(), arrives);
        QCOMPARE(second, first);
        QVERIFY(first.startsWith(u'A'));
        QCOMPARE(log, QStringList({"first handled, second holds 0", "second handled"}));
    }

    // A picture reaches the picture target only; text targets keep what they hold. A
    // clipboard with neither leaves everything alone. A throwing target does not stop the
    // rest.
    void picturesAndEmptyClipboard()
    {
        QImage img(4, 3, QImage::Format_RGB32);
        img.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(img);

        QString text = QStringLiteral("vorher");
        QImage got;
        ClipboardHook::Targets textOnly{.text = {[&](const QString &t) { text = t; }}};
        QVERIFY(!ClipboardHook::readOnce(textOnly).picture);
        QCOMPARE(text, QStringLiteral("vorher"));

        ClipboardHook::Targets monitor{.text = {[&](const QString &t) { text = t; }},
                                       .picture = [&](const QImage &i) { got = i; }};
        const ClipboardHook::Read r = ClipboardHook::readOnce(monitor);
        QVERIFY(r.picture && !r.text);
        QCOMPARE(got.size(), QSize(4, 3));
        QCOMPARE(text, QStringLiteral("vorher"));

        QGuiApplication::clipboard()->clear();
        got = {};
        const ClipboardHook::Read none = ClipboardHook::readOnce(monitor);
        QVERIFY(!none.text && !none.picture && got.isNull());
        QCOMPARE(text, QStringLiteral("vorher"));

        QGuiApplication::clipboard()->setText(QStringLiteral("neu"));
        QString after;
        ClipboardHook::Targets failing{.text = {[](const QString &) { throw std::runtime_error("target"); },
                                                [&](const QString &t) { after = t; }}};
        ClipboardHook::readOnce(failing);
        QCOMPARE(after, QStringLiteral("neu"));
    }

    // Installing reads at once and then every change until the hook is removed; a second
    // install is refused and does not read twice per change.
    void hookFollowsChangesUntilRemoved()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("eins"));
        QStringList seen;
        ClipboardHook hook({.text = {[&](const QString &t) { seen << t; }}});
        QVERIFY(hook.HookClipboard());
        QVERIFY(!hook.HookClipboard());
        QCOMPARE(seen, QStringList{"eins"});
        QGuiApplication::clipboard()->setText(QStringLiteral("zwei"));
        QCOMPARE(seen, QStringList({"eins", "zwei"}));
        hook.UnhookClipboard();
        QVERIFY(!hook.isHooked());
        QGuiApplication::clipboard()->setText(QStringLiteral("drei"));
        QCOMPARE(seen, QStringList({"eins", "zwei"}));
        // Installed again after removal, it follows again.
        QVERIFY(hook.HookClipboard());
        QCOMPARE(seen, QStringList({"eins", "zwei", "drei"}));
    }
};

QTEST_MAIN(TestClipboardHook)
#include "test_clipboard_hook.moc"
