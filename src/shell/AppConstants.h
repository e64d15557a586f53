#pragma once

#include <string>

namespace tvk {

// The service application key of the analytics, push and social-sharing clients.
std::string umengKey();
// The QQ and Weibo registrations of the social-sharing client.
std::string qqAppId();
std::string qqAppKey();
std::string weiboAppKey();
std::string weiboAppSecret();
// The address of the application's page in the application store.
std::string appStoreURL();

}  // namespace tvk
