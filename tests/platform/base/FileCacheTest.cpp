/*
 * Tests two stores, FileCache and the file-backed Keychain, both writing archived Values into
 * files under the test environment's home folder. The tests cover round trips of every Value kind,
 * replacement and removal, refusal of error values, key-to-file-name mapping, owner-only
 * permissions, leftover temporary files, damaged files, and concurrent writers. samples supplies
 * the round-trip values. The later tests fork child processes and kill them mid-write, using
 * holdsTemporary and killMidWrite to detect the temporary files a write leaves behind.
 */
#include <fcntl.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/timestamp.pb.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Error.h"
#include "platform/base/FileCache.h"
#include "platform/base/Keychain.h"
#include "platform/base/ValueArchive.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::Bytes;
using base::FileCache;
using base::Keychain;
using base::Value;
using base::ValueArray;
using base::ValueDict;

class FileCacheTest : public testsupport::TestEnvironment {
  protected:
    // Wraps a Timestamp as a MessagePtr, so arrays and the damaged-file test can hold messages.
    static base::MessagePtr timestamp(int64_t seconds) {
        auto m = std::make_shared<google::protobuf::Timestamp>();
        m->set_seconds(seconds);
        return m;
    }

    // Every kind a store must give back as it was stored.
    static std::vector<std::pair<std::string, Value>> samples() {
        // A FileDescriptorProto with a nested message type, so the round trip must keep a
        // non-trivial message, whose type and content are checked after the loop.
        auto file = std::make_shared<google::protobuf::FileDescriptorProto>();
        file->set_name("a.proto");
        file->add_message_type()->set_name("M");
        // The samples cover edges: bytes with NUL and 0xFF, empty text and bytes,
        // -9007199254740993 (that is, -(2^53+1), which a double cannot hold exactly), and 3.0,
        // which must come back as a double.
        return {
            {"bytes", Value::bytes(std::string("\0\x01\xFFz", 4))},
            {"empty bytes", Value::bytes("")},
            {"text", Value("热门 channel")},
            {"empty text", Value("")},
            {"true", Value(true)},
            {"false", Value(false)},
            {"int", Value(int64_t{-9007199254740993})},
            {"zero", Value(0)},
            {"double", Value(2.5)},
            {"whole double", Value(3.0)},
            {"array", Value(ValueArray{"a", 1, 1.5, false, Value::bytes("b"), Value()})},
            {"text keys", Value(ValueDict{{"name", "x"}, {"ids", ValueArray{1, 2}}})},
            {"int keys", Value(ValueDict{{7, "seven"}, {-1, Value(ValueDict{{"deep", true}})}})},
            {"message", Value(base::MessagePtr(file))},
            {"empty message", Value(base::MessagePtr(std::make_shared<google::protobuf::Timestamp>()))},
            {"messages in a list", Value(ValueArray{timestamp(1), timestamp(2)})},
        };
    }
};

TEST_F(FileCacheTest, BothStoresGiveBackEveryKindAsStored) {
    FileCache cache(home() / "cache");
    for (const auto& [name, value] : samples()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(cache.setObject(value, name));
        ASSERT_TRUE(Keychain::setItem(value, "com.example.app", name));
        // The kind is checked apart from ==, so a value that compares equal but comes back as
        // another kind still fails.
        for (const auto& back : {cache.objectForKey(name), Keychain::item("com.example.app", name)}) {
            ASSERT_TRUE(back);
            EXPECT_EQ(back->kind(), value.kind());
            EXPECT_TRUE(*back == value);
        }
    }
    auto message = cache.objectForKey("message")->message();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->GetTypeName(), "google.protobuf.FileDescriptorProto");
    const auto& file = dynamic_cast<const google::protobuf::FileDescriptorProto&>(*message);
    EXPECT_EQ(file.message_type(0).name(), "M");
}

TEST_F(FileCacheTest, EntriesAreReplacedRemovedAndSurviveANewStoreObject) {
    FileCache cache(home() / "cache");
    EXPECT_FALSE(cache.objectForKey("k"));
    // Removing a key that was never stored reports success.
    EXPECT_TRUE(cache.removeObjectForKey("k"));
    ASSERT_TRUE(cache.setObject("first", "k"));
    ASSERT_TRUE(cache.setObject(Value::bytes("second"), "k"));
    // A fresh FileCache on the same folder reads the entry, so it was written to disk. Its value
    // is the later one, of a different kind.
    EXPECT_TRUE(*FileCache(home() / "cache").objectForKey("k") == Value::bytes("second"));
    // Keys are case-sensitive: "K" does not find "k".
    EXPECT_FALSE(cache.objectForKey("K"));
    EXPECT_TRUE(cache.removeObjectForKey("k"));
    EXPECT_FALSE(cache.objectForKey("k"));
}

TEST_F(FileCacheTest, AnErrorValueIsNotStoredAndKeepsTheOldEntry) {
    FileCache cache(home() / "cache");
    ASSERT_TRUE(cache.setObject("old", "k"));
    // An error value is refused, even when nested in an array, and the stored "old" survives both
    // attempts.
    EXPECT_FALSE(cache.setObject(base::Error::make("d", 1), "k"));
    EXPECT_FALSE(cache.setObject(ValueArray{base::Error::make("d", 1)}, "k"));
    EXPECT_FALSE(Keychain::setItem(base::Error::make("d", 1), "s", "k"));
    EXPECT_TRUE(*cache.objectForKey("k") == Value("old"));
}

// fileNameForKey escapes characters as %XX. The empty key becomes "%", a leading dot is escaped so
// "." and ".." cannot name a directory, "/" is always escaped, and UTF-8 is escaped byte by byte:
// "热" gives E7, 83, AD.
TEST_F(FileCacheTest, FileNamesAreSafeAndDistinct) {
    struct Case {
        std::string key, name;
    };
    const Case cases[] = {
        {"0CC175B9C0F1B6A831C399E269772661", "0CC175B9C0F1B6A831C399E269772661"},
        {"com.example.app", "com.example.app"},
        {"", "%"},
        {"%", "%25"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {"a/../b", "a%2F..%2Fb"},
        {"a b\n", "a%20b%0A"},
        {"热", "%E7%83%AD"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileCache::fileNameForKey(c.key), c.name) << c.key;

    // Long keys get a name starting with '#', under 100 characters, that still differs for keys
    // differing only past the shortened part.
    std::string longKey(300, 'x');
    std::string longName = FileCache::fileNameForKey(longKey);
    EXPECT_EQ(longName.front(), '#');
    EXPECT_LT(longName.size(), 100u);
    EXPECT_NE(longName, FileCache::fileNameForKey(longKey + "y"));

    FileCache cache(home() / "cache");
    ASSERT_TRUE(cache.setObject("up", "../escape"));
    ASSERT_TRUE(cache.setObject("long", longKey));
    // "../escape" is stored inside the cache folder, not one level up.
    EXPECT_FALSE(std::filesystem::exists(home() / "escape"));
    EXPECT_TRUE(*cache.objectForKey("../escape") == Value("up"));
    EXPECT_TRUE(*cache.objectForKey(longKey) == Value("long"));
}

TEST_F(FileCacheTest, KeychainFoldersAndItemsAreOwnerOnly) {
    // Under umask 022, plain creation would give 0755 folders and 0644 files, so the modes checked
    // below must be set by Keychain itself.
    mode_t oldMask = ::umask(022);
    bool stored = Keychain::setItem("secret", "com.example.app", "ACCOUNT");
    ::umask(oldMask);
    ASSERT_TRUE(stored);
    auto mode = [](const std::filesystem::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(Keychain::folder()), 0700u);
    EXPECT_EQ(mode(Keychain::folder() / "com.example.app"), 0700u);
    EXPECT_EQ(mode(Keychain::folder() / "com.example.app" / "ACCOUNT"), 0600u);

    // A folder left open by someone else is closed again on the next write.
    std::filesystem::permissions(Keychain::folder(), std::filesystem::perms::all);
    ASSERT_TRUE(Keychain::setItem("secret 2", "com.example.app", "ACCOUNT"));
    EXPECT_EQ(mode(Keychain::folder()), 0700u);
    EXPECT_EQ(mode(Keychain::folder() / "com.example.app" / "ACCOUNT"), 0600u);

    EXPECT_TRUE(Keychain::item("com.example.app", "ACCOUNT"));
    // Items are looked up per service, so another service does not see this account.
    EXPECT_FALSE(Keychain::item("com.example.other", "ACCOUNT"));
    EXPECT_TRUE(Keychain::removeItem("com.example.app", "ACCOUNT"));
    EXPECT_FALSE(Keychain::item("com.example.app", "ACCOUNT"));
}

// A stray temporary file with a newer value must not be read in place of the entry, and must not
// stop the next write.
TEST_F(FileCacheTest, AnInterruptedWriteLeavesTheOldValue) {
    FileCache cache(home() / "cache");
    ASSERT_TRUE(cache.setObject("old", "k"));
    // What a crash between writing the temporary file and renaming it leaves behind.
    {
        std::ofstream stray(home() / "cache" / ".k.tmp-ABC123", std::ios::binary);
        stray << *base::archiveValue(Value("new"));
    }
    EXPECT_TRUE(*cache.objectForKey("k") == Value("old"));
    ASSERT_TRUE(cache.setObject("newer", "k"));
    EXPECT_TRUE(*cache.objectForKey("k") == Value("newer"));
}

TEST_F(FileCacheTest, DamagedOrForeignFilesReadAsNothing) {
    Bytes good = *base::archiveValue(Value(ValueArray{"a", base::MessagePtr(timestamp(5))}));
    Bytes foreignMessage = good;
    // The replacement has the same 25 characters, so the archive stays the same length and only
    // the type lookup fails.
    foreignMessage.replace(foreignMessage.find("google.protobuf.Timestamp"), 25, "google.protobuf.Timestomp");
    const std::pair<std::string, Bytes> cases[] = {
        {"empty file", ""},
        {"no archive", "plain text"},
        {"cut short", good.substr(0, good.size() - 3)},
        {"trailing bytes", good + "x"},
        {"unknown message type", foreignMessage},
        {"huge count", std::string("VAL1\x07\xFF\xFF\xFF\xFF\x0F", 10)},
    };
    ASSERT_TRUE(base::unarchiveValue(good));
    std::filesystem::create_directories(home() / "cache");
    FileCache cache(home() / "cache");
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(base::unarchiveValue(bytes));
        // Written atomically, so the cache reads exactly these bytes.
        ASSERT_TRUE(base::writeFileAtomically(home() / "cache" / "k", bytes));
        EXPECT_FALSE(cache.objectForKey("k"));
    }
    // The empty array wrapped 100 times gives 101 levels. Archiving succeeds but unarchiving
    // refuses it.
    Value deep = Value(ValueArray{});
    for (int i = 0; i < 100; ++i) deep = Value(ValueArray{deep});
    EXPECT_FALSE(base::unarchiveValue(*base::archiveValue(deep)));
}

TEST_F(FileCacheTest, SeveralThreadsReadAndWriteWithoutTornEntries) {
    // named places the cache at home()/Library/Caches/<name>.
    FileCache cache = FileCache::named("shared");
    EXPECT_EQ(cache.folder(), home() / "Library/Caches/shared");
    // Values of 64 KiB make writes slow enough that threads overlap.
    const std::string big(64 * 1024, 'x');
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    // Six threads each make 40 set-then-read rounds over the four keys k0 to k3, and every failure
    // or wrongly shaped read is counted in bad.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                const std::string key = std::string("k").append(std::to_string(i % 4));
                if (!cache.setObject(ValueArray{t, big}, key)) ++bad;
                auto back = cache.objectForKey(key);
                const ValueArray* a = back ? back->array() : nullptr;
                // Another thread may write the same key between the set and the read, so only the
                // shape and the large string are checked, not which thread wrote.
                if (!a || a->size() != 2 || !(*a)[0].intValue() || !((*a)[1] == Value(big))) ++bad;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(bad, 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(cache.folder())) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    // Only the four entry files remain, so no temporary file survives finished writes.
    EXPECT_EQ(names, (std::vector<std::string>{"k0", "k1", "k2", "k3"}));
}

}  // namespace

namespace {

// Reports whether any name in folder contains the temporary-file marker. The error_code form makes
// a missing folder read as none instead of throwing.
bool holdsTemporary(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().find(base::kTemporaryFileMarker) != std::string::npos)
            return true;
    }
    return false;
}

// Kills a child that writes without end while one of its temporary files is there, until a kill
// leaves one behind. This process has not opened the folder before.
bool killMidWrite(const std::function<void(int)>& write, const std::filesystem::path& folder) {
    // A finished entry first, by another process: this one opens the folder only after the kills.
    const pid_t first = fork();
    if (first == 0) {
        write(0);
        _exit(0);
    }
    if (!testsupport::waitForChild(first).exitedCleanly()) return false;
    // Each of up to 100 attempts starts a child that writes forever. The parent spins until a
    // temporary appears, then kills the child. The temporary may be renamed before the kill lands,
    // so the folder is checked again after the child is reaped.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child never leaves this loop; only SIGKILL ends it.
            for (int i = 0;; ++i) write(i);
        }
        while (!holdsTemporary(folder)) {
        }
        kill(pid, SIGKILL);
        testsupport::waitForChild(pid);
        if (holdsTemporary(folder)) return true;
    }
    return false;
}

TEST_F(FileCacheTest, TemporariesOfWritersKilledMidWriteAreRemovedWhenNextOpened) {
    // Values of 1 MiB keep each write slow enough to be caught mid-write.
    const std::string big(1 << 20, 'x');
    // Each value is i followed by the large string, so the tail from the first 'x' is the same
    // whichever write finished last.
    auto valueOf = [&](int i) { return Value(std::to_string(i) + big); };
    const std::filesystem::path cacheFolder = home() / "killed";
    // The keychain keeps each service in a folder named by fileNameForKey of the service name.
    const std::filesystem::path keychainFolder = Keychain::folder() / FileCache::fileNameForKey("svc");

    const struct {
        const char* name;
        std::function<void(int)> write;
        std::filesystem::path folder;
        std::function<std::optional<Value>()> open;
    } cases[] = {
        {"file cache", [&](int i) { FileCache(cacheFolder).setObject(valueOf(i), "k"); }, cacheFolder,
         [&] { return FileCache(cacheFolder).objectForKey("k"); }},
        {"keychain", [&](int i) { Keychain::setItem(valueOf(i), "svc", "acct"); }, keychainFolder,
         [&] { return Keychain::item("svc", "acct"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(killMidWrite(c.write, c.folder));
        // Opening the store in this process is what must remove the killed writer's temporary.
        const auto value = c.open();
        EXPECT_FALSE(holdsTemporary(c.folder));
        ASSERT_TRUE(value);
        ASSERT_TRUE(value->text());
        // Whichever finished write is read back, the text after its number is the whole large
        // string, so no partial write was returned.
        EXPECT_EQ(value->text()->substr(value->text()->find('x')), big);
    }
}

// A temporary still locked with flock belongs to a live writer and is kept. Once the descriptor is
// closed, the lock is gone and the same sweep removes it.
TEST_F(FileCacheTest, ALiveWritersTemporaryStays) {
    const std::filesystem::path folder = home() / "live";
    std::filesystem::create_directories(folder);
    const auto temp = folder / ".k.tmp-LIVE01";
    const int fd = ::open(temp.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    base::removeStaleTemporaries(folder);
    EXPECT_TRUE(std::filesystem::exists(temp));
    ::close(fd);
    base::removeStaleTemporaries(folder);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

}  // namespace
