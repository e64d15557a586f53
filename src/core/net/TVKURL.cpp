#include "core/net/TVKURL.h"

#include <curl/curl.h>

#include <cstdlib>

#include "config/BuildConfig.h"
#include "platform/base/Testing.h"

namespace tvk {

std::shared_ptr<TVKURL> TVKURL::instance() { return base::sharedInstance<TVKURL>(); }

TVKURL::TVKURL() {
    const char* override = std::getenv("TOVIKA_API_BASE_URL");
    const std::string base = override && *override ? override : config::kApiBaseUrl;
    // A refused address is kept as given: the program refuses it at start, before any call.
    baseUrl_ = usableBaseUrl(base).value_or(base);
}

std::optional<std::string> TVKURL::usableBaseUrl(const std::string& text) {
    CURLU* url = curl_url();
    if (!url) return std::nullopt;
    auto part = [url](CURLUPart which) -> std::optional<std::string> {
        char* value = nullptr;
        if (curl_url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string copy = value;
        curl_free(value);
        return copy;
    };
    bool usable = curl_url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    if (usable) {
        const auto scheme = part(CURLUPART_SCHEME);
        const auto host = part(CURLUPART_HOST);
        usable = (scheme == "http" || scheme == "https") && host && !host->empty() &&
                 !part(CURLUPART_QUERY) && !part(CURLUPART_FRAGMENT);
    }
    curl_url_cleanup(url);
    if (!usable) return std::nullopt;
    return text.back() == '/' ? text : text + "/";
}

std::string TVKURL::apiUrl(const std::string& path) { return instance()->baseUrl() + path; }

}  // namespace tvk
