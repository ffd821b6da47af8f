#include "shell/StartPictures.h"

#include "files/ProgramFolder.h"

#include <vector>

namespace talvek::shell {

namespace {
StartPictures *g_current = nullptr;
} // namespace

StartPictures::StartPictures(const QStringList &names)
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
    if (!g_current)
        return std::nullopt;
    if (g_current->m_thread.joinable())
        g_current->m_thread.join();
    const auto it = g_current->m_pictures.find(name);
    if (it == g_current->m_pictures.end())
        return std::nullopt;
    QImage picture = std::move(it->second);
    g_current->m_pictures.erase(it);
    return picture;
}

} // namespace talvek::shell
