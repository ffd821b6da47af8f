#include "contact/UnsentTexts.h"

#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace talvek::contact {

namespace {
// What this run kept: each write holds them all, so the newest write is the whole list.
QStringList g_kept;
constexpr qint64 kMostBytes = 4 * 1024 * 1024;
} // namespace

QString unsentTextsPath()
{
    return files::programFile(QCoreApplication::applicationName() + QStringLiteral(" nicht gesendet.txt"));
}

void keepUnsentText(const QString &text)
{
    if (text.isEmpty())
        return;
    g_kept << text;
    const QByteArray bytes = QJsonDocument(QJsonArray::fromStringList(g_kept)).toJson(QJsonDocument::Compact);
    files::writeBytesInBackground(unsentTextsPath(), bytes, files::Durability::Synced, QCoreApplication::instance(),
                                  [](bool) {});
}

QStringList takeUnsentTexts()
{
    g_kept.clear();
    const QString path = unsentTextsPath();
    const std::optional<QByteArray> bytes = files::readOrdinaryFile(path, kMostBytes);
    if (!bytes)
        return {};
    QStringList texts;
    for (const QJsonValue &v : QJsonDocument::fromJson(*bytes).array())
        if (v.isString() && !v.toString().isEmpty())
            texts << v.toString();
    // Only texts that could be read are taken: a file that is no list stays for a look.
    if (!texts.isEmpty() || bytes->trimmed() == "[]")
        QFile::remove(path);
    return texts;
}

} // namespace talvek::contact
