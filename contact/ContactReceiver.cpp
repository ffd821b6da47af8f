// Placeholder until the reading is in.
#include "contact/ContactReceiver.h"
namespace talvek::contact {
QStringList scanWords(const QString &, bool *tooMany) { if (tooMany) *tooMany = false; return {}; }
namespace { Timer *stubTimer(QObject *p) { static Timer *t = nullptr; if (!t) t = new Timer(p, 0, false); return t; } }
ContactReceiver::ContactReceiver(QObject *parent) : QObject(parent) {}
ContactReceiver::~ContactReceiver() = default;
QString ContactReceiver::url() const { return {}; }
void ContactReceiver::setUrl(const QString &) {}
QString ContactReceiver::text() const { return {}; }
QStringList ContactReceiver::stored() const { return {}; }
QString ContactReceiver::storeFilePath() const { return {}; }
bool ContactReceiver::isRunning() const { return false; }
bool ContactReceiver::isFetching() const { return false; }
void ContactReceiver::setFetcher(receive::Fetcher) {}
Timer *ContactReceiver::pollTimer() const { return stubTimer(const_cast<ContactReceiver *>(this)); }
Timer *ContactReceiver::storeTimer() const { return stubTimer(const_cast<ContactReceiver *>(this)); }
Timer *ContactReceiver::speakTimer() const { return stubTimer(const_cast<ContactReceiver *>(this)); }
void ContactReceiver::start() {}
void ContactReceiver::stop() {}
void ContactReceiver::fetch() {}
void ContactReceiver::test() {}
void ContactReceiver::store() {}
void ContactReceiver::speak() {}
void ContactReceiver::addToStored() {}
void ContactReceiver::clearStored() {}
void ContactReceiver::addMarker777() {}
} // namespace talvek::contact
