#pragma once

#include <filesystem>

namespace base {

// The application's home: $TOVIKA_HOME, or ~/.local/share/tovika. Folders are created on use.
std::filesystem::path homeDirectory();
std::filesystem::path documentsDirectory();  // home/Documents
std::filesystem::path libraryDirectory();    // home/Library
std::filesystem::path cachesDirectory();     // home/Library/Caches

}  // namespace base
