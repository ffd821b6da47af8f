#pragma once
// libcurl, loaded at its first use rather than linked: a program's start maps none of it
// (libcurl and the libraries it needs, TLS, LDAP, SSH, Kerberos, ...), and the first fetch
// or FTP session loads it. The fetch (net/Fetch.h) and the send unit's FTP session call
// libcurl only through this table; its members are libcurl's functions of the same names
// without the "curl_" in front.
//
//   const net::CurlLibrary *curl = net::curlLibrary();
//   if (!curl) ... // the library cannot be loaded: the operation fails as without a connection
//   CURL *c = curl->easy_init();

#include <curl/curl.h>

#include <QString>

namespace talvek::net {

// The file libcurl is loaded from.
inline constexpr char kCurlLibraryFile[] = "libcurl.so.4";

struct CurlLibrary {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl, loaded and set up (curl_global_init) at the first call from any thread; null
// where it cannot be loaded (each later call tries again, so a library installed while
// the program runs is found). Never unloaded.
const CurlLibrary *curlLibrary();
// Why the last load failed ("" when it did not).
QString curlLoadError();
// Whether libcurl has been loaded into the process.
bool curlLoaded();

} // namespace talvek::net
