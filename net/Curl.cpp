#include "net/Curl.h"

#include "files/LoadedLibrary.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace talvek::net {

namespace {

std::mutex g_mutex; // loading
std::atomic<const CurlLibrary *> g_library{nullptr};
QString g_loadError; // under g_mutex

const CurlLibrary *load()
{
    files::LoadedLibrary loaded(kCurlLibraryFile, RTLD_NOW | RTLD_LOCAL);
    auto library = std::make_unique<CurlLibrary>();
    loaded.resolve(library->easy_init, "curl_easy_init");
    loaded.resolve(library->easy_setopt, "curl_easy_setopt");
    loaded.resolve(library->easy_perform, "curl_easy_perform");
    loaded.resolve(library->easy_getinfo, "curl_easy_getinfo");
    loaded.resolve(library->easy_cleanup, "curl_easy_cleanup");
    loaded.resolve(library->easy_strerror, "curl_easy_strerror");
    loaded.resolve(library->slist_append, "curl_slist_append");
    loaded.resolve(library->slist_free_all, "curl_slist_free_all");
    decltype(&::curl_global_init) globalInit = nullptr;
    loaded.resolve(globalInit, "curl_global_init");
    if (!loaded.complete()) {
        g_loadError = loaded.opened()
            ? QString::fromLatin1(kCurlLibraryFile) + QStringLiteral(": a function of libcurl is missing")
            : QString::fromLocal8Bit(loaded.error().c_str());
        return nullptr;
    }
    // Once per process, before the first handle (not thread-safe in itself: under g_mutex).
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        g_loadError = QStringLiteral("curl_global_init failed");
        return nullptr;
    }
    loaded.keep();
    g_loadError.clear();
    return library.release();
}

} // namespace

const CurlLibrary *curlLibrary()
{
    if (const CurlLibrary *loaded = g_library.load(std::memory_order_acquire))
        return loaded;
    std::lock_guard lock(g_mutex);
    if (!g_library.load(std::memory_order_relaxed))
        g_library.store(load(), std::memory_order_release);
    return g_library.load(std::memory_order_relaxed);
}

QString curlLoadError()
{
    std::lock_guard lock(g_mutex);
    return g_loadError;
}

bool curlLoaded() { return g_library.load() != nullptr; }

} // namespace talvek::net
