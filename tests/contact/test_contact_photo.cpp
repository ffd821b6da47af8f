// The contact window's photo exchange against the local message server, on the virtual
// clock: the own photo goes up byte for byte and the next text is "Gast.txt" again; a photo
// that cannot go (no session, no file, an empty, huge or non-picture file) is told in the
// status line and nothing is uploaded; the partner's photo shows, and an answer that is no
// picture, too large or never comes leaves the view empty. All photo files are the
// program folder's, wherever the current folder has gone. The screen photo window comes in
// the contact programs' look.
// It runs for both contact programs (tests/contact/ContactTest.h), each with its own
// server folder.
#include "tests/support/FileBytes.h"
#include "tests/support/PictureBytes.h"
#include "ContactTest.h"
#include "common/PhotoActions.h"
#include "contact/ContactAddress.h"
#include "contact/ContactSender.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Form.h"
#include "net/AsyncFetch.h"
#include "net/ServerSettings.h"
#include "receive/PhotoPane.h"
#include "shared/FotoF.h"
#include "tests/net/LocalServer.h"
#include "tests/net/RawServer.h"
#include "tests/support/ContactTestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using contact::Gast1;

namespace {

// A photo of one colour, as BMP bytes.
QByteArray photo(QColor colour, QSize size = QSize(121, 151)) { return talvek::test::oneColourBmp(colour, size); }

bool writeFile(const QString &path, const QByteArray &bytes) { return talvek::test::writeRaw(path, bytes); }

// A file of 40 MB (its blocks are not written).
bool writeHugeFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("BM") == 2 && f.resize(40LL * 1024 * 1024);
}

QByteArray readAll(const QString &path) { return talvek::test::readBytes(path); }

QColor middle(const QImage &img) { return img.pixelColor(img.rect().center()); }

// The number folders' parent of the running variant, below the web root ("p/private/").
QString numberFolders() { return contact::contactVariant().serverFolder.mid(1); }

} // namespace

class TestContactPhoto : public talvek::test::EnvWindowTest<talvek::test::ContactWindowTestEnv> {
    Q_OBJECT
    talvek::test::OwnConfigHome config;
    testing::LocalServer server;
    QString serverError;
    QString address;

    QString programPhoto() const { return files::programFile(QStringLiteral("Foto.bmp")); }
    QString onServer(const QString &name) const { return server.webRoot + "/" + numberFolders() + address + "/" + name; }
    void advance(int ms) { clock().advance(ms); }
    // The window's photo send has come to its end: no transfer runs and neither of its
    // waits is armed, so nothing of it can still happen.
    static void photoSendIsOver(Gast1 &w)
    {
        QVERIFY(!w.sender().session().isBusy());
        QVERIFY(!w.Timer6->isEnabled());
        QVERIFY(!w.Timer3->isEnabled());
    }

    Gast1 &shown()
    {
        Gast1 &w = form<Gast1>();
        w.show();
        QApplication::setActiveWindow(&w);
        return w;
    }
    // The window with the address chosen (Enter in the address box).
    Gast1 &withAddress()
    {
        Gast1 &w = shown();
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        w.stoplesen->press(); // no polling in these tests
        return w;
    }
    // Connected to the local message server, the address chosen.
    void connectTo(Gast1 &w)
    {
        w.kontakt->press();
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        w.stoplesen->press();
    }
    // The photo window's save dialog moved the current folder: a folder outside the
    // program folder, with a photo of its own that must never be taken.
    void moveCurrentFolderAway()
    {
        const QString away = QDir(m_env->outside()).filePath(QStringLiteral("weg"));
        QVERIFY(QDir().mkpath(away));
        QVERIFY(writeFile(away + "/Foto.bmp", photo(Qt::red)));
        QVERIFY(QDir::setCurrent(away));
    }

private slots:
    void initTestCase()
    {
        if (!server.ensure(&serverError) && serverError.isEmpty())
            serverError = QStringLiteral("unknown");
    }

    void init()
    {
        if (!serverError.isEmpty())
            QFAIL(qPrintable("no local message server: " + serverError));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        contact::setContactVariant(test::variantUnderTest());
        if (!startWindowTest())
            return;
        address = QStringLiteral("foto-%1-%2").arg(QCoreApplication::applicationPid()).arg(QTest::currentTestFunction());
        address.replace(u'_', u'-');
        QVERIFY(QDir().mkpath(server.webRoot + "/" + numberFolders() + address));
    }
    void cleanup()
    {
        closeWindows();
        QTRY_COMPARE(net::runningFetches(), 0);
        endWindowTest();
        QDir(server.webRoot + "/" + numberFolders() + address).removeRecursively();
    }

    // ---- the own photo goes out

    // The photo of the program folder arrives byte for byte (not the current folder's),
    // the status line runs "Foto wird übertragen...." to "OK", and the next text uploads
    // "Gast.txt" and leaves the photo alone.
    void photoArrivesAndTheNextTextIsGastTxt()
    {
        const QByteArray bytes = photo(QColor(10, 13, 200)); // CR LF pairs inside: a text transfer would change them
        QVERIFY(writeFile(programPhoto(), bytes));
        Gast1 &w = shown();
        connectTo(w);
        QVERIFY(w.sender().isOpen());
        moveCurrentFolderAway();

        w.Fot1->press();
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSending);
        QCOMPARE(w.File1->text(), QStringLiteral("Foto.bmp"));
        advance(Gast1::kPhotoUploadDelayMs - 1);
        QVERIFY(!QFile::exists(onServer("Foto.bmp")));
        advance(1);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer("Foto.bmp")), bytes, 20000);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSending);
        advance(Gast1::kPhotoSentDelayMs);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSent);
        QCOMPARE(w.sender().marked(), QStringLiteral("Gast.txt"));
        QCOMPARE(w.File1->text(), QStringLiteral("Gast.txt"));
        QVERIFY(boxes().isEmpty());

        w.TextS->setText(QStringLiteral("Schönes Bild"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer("Gast.txt")),
                                  testing::LocalServer::storedAsText(files::toAnsi("Schönes Bild\r\n")), 20000);
        QCOMPARE(readAll(onServer("Foto.bmp")), bytes);

        // The menu entry "Bildschirmfoto senden" sends a new photo the same way.
        const QByteArray second = photo(Qt::yellow);
        QVERIFY(writeFile(programPhoto(), second));
        QVERIFY(w.Bildschirmfotosenden->press());
        advance(Gast1::kPhotoUploadDelayMs);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer("Foto.bmp")), second, 20000);
        advance(Gast1::kPhotoSentDelayMs);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSent);
    }

    // ---- a photo that cannot go

    // No photo worth sending: said at once (status line and message), nothing uploaded,
    // "Gast.txt" stays the file of the next send.
    void unusablePhotoIsNotSent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no Foto.bmp") << "missing";
        QTest::newRow("0 bytes") << "empty";
        QTest::newRow("no picture") << "text";
        QTest::newRow("40 MB") << "huge";
        QTest::newRow("only in the current folder") << "elsewhere";
    }
    void unusablePhotoIsNotSent()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("empty"))
            QVERIFY(writeFile(programPhoto(), QByteArray()));
        else if (kind == QLatin1String("text"))
            QVERIFY(writeFile(programPhoto(), "<html>kein Bild</html>\r\n"));
        else if (kind == QLatin1String("huge"))
            QVERIFY(writeHugeFile(programPhoto()));
        Gast1 &w = shown();
        connectTo(w);
        QVERIFY(w.sender().isOpen());
        moveCurrentFolderAway();

        w.Fot1->press();
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoNotSent);
        QCOMPARE(boxes(), QStringList{Gast1::kPhotoMissing});
        QCOMPARE(w.sender().marked(), QStringLiteral("Gast.txt"));
        advance(Gast1::kPhotoUploadDelayMs + Gast1::kPhotoSentDelayMs + 1000);
        photoSendIsOver(w);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoNotSent);
        QVERIFY(!QFile::exists(onServer("Foto.bmp")));
        QCOMPARE(boxes().size(), 1);
    }

    // A photo gone between the press and the upload is not sent either.
    void photoGoneBeforeTheUpload()
    {
        QVERIFY(writeFile(programPhoto(), photo(Qt::green)));
        Gast1 &w = shown();
        connectTo(w);
        QVERIFY(w.sender().isOpen());
        w.Fot1->press();
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSending);
        QVERIFY(QFile::remove(programPhoto()));
        advance(Gast1::kPhotoUploadDelayMs);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoNotSent);
        QCOMPARE(boxes(), QStringList{Gast1::kPhotoMissing});
        QCOMPARE(w.sender().marked(), QStringLiteral("Gast.txt"));
        photoSendIsOver(w);
        QVERIFY(!QFile::exists(onServer("Foto.bmp")));
    }

    // Without a connection (or without an address) the upload fails with its message, and
    // the status line ends on the failure, never on "OK".
    void failedUploadShowsInTheStatusLine_data()
    {
        QTest::addColumn<bool>("withAddress");
        QTest::addColumn<QStringList>("messages");
        // The folder message for the upload and once more for the listing after it.
        QTest::newRow("no connection") << true << QStringList(2, send::ftptext::kNoContact);
        QTest::newRow("no address") << false << QStringList{contact::kNoAddress};
    }
    void failedUploadShowsInTheStatusLine()
    {
        QFETCH(bool, withAddress);
        QFETCH(QStringList, messages);
        QVERIFY(writeFile(programPhoto(), photo(Qt::green)));
        Gast1 &w = withAddress ? this->withAddress() : shown();
        QVERIFY(!w.sender().isOpen());
        w.Fot1->press();
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSending);
        advance(Gast1::kPhotoUploadDelayMs);
        QTRY_COMPARE(boxes(), messages);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoNotSent);
        advance(Gast1::kPhotoSentDelayMs);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoNotSent);
        QCOMPARE(w.sender().marked(), QStringLiteral("Gast.txt"));
        QVERIFY(!QFile::exists(onServer("Foto.bmp")));
    }

    // ---- the local photo

    // "Lokales Foto  laden..." shows the program folder's photo (also after the current
    // folder moved) and takes the partner's view out of sight; a file that is missing or
    // no usable picture leaves the box as it was. The photo window's "&OK" presses it.
    void localPhotoShowsTheProgramFoldersFile()
    {
        Gast1 &w = shown();
        // Before any photo the box and the cover show the camera pictures of the data.
        for (const auto &[box, file] : {std::pair{w.Picture1, "kontakt-foto.png"}, std::pair{w.Picture5, "kontakt-deckel.png"}}) {
            const QImage builtIn(files::programFile(QStringLiteral("pictures/") + QLatin1String(file)));
            QVERIFY2(!builtIn.isNull(), file);
            QCOMPARE(box->picture().convertToFormat(QImage::Format_RGB32), builtIn.convertToFormat(QImage::Format_RGB32));
        }
        moveCurrentFolderAway();
        w.Picture5->show();
        w.Command13->press();
        QCOMPARE(w.Frame2->y(), twips(50));
        w.menuItem(QStringLiteral("SprecherAusblenden"))->press();
        QVERIFY(writeFile(programPhoto(), photo(Qt::blue)));
        w.bildlokal->press();
        QCOMPARE(w.Frame2->y(), twips(3000));
        QCOMPARE(w.outerSize().width(), Gast1::kPhotoColumnWidth);
        QVERIFY(w.Picture5->isHidden());
        QVERIFY(w.Picture2->isHidden());
        QCOMPARE(middle(w.Picture1->picture()), QColor(Qt::blue));

        const auto unchanged = [&](const char *what) {
            QVERIFY2(!w.Picture1->picture().isNull(), what);
            QVERIFY2(middle(w.Picture1->picture()) == QColor(Qt::blue), what);
        };
        QVERIFY(writeFile(programPhoto(), QByteArray()));
        w.bildlokal->press();
        unchanged("0 bytes");
        QVERIFY(writeFile(programPhoto(), "kein Bild"));
        w.bildlokal->press();
        unchanged("no picture");
        QVERIFY(writeHugeFile(programPhoto()));
        w.bildlokal->press();
        unchanged("40 MB");
        QVERIFY(QFile::remove(programPhoto()));
        w.bildlokal->press();
        unchanged("missing");

        // the photo window's stored photo is shown at once
        QVERIFY(writeFile(programPhoto(), photo(Qt::magenta)));
        QVERIFY(common::photoActions().ownPhoto);
        common::photoActions().ownPhoto();
        QCOMPARE(middle(w.Picture1->picture()), QColor(Qt::magenta));
    }

    // ---- the partner's photo

    // "Internet Foto laden..." shows the photo of the address in the box, over the photo
    // box; whatever is no picture leaves the view empty, also after a good photo.
    void partnerPhotoShowsOrStaysEmpty()
    {
        Gast1 &w = withAddress();
        w.menuItem(QStringLiteral("SprecherAusblenden"))->press();
        QVERIFY(server.put(numberFolders() + address + "/Foto.bmp", photo(Qt::cyan)));
        w.Picture5->show();
        w.Command13->press();
        QCOMPARE(w.Text8->text(), contact::photoUrlFor(server.settings, address));
        QCOMPARE(w.Frame2->y(), twips(50));
        QVERIFY(w.Picture5->isHidden());
        QVERIFY(!w.WebBrowser2->isHidden());
        QCOMPARE(w.outerSize().width(), Gast1::kPhotoColumnWidth);
        QTRY_VERIFY(!w.WebBrowser2->image().isNull());
        QCOMPARE(middle(w.WebBrowser2->image()), QColor(Qt::cyan));
        // the reload a second later fetches again: a new photo shows
        QVERIFY(server.put(numberFolders() + address + "/Foto.bmp", photo(Qt::darkGreen)));
        advance(Gast1::kPhotoReloadMs);
        QTRY_VERIFY(!w.WebBrowser2->isLoading() && !w.WebBrowser2->image().isNull());
        QCOMPARE(middle(w.WebBrowser2->image()), QColor(Qt::darkGreen));

        const struct {
            const char *what;
            QByteArray body;
        } answers[] = {
            {"HTML", "<html><body><img src=\"Foto.bmp\"></body></html>"},
            {"40 MB", QByteArray("BM") + QByteArray(40 * 1024 * 1024, 'x')},
        };
        for (const auto &a : answers) {
            QVERIFY(server.put(numberFolders() + address + "/Foto.bmp", a.body));
            w.Command13->press();
            QTRY_VERIFY2(!w.WebBrowser2->isLoading(), a.what);
            QVERIFY2(w.WebBrowser2->image().isNull(), a.what);
            advance(Gast1::kPhotoReloadMs);
            QTRY_VERIFY2(!w.WebBrowser2->isLoading(), a.what);
            QVERIFY2(w.WebBrowser2->image().isNull(), a.what);
        }
        // no photo in the folder: the server's page for a missing file is no picture
        QVERIFY(server.remove(numberFolders() + address + "/Foto.bmp"));
        w.Command13->press();
        QTRY_VERIFY(!w.WebBrowser2->isLoading());
        QVERIFY(w.WebBrowser2->image().isNull());
        QVERIFY(boxes().isEmpty());
    }

    // A click on the photo box loads the partner photo into it; an answer that is no
    // picture leaves the box's picture.
    void photoBoxClickTakesThePartnerPhoto()
    {
        Gast1 &w = withAddress();
        QVERIFY(writeFile(programPhoto(), photo(Qt::blue)));
        w.bildlokal->press();
        QVERIFY(server.put(numberFolders() + address + "/Foto.bmp", "<html>kein Bild</html>"));
        emit w.Picture1->Click();
        QTRY_COMPARE(net::runningFetches(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(middle(w.Picture1->picture()), QColor(Qt::blue));
        QVERIFY(server.put(numberFolders() + address + "/Foto.bmp", photo(Qt::darkRed)));
        emit w.Picture1->Click();
        QTRY_COMPARE(middle(w.Picture1->picture()), QColor(Qt::darkRed));
    }

    // A server that takes the request and never answers: the view is given up after its
    // wait on the suite's clock, empty, and the window goes on.
    void partnerPhotoThatNeverComes()
    {
        test::RawServer silent;
        net::ServerSettings s = server.settings;
        s.httpPort = silent.port();
        QVERIFY(s.save(net::settingsFilePath()));
        Gast1 &w = withAddress();
        w.Command13->press();
        QVERIFY(w.WebBrowser2->isLoading());
        QTRY_VERIFY(silent.accepted() >= 1);
        advance(Gast1::kPhotoReloadMs); // the reload starts the wait afresh
        QVERIFY(w.WebBrowser2->isLoading());
        advance(Gast1::kPartnerPhotoWaitMs - 1);
        QVERIFY(w.WebBrowser2->isLoading());
        advance(1);
        QVERIFY(!w.WebBrowser2->isLoading());
        QVERIFY(w.WebBrowser2->image().isNull());
        QTRY_COMPARE(net::runningFetches(), 0);
        QVERIFY(boxes().isEmpty());
    }

    // "Foto Anzeigen" (Talvek-OT: "Internet-Foto Anzeigen") brings the whole window with the
    // photo column into view.
    void fotoAnzeigenShowsTheColumn()
    {
        Gast1 &w = shown();
        const bool speakOnly = contact::contactVariant().speakOnly;
        QCOMPARE(w.FotoAnzeigen->caption(), speakOnly ? QStringLiteral("Internet-Foto Anzeigen")
                                                       : QStringLiteral("Foto Anzeigen"));
        if (!speakOnly) {
            w.menuItem(QStringLiteral("TextAusblenden"))->press();
            QVERIFY(!w.Picture2->isHidden());
        }
        w.menuItem(QStringLiteral("SprecherAusblenden"))->press();
        QTest::keyClick(w.TextS, Qt::Key_F11);
        QCOMPARE(w.outerSize().width(), Gast1::kPhotoColumnWidth);
        QCOMPARE(w.outerSize().height(), speakOnly ? 3120 : 3360);
        QVERIFY(w.Picture2->isHidden());
    }

    // ---- the screen photo window

    // F7, "Fotoapparat [..]" and the menu entry show the photo window, in the contact
    // programs' look: no guest button, no mouth mark, "Sp", its own drag hint, no sound.
    void cameraInTheContactLook()
    {
        Gast1 &w = shown();
        QTest::keyClick(w.TextS, Qt::Key_F7);
        QVERIFY(isLoaded<send::FotoF>() && form<send::FotoF>().isVisible());
        send::FotoF &f = form<send::FotoF>();
        QVERIFY(!f.gast && !f.findChild<QWidget *>(QStringLiteral("gast")));
        QVERIFY(!f.Label1 && !f.findChild<QWidget *>(QStringLiteral("Label1")));
        QCOMPARE(f.Command1->text(), QStringLiteral("Sp"));
        QCOMPARE(f.Command1->geometry(), (Place{1418, 2007, 397, 255}.toPixels()));
        QVERIFY(f.Command1->fontMetrics().horizontalAdvance(QStringLiteral("Sp")) < f.Command1->width());
        QCOMPARE(Control::of(f.lblDrag)->help(),
                 QStringLiteral("Mit gedrückter linker-Maus kann das Fenster verschoben werden ! Mit Klick auf [OK] "
                                "wird der Fensterinhalt als Foto abgespeichert."));
        QCOMPARE(f.place().width, 1815);
        f.ok->press();
        f.Command1->press();
        QVERIFY(m_env->sound.player.cues().isEmpty());
        f.unload();
        QVERIFY(w.Command14->press());
        QVERIFY(isLoaded<send::FotoF>() && form<send::FotoF>().isVisible());
        form<send::FotoF>().unload();
        QVERIFY(w.Fotoapparat->press());
        QVERIFY(isLoaded<send::FotoF>() && form<send::FotoF>().isVisible());
    }
};

QTEST_MAIN(TestContactPhoto)
#include "test_contact_photo.moc"
