// The clipboard monitor (offscreen, virtual clock): it reads every new clipboard text
// aloud through the program's speech page while it exists, keeps pictures with their cue,
// saves a picture only where the user says, and leaves the clipboard alone once closed.

#include "browser/Zwischablage.h"
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtTest>

using namespace talvek;
using namespace talvek::browser;
using namespace talvek::forms;

class TestZwischablage : public test::WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        QGuiApplication::clipboard()->clear();
        QVERIFY(test::logSpeechPageClicks(this, m_hubClicks));
    }
    void cleanup() { endWindowTest(); }

    // Opening reads the text already there; every later change is read, also while the bar
    // is hidden and also the same text copied again; 40000 characters arrive as 32767.
    // Closing ends it.
    void readsEveryTextWhileOpen()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        cb->setText(QStringLiteral("Schon da"));
        Zwischablage &z = show<Zwischablage>();
        QCOMPARE(spoken(), QStringList{"Schon da"});
        QCOMPARE(handOff(), QStringLiteral("\"Schon da\"\r\n"));

        cb->setText(QString(40000, u'k'));
        QCOMPARE(z.Text1->text().size(), 32767);
        QCOMPARE(spoken().last().size(), 32767);

        z.Command2->press();
        QVERIFY(!z.isVisible() && isLoaded<Zwischablage>());
        cb->setText(QStringLiteral("Versteckt"));
        cb->setText(QStringLiteral("Versteckt"));
        QCOMPARE(spoken().mid(2), QStringList({"Versteckt", "Versteckt"}));

        z.Command1->press();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Zwischablage>());
        cb->setText(QStringLiteral("Danach"));
        QCOMPARE(spoken().size(), 4);
        QCOMPARE(m_hubClicks, QStringList({"Hilfe", "Hilfe", "Hilfe", "Hilfe"}));
    }

    // A picture goes into the picture box with the cue "Zwischen" and leaves the text (and
    // speech) alone; an emptied clipboard changes nothing.
    void picturesWithTheirCue()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        cb->setText(QStringLiteral("Text vorher"));
        Zwischablage &z = show<Zwischablage>();
        m_env->sound.player.played.clear();
        QImage img(6, 5, QImage::Format_RGB32);
        img.fill(Qt::green);
        cb->setImage(img);
        QCOMPARE(z.Picture1->picture().size(), QSize(6, 5));
        QCOMPARE(z.Text1->text(), QStringLiteral("Text vorher"));
        QCOMPARE(spoken(), QStringList{"Text vorher"});
        QCOMPARE(m_env->sound.player.played.size(), 1);
        QVERIFY(m_env->sound.player.played.first().endsWith(QStringLiteral("/Zwischen.wav"), Qt::CaseInsensitive));

        cb->clear();
        QCOMPARE(z.Picture1->picture().size(), QSize(6, 5));
        QCOMPARE(m_env->sound.player.played.size(), 1);
        QCOMPARE(spoken().size(), 1);
    }

    // Saving: without a picture only the message; with one, the time-stamped name is
    // proposed and the picture is written only under the name chosen, nothing when the
    // dialog is cancelled.
    void savePicture()
    {
        Zwischablage &z = show<Zwischablage>();
        z.bildspeichern->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.first().text, QStringLiteral("Kein Bild geladen, Bild wird nicht gespeichert!"));
        QVERIFY(m_env->dialogs.d.fileDialogs.isEmpty());

        QImage img(7, 3, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        QGuiApplication::clipboard()->setImage(img);
        clock().setLocalDateTime(QDateTime(QDate(2024, 1, 31), QTime(14, 23, 5)));
        const QStringList before = QDir::current().entryList(QDir::Files);
        z.bildspeichern->press(); // cancelled
        QCOMPARE(m_env->dialogs.d.fileDialogs.size(), 1);
        QCOMPARE(QFileInfo(m_env->dialogs.d.fileDialogs.first().fileName).fileName(), QStringLiteral("20240131_142305.bmp"));
        QCOMPARE(QDir::current().entryList(QDir::Files), before);

        const QString chosen = m_env->outside() + QStringLiteral("/gewaehlt.bmp");
        m_env->dialogs.d.fileAnswers.enqueue(chosen);
        z.bildspeichern->press();
        QImageReader reader(chosen);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        QCOMPARE(reader.read().size(), QSize(7, 3));
        QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("20240131_142305.bmp"))));
    }

    // A hilfe.txt that cannot be written gives the message and nothing is spoken.
    void handOffNotWritable()
    {
        QVERIFY(QDir::current().mkdir(QStringLiteral("hilfe.txt")));
        QGuiApplication::clipboard()->setText(QStringLiteral("Gesperrt"));
        show<Zwischablage>();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.first().text, QStringLiteral("Achtung : Schreibschutz entfernen [hilfe.txt]!"));
        QVERIFY(m_hubClicks.isEmpty());
        QVERIFY(spoken().isEmpty());
    }

    // Keys: F3 stops the speech page, "&Lese" reads the last text again, Esc closes.
    void keysAndButtons()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("Noch einmal"));
        Zwischablage &z = show<Zwischablage>();
        m_hubClicks.clear();
        QTest::keyClick(z.Command3, Qt::Key_F3);
        QCOMPARE(m_hubClicks, QStringList{"stop"});
        z.Command3->press();
        QCOMPARE(spoken(), QStringList({"Noch einmal", "Noch einmal"}));
        QTest::keyClick(z.Command3, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Zwischablage>());
    }

private:
    static QString handOff()
    {
        QFile f(files::resolveIn(QDir::currentPath(), QStringLiteral("hilfe.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<none>");
    }

    QStringList m_hubClicks;
};

QTEST_MAIN(TestZwischablage)
#include "test_zwischablage.moc"
