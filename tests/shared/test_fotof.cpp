// The save dialog of screen photos (its answer rules and the current folder it leaves) and
// the photo window where no X server runs.

#include "tests/support/WindowTest.h"
#include "common/PhotoActions.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "receive/vergleich.h"
#include "shared/FotoF.h"
#include "shell/hilfe1.h"

#include <QDir>
#include <QPointer>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;

class TestFotoF : public talvek::test::WindowTest {
    Q_OBJECT

private slots:
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    // What the user confirms (relative to a fresh folder "pick" below the test's own;
    // "@" stands for it) and what the dialog hands back: the full path, or "" with the
    // current folder left alone.
    void saveDialogAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cancelled") << QString() << false;
        QTest::newRow("proposal kept") << "@/20260101_120000.bmp" << true;
        QTest::newRow("no extension, none added") << "@/bild" << true;
        QTest::newRow("existing file, no question") << "@/da.bmp" << true;
        // "#n": a name that makes the whole path n characters long
        QTest::newRow("127 characters") << "#127" << true;
        QTest::newRow("128 characters") << "#128" << false;
        QTest::newRow("folder missing") << "@/fehlt/bild.bmp" << false;
        QTest::newRow("slash into a missing folder") << "@/a/b/c.bmp" << false;
        QTest::newRow("a folder, not a file") << "@" << false;
    }
    void saveDialogAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        const QString pick = QDir(m_env->outside()).filePath(QStringLiteral("pick"));
        QVERIFY(QDir().mkpath(pick));
        QFile existing(QDir(pick).filePath(QStringLiteral("da.bmp")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        QString path = answer;
        path.replace(u'@', pick);
        if (answer.startsWith(u'#'))
            path = pick + u'/' + QString(answer.mid(1).toInt() - pick.size() - 1, u'x');
        const QString before = QDir::currentPath();
        m_env->dialogs.d.fileAnswers.enqueue(path);

        const QString got = showSaveFileDialog(QStringLiteral("20260101_120000.bmp"));

        const FileDialogRequest &r = m_env->dialogs.d.fileDialogs.last();
        QVERIFY(r.save);
        QVERIFY(!r.confirmOverwrite);
        QCOMPARE(r.filter, QStringLiteral("Alle Dateien (*.*)|*.*"));
        QCOMPARE(r.fileName, QStringLiteral("20260101_120000.bmp"));
        if (accepted) {
            QCOMPARE(got, QFileInfo(path).absoluteFilePath());
            QCOMPARE(QDir::currentPath(), QFileInfo(path).absolutePath());
        } else {
            QCOMPARE(got, QString());
            QCOMPARE(QDir::currentPath(), before);
        }
    }

    // A proposal longer than the dialog's 127 characters is cut to them.
    void longProposalIsCut()
    {
        showSaveFileDialog(QString(200, u'p'));
        QCOMPARE(m_env->dialogs.d.fileDialogs.last().fileName, QString(127, u'p'));
    }

    // Without an X server every photo button says so in German; nothing is stored, the
    // caption stays, the program's photo actions do not run.
    void withoutXServerEveryTargetSaysSo()
    {
        int actions = 0;
        common::installPhotoActions({[&] { ++actions; }, [&] { ++actions; }});
        send::FotoF &w = form<send::FotoF>();
        w.show();
        for (CommandButton *b : {w.ok, w.gast, w.Command1})
            b->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 3);
        for (const MsgBoxRequest &box : m_env->dialogs.d.boxes) {
            QCOMPARE(box.text, QStringLiteral("Bildschirmfotos brauchen eine X11-Sitzung."));
            QCOMPARE(box.title, QStringLiteral("Talvek"));
        }
        QVERIFY(m_env->dialogs.d.fileDialogs.isEmpty());
        QCOMPARE(actions, 0);
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Gast.bmp"))));
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Foto.bmp"))));
        QCOMPARE(w.lblDrag->text(), QStringLiteral("Bildschirmfoto= OK"));
        QVERIFY(w.isVisible());
        QCOMPARE(w.picSnap->geometry(), QRect(3000, 3000, 105, 105));

        // F1 shows talvek's help window
        QTest::keyClick(w.gast, Qt::Key_F1);
        QVERIFY(isLoaded<shell::hilfe1>() && form<shell::hilfe1>().isVisible());
        w.activateWindow();

        // Enter is "&OK" wherever the focus is; Esc closes the window
        QTest::keyClick(w.gast, Qt::Key_Return);
        QCOMPARE(m_env->dialogs.d.boxes.size(), 4);
        QPointer<send::FotoF> alive(&w);
        QTest::keyClick(w.gast, Qt::Key_Escape);
        QVERIFY(alive.isNull() || alive->isUnloading());
    }

    // talvek's photo actions: the central unit shows the stored guest picture through its
    // picture name and "Bild-hole&n", and the own photo through "&Bildschirmfoto".
    void talvekShowsStoredPhotosInCentralUnit()
    {
        QImage guest(120, 151, QImage::Format_RGB32);
        guest.fill(Qt::green);
        QVERIFY(guest.save(files::programFile(QStringLiteral("Gast.bmp")), "BMP"));
        QImage own(120, 151, QImage::Format_RGB32);
        own.fill(Qt::blue);
        QVERIFY(own.save(files::programFile(QStringLiteral("Foto.bmp")), "BMP"));
        QVERIFY(QDir::setCurrent(m_env->outside()));

        receive::vergleich &v = form<receive::vergleich>();
        v.Text7->setText(QStringLiteral("anders.bmp"));
        QVERIFY(common::photoActions().guestPhoto && common::photoActions().ownPhoto);
        common::photoActions().guestPhoto();
        QCOMPARE(v.Text7->text(), QStringLiteral("Gast.bmp"));
        QVERIFY(!v.Picture6->isHidden());
        QVERIFY(!v.Picture6->picture().isNull());
        common::photoActions().ownPhoto();
        QVERIFY(!v.Picture5->picture().isNull());
        QCOMPARE(v.Picture5->picture().pixelColor(v.Picture5->picture().rect().center()), QColor(Qt::blue));
    }
};

QTEST_MAIN(TestFotoF)
#include "test_fotof.moc"
