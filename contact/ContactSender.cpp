// Placeholder until the sending is in.
#include "contact/ContactSender.h"
namespace talvek::contact {
const QString kWriteProtected = QStringLiteral("Achtung : Schreibschutz entfernen [Gast.txt]!");
const QString kNoAddress = QStringLiteral("Sie haben keine Empfänger Adresse angegeben!");
namespace { send::FtpSession *stubSession() { static send::FtpSession s; return &s; } net::ServerSettings g_settings; }
ContactSender::ContactSender(QObject *parent) : QObject(parent) {}
ContactSender::~ContactSender() = default;
void ContactSender::setSettings(const net::ServerSettings &s) { g_settings = s; }
const net::ServerSettings &ContactSender::settings() const { return g_settings; }
send::FtpSession &ContactSender::session() const { return *stubSession(); }
void ContactSender::setAddress(const QString &) {}
QString ContactSender::address() const { return {}; }
QString ContactSender::folderLabel() const { return {}; }
void ContactSender::setFolderLabel(const QString &) {}
QString ContactSender::messageFilePath() const { return {}; }
bool ContactSender::writeMessage(const QStringList &) { return false; }
QString ContactSender::marked() const { return {}; }
void ContactSender::setMarked(const QString &) {}
bool ContactSender::isOpen() const { return false; }
void ContactSender::open() {}
void ContactSender::close() {}
void ContactSender::upload() {}
} // namespace talvek::contact
