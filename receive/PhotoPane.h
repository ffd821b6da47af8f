#pragma once
// The central unit's view of an address's internet photo. It stands where a browser
// control would stand: it is given an address ("host/z/address/Foto.bmp", with or without
// "http://"), fetches it off the window's thread and shows the answer as a picture,
// decoded with QImage and scaled into the view. An answer that is no picture, a failed
// fetch or an address that is no web address leaves the view empty: never the picture of
// an earlier address.

#include <QImage>
#include <QString>
#include <QWidget>

namespace talvek::receive {

class PhotoPane : public QWidget {
    Q_OBJECT
public:
    explicit PhotoPane(QWidget *parent = nullptr);
    ~PhotoPane() override;

    // Fetches address and shows its picture when it is in; a fetch still under way for
    // an earlier address is dropped.
    void navigate(const QString &address);
    // Fetches the current address again.
    void refresh();

    QString address() const { return m_address; }
    // The picture shown; null while the view is empty.
    QImage image() const { return m_image; }
    bool isLoading() const;

signals:
    // A fetch has ended: ok when a picture came and is shown.
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    struct Pending;
    QString m_address;
    QImage m_image;
    Pending *m_pending;
};

} // namespace talvek::receive
