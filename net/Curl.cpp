#include "net/Curl.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

#include <dlfcn.h>

namespace talvek::net {

namespace {

std::mutex g_mutex; // loading
std::atomic<const CurlLibrary *> g_library{nullptr};
QString g_loadError; // under g_mutex

const CurlLibrary *load()
{
    void *handle = ::dlopen(kCurlLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = ::dlerror();
        g_loadError = why ? QString::fromLocal8Bit(why) : QString::fromLatin1(kCurlLibraryFile);
        return nullptr;
    }
    auto library = std::make_unique<CurlLibrary>();
    bool complete = true;
    const auto resolve = [&](auto &member, const char *name) {
        member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(::dlsym(handle, name));
        complete = complete && member;
    };
    resolve(library->easy_init, "curl_easy_init");
    resolve(library->easy_setopt, "curl_easy_setopt");
    resolve(library->easy_perform, "curl_easy_perform");
    resolve(library->easy_getinfo, "curl_easy_getinfo");
    resolve(library->easy_cleanup, "curl_easy_cleanup");
    resolve(library->easy_strerror, "curl_easy_strerror");
    resolve(library->slist_append, "curl_slist_append");
    resolve(library->slist_free_all, "curl_slist_free_all");
    auto globalInit = reinterpret_cast<decltype(&::curl_global_init)>(::dlsym(handle, "curl_global_init"));
    if (!complete || !globalInit) {
        g_loadError = QString::fromLatin1(kCurlLibraryFile) + QStringLiteral(": a function of libcurl is missing");
        ::dlclose(handle);
        return nullptr;
    }
    // Once per process, before the first handle (not thread-safe in itself: under g_mutex).
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        g_loadError = QStringLiteral("curl_global_init failed");
        ::dlclose(handle);
        return nullptr;
    }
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
