#include "platform/net/Curl.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <type_traits>

namespace net {
namespace {

// The library's file name carries its ABI version, the one the headers describe.
constexpr const char* kLibrary = "libcurl.so.4";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s: %s\n", kLibrary, what);
    std::abort();
}

Curl open() {
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) fail(dlerror());
    auto find = [library](auto& entry, const char* name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, name));
        if (!entry) fail(name);
    };
    Curl c{};
    find(c.global_init, "curl_global_init");
    find(c.free, "curl_free");
    find(c.easy_init, "curl_easy_init");
    find(c.easy_setopt, "curl_easy_setopt");
    find(c.easy_getinfo, "curl_easy_getinfo");
    find(c.easy_reset, "curl_easy_reset");
    find(c.easy_cleanup, "curl_easy_cleanup");
    find(c.easy_strerror, "curl_easy_strerror");
    find(c.slist_append, "curl_slist_append");
    find(c.slist_free_all, "curl_slist_free_all");
    find(c.multi_init, "curl_multi_init");
    find(c.multi_add_handle, "curl_multi_add_handle");
    find(c.multi_remove_handle, "curl_multi_remove_handle");
    find(c.multi_perform, "curl_multi_perform");
    find(c.multi_info_read, "curl_multi_info_read");
    find(c.multi_poll, "curl_multi_poll");
    find(c.multi_wakeup, "curl_multi_wakeup");
    find(c.url, "curl_url");
    find(c.url_set, "curl_url_set");
    find(c.url_get, "curl_url_get");
    find(c.url_cleanup, "curl_url_cleanup");
    return c;
}

}  // namespace

const Curl& curl() {
    static std::once_flag once;
    static Curl library;
    std::call_once(once, [] { library = open(); });
    return library;
}

}  // namespace net
