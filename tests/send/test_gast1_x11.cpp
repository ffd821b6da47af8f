// The send window Gast1 on the shared X server, worked with a real pointer and keyboard
// (XTest), against the local message server: a role button clicked or chosen by its access
// key shows its own frame in the text slot, marks its own role file and takes the focus
// into its own field, and the text typed next and sent with Enter arrives under that
// role's file name, whatever role was current before. Texts sent quickly one after the
// other while the FTP server is stopped come back into the field, the boxes answered
// with the pointer.

#include "tests/support/SendWindow.h"
#include "tests/support/Contrast.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShownWhole.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTestEnv.h"
#include "LocalServer.h"
#include "TcpRelay.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "net/ServerSettings.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

// X11 last: its macros would stand for names in the headers above.
#include "tests/support/DevicesServerWindowTest.h"

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::send;
using talvek::testing::LocalServer;

namespace {

// Counts the mouse and key releases that reach a window: once a release is counted, the
// press and the release before it have been handled.
class Releases : public QObject {
public:
    int mouse = 0;
    int keys = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            ++mouse;
        else if (e->type() == QEvent::KeyRelease)
            ++keys;
        return false;
    }
};

QByteArray messageBytes(const QString &text)
{
    return files::toAnsi(Gast1::kDefaultVoicePattern + QStringLiteral("\r\n") + text + QStringLiteral("\r\n"));
}

const QStringList &kRoleFiles = talvek::test::roleFiles();

} // namespace

Q_DECLARE_METATYPE(SenderRole)

class TestGast1X11 : public talvek::test::DevicesServerWindowTest<talvek::test::WindowTestEnv> {
    Q_OBJECT
    Releases m_releases;

    static int index(SenderRole r) { return int(r) - int(SenderRole::Gast); }
    static CommandButton *button(Gast1 &w, SenderRole r) { return QList<CommandButton *>{w.GastM, w.user1, w.user2}.at(index(r)); }
    static TextBox *field(Gast1 &w, SenderRole r) { return QList<TextBox *>{w.TextS, w.Text6, w.Text7}.at(index(r)); }
    static Frame *frame(Gast1 &w, SenderRole r) { return QList<Frame *>{w.FrameGA, w.Frame1, w.Frame2}.at(index(r)); }
    static KeySym accessKey(SenderRole r) { return QList<KeySym>{XK_a, XK_1, XK_2}.at(index(r)); }

    // The window shown and active, with its session open beneath it: no role is chosen.
    Gast1 &shownWindow(const QString &address)
    {
        Gast1 &w = form<Gast1>();
        w.session().setOptions({3000, 20000});
        w.Combo2->setText(address);
        w.session().open();
        w.show();
        w.raise();
        w.activateWindow();
        w.windowHandle()->installEventFilter(&m_releases);
        return w;
    }

    // Chooses the role as the user does: a click on its button, or Alt and its access key.
    void choose(Gast1 &w, SenderRole r, bool byKey)
    {
        if (byKey) {
            const int before = m_releases.keys;
            x.chord({XK_Alt_L, accessKey(r)});
            QTRY_VERIFY(m_releases.keys >= before + 2);
        } else {
            CommandButton *b = button(w, r);
            const int before = m_releases.mouse;
            clickOn(b);
            QTRY_COMPARE(m_releases.mouse, before + 1);
        }
    }

private slots:
    void initTestCase() { startOnXServerWithDevicesAndServer(); }

    void init()
    {
        if (!startWindowTest())
            return;
        QVERIFY(test::emptyRoleFiles());
        m_releases.mouse = m_releases.keys = 0;
    }

    void cleanup() { endWindowTest(); }

    // Every current role (none, or one chosen by the user the same way) and every role
    // button, clicked or chosen by its access key. The current role's own button is
    // disabled: choosing it again changes nothing. Either way the chosen role is the one
    // shown, marked and sent.
    void roleChosenByTheUserIsTheRoleSent_data()
    {
        QTest::addColumn<SenderRole>("current");
        QTest::addColumn<SenderRole>("chosen");
        QTest::addColumn<bool>("byKey");
        const std::pair<SenderRole, const char *> roles[] = {
            {SenderRole::None, "none"}, {SenderRole::Gast, "Gast"}, {SenderRole::User1, "User1"}, {SenderRole::User2, "User2"}};
        for (bool byKey : {false, true})
            for (const auto &[current, from] : roles)
                for (const auto &[chosen, to] : roles) {
                    if (chosen == SenderRole::None)
                        continue;
                    QTest::addRow("%s: %s -> %s", byKey ? "key" : "click", from, to) << current << chosen << byKey;
                }
    }
    void roleChosenByTheUserIsTheRoleSent()
    {
        QFETCH(SenderRole, current);
        QFETCH(SenderRole, chosen);
        QFETCH(bool, byKey);
        const QString address = server.freshAddress(QStringLiteral("test-gast1-x11"), QStringLiteral("rolle"));
        Gast1 &w = shownWindow(address);
        QVERIFY(w.session().isOpen());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (current != SenderRole::None) {
            choose(w, current, byKey);
            QCOMPARE(w.currentRole(), current);
        }

        choose(w, chosen, byKey);

        // Shown: the chosen role's frame in the slot, its field under the pointer there.
        QCOMPARE(w.currentRole(), chosen);
        for (SenderRole r : {SenderRole::Gast, SenderRole::User1, SenderRole::User2}) {
            if (r == chosen)
                QCOMPARE(placeOf(frame(w, r)).top, 240);
            else
                QVERIFY2(placeOf(frame(w, r)).top >= 2010, frame(w, r)->objectName().toUtf8());
        }
        TextBox *typed = field(w, chosen);
        QCOMPARE(QApplication::widgetAt(typed->mapToGlobal(typed->rect().center())), typed);
        // Marked: the role file; buttons: the chosen one disabled, the others enabled;
        // the doorbell button only for Gast.
        const QString file = kRoleFiles.at(index(chosen));
        QCOMPARE(w.outgoingMark(), file);
        QCOMPARE(w.File1->text(), file);
        for (SenderRole r : {SenderRole::Gast, SenderRole::User1, SenderRole::User2})
            QCOMPARE(button(w, r)->isEnabled(), r != chosen);
        QCOMPARE(w.KL1->visibleFlag(), chosen == SenderRole::Gast);
        // The focus: in the chosen role's field.
        QCOMPARE(QApplication::focusWidget(), typed);
        // A picture of the window as the X server shows it, kept with the run's pictures.
        if (!byKey) {
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "-");
            const QImage picture = test::pictureOfWindow(&w);
            QVERIFY2(!picture.isNull(), "the window was never exposed");
            QVERIFY(!test::keepPicture(picture, QStringLiteral("gast1-") + tag).isEmpty());
        }

        // Typed and sent with Enter: the chosen role's file, and only it, arrives.
        const QString text = QStringLiteral("probe %1 nach %2").arg(int(current)).arg(int(chosen));
        x.type(text);
        QTRY_COMPARE(typed->text(), text);
        x.chord({XK_Return});
        const QByteArray sent = messageBytes(text);
        QTRY_COMPARE_WITH_TIMEOUT(test::readBytes(server.onServer(address, file)), LocalServer::storedAsText(sent), 20000);
        QTRY_VERIFY(!w.isSending());
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({file}));
        QCOMPARE(test::readBytes(files::programFile(file)), sent);
        for (const QString &other : kRoleFiles)
            if (other != file)
                QCOMPARE(test::readBytes(files::programFile(other)), QByteArray());
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QCOMPARE(w.currentRole(), chosen);
        QVERIFY(typed->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), typed);
    }

    // The user's quick sends with the FTP server stopped after "Kontakt": "Einheit drei"
    // Enter and "Einheit vier" Enter typed in one go, each message box that comes up
    // answered with a click on its OK. Nothing arrives; both texts come back into the
    // field, whole and in the order sent, and the boxes say what they always said.
    void quickSendsWithTheServerStopped()
    {
        const QString address = server.freshAddress(QStringLiteral("test-gast1-x11"), QStringLiteral("zurueck"));
        auto relay = std::make_unique<test::TcpRelay>(server.settings.ftpPort);
        net::ServerSettings settings = server.settings;
        settings.ftpPort = relay->port();
        form<Gast1>().session().setSettings(settings);
        Gast1 &w = shownWindow(address);
        QVERIFY(w.session().isOpen());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickOn(w.TextS);
        QTRY_COMPARE(QApplication::focusWidget(), w.TextS);
        relay.reset(); // the FTP server stops: its port is closed

        // The real boxes, each answered once it shows, by the pointer on its OK.
        SeamInstall<Dialogs> realBoxes{&Dialogs::real()};
        QStringList said;
        QPointer<QMessageBox> answered;
        QObject answering; // its timers go with it
        std::function<void()> answer = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && box != answered && box->isVisible() && box->windowHandle()->isExposed()) {
                answered = box;
                said << box->text();
                clickOn(box->defaultButton());
            }
            QTimer::singleShot(20, &answering, answer);
        };
        answer();

        const auto typeText = [&](const QString &text) {
            for (const QChar c : text) {
                if (c.isUpper())
                    x.chord({XK_Shift_L, KeySym(XK_a + (c.toLower().unicode() - u'a'))});
                else
                    QVERIFY(x.type(QString(c)));
            }
        };
        typeText(QStringLiteral("Einheit drei"));
        x.chord({XK_Return});
        typeText(QStringLiteral("Einheit vier"));
        x.chord({XK_Return});

        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty() && !w.isSending(), 20000);
        QCOMPARE(w.TextS->text(), QStringLiteral("Einheit drei Einheit vier"));
        QVERIFY(!QFile::exists(server.onServer(address, QStringLiteral("Gast.txt"))));
        for (const QString &box : said)
            QVERIFY2(box == ftptext::kNoContact || box == ftptext::kUploadError, qPrintable(box));
        QCOMPARE(w.focusWidget(), w.TextS); // the user writes on where they wrote
    }

    // The status line and the steps "1.[Kontakt]2.[Adresse]3.[Textfeld]" above the text
    // slot, as the X server shows them with each status the window writes: the status text
    // with its box and the steps lie apart (their pixels, each found against the panel
    // drawn without it), and both show whole, neither under the text slot's frame.
    void statusLineClearOfTheSteps_data()
    {
        QTest::addColumn<QString>("status");
        for (const QString &t : {ftptext::kClickConnect, QStringLiteral("Klicke-Verbindung-Herstellen"),
                                 ftptext::kConnectFailed, Gast1::kPhotoSending, ftptext::kSorting, ftptext::kUploadDone})
            QTest::newRow(qPrintable(t)) << t;
    }
    void statusLineClearOfTheSteps()
    {
        QFETCH(QString, status);
        Gast1 &w = form<Gast1>();
        w.show();
        w.raise();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Label9->setCaption(status);
        const QImage both = test::pictureOfWindow(&w);
        QVERIFY2(!both.isNull(), "the window was never exposed");
        if (status == ftptext::kClickConnect)
            test::keepPicture(both, QStringLiteral("gast1-status"));
        for (QWidget *c : std::initializer_list<QWidget *>{w.Label9, w.Label16}) {
            const double shown = test::shownShare(both, &w, c);
            QVERIFY2(shown == 1.0, qPrintable(c->objectName() + ": " + QString::number(shown)));
        }
        // The pixels each of the two adds to the bare panel.
        const QRect strip(w.Picture1M->mapTo(&w, QPoint(0, 0)), QSize(w.Picture1M->width(), w.Label16->height()));
        // The strip once the X server shows what the window now paints there.
        const auto shownStrip = [&] {
            const QImage painted = w.grab(strip).toImage().convertToFormat(QImage::Format_RGB32);
            QImage shown;
            for (int tries = 0; tries < 20 && shown != painted; ++tries)
                shown = test::pictureOfWindow(&w).copy(strip).convertToFormat(QImage::Format_RGB32);
            return shown;
        };
        w.Label9->hide();
        const QImage stepsOnly = shownStrip();
        w.Label16->hide();
        const QImage bare = shownStrip();
        w.Label9->show();
        const QImage statusOnly = shownStrip();
        w.Label16->show();
        const auto inked = [&](const QImage &with) {
            QRect r;
            for (int y = 0; y < bare.height(); ++y)
                for (int x = 0; x < bare.width(); ++x)
                    if (with.pixel(x, y) != bare.pixel(x, y))
                        r |= QRect(x, y, 1, 1);
            return r;
        };
        const QRect statusInk = inked(statusOnly), stepsInk = inked(stepsOnly);
        QVERIFY(!statusInk.isEmpty());
        QVERIFY(!stepsInk.isEmpty());
        QVERIFY2(statusInk.right() + 1 < stepsInk.left(),
                 qPrintable(QStringLiteral("status to %1, steps from %2").arg(statusInk.right()).arg(stepsInk.left())));
        // The steps stand out from the black panel.
        const double contrast = test::textContrast(stepsOnly.copy(stepsInk));
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
    }

    // The paste pictures of the three role frames show, whole and standing out from the
    // frame's black, in the role that puts their frame into the text slot.
    void pastePicturesShown_data()
    {
        QTest::addColumn<SenderRole>("role");
        QTest::newRow("Gast") << SenderRole::Gast;
        QTest::newRow("User1") << SenderRole::User1;
        QTest::newRow("User2") << SenderRole::User2;
    }
    void pastePicturesShown()
    {
        QFETCH(SenderRole, role);
        Gast1 &w = form<Gast1>();
        w.show();
        w.raise();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Chosen at its button, as the user does: the frame follows the button's focus.
        button(w, role)->setFocus(Qt::MouseFocusReason);
        QVERIFY(button(w, role)->press());
        Image *image = QList<Image *>{w.ImageG, w.Image1, w.Image2}.at(index(role));
        const QImage picture = test::pictureOfWindow(&w);
        QVERIFY2(!picture.isNull(), "the window was never exposed");
        QVERIFY(!image->picture().isNull());
        const double shown = test::shownShare(picture, &w, image);
        QVERIFY2(shown == 1.0, qPrintable(QString::number(shown)));
        const QImage part = picture.copy(QRect(image->mapTo(&w, QPoint(0, 0)), image->size()));
        const double contrast = test::textContrast(part);
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
        QCOMPARE(test::frameLineMisses(picture, &w, frame(w, role)), 0);
    }
};

QTEST_MAIN(TestGast1X11)
#include "test_gast1_x11.moc"
