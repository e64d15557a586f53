#include "shell/AppConstants.h"

#include "config/BuildConfig.h"

namespace tvk {

std::string umengKey() { return config::kServiceAppKey; }

std::string appStoreURL() { return config::kAppStoreUrl; }

}  // namespace tvk
