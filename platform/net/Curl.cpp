/*
 * Opens libcurl by its soname at first use and fills the Curl table with each entry point by name.
 * curl() keeps that one table, shared by every caller, for the rest of the run.
 */
#include "platform/net/Curl.h"

#include "platform/base/RuntimeLibrary.h"

namespace net {
namespace {

Curl open() {
    const base::RuntimeLibrary library("libcurl.so.4");
    // Value-initialised, so a member without a find call stays null.
    Curl c{};
    // Only the lookup happens here; curl_global_init is in the table but is not called in this
    // file.
    library.find(c.global_init, "curl_global_init");
    library.find(c.free, "curl_free");
    library.find(c.easy_init, "curl_easy_init");
    library.find(c.easy_setopt, "curl_easy_setopt");
    library.find(c.easy_getinfo, "curl_easy_getinfo");
    library.find(c.easy_reset, "curl_easy_reset");
    library.find(c.easy_cleanup, "curl_easy_cleanup");
    library.find(c.easy_strerror, "curl_easy_strerror");
    library.find(c.slist_append, "curl_slist_append");
    library.find(c.slist_free_all, "curl_slist_free_all");
    library.find(c.multi_init, "curl_multi_init");
    library.find(c.multi_add_handle, "curl_multi_add_handle");
    library.find(c.multi_remove_handle, "curl_multi_remove_handle");
    library.find(c.multi_perform, "curl_multi_perform");
    library.find(c.multi_info_read, "curl_multi_info_read");
    library.find(c.multi_poll, "curl_multi_poll");
    library.find(c.multi_wakeup, "curl_multi_wakeup");
    library.find(c.url, "curl_url");
    library.find(c.url_set, "curl_url_set");
    library.find(c.url_get, "curl_url_get");
    library.find(c.url_cleanup, "curl_url_cleanup");
    return c;
}

}  // namespace

const Curl& curl() {
    static const Curl library = open();  // a second caller waits while the first opens it
    return library;
}

}  // namespace net
