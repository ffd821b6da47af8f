/*
 * Fetches a picture from a web address, tests it and paints it centred on black. navigate() stores
 * the address and passes on to refresh(), which drops the fetch under way, empties the view and
 * starts a new one; its callback decodes the body. Bytes from the net and from a local file go
 * through the same decodePhoto(). What is shown changes only in showPicture(), which replaces
 * m_image and throws away m_scaled, the copy paintEvent() makes again when it needs it.
 */
#include "receive/PhotoPane.h"

#include "files/TextFiles.h"
#include "net/AsyncFetch.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

namespace talvek::receive {

namespace {

// The central unit's agent, as its channels send it.
const QString kAgent = QStringLiteral("TalvekF-Z");

// The total time-out of a photo's fetch: a photo is larger than a message.
constexpr int kPhotoTotalTimeoutMs = 20000;

// The comparison is exact; the empty name that imageFormat() gives for unknown bytes matches
// nothing.
bool isAcceptedFormat(const QByteArray &format)
{
    static const QByteArray kFormats[] = {"bmp", "png", "jpeg", "jpg", "gif"};
    for (const QByteArray &f : kFormats)
        if (format == f)
            return true;
    return false;
}

} // namespace

// Owned by the pane through a raw pointer: made in the constructor, deleted in the destructor
// after the cancel.
struct PhotoPane::Pending {
    net::PendingFetch fetch;
};

PhotoPane::PhotoPane(QWidget *parent) : QWidget(parent), m_pending(new Pending), m_options(net::defaultFetchOptions())
{
    m_options.maxBytes = kMaxPhotoBytes;
    m_options.totalTimeoutMs = qMax(m_options.totalTimeoutMs, kPhotoTotalTimeoutMs);
}

PhotoPane::~PhotoPane()
{
    m_pending->fetch.cancel();
    delete m_pending;
}

QString PhotoPane::photoUrl(const QString &address)
{
    QString url = address.trimmed();
    if (!url.contains(QLatin1String("://"))) {
        // "name:" before anything else names a scheme ("file:/etc", "javascript:", "C:\"),
        // unless it is a host with a port ("localhost:8080/z/...").
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
        // The digits must run up to a slash or the end: "host:80/z" passes, "host:80x" does not
        // and is refused as a scheme.
        static const QRegularExpression hostWithPort(QStringLiteral("^[^/:\\\\]+:\\d+(/|$)"));
        if (scheme.match(url).hasMatch() && !hostWithPort.match(url).hasMatch())
            return {};
        url.prepend(QLatin1String("http://"));
    }
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString s = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (s != QLatin1String("http") && s != QLatin1String("https")))
        return {};
    return url;
}

QImage PhotoPane::decodePhoto(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!isAcceptedFormat(format))
        return {};
    // The reader has to start at the first byte, wherever the format test left the buffer.
    buffer.seek(0);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The size its header claims, before anything is decoded.
    const QSize size = reader.size();
    // Multiplied in 64 bits, as a claimed 65535 x 65535 would overflow an int. 5000 x 5000 is just
    // allowed, 5001 x 5000 is not.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPhotoPixels)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void PhotoPane::navigate(const QString &address)
{
    m_address = address;
    refresh();
}

void PhotoPane::refresh()
{
    // Dropping and emptying come before the address is tested, so a refused address leaves no
    // earlier picture either.
    m_pending->fetch.cancel();
    showPicture(QImage());
    const QString url = photoUrl(m_address);
    if (url.isEmpty()) {
        emit loaded(false);
        return;
    }
    m_pending->fetch = net::startFetch(url, kAgent, m_options, this, [this](const net::FetchResult &r) {
        QImage image;
        if (r.ok && !r.truncated && r.status == 200)
            image = decodePhoto(r.body);
        showPicture(image);
        emit loaded(!image.isNull());
    });
}

void PhotoPane::stop()
{
    // Asked before the cancel, because loaded(false) is owed only for a fetch that was still under
    // way.
    const bool wasLoading = m_pending->fetch.isPending();
    m_pending->fetch.cancel();
    showPicture(QImage());
    if (wasLoading)
        emit loaded(false);
}

void PhotoPane::showImage(const QImage &image)
{
    // A late answer would otherwise replace this picture. m_address stays, so refresh() goes back
    // to the address.
    m_pending->fetch.cancel();
    showPicture(image);
}

QImage PhotoPane::readPhotoFile(const QString &path)
{
    QFile file;
    if (!files::openOrdinaryFile(file, path) || file.size() <= 0 || file.size() > kMaxPhotoBytes)
        return {};
    // read at most one byte more than allowed: a file that grew meanwhile is refused too
    const QByteArray bytes = file.read(kMaxPhotoBytes + 1);
    if (bytes.size() > kMaxPhotoBytes)
        return {};
    return decodePhoto(bytes);
}

bool PhotoPane::isLoading() const { return m_pending->fetch.isPending(); }

void PhotoPane::showPicture(const QImage &image)
{
    m_image = image;
    m_scaled = QPixmap();
    update();
}

void PhotoPane::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_scaled = QPixmap();
}

void PhotoPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    if (m_scaled.isNull()) {
        const qreal dpr = devicePixelRatioF();
        // Scaled in device pixels to stay sharp: a view of 400 x 300 at ratio 2 gets a picture of
        // up to 800 x 600, drawn as 400 x 300.
        m_scaled = QPixmap::fromImage(m_image.scaled(size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(dpr);
    }
    const QRect r(QPoint(0, 0), (QSizeF(m_scaled.size()) / m_scaled.devicePixelRatio()).toSize());
    p.drawPixmap(r.translated(rect().center() - r.center()), m_scaled);
}

} // namespace talvek::receive
