#include "contact/UnsentTexts.h"

#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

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

void takeUnsentTexts(QObject *context, std::function<void(const QStringList &)> done)
{
    g_kept.clear();
    const QString path = unsentTextsPath();
    auto texts = std::make_shared<QStringList>();
    // On the background writer, after the keeping writes asked for before.
    files::runWriteInBackground(
        path,
        [path, texts] {
            QFile file(path);
            if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
                return true;
            const QByteArray bytes = file.read(kMostBytes);
            file.close();
            for (const QJsonValue &v : QJsonDocument::fromJson(bytes).array())
                if (v.isString() && !v.toString().isEmpty())
                    *texts << v.toString();
            // Only texts that could be read are taken: a file that is no list stays for a look.
            if (!texts->isEmpty() || bytes.trimmed() == "[]")
                QFile::remove(path);
            return true;
        },
        context,
        [texts, done = std::move(done)](bool) {
            if (!texts->isEmpty())
                done(*texts);
        });
}

} // namespace talvek::contact
