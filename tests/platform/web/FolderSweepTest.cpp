#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/web/BrowserFolder.h"
#include "platform/web/FolderSweep.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class FolderSweepTest : public testsupport::TestEnvironment {
  protected:
    static void write(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
};

// What another file system holds in the folder, and what a link points to, stays; everything else goes.
TEST_F(FolderSweepTest, LeavesWhatIsMountedOrLinkedInTheFolder) {
    const fs::path folder = home() / "web-engine-x";
    const fs::path outside = home() / "outside";
    write(folder / "Default" / "Cache" / "data_0");
    write(folder / "mounted" / "deep" / "file");
    write(outside / "file");
    fs::create_directory_symlink(outside, folder / "Default" / "link");
    fs::create_symlink(outside / "file", folder / "fileLink");

    const bool gone =
        web::sweepFolder(folder, [&](const fs::path& directory, const web::MountPlace&, const web::MountPlace&) {
            return directory != folder / "mounted";
        });
    EXPECT_FALSE(gone) << "a mount point holds the folder";
    EXPECT_TRUE(fs::exists(folder / "mounted" / "deep" / "file"));
    EXPECT_FALSE(fs::exists(folder / "Default"));
    EXPECT_EQ(fs::symlink_status(folder / "fileLink").type(), fs::file_type::not_found);
    EXPECT_TRUE(fs::exists(outside / "file")) << "a link goes, never what it points to";

    // With nothing mounted the folder goes whole; a link in the folder's own place goes alone.
    EXPECT_TRUE(web::sweepFolder(folder));
    EXPECT_FALSE(fs::exists(folder));
    fs::create_directory_symlink(outside, folder);
    EXPECT_TRUE(web::sweepFolder(folder));
    EXPECT_TRUE(fs::exists(outside / "file"));
    EXPECT_TRUE(web::sweepFolder(home() / "never-made"));
}

// A file system really mounted in a stale browser folder, and a folder of the folder's own file system
// bound into it, each in a mount namespace of a child of its own: the start's sweep removes the folder's
// own files and leaves what the mount shows.
TEST_F(FolderSweepTest, WhatIsMountedOrBoundInAStaleBrowserFolderSurvivesTheSweep) {
    const fs::path parent = home() / "Caches";
    const fs::path stale = parent / "web-engine-stale";
    const fs::path outside = home() / "outside";
    struct Case {
        const char* name;
        // Mounts something at the path, in the child; false when it cannot.
        std::function<bool(const fs::path&)> mount;
    };
    const Case cases[] = {
        {"a tmpfs",
         [](const fs::path& at) { return ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") == 0; }},
        {"a folder of the same file system, bound",
         [&](const fs::path& at) {
             return fs::is_directory(outside) &&
                    ::mount(outside.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(stale / ".lock");
        write(stale / "Default" / "Cookies");
        fs::create_directories(stale / "mounted");
        fs::create_directories(outside);

        enum Outcome { kKept = 0, kNoNamespace = 77, kNoMount = 78, kMountedGone = 1, kOwnKept = 2 };
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                ::_exit(kNoNamespace);
            if (!c.mount(stale / "mounted")) ::_exit(kNoMount);
            write(stale / "mounted" / "deep" / "file");
            web::BrowserFolder::removeUnheld(parent);
            if (!fs::exists(stale / "mounted" / "deep" / "file")) ::_exit(kMountedGone);
            if (fs::exists(stale / "Default") || fs::exists(stale / ".lock")) ::_exit(kOwnKept);
            ::_exit(kKept);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int outcome = WEXITSTATUS(status);
        if (outcome == kNoNamespace || outcome == kNoMount)
            GTEST_SKIP() << "no private mount namespace or mount here (needs root and unshare): " << c.name;
        EXPECT_NE(outcome, kMountedGone) << "the mounted folder's file was removed";
        EXPECT_NE(outcome, kOwnKept) << "the folder's own files stayed";
        EXPECT_EQ(outcome, kKept);
        fs::remove_all(stale);
        fs::remove_all(outside);
    }
}

}  // namespace
