/*
 * Returns the build configuration's keys and store address as strings, one function per value, so
 * callers need not include that configuration.
 */
#include "shell/AppConstants.h"

#include "config/BuildConfig.h"

namespace tvk {

std::string umengKey() { return config::kServiceAppKey; }

std::string qqAppId() { return config::kQQAppId; }

std::string qqAppKey() { return config::kQQAppKey; }

std::string weiboAppKey() { return config::kWeiboAppKey; }

std::string weiboAppSecret() { return config::kWeiboAppSecret; }

std::string appStoreURL() { return config::kAppStoreUrl; }

}  // namespace tvk
