#include "shell/StartPictures.h"

#include "files/ProgramFolder.h"

#include <vector>

namespace talvek::shell {

namespace {
StartPictures *g_current = nullptr;
} // namespace

StartPictures::StartPictures(const QStringList &names)
{
    // The names are entered before the thread starts; it only fills in their pictures.
    std::vector<std::pair<QImage *, QString>> files; // where to, from which file
    for (const QString &name : names)
        files.emplace_back(&m_pictures[name], files::programFile(QStringLiteral("pictures/") + name));
    m_thread = std::thread([files = std::move(files)] {
        for (const auto &[picture, path] : files)
            *picture = QImage(path);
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
    if (!g_current)
        return std::nullopt;
    const auto it = g_current->m_pictures.find(name);
    if (it == g_current->m_pictures.end())
        return std::nullopt;
    if (g_current->m_thread.joinable())
        g_current->m_thread.join();
    QImage picture = std::move(it->second);
    g_current->m_pictures.erase(it);
    if (picture.isNull())
        return std::nullopt; // not there when it was looked for (a first start): read now
    return picture;
}

} // namespace talvek::shell
