#include "core/net/TVKURL.h"

#include <cstdlib>
#include <string_view>

#include "config/BuildConfig.h"
#include "platform/base/Testing.h"
#include "platform/net/Curl.h"

namespace tvk {

std::shared_ptr<TVKURL> TVKURL::instance() { return base::sharedInstance<TVKURL>(); }

TVKURL::TVKURL() {
    const char* override = std::getenv("TOVIKA_API_BASE_URL");
    const std::string base = override && *override ? override : config::kApiBaseUrl;
    // A refused address is kept as given: the program refuses it at start, before any call.
    baseUrl_ = usableBaseUrl(base).value_or(base);
}

namespace {

// An address of the plain form: http or https, a host of lowercase letters, digits, dots and hyphens,
// a port from 1 to 65535, a path of unreserved characters. libcurl takes every such address, so it is
// usable without opening libcurl at start; any other address is put to libcurl's own parser.
bool isPlainAddress(std::string_view text) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (!text.starts_with(scheme)) continue;
        std::string_view rest = text.substr(scheme.size());
        const std::string_view host =
            rest.substr(0, rest.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"));
        if (host.empty()) return false;
        rest.remove_prefix(host.size());
        if (rest.starts_with(':')) {
            const std::string_view port = rest.substr(1, rest.find_first_not_of("0123456789", 1) - 1);
            if (port.empty() || port.size() > 5 || port[0] == '0' || std::stoi(std::string(port)) > 65535) {
                return false;
            }
            rest.remove_prefix(1 + port.size());
        }
        return rest.empty() || (rest[0] == '/' &&
                                rest.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                       "0123456789-._~/") == std::string_view::npos);
    }
    return false;
}

}  // namespace

std::optional<std::string> TVKURL::usableBaseUrl(const std::string& text) {
    if (isPlainAddress(text)) return text.back() == '/' ? text : text + "/";
    const net::Curl& curl = net::curl();
    CURLU* url = curl.url();
    if (!url) return std::nullopt;
    auto part = [&curl, url](CURLUPart which) -> std::optional<std::string> {
        char* value = nullptr;
        if (curl.url_get(url, which, &value, 0) != CURLUE_OK || !value) return std::nullopt;
        std::string copy = value;
        curl.free(value);
        return copy;
    };
    bool usable = curl.url_set(url, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    if (usable) {
        const auto scheme = part(CURLUPART_SCHEME);
        const auto host = part(CURLUPART_HOST);
        usable = (scheme == "http" || scheme == "https") && host && !host->empty() &&
                 !part(CURLUPART_QUERY) && !part(CURLUPART_FRAGMENT);
    }
    curl.url_cleanup(url);
    if (!usable) return std::nullopt;
    return text.back() == '/' ? text : text + "/";
}

std::string TVKURL::apiUrl(const std::string& path) { return instance()->baseUrl() + path; }

}  // namespace tvk
