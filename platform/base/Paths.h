#pragma once

#include <filesystem>
#include <string>

namespace base {

// Where the application keeps its files. The application names it once at start; the platform
// knows no application.
struct HomeLocation {
    // The folder under ~/.local/share.
    std::string folderName;
    // When this environment variable is set and not empty, it names the home instead.
    std::string environmentVariable;
};
// Until the application calls it, the folder is named after the running program.
void setHomeLocation(HomeLocation location);

// The application's home. Folders are created on use.
std::filesystem::path homeDirectory();
std::filesystem::path documentsDirectory();  // home/Documents
std::filesystem::path libraryDirectory();    // home/Library
std::filesystem::path cachesDirectory();     // home/Library/Caches

}  // namespace base
