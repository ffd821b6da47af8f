#include "shell/StartPictures.h"

#include "files/ProgramFolder.h"

#include <vector>

namespace talvek::shell {

namespace {
StartPictures *g_current = nullptr;
} // namespace

StartPictures::StartPictures(const QStringList &names) : m_waiting(names)
{
    std::vector<std::pair<QString, QString>> files; // name, path
    for (const QString &name : names)
        files.emplace_back(name, files::programFile(QStringLiteral("pictures/") + name));
    m_thread = std::thread([this, files = std::move(files)] {
        for (const auto &[name, path] : files)
            m_pictures[name] = QImage(path);
    });
    g_current = this;
}

StartPictures::~StartPictures()
{
    if (m_thread.joinable())
        m_thread.join();
    if (g_current == this)
        g_current = nullptr;
}

std::optional<QImage> StartPictures::take(const QString &name)
{
    // Another picture is read as always, without waiting for the thread.
    if (!g_current || !g_current->m_waiting.contains(name))
        return std::nullopt;
    g_current->m_waiting.removeOne(name);
    if (g_current->m_thread.joinable())
        g_current->m_thread.join();
    const auto it = g_current->m_pictures.find(name);
    if (it == g_current->m_pictures.end())
        return std::nullopt;
    QImage picture = std::move(it->second);
    g_current->m_pictures.erase(it);
    if (picture.isNull())
        return std::nullopt; // not there when it was looked for (a first start): read now
    return picture;
}

} // namespace talvek::shell
