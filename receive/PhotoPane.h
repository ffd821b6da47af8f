#pragma once
// The view of an address's internet photo, in the central unit and in the contact window
// (the partner's photo). It stands where a browser control would stand: it is given an
// address ("host/z/address/Foto.bmp", with or without "http://"), fetches it off the
// window's thread and shows the answer as a picture,
// decoded with QImage and scaled into the view. An answer that is no picture, a failed
// fetch or an address that is no web address leaves the view empty: never the picture of
// an earlier address.
//
// A picture is shown only from a whole answer with the HTTP status 200, of at most
// kMaxPhotoBytes, in one of the raster formats BMP, PNG, JPEG or GIF, of at most
// kMaxPhotoPixels pixels (read from its header before anything is decoded). Addresses
// other than web addresses ("file:", a local path, "ftp://") are never fetched.

#include "net/Fetch.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace talvek::receive {

class PhotoPane : public QWidget {
    Q_OBJECT
public:
    // A screen photo as BMP is 6 to 8 MB at 1920 x 1080; larger answers are no photo.
    static constexpr qint64 kMaxPhotoBytes = 16 * 1024 * 1024;
    // A picture of more pixels is not decoded (a small file may claim a huge picture).
    static constexpr qint64 kMaxPhotoPixels = 5000LL * 5000LL;

    explicit PhotoPane(QWidget *parent = nullptr);
    ~PhotoPane() override;

    // Fetches address and shows its picture when it is in; a fetch still under way for
    // an earlier address is dropped. The view is empty from now until a picture comes.
    // The address shown already is fetched afresh, as refresh does.
    void navigate(const QString &address);
    // Fetches the current address again.
    void refresh();
    // Drops a fetch under way (a view that waited long enough); the view is empty and
    // loaded(false) follows at once when a fetch was dropped.
    void stop();
    // Shows a picture that did not come from the address (a local photo); a fetch under
    // way is dropped.
    void showImage(const QImage &image);

    QString address() const { return m_address; }
    // The picture shown; null while the view is empty.
    QImage image() const { return m_image; }
    bool isLoading() const;

    // How photos are fetched: the network layer's defaults, except room for a photo
    // (kMaxPhotoBytes) and a longer total time-out; settable (tests).
    net::FetchOptions fetchOptions() const { return m_options; }
    void setFetchOptions(const net::FetchOptions &options) { m_options = options; }

    // The URL an address is fetched from: "http://" put before an address without a
    // scheme; empty when the address is no http:// or https:// address with a host.
    static QString photoUrl(const QString &address);
    // The picture in bytes (the body of an answer), or a null image when they are no
    // picture of an accepted format and size.
    static QImage decodePhoto(const QByteArray &bytes);
    // The picture of a local file under the same rules: null when the file is missing,
    // empty, larger than kMaxPhotoBytes (never read then) or no picture.
    static QImage readPhotoFile(const QString &path);

signals:
    // A fetch has ended: ok when a picture came and is shown. For an address that is not
    // fetched at all it comes at once, false.
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void showPicture(const QImage &image);

    struct Pending;
    QString m_address;
    QImage m_image;
    QPixmap m_scaled; // m_image as it fits the view, made when the size changes
    Pending *m_pending;
    net::FetchOptions m_options;
};

} // namespace talvek::receive
