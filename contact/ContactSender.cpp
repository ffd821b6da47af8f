#include "contact/ContactSender.h"

#include "contact/ContactAddress.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "send/SendRecipe.h"

namespace talvek::contact {

const QString kWriteProtected = send::writeProtectedMessage(QStringLiteral("Gast.txt"));
const QString kNoAddress = QStringLiteral("Sie haben keine Empfänger Adresse angegeben!");

namespace {
const QString kMessageFileName = QStringLiteral("Gast.txt");
} // namespace

ContactSender::ContactSender(QObject *parent)
    : SessionReports(parent), m_settings(net::ServerSettings::load()), m_session(new send::FtpSession(this))
{
    m_session->setSettings(m_settings);
    connect(m_session, &send::FtpSession::statusChanged, this, &ContactSender::statusChanged);
    connect(m_session, &send::FtpSession::messageBox, this, &ContactSender::messageBox);
    connect(m_session, &send::FtpSession::busyChanged, this, &ContactSender::busyChanged);
    connect(m_session, &send::FtpSession::openChanged, this, &ContactSender::openChanged);
    connect(m_session, &send::FtpSession::connectFinished, this, &ContactSender::connectDone);
    connect(m_session, &send::FtpSession::uploadFinished, this, &ContactSender::uploadFinished);
    applyAddress();
}

ContactSender::~ContactSender() = default;

void ContactSender::setSettings(const net::ServerSettings &settings)
{
    m_settings = settings;
    m_session->setSettings(settings);
    applyAddress();
}

const net::ServerSettings &ContactSender::settings() const { return m_settings; }
send::FtpSession &ContactSender::session() const { return *m_session; }

void ContactSender::setAddress(const QString &address)
{
    m_address = address;
    applyAddress();
}

QString ContactSender::address() const { return m_address; }

void ContactSender::applyAddress() { m_session->setFolderLabel(folderLabelFor(m_settings, m_address)); }

QString ContactSender::folderLabel() const { return m_session->folderLabel(); }
void ContactSender::setFolderLabel(const QString &label) { m_session->setFolderLabel(label); }

QString ContactSender::messageFilePath() const { return files::programFile(kMessageFileName); }

bool ContactSender::writeMessage(const QStringList &entries)
{
    QString replaced; // each replaced character once
    QStringList lines;
    for (const QString &entry : entries) {
        QString line;
        for (qsizetype i = 0; i < entry.size(); ++i) {
            QString ch(entry.at(i));
            if (entry.at(i).isHighSurrogate() && i + 1 < entry.size() && entry.at(i + 1).isLowSurrogate())
                ch += entry.at(++i);
            const bool nul = ch == QChar(u'\0');
            if ((nul || !files::ansiCanHold(ch)) && !replaced.contains(ch))
                replaced += ch;
            line += nul ? QStringLiteral(" ") : ch; // files::writeLines writes the others as '?'
        }
        lines << line;
    }
    // The file is replaced whole or not at all (files::writeLines writes a temporary file
    // and renames it): when it cannot be written the old message stays.
    QByteArray bytes = files::linesBytes(lines);
    if (!files::writeBytes(messageFilePath(), bytes))
        return false;
    m_written = std::move(bytes);
    if (!replaced.isEmpty())
        emit charactersReplaced(replaced);
    return true;
}

QString ContactSender::marked() const { return m_marked; }
void ContactSender::setMarked(const QString &name) { m_marked = name; }

bool ContactSender::isOpen() const { return m_session->isOpen(); }

void ContactSender::open()
{
    if (m_session->isOpen())
        m_session->close(); // the old session ends before the new one begins
    // While the session connects its folder label stands at the account's root; a send
    // asked for meanwhile goes to the address's number folder all the same.
    m_connecting = true;
    m_session->open();
    m_connecting = false;
}

void ContactSender::connectDone(bool ok)
{
    if (ok) {
        // Connecting listed the account's root; the sends go to the number folder again.
        m_marked = kMessageFileName;
        applyAddress();
    }
    emit connectFinished(ok);
}

void ContactSender::close() { m_session->close(); }

QString ContactSender::targetLabel() const
{
    return m_connecting ? folderLabelFor(m_settings, m_address) : m_session->folderLabel();
}

UploadOrder ContactSender::nextUpload() const { return {m_address, targetLabel(), m_marked}; }
UploadOrder ContactSender::messageUpload() const { return {m_address, targetLabel(), kMessageFileName}; }

void ContactSender::upload() { upload(nextUpload()); }

void ContactSender::upload(const UploadOrder &what)
{
    if (!isValidAddress(what.address)) {
        emit messageBox(kNoAddress);
        emit uploadFinished(false);
        return;
    }
    if (numberOfFolderLabel(m_settings, what.folderLabel).isEmpty()) {
        // An empty label (after a disconnect), the root or the base folder: no number
        // folder, so nothing is sent anywhere.
        emit statusChanged(send::ftptext::kNoContact);
        emit messageBox(send::ftptext::kNoContact);
        emit uploadFinished(false);
        return;
    }
    if (what.content)
        m_session->uploadContent(what.file, *what.content, what.folderLabel);
    else
        m_session->uploadProgramFile(what.file, what.folderLabel);
}

} // namespace talvek::contact
