// The central unit's photo view (PhotoPane) against the real local message server: a
// photo shows scaled into the view; everything that is no picture, or no whole answer of
// a web server, leaves the view empty, never with an earlier address's picture.

#include "tests/support/PictureBytes.h"
#include "UnitServer.h"
#include "LocalServer.h"
#include "RawServer.h"
#include "net/AsyncFetch.h"
#include "receive/PhotoPane.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace talvek;
using talvek::receive::PhotoPane;
using talvek::testing::LocalServer;

namespace {

const QColor kLeft(200, 30, 40);
const QColor kRight(20, 180, 60);

// A picture whose left half is kLeft and right half kRight, in format.
QByteArray picture(QSize size, const char *format = "BMP")
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, size.width() / 2, size.height()), kLeft);
    p.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), kRight);
    p.end();
    return talvek::test::imageBytes(img, format);
}

// A BMP whose header claims width x height pixels of 24 bits, with hardly any pixels.
QByteArray claimedBmp(int width, int height)
{
    QByteArray b;
    const auto le = [&b](quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    const quint32 rowBytes = (quint32(width) * 3 + 3) & ~3u;
    b.append("BM");
    le(54 + rowBytes * quint32(height), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(quint32(width), 4);
    le(quint32(height), 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(rowBytes * quint32(height), 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    b.append(QByteArray(64, '\x7f'));
    return b;
}

bool showsBlackOnly(PhotoPane &pane)
{
    const QImage shot = pane.grab().toImage();
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixelColor(x, y) != QColor(Qt::black))
                return false;
    return true;
}

} // namespace

using Address = std::function<QString()>;
Q_DECLARE_METATYPE(Address)

class TestPhotoPane : public QObject, test::UnitServer {
    Q_OBJECT
    QString address;   // a fresh address folder per test
    QTemporaryDir local;

    // The photo address as the central unit builds it: host, "/z/", address, file name.
    QString photoAddress(const QString &file = QStringLiteral("Foto.bmp")) const
    {
        return server.settings.messageServer() + QStringLiteral("/z/") + address + u'/' + file;
    }
    void put(const QString &file, const QByteArray &bytes) { QVERIFY(server.put("z/" + address + "/" + file, bytes)); }

    // Shows the photo of the test's address in pane.
    void showGoodPhoto(PhotoPane &pane)
    {
        put("Gut.bmp", picture(QSize(40, 30)));
        pane.navigate(photoAddress("Gut.bmp"));
        QTRY_VERIFY(!pane.isLoading());
        QCOMPARE(pane.image().size(), QSize(40, 30));
    }

private slots:
    void initTestCase() { findServer(); }

    void init()
    {
        if (!serverError.isEmpty())
            QFAIL(qPrintable("no local message server: " + serverError));
        address = server.freshAddress(QStringLiteral("test-photo"), QString::fromLatin1(QTest::currentTestFunction()));
    }

    // The photo shows, scaled into the view (its halves side by side), whether the
    // address carries a scheme or not and whatever raster format the file has.
    void showsThePhoto_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("no scheme, BMP") << "" << QByteArray("BMP");
        QTest::newRow("http://, BMP") << "http://" << QByteArray("BMP");
        QTest::newRow("HTTP://, PNG") << "HTTP://" << QByteArray("PNG");
        QTest::newRow("no scheme, JPEG") << "" << QByteArray("JPEG");
    }
    void showsThePhoto()
    {
        QFETCH(QString, scheme);
        QFETCH(QByteArray, format);
        put("Foto.bmp", picture(QSize(64, 48), format.constData()));
        PhotoPane pane;
        pane.resize(160, 200);
        QSignalSpy loaded(&pane, &PhotoPane::loaded);
        pane.navigate(scheme + photoAddress());
        QVERIFY(pane.isLoading());
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0][0].toBool(), true);
        QVERIFY(!pane.isLoading());
        QCOMPARE(pane.address(), scheme + photoAddress());
        QCOMPARE(pane.image().size(), QSize(64, 48));
        // scaled to the view's width (160 x 120), in the middle of its height
        const QImage shot = pane.grab().toImage();
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
        };
        QVERIFY(near(shot.pixelColor(20, 100), kLeft));
        QVERIFY(near(shot.pixelColor(140, 100), kRight));
        QCOMPARE(shot.pixelColor(80, 20), QColor(Qt::black));
        QCOMPARE(shot.pixelColor(80, 180), QColor(Qt::black));

        // refresh fetches again: a new photo at the same address shows
        put("Foto.bmp", picture(QSize(20, 10)));
        pane.refresh();
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(pane.image().size(), QSize(20, 10));
    }

    // After a picture of an earlier address, whatever is no picture leaves the view empty
    // (and says so); addresses that are no web address are not fetched at all.
    void emptyWhereNoPictureComes_data()
    {
        QTest::addColumn<Address>("target");
        QTest::addColumn<bool>("fetched");
        const auto onServer = [this](const char *file, std::function<QByteArray()> bytes) {
            return Address([this, file, bytes] {
                put(file, bytes());
                return photoAddress(file);
            });
        };
        QTest::newRow("missing file") << Address([this] { return photoAddress("Fehlt.bmp"); }) << true;
        QTest::newRow("text file") << onServer("Foto.bmp", [] { return QByteArray("Hallo, kein Bild\r\n"); }) << true;
        QTest::newRow("html page")
            << onServer("Foto.bmp", [] { return QByteArray("<html><body><img src=\"Gut.bmp\"></body></html>"); })
            << true;
        // larger than any photo: cut off at the cap, and a cut picture is no picture
        QTest::newRow("answer too large")
            << onServer("Foto.bmp", [] { return picture(QSize(2400, 2400)); }) << true;
        // a few bytes that claim 31 million pixels: never decoded
        QTest::newRow("picture too large") << onServer("Foto.bmp", [] { return claimedBmp(5600, 5600); }) << true;
        QTest::newRow("dead port")
            << Address([] { return QStringLiteral("127.0.0.1:%1/z/x/Foto.bmp").arg(testing::deadPort()); }) << true;
        const QString file = local.filePath("Foto.bmp");
        QTest::newRow("file URL") << Address([file] {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(picture(QSize(40, 30)));
            return "file://" + file;
        }) << false;
        QTest::newRow("file: without slashes") << Address([file] { return "file:" + file; }) << false;
        QTest::newRow("local path") << Address([file] { return file; }) << false;
        QTest::newRow("ftp URL") << Address([this] {
            return QStringLiteral("ftp://%1:%2/html/z/%3/Gut.bmp").arg(server.settings.host).arg(server.settings.ftpPort).arg(address);
        }) << false;
        QTest::newRow("scheme only") << Address([] { return QStringLiteral("http://"); }) << false;
        QTest::newRow("empty") << Address([] { return QString(); }) << false;
    }
    void emptyWhereNoPictureComes()
    {
        QFETCH(Address, target);
        QFETCH(bool, fetched);
        PhotoPane pane;
        pane.resize(160, 200);
        showGoodPhoto(pane);
        const QString to = target();
        QSignalSpy loaded(&pane, &PhotoPane::loaded);
        pane.navigate(to);
        QVERIFY(pane.image().isNull()); // empty from the start
        QCOMPARE(pane.isLoading(), fetched);
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0][0].toBool(), false);
        QVERIFY(pane.image().isNull());
        QVERIFY(showsBlackOnly(pane));
    }

    // An HTTP error answer is no photo, also when its body is a picture.
    void errorAnswerWithAPicture()
    {
        const QByteArray body = picture(QSize(40, 30));
        test::RawServer web("HTTP/1.0 500 Internal Server Error\r\nContent-Type: image/bmp\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        PhotoPane pane;
        QSignalSpy loaded(&pane, &PhotoPane::loaded);
        pane.navigate(QStringLiteral("127.0.0.1:%1/z/x/Foto.bmp").arg(web.port()));
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(web.request().startsWith("GET /z/x/Foto.bmp "));
        QCOMPARE(loaded[0][0].toBool(), false);
        QVERIFY(pane.image().isNull());
    }

    // A new address drops the fetch still under way for the old one: the old answer never
    // shows, however it ends.
    void newAddressDropsThePendingFetch()
    {
        PhotoPane pane;
        QSignalSpy loaded(&pane, &PhotoPane::loaded);
        put("Gut.bmp", picture(QSize(40, 30)));
        pane.navigate(photoAddress("Gut.bmp"));
        pane.navigate(photoAddress("Fehlt.bmp"));
        QTRY_COMPARE(loaded.size(), 1);
        QTRY_COMPARE(net::runningFetches(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(loaded[0][0].toBool(), false);
        QVERIFY(pane.image().isNull());

        // a silent server's fetch, dropped for a good address, ends without a trace
        test::RawServer silent;
        net::FetchOptions quick = pane.fetchOptions();
        quick.totalTimeoutMs = 1000;
        pane.setFetchOptions(quick);
        pane.navigate(QStringLiteral("127.0.0.1:%1/z/x/Foto.bmp").arg(silent.port()));
        QVERIFY(pane.isLoading());
        pane.navigate(photoAddress("Gut.bmp"));
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(loaded[1][0].toBool(), true);
        QTRY_COMPARE(net::runningFetches(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(loaded.size(), 2);
        QCOMPARE(pane.image().size(), QSize(40, 30));
    }

    // A server that never answers: the view stays empty, and the fetch ends at its time-out.
    void silentServer()
    {
        test::RawServer silent;
        PhotoPane pane;
        QCOMPARE(pane.fetchOptions().maxBytes, PhotoPane::kMaxPhotoBytes);
        net::FetchOptions quick = pane.fetchOptions();
        quick.totalTimeoutMs = 1000;
        pane.setFetchOptions(quick);
        showGoodPhoto(pane);
        QSignalSpy loaded(&pane, &PhotoPane::loaded);
        pane.navigate(QStringLiteral("127.0.0.1:%1/z/x/Foto.bmp").arg(silent.port()));
        QVERIFY(pane.isLoading());
        QVERIFY(pane.image().isNull());
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        QCOMPARE(loaded[0][0].toBool(), false);
        QVERIFY(!pane.isLoading());
        QVERIFY(pane.image().isNull());
    }
};

QTEST_MAIN(TestPhotoPane)
#include "test_photo_pane.moc"
