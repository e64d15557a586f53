#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/store/MXDatabase.h"
#include "core/store/MXSqlite.h"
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

// A run that never opens the store (nobody logged in) left its files as an earlier run had them.
TEST_F(PrivateHomeTest, AtStartEveryFileOfTheHomeIsNarrowedButWhatIsAlsoElsewhere) {
    const fs::path store = home() / "Documents/MXSqlite";
    fs::create_directories(store);
    fs::create_directories(home() / "Library/Caches/some cache");
    for (const fs::path& file : {store / "default.db", store / "default.db-journal",
                                 home() / "Library/Caches/some cache/entry", home() / "Documents/loose"})
        std::ofstream(file) << "x";
    const fs::path outside = home().parent_path() / (home().filename().string() + " outside");
    fs::create_directories(outside);
    std::ofstream(outside / "theirs") << "x";
    std::ofstream(outside / "linked") << "x";
    fs::create_symlink(outside / "theirs", home() / "Documents/link to a file");
    fs::create_directory_symlink(outside, home() / "Documents/link to a folder");
    fs::create_hard_link(outside / "linked", home() / "Documents/hard link");
    // Opening a pipe for reading waits for a writer unless told not to.
    ASSERT_EQ(::mkfifo((home() / "Documents/pipe").c_str(), 0644), 0);
    for (const auto& entry : fs::recursive_directory_iterator(home())) {
        if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0755 : 0644));
    }
    fs::permissions(outside / "theirs", fs::perms(0644));
    ASSERT_NE(openToOthers(home()), std::vector<std::string>{});

    base::narrowHomeToOwner();
    std::vector<std::string> open = openToOthers(home());
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open,
              (std::vector<std::string>{
                  (home() / "Documents/hard link").string(), (home() / "Documents/link to a file").string(),
                  (home() / "Documents/link to a folder").string(), (home() / "Documents/pipe").string()}))
        << "only the links, whose rights mean nothing, the file that also lives outside, and the pipe";
    for (const char* name : {"theirs", "linked"})
        EXPECT_EQ(fs::status(outside / name).permissions(), fs::perms(0644)) << name << " is left";
    EXPECT_EQ(fs::status(store / "default.db").permissions(), fs::perms(0600));
    EXPECT_EQ(fs::status(store).permissions(), fs::perms(0700));
    fs::remove_all(outside);
}

// What the app writes is private as it is written: later starts need not look at every file again,
// which costs a start a tenth of a second for every twenty thousand pictures in the cache.
TEST_F(PrivateHomeTest, TheHomeIsNarrowedAtTheFirstStartOnly) {
    const fs::path file = home() / "Documents/loose";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    fs::permissions(file, fs::perms(0644));
    base::narrowHomeToOwner();
    ASSERT_EQ(fs::status(file).permissions(), fs::perms(0600));

    fs::permissions(file, fs::perms(0644));
    base::narrowHomeToOwner();
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0644)) << "the second start walks nothing";
    EXPECT_EQ(openToOthers(home()), std::vector<std::string>{file.string()}) << "the mark is private";

    // A home narrowed by an earlier way of narrowing, or whose mark went, is narrowed again.
    const fs::path mark = home() / ".narrowed-to-owner";
    ASSERT_TRUE(fs::is_regular_file(mark));
    for (const char* earlier : {"0", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(earlier ? "an earlier version" : "no mark");
        fs::permissions(file, fs::perms(0644));
        if (earlier) {
            std::ofstream(mark, std::ios::trunc) << earlier;
        } else {
            fs::remove(mark);
        }
        base::narrowHomeToOwner();
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
    }
}

TEST_F(PrivateHomeTest, APrivateFolderIsRefusedWhenOthersMayStillEnterIt) {
    const fs::path made = home() / "a/b";
    EXPECT_TRUE(base::makePrivateFolder(made));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700));
    fs::permissions(made, fs::perms(0755));
    EXPECT_TRUE(base::makePrivateFolder(made));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms(0700)) << "narrowed";

    std::ofstream(home() / "a file") << "x";
    EXPECT_FALSE(base::makePrivateFolder(home() / "a file"));
    // The kernel's process folders refuse every change of rights, even to the superuser: the chmod fails.
    ASSERT_NE(fs::status("/proc/self").permissions() & fs::perms::others_read, fs::perms::none);
    EXPECT_FALSE(base::makePrivateFolder("/proc/self"));
}

// While it lives, the superuser's thread may change the rights of its own files only, as any other
// user's: the store runs its statements on the caller's thread.
class OwnFilesOnly {
  public:
    OwnFilesOnly() {
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct fewer[2] = {saved_[0], saved_[1]};
        fewer[0].effective &= ~(1u << CAP_FOWNER);
        ::syscall(SYS_capset, &header_, fewer);
    }
    ~OwnFilesOnly() { ::syscall(SYS_capset, &header_, saved_); }
    OwnFilesOnly(const OwnFilesOnly&) = delete;
    OwnFilesOnly& operator=(const OwnFilesOnly&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

TEST_F(PrivateHomeTest, NoRecordIsWrittenIntoAFolderThatCannotBeMadePrivate) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a folder to another user";
    const fs::path theirs = home() / "theirs";
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms(0777));
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    storetest::Sample record;
    record.setCode("a");
    tvk::MXSqlite store;
    {
        OwnFilesOnly thread;
        ASSERT_FALSE(base::makePrivateFolder(theirs));
        store.setDbPath("theirs/records.db", home());
        EXPECT_EQ(store.dbPath(), (theirs / "records.db").string());
        EXPECT_EQ(store.save(record.table()), 0);
        EXPECT_FALSE(store.query(record.table(), {}, "").has_value());
        EXPECT_FALSE(fs::exists(theirs / "records.db")) << "nothing written where others may look";
    }
    // Once the folder can be made private, the same path opens.
    store.setDbPath("theirs/records.db", home());
    EXPECT_EQ(store.save(record.table()), 1);
    EXPECT_EQ(fs::status(theirs).permissions(), fs::perms(0700));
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
