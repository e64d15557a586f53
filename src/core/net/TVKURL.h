#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tvk {

// The API base address: config::kApiBaseUrl, or TOVIKA_API_BASE_URL from the environment when set.
// Read once, when the singleton is made. Paths are appended to it, so it always ends in "/".
class TVKURL {
public:
    static std::shared_ptr<TVKURL> instance();
    TVKURL();

    const std::string& baseUrl() const { return baseUrl_; }

    // The base address followed directly by the path, for example "article/getArticleList".
    static std::string apiUrl(const std::string& path);

    // A base address as calls use it ("/" added where it is missing), or nothing when the text is no
    // http or https address with a host, or carries a query or fragment that paths would land behind.
    static std::optional<std::string> usableBaseUrl(const std::string& text);

private:
    std::string baseUrl_;
};

}  // namespace tvk
