#pragma once

#include <optional>
#include <string>

namespace tvk {

// The version texts of the application package, sent in every request envelope.

// "CFBundleShortVersionString", or nothing when the package has none.
std::optional<std::string> appVersion();
// The leading decimal number of "CFBundleVersion" ("1.2" gives 1); 0 when it has none or is missing.
int appBuildVersion();

}  // namespace tvk
