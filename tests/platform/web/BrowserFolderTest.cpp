#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/web/BrowserFolder.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

class BrowserFolderTest : public testsupport::TestEnvironment {};

// Folders of browsers that are gone go; a held one, and anything not a browser folder, stays.
TEST_F(BrowserFolderTest, HeldFoldersStayAndTheOthersGo) {
    const fs::path parent = home() / "Caches";
    fs::create_directories(parent / "web-engine-old");
    fs::create_directories(parent / "web-engine-held");
    fs::create_directories(parent / "ImageCache");
    std::ofstream(parent / "web-engine-old" / ".lock");
    const int held =
        ::open((parent / "web-engine-held" / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    auto first = web::BrowserFolder::make(parent);
    ASSERT_TRUE(first);
    EXPECT_FALSE(fs::exists(parent / "web-engine-old"));
    EXPECT_TRUE(fs::exists(parent / "web-engine-held"));
    EXPECT_TRUE(fs::exists(parent / "ImageCache"));
    EXPECT_EQ(fs::status(first->path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // A second browser beside the first keeps the first's folder.
    auto second = web::BrowserFolder::make(parent);
    ASSERT_TRUE(second);
    EXPECT_NE(first->path(), second->path());
    EXPECT_TRUE(fs::exists(first->path()));

    const fs::path gone = first->path();
    first.reset();
    EXPECT_FALSE(fs::exists(gone));
    ::close(held);
    // Its app gone, the held folder goes with the next one made.
    auto third = web::BrowserFolder::make(parent);
    EXPECT_FALSE(fs::exists(parent / "web-engine-held"));
    EXPECT_TRUE(fs::exists(second->path()));
}

// At the app's start the folders no running app holds go, with no browser made.
TEST_F(BrowserFolderTest, UnheldFoldersGoWithoutANewOne) {
    const fs::path parent = home() / "Caches";
    fs::create_directories(parent / "web-engine-killed");
    std::ofstream(parent / "web-engine-killed" / ".lock");
    auto running = web::BrowserFolder::make(parent);
    ASSERT_TRUE(running);

    web::BrowserFolder::removeUnheld(parent);
    EXPECT_FALSE(fs::exists(parent / "web-engine-killed"));
    EXPECT_TRUE(fs::exists(running->path()));
    // A home with no caches yet gets none made.
    web::BrowserFolder::removeUnheld(home() / "Nothing");
    EXPECT_FALSE(fs::exists(home() / "Nothing"));
}

}  // namespace
