#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/store/MXDatabase.h"
#include "core/store/TVKCache.h"
#include "platform/base/Paths.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCache.h"
#include "tests/core/store/StoreTestRecords.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// What the app keeps in its home: a member's records and the caches.
class PrivateHomeTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        // As a desktop session usually has it: new files readable by everyone unless made otherwise.
        oldMask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(oldMask_);
        TestEnvironment::TearDown();
    }

    static void useStoreAndCaches() {
        storetest::Sample record;
        record.setCode("a");
        record.setNote("the member's own");
        EXPECT_EQ(record.save(), 1);
        tvk::TVKCache::setObject(base::Value("kept"), "key", tvk::TVKCacheTypeFile);
        tvk::TVKCache::setObject(base::Value("secret"), "key", tvk::TVKCacheTypeKeychain);
        tvk::TVKCache::finishWrites();
        gfx::ImageCache::shared()->storeImage(gfx::Image::withColor(gfx::Color::white()), "http://img/a.jpg",
                                              base::Bytes(100, 'x'));
        gfx::ImageCache::shared()->finishWrites();
    }

    // Every entry under root, root included, that group or others may read, enter or change.
    static std::vector<std::string> openToOthers(const fs::path& root) {
        std::vector<std::string> open;
        auto check = [&](const fs::path& p) {
            const auto perms = fs::symlink_status(p).permissions();
            if ((perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
                open.push_back(p.string());
        };
        check(root);
        for (const auto& entry : fs::recursive_directory_iterator(root)) check(entry.path());
        return open;
    }

  private:
    mode_t oldMask_ = 0;
};

TEST_F(PrivateHomeTest, ANewHomeAndEverythingInItAreTheOwnersAlone) {
    const fs::path fresh = home() / "new home";
    ::setenv("TOVIKA_HOME", fresh.c_str(), 1);
    useStoreAndCaches();
    ASSERT_TRUE(fs::exists(base::documentsDirectory() / "MXSqlite/default.db"));
    ASSERT_TRUE(fs::exists(base::documentsDirectory() / "MXSqlite/default.db-wal"));
    EXPECT_EQ(openToOthers(fresh), std::vector<std::string>{});
}

TEST_F(PrivateHomeTest, AHomeAnEarlierRunLeftOpenToOthersIsNarrowed) {
    const fs::path store = home() / "Documents/MXSqlite";
    fs::create_directories(store);
    fs::create_directories(home() / "Library/Caches/ImageCache");
    for (const char* name : {"default.db", "default.db-wal", "default.db-shm"}) std::ofstream(store / name);
    fs::permissions(home(), fs::perms(0755));
    ASSERT_NE(openToOthers(home()), std::vector<std::string>{});

    useStoreAndCaches();
    EXPECT_EQ(openToOthers(home()), std::vector<std::string>{});
}

// A database in memory (the sample server's fresh world) or in a temporary file leaves no file named
// after it in the working folder.
TEST_F(PrivateHomeTest, ADatabaseWithoutAFileMakesNone) {
    const fs::path before = fs::current_path();
    fs::current_path(home());
    for (const char* name : {":memory:", ""}) {
        SCOPED_TRACE(name);
        tvk::MXDatabase database(name);
        EXPECT_TRUE(database.executeUpdate("CREATE TABLE t (x)"));
    }
    EXPECT_FALSE(fs::exists(home() / ":memory:"));
    fs::current_path(before);
}

}  // namespace
