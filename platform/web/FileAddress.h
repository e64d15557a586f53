#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace web {

// True for a file: address, however its scheme is written.
bool isFileAddress(std::string_view address);

// The file a file: address names, with links followed, when it lies inside `folder` (its links
// followed too). The address is read strictly: one the browser might read as another path (a "." or
// ".." segment, plain or percent-encoded, a backslash, a space or control character, a host other
// than localhost, a stray "%") names nothing. A query or fragment is no part of the path.
std::optional<std::filesystem::path> fileInsideFolder(std::string_view address,
                                                      const std::filesystem::path& folder);

// What any page may load from disk: files of the application package, nothing else.
bool isPackageFileAddress(std::string_view address);

}  // namespace web
