#include "receive/PhotoPane.h"

#include "net/AsyncFetch.h"

#include <QPainter>

namespace talvek::receive {

struct PhotoPane::Pending {
    net::PendingFetch fetch;
};

PhotoPane::PhotoPane(QWidget *parent) : QWidget(parent), m_pending(new Pending) {}

PhotoPane::~PhotoPane()
{
    m_pending->fetch.cancel();
    delete m_pending;
}

void PhotoPane::navigate(const QString &address)
{
    m_address = address;
    refresh();
}

void PhotoPane::refresh()
{
    m_pending->fetch.cancel();
    m_image = QImage();
    update();
    emit loaded(false);
}

bool PhotoPane::isLoading() const { return m_pending->fetch.isPending(); }

void PhotoPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
}

} // namespace talvek::receive
