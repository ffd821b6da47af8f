#include "shell/StartPictures.h"

#include "files/ProgramFolder.h"

namespace talvek::shell {

namespace {
StartPictures *g_current = nullptr;
} // namespace

StartPictures::StartPictures(const QStringList &names)
{
    // The names and their places are entered before the thread starts; it only fills in the
    // pictures, one after the other, and counts them.
    std::vector<QString> paths;
    for (const QString &name : names)
        if (m_place.try_emplace(name, paths.size()).second)
            paths.push_back(files::programFile(QStringLiteral("pictures/") + name));
    m_pictures.resize(paths.size());
    m_thread = std::thread([this, paths = std::move(paths)] {
        for (size_t i = 0; i < paths.size(); ++i) {
            QImage picture(paths[i]);
            const std::lock_guard lock(m_mutex);
            m_pictures[i] = std::move(picture);
            ++m_done;
            m_unpacked.notify_all();
        }
    });
    g_current = this;
}

StartPictures::~StartPictures() { startEnded(); }

void StartPictures::startEnded()
{
    if (g_current == this)
        g_current = nullptr;
    if (m_thread.joinable())
        m_thread.join();
    m_pictures.clear();
}

std::optional<QImage> StartPictures::take(const QString &name)
{
    // Another picture is read as always, without waiting for the thread.
    if (!g_current)
        return std::nullopt;
    StartPictures &s = *g_current;
    const auto it = s.m_place.find(name);
    if (it == s.m_place.end())
        return std::nullopt;
    const size_t place = it->second;
    std::unique_lock lock(s.m_mutex);
    s.m_unpacked.wait(lock, [&] { return s.m_done > place; });
    const QImage &picture = s.m_pictures[place];
    if (picture.isNull())
        return std::nullopt; // not there when it was looked for (a first start): read now
    return picture;
}

} // namespace talvek::shell
