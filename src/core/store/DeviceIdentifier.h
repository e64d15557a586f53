#pragma once

#include <optional>
#include <string>

namespace tvk {

// The installation's device identifier: 32 upper-case hexadecimal digits kept in the keychain under
// "UDID_Keychain", first made as the MD5 of the identifier for vendor. Worked out once per run; nothing
// for the whole run when there is no identifier for vendor.
std::optional<std::string> mx_udid();

}  // namespace tvk
