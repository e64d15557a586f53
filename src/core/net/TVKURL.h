#pragma once

#include <memory>
#include <string>

namespace tvk {

// The API base address: config::kApiBaseUrl, or TOVIKA_API_BASE_URL from the environment when set.
// Read once, when the singleton is made.
class TVKURL {
public:
    static std::shared_ptr<TVKURL> instance();
    TVKURL();

    const std::string& baseUrl() const { return baseUrl_; }

    // The base address followed directly by the path, for example "article/getArticleList".
    static std::string apiUrl(const std::string& path);

private:
    std::string baseUrl_;
};

}  // namespace tvk
