// The contact window on the shared X server, worked with a real pointer and keyboard
// against the local message server, as a user works it: "K&ontakt" clicked, the number
// typed into the address box and taken with Enter, a message typed into the send field and
// sent with Enter. The message lands in the variant's number folder, the window's own poll
// reads it back (Talvek-NR shows it, Talvek-OT keeps it out of sight); a picture of the
// window is kept with the run's pictures. Run once for each variant (ContactTest.h).

#include "tests/support/Contrast.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ShownWhole.h"
#include "tests/support/WindowPictures.h"
#include "tests/support/ContactTestEnv.h"
#include "tests/contact/ContactTest.h"
#include "LocalServer.h"
#include "contact/ContactServices.h"
#include "contact/ContactSender.h"
#include "contact/ContactReceiver.h"
#include "contact/Gast1.h"
#include "contact/frmAdressen.h"
#include "files/Ansi.h"
#include "net/ServerSettings.h"
#include "forms/Dialogs.h"
#include "forms/TypingThrough.h"
#include "send/FtpSession.h"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// X11 last: its macros would stand for names in the headers above.
#include "tests/support/DevicesServerWindowTest.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::contact::Gast1;
using talvek::testing::LocalServer;

class TestContactWindowX11 : public talvek::test::DevicesServerWindowTest<talvek::test::ContactWindowTestEnv> {
    Q_OBJECT

private slots:
    void initTestCase() { startOnXServerWithDevicesAndServer(); }

    QString numberFolder(const QString &number) const
    {
        return server.webRoot + contact::contactVariant().serverFolder + number;
    }

    void init()
    {
        contact::setContactVariant(test::variantUnderTest());
        if (!startWindowTest())
            return;
    }

    void cleanup()
    {
        destroyAllForms();
        endWindowTest();
    }

    // The window shown and active, "K&ontakt" clicked: connected.
    void connectByPointer(Gast1 &w)
    {
        w.show();
        w.raise();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickOn(w.kontakt);
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
    }

    void userConnectsChoosesTheNumberAndSends()
    {
        const QString number = QStringLiteral("nr%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(numberFolder(number)));
        // 1. Kontakt.
        Gast1 &w = form<Gast1>();
        connectByPointer(w);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w.abbr->isHidden());
        // 2. The number, typed over the prompt and taken with Enter: reading starts.
        clickOn(w.Combo2);
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, &w);
        // The prompt selected with Home and Shift+End (Ctrl+A is the menu's "Abbrechen").
        x.chord({XK_Home});
        x.chord({XK_Shift_L, XK_End});
        x.type(number);
        QTRY_COMPARE(w.Combo2->text(), number);
        x.chord({XK_Return});
        QTRY_VERIFY(w.receiver().isRunning());
        // 3. The message, typed into the send field and sent with Enter.
        clickOn(w.TextS);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.TextS));
        x.type(QStringLiteral("hallo partner"));
        QTRY_COMPARE(w.TextS->text(), QStringLiteral("hallo partner"));
        x.chord({XK_Return});
        const QString onServer = numberFolder(number) + "/Gast.txt";
        QTRY_COMPARE_WITH_TIMEOUT(test::readBytes(onServer),
                                  LocalServer::storedAsText(QByteArray("hallo partner\r\n")), 20000);
        QTRY_COMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QVERIFY(w.TextS->text().isEmpty());
        QCOMPARE(QDir(numberFolder(number)).entryList(QDir::Files), QStringList({"Gast.txt"}));

        // The window's own poll reads it back; Talvek-NR shows it, Talvek-OT only speaks it.
        clock().advance(2000);
        QTRY_COMPARE_WITH_TIMEOUT(w.Text7->text().trimmed(), QStringLiteral("hallo partner"), 20000);
        QCOMPARE(w.rect().intersects(QRect(w.Text7->mapTo(&w, QPoint()), w.Text7->size())),
                 !contact::contactVariant().speakOnly);
        const QImage picture = test::pictureOfWindow(&w);
        QVERIFY2(!picture.isNull(), "the window was never exposed");
        QVERIFY(!test::keepPicture(picture, contact::contactVariant().program.toLower() + QStringLiteral("-sent")).isEmpty());
    }

    // Keys typed on at a user's pace while a failure box appears: the next message goes on
    // into the send field and its Enter sends it, never into the box. After a pause the box
    // takes Enter as its OK. Both messages, refused (no number folder), come back whole and
    // in the order sent.
    void typingOnWhileAFailureBoxAppears()
    {
        const QString number = QStringLiteral("fehlt%1").arg(QCoreApplication::applicationPid());
        QDir(numberFolder(number)).removeRecursively();
        SeamInstall<Dialogs> realBoxes(&Dialogs::real());
        Gast1 &w = form<Gast1>();
        connectByPointer(w);
        if (QTest::currentTestFailed())
            return;
        w.Combo2->setText(number);
        w.h3->press();
        clickOn(w.TextS);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.TextS));

        // The keys, one every 40 ms (on the suite's clock too); each box once the keys are
        // done: a pause, then Enter.
        const QString typed = QStringLiteral("dritte nachricht c\nvierte nachricht d\n");
        qsizetype next = 0;
        QPointer<QWidget> lastBox;
        QStringList boxTexts;
        QTimer user;
        user.setInterval(40);
        connect(&user, &QTimer::timeout, this, [&] {
            if (next < typed.size()) {
                const QChar c = typed.at(next++);
                if (c == u'\n')
                    x.chord({XK_Return});
                else
                    test::xkeys::typeChar(x.d, char(c.unicode()));
                clock().advance(40);
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == lastBox || !box->isActiveWindow())
                return;
            lastBox = box;
            boxTexts << box->text();
            clock().advance(2 * TypingThrough::kPauseMs);
            x.chord({XK_Return});
        });
        user.start();
        const QString both = QStringLiteral("dritte nachricht c vierte nachricht d");
        QTRY_VERIFY2_WITH_TIMEOUT(next == typed.size() && w.TextS->text() == both && !QApplication::activeModalWidget()
                                      && !w.sender().session().isBusy(),
                                  qPrintable(QStringLiteral("the field holds \"%1\"").arg(w.TextS->text())), 30000);
        user.stop();
        QCOMPARE(w.TextS->text(), both);
        QVERIFY(!boxTexts.isEmpty());
        for (const QString &text : boxTexts)
            QCOMPARE(text, send::ftptext::kNoContact);
        QVERIFY(!QFileInfo::exists(numberFolder(number)));
    }

    // The picture buttons show their symbols on the X server: the paste picture, the four
    // speech buttons and both reading indicators each hold a symbol that stands out from
    // its black back by 3:1 at least over a good part of the control, the whole control is
    // in view, and no two of them look alike.
    void pictureButtonsShowTheirSymbols()
    {
        Gast1 &w = form<Gast1>();
        w.show();
        w.raise();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString program = contact::contactVariant().program.toLower();
        QList<QImage> seen;
        const auto check = [&](QWidget *c, const QImage &picture) {
            const QString name = c->objectName();
            const QImage part = picture.copy(QRect(c->mapTo(&w, QPoint(0, 0)), c->size()));
            const double shown = test::shownShare(picture, &w, c);
            QVERIFY2(shown == 1.0, qPrintable(name + ": " + QString::number(shown)));
            const double contrast = test::textContrast(part);
            QVERIFY2(contrast >= 3.0, qPrintable(name + ": " + QString::number(contrast)));
            qint64 symbol = 0;
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    symbol += test::contrastRatio(part.pixel(x, y), qRgb(0, 0, 0)) >= 3.0;
            QVERIFY2(symbol * 8 >= qint64(part.width()) * part.height(), qPrintable(name));
            for (const QImage &other : seen)
                QVERIFY2(other != part, qPrintable(name + " looks like another"));
            seen << part;
        };
        const QImage resting = test::pictureOfWindow(&w);
        QVERIFY2(!resting.isNull(), "the window was never exposed");
        test::keepPicture(resting, program + QStringLiteral("-pictures"));
        for (QWidget *c : std::initializer_list<QWidget *>{w.ImageG, w.PicturePlay, w.PictureStop, w.PicturePause,
                                                           w.PictureWeiter, w.Picture3}) {
            check(c, resting);
            if (QTest::currentTestFailed())
                return;
        }
        // The partner's photo box ends inside the window in both programs (Talvek-OT's
        // window is lower).
        QVERIFY(w.Picture1->parentWidget()->rect().contains(w.Picture1->geometry()));
        // Reading on: the other indicator in the same place.
        w.Picture3->hide();
        w.Picture4->show();
        const QImage reading = test::pictureOfWindow(&w);
        test::keepPicture(reading, program + QStringLiteral("-pictures-reading"));
        check(w.Picture4, reading);
        // "Fenster minimieren": the window at its narrowest still holds the indicator whole.
        QVERIFY(w.menuezu->press());
        const QImage narrow = test::pictureOfWindow(&w);
        test::keepPicture(narrow, program + QStringLiteral("-pictures-narrow"));
        const double shown = test::shownShare(narrow, &w, w.Picture4);
        QVERIFY2(shown == 1.0, qPrintable(QString::number(shown)));
    }

    // The address-number book shows its web address frame whole: its line, its field and its
    // button are on the X server's picture as they paint themselves, not cut by the bottom
    // frame or by the upper frame's edge.
    void addressBookWebFrameWhole()
    {
        auto &b = form<contact::frmAdressen>();
        b.show();
        b.raise();
        b.txtWebadresse->setText(QStringLiteral("http://example.org/gjpqy"));
        const QImage picture = test::pictureOfWindow(&b);
        QVERIFY2(!picture.isNull(), "the window was never exposed");
        test::keepPicture(picture, contact::contactVariant().program.toLower() + QStringLiteral("-adressbuch"));
        QCOMPARE(test::frameLineMisses(picture, &b, b.Frame2), 0);
        for (QWidget *c : std::initializer_list<QWidget *>{b.txtWebadresse, b.Command1, b.Frame3}) {
            const double shown = test::shownShare(picture, &b, c);
            QVERIFY2(shown == 1.0, qPrintable(c->objectName() + ": " + QString::number(shown)));
        }
    }
};

QTEST_MAIN(TestContactWindowX11)
#include "test_contact_window_x11.moc"
