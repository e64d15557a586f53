#include "core/net/TVKURL.h"

#include <cstdlib>

#include "config/BuildConfig.h"
#include "platform/base/Testing.h"

namespace tvk {

std::shared_ptr<TVKURL> TVKURL::instance() { return base::sharedInstance<TVKURL>(); }

TVKURL::TVKURL() {
    const char* override = std::getenv("TOVIKA_API_BASE_URL");
    baseUrl_ = override && *override ? override : config::kApiBaseUrl;
}

std::string TVKURL::apiUrl(const std::string& path) { return instance()->baseUrl() + path; }

}  // namespace tvk
