#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace base {

// The identifier for vendor: UUID text, upper case, the same for every app of one vendor (the bundle
// identifier without its last component) on this machine and installation. Made from the machine
// identifier (/etc/machine-id) and the vendor; nothing when either is missing.
std::optional<std::string> identifierForVendor();

// Tests read the machine identifier from a file of their own; reset between tests.
void setMachineIdPathForTesting(std::filesystem::path path);

}  // namespace base
