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

// The application's home: the person's alone. Folders are created on use, owner-only, and one that an
// earlier run left open to others is narrowed when first used in a run.
std::filesystem::path homeDirectory();
std::filesystem::path documentsDirectory();  // home/Documents
std::filesystem::path libraryDirectory();    // home/Library
std::filesystem::path cachesDirectory();     // home/Library/Caches

// Makes the folder owner-only (0700), and any missing folder above it likewise; an existing one that
// others may enter is narrowed. False when there is no folder there afterwards, or when others may
// still enter it: nothing private is written there then.
bool makePrivateFolder(const std::filesystem::path& folder);

// Takes every right of group and others from the home and from every folder and file in it: files an
// earlier run left open stay open otherwise until the part of the app that owns them next opens them,
// which a run may never do. Links are neither followed nor narrowed, nor are files with other names, pipes,
// sockets and devices. Done once: a complete pass leaves a marker in the home and later calls only look
// for it, since what the app writes is made owner-only as it is written. For the start of a run.
void narrowHomeToOwner();

}  // namespace base
