#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// The file: address of an absolute path, every byte but unreserved ones and "/" percent-encoded, so
// that a space, "#", "%", "?" or a non-ASCII letter in a folder name stays part of the path.
// A relative path is taken from the working folder. The inverse of the reading below.
std::string fileAddress(const std::filesystem::path& path);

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
