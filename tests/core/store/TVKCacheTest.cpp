/*
 * Exercises TVKCache, a static key-value store with two back ends that each call picks through a
 * TVKCacheType: a file cache and a keychain. The fixture's filesOnDisk first drains queued writes
 * with TVKCache::finishWrites and then reads every regular file under the home, so tests can
 * inspect what actually reached the disk. response() and params() build protobuf-backed Values for
 * message round trips. base::testing::resetAll stands in for a fresh run, which forces stored data
 * to be read back from disk rather than memory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/store/TVKCache.h"
#include "core/util/MD5.h"
#include "platform/base/Bundle.h"
#include "platform/base/FileCache.h"
#include "platform/base/Keychain.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"
#include "proto/Base.pb.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::Value;
using base::ValueArray;
using base::ValueDict;
using tvk::TVKCache;
using tvk::TVKCacheType;
using tvk::TVKCacheTypeFile;
using tvk::TVKCacheTypeKeychain;

// Most tests repeat each check in both stores. The removal test shows the entries of one store are
// independent of the other.
const TVKCacheType kBothTypes[] = {TVKCacheTypeFile, TVKCacheTypeKeychain};

class TVKCacheTest : public testsupport::TestEnvironment {
protected:
    // Every regular file under the app home, with its contents.
    std::vector<std::pair<std::filesystem::path, std::string>> filesOnDisk() const {
        // setObject can return before its write lands, so draining first makes the listing match
        // every call made so far.
        TVKCache::finishWrites();
        std::vector<std::pair<std::filesystem::path, std::string>> files;
        // Keychain files are listed too, because the keychain folder lies under home(). The
        // digest-name test relies on this.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            files.emplace_back(entry.path(), ss.str());
        }
        return files;
    }

    static Value response() {
        auto m = std::make_shared<PBBaseResponse>();
        m->set_code(-4001);  // "message" is required and left out on purpose
        // The two bytes include a zero, so a round trip that treated the field as C text would
        // lose data. This is checked after the reset below.
        m->set_data_p(std::string("\0\x01", 2));
        // The Value keeps the concrete message type, which the later dynamic_cast needs to get
        // back.
        return Value(base::MessagePtr(m));
    }

    static Value params() {
        auto m = std::make_shared<PBBaseParams>();
        m->set_deviceid("D");
        m->set_os(1);
        return Value(base::MessagePtr(m));
    }
};

TEST_F(TVKCacheTest, EachStoreGivesBackEveryKind) {
    const std::pair<std::string, Value> values[] = {
        {"bytes", Value::bytes(std::string("\xFE\0\x01", 3))},
        {"text", Value("ff14")},
        {"bool", Value(true)},
        {"int", Value(42)},
        {"double", Value(16.5)},
        {"array", Value(ValueArray{"热门", "社会"})},
        {"text dict", Value(ValueDict{{"a", 1}})},
        {"int dict", Value(ValueDict{{1, "one"}, {2, Value::bytes("two")}})},
        {"message", response()},
        {"messages", Value(ValueArray{params(), response()})},
    };
    for (TVKCacheType type : kBothTypes) {
        for (const auto& [key, value] : values) {
            SCOPED_TRACE(key + " in store " + std::to_string(type));
            TVKCache::setObject(value, key, type);
            // The value is read straight after the write, before any finishWrites, so it may still
            // be queued.
            auto back = TVKCache::objectForKey(key, type);
            ASSERT_TRUE(back);
            EXPECT_TRUE(*back == value);
        }
    }
    base::testing::resetAll();  // a new run reads what the last one stored
    // After the reset, the keychain store must rebuild the message from disk as the same concrete
    // type, still missing its required field.
    auto message = TVKCache::objectForKey("message", TVKCacheTypeKeychain)->message();
    auto* back = dynamic_cast<const PBBaseResponse*>(message.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->code(), -4001);
    EXPECT_FALSE(back->has_message());
    EXPECT_EQ(back->data_p(), std::string("\0\x01", 2));
}

TEST_F(TVKCacheTest, TypedReadersGiveOnlyTheirOwnKind) {
    enum Reader { kArray, kDict, kData, kString, kNumber };
    auto reads = [](Reader reader, const std::string& key, TVKCacheType type) -> bool {
        switch (reader) {
            case kArray: return TVKCache::arrayObjectForKey(key, type).has_value();
            case kDict: return TVKCache::dictionaryObjectForKey(key, type).has_value();
            case kData: return TVKCache::dataObjectForKey(key, type).has_value();
            case kString: return TVKCache::stringObjectForKey(key, type).has_value();
            case kNumber: return TVKCache::numberObjectForKey(key, type).has_value();
        }
        return false;
    };
    struct Case {
        const char* name;
        Value value;
        // When this is nullopt, it never equals any reader, so all five readers must refuse the
        // value.
        std::optional<Reader> reader;  // the one reader that gives it back
    };
    const Case cases[] = {
        {"array", Value(ValueArray{1}), kArray},
        {"dict", Value(ValueDict{{"k", 1}}), kDict},
        {"bytes", Value::bytes("ab"), kData},
        {"text", Value("ab"), kString},
        {"bool", Value(false), kNumber},
        {"int", Value(0), kNumber},
        {"double", Value(0.5), kNumber},
        {"message", params(), std::nullopt},
    };
    for (TVKCacheType type : kBothTypes) {
        for (const auto& c : cases) {
            TVKCache::setObject(c.value, c.name, type);
            for (Reader reader : {kArray, kDict, kData, kString, kNumber}) {
                // Every case is read by all five readers, and only the matching one may return a
                // value. For example, "bytes" in the file store must be refused by the array,
                // dict, string and number readers.
                EXPECT_EQ(reads(reader, c.name, type), c.reader == reader)
                    << c.name << " read by reader " << reader << " in store " << type;
            }
        }
    }
    // The entry is overwritten with bytes. The string reader refuses them, while the data reader
    // returns them as a std::string.
    TVKCache::setObject(Value::bytes("data"), "UDID_Keychain", TVKCacheTypeKeychain);
    EXPECT_FALSE(TVKCache::stringObjectForKey("UDID_Keychain", TVKCacheTypeKeychain));
    EXPECT_EQ(TVKCache::dataObjectForKey("UDID_Keychain", TVKCacheTypeKeychain), "data");
    // The "double" entry written by the loop is still in the file store after the later cases, and
    // the number reader returns it unchanged.
    EXPECT_TRUE(*TVKCache::numberObjectForKey("double", TVKCacheTypeFile) == Value(0.5));
}

TEST_F(TVKCacheTest, KeysAreDigestedAndNeverReachTheDisk) {
    // One key holds separate values in the two stores. Keys that differ only in letter case are
    // separate entries.
    TVKCache::setObject("file value", "UDID_Keychain", TVKCacheTypeFile);
    TVKCache::setObject("keychain value", "UDID_Keychain", TVKCacheTypeKeychain);
    TVKCache::setObject("upper", "ABC", TVKCacheTypeFile);
    TVKCache::setObject("lower", "abc", TVKCacheTypeFile);

    EXPECT_EQ(TVKCache::stringObjectForKey("UDID_Keychain", TVKCacheTypeFile), "file value");
    EXPECT_EQ(TVKCache::stringObjectForKey("UDID_Keychain", TVKCacheTypeKeychain), "keychain value");
    EXPECT_EQ(TVKCache::stringObjectForKey("ABC", TVKCacheTypeFile), "upper");
    EXPECT_EQ(TVKCache::stringObjectForKey("abc", TVKCacheTypeFile), "lower");

    // This is the file name the keychain store gives the "UDID_Keychain" entry. It also appears
    // among the file-store names, so both stores name entries by the same digest of the key.
    const std::string udidDigest = "17D1D54C87AF835828B33172FBF8790B";
    std::vector<std::string> fileCacheNames, keychainNames;
    for (const auto& [path, contents] : filesOnDisk()) {
        EXPECT_EQ(path.string().find("UDID"), std::string::npos) << path;
        EXPECT_EQ(contents.find("UDID"), std::string::npos) << path;
        EXPECT_EQ(contents.find("ABC"), std::string::npos) << path;
        // Keychain entries sit one folder below Keychain::folder(), in a folder per service, as
        // the check at the end shows.
        if (path.parent_path().parent_path() == base::Keychain::folder()) {
            keychainNames.push_back(path.filename());
        } else {
            fileCacheNames.push_back(path.filename());
        }
    }
    // Directory iteration order is unspecified, so the names are sorted before they are compared.
    std::sort(fileCacheNames.begin(), fileCacheNames.end());
    EXPECT_EQ(fileCacheNames, (std::vector<std::string>{"17D1D54C87AF835828B33172FBF8790B",
                                                        "900150983CD24FB0D6963F7D28E17F72",
                                                        "902FBDD2B1DF0C4F70B4A5D23525E932"}));
    EXPECT_EQ(keychainNames, std::vector<std::string>{udidDigest});
    EXPECT_TRUE(std::filesystem::exists(base::Keychain::folder() / "com.tovika.reader" / udidDigest));
}

TEST_F(TVKCacheTest, NothingRemovesTheEntryInItsOwnStoreOnly) {
    for (TVKCacheType type : kBothTypes) {
        TVKCache::setObject(ValueArray{1, 2}, "UserReadArticleIdsCache_7", type);
    }
    // Writing nullptr removes the entry only from the named store.
    TVKCache::setObject(nullptr, "UserReadArticleIdsCache_7", TVKCacheTypeFile);
    EXPECT_FALSE(TVKCache::objectForKey("UserReadArticleIdsCache_7", TVKCacheTypeFile));
    EXPECT_TRUE(TVKCache::arrayObjectForKey("UserReadArticleIdsCache_7", TVKCacheTypeKeychain));
    TVKCache::setObject(nullptr, "UserReadArticleIdsCache_7", TVKCacheTypeKeychain);
    EXPECT_FALSE(TVKCache::objectForKey("UserReadArticleIdsCache_7", TVKCacheTypeKeychain));
}

TEST_F(TVKCacheTest, WritesLandInCallOrderAndAreReadBackBeforeTheyLand) {
    for (TVKCacheType type : kBothTypes) {
        // Rounds divisible by 7 (0, 7, ..., 42) remove the value right after writing it, so their
        // reads must come back empty. Every other round must read its own number. The last round
        // is 47, and 47 % 7 = 5, so 47 is the value left in both stores.
        for (int round = 0; round < 48; ++round) {
            TVKCache::setObject(Value(round), "ArticleListCache_1", type);
            if (round % 7 == 0) TVKCache::setObject(nullptr, "ArticleListCache_1", type);
            const auto read = TVKCache::numberObjectForKey("ArticleListCache_1", type);
            EXPECT_EQ(read ? read->intValue() : std::nullopt,
                      round % 7 == 0 ? std::nullopt : std::optional<int64_t>(round));
        }
    }
    TVKCache::finishWrites();
    // The key's digest lets the test read the underlying file cache and keychain item directly,
    // bypassing TVKCache.
    const std::string digest = *tvk::mxc_MD5OfText("ArticleListCache_1");
    EXPECT_EQ(base::FileCache::named("TVKCache").objectForKey(digest), Value(47));
    EXPECT_EQ(base::Keychain::item("com.tovika.reader", digest), Value(47));
}

TEST_F(TVKCacheTest, BlankOrNonAsciiKeysAndUnknownStoresDoNothing) {
    // Every one of these keys is blank or has bytes above ASCII.
    const std::string ignoredKeys[] = {"", " ", " \t ", "\xE3\x80\x80", "热门", "caf\xC3\xA9"};
    for (TVKCacheType type : kBothTypes) {
        for (const auto& key : ignoredKeys) {
            TVKCache::setObject("v", key, type);
            // The read also comes back empty, so an ignored write is not even held in memory.
            EXPECT_FALSE(TVKCache::objectForKey(key, type)) << "[" << key << "] in store " << type;
        }
    }
    // This value names neither store, so both the write and the read do nothing.
    const auto unknown = static_cast<TVKCacheType>(2);
    TVKCache::setObject("v", "key", unknown);
    EXPECT_FALSE(TVKCache::objectForKey("key", unknown));
    // None of the ignored writes above left a file.
    EXPECT_TRUE(filesOnDisk().empty());

    // A line break is not blank: it names an entry of its own.
    TVKCache::setObject("line", "\n", TVKCacheTypeFile);
    // The line-break key is stored, and its file appears under the file store's folder with a
    // digest name.
    EXPECT_EQ(TVKCache::stringObjectForKey("\n", TVKCacheTypeFile), "line");
    TVKCache::finishWrites();
    EXPECT_TRUE(std::filesystem::exists(home() / "Library/Caches/TVKCache/68B329DA9893E34099C7D8AD5CB9C940"));

    // A blank key does not remove anything either.
    TVKCache::setObject(nullptr, " ", TVKCacheTypeFile);
    // The line-break entry is still the only file on disk.
    EXPECT_EQ(filesOnDisk().size(), 1u);
}

TEST_F(TVKCacheTest, PackageDefaultsComeFromTheArchiveObject) {
    std::filesystem::path package = home() / "package";
    std::filesystem::create_directories(package);
    auto write = [&](const std::string& name, const base::Bytes& bytes) {
        std::ofstream(package / name, std::ios::binary) << bytes;
    };
    const Value names(ValueArray{"热门", "社会"});
    // Each archive is a binary property list dictionary, and the reader returns the value under
    // its "object" entry.
    write("ArticleSelectedCategoryCache", *base::binaryPropertyList(Value(ValueDict{{"object", names}})));
    write("ArticleAllCategoryCache",
          *base::binaryPropertyList(Value(ValueDict{{"object", Value::bytes(std::string("\x0a\x00", 2))}})));
    // Neither this archive nor the next two may give a value: one has no "object" entry, one is
    // not a property list, and one lies outside the package through "../".
    write("NoObject", *base::binaryPropertyList(Value(ValueDict{{"other", 1}})));
    write("Garbage", "not an archive");
    write("../Outside", *base::binaryPropertyList(Value(ValueDict{{"object", 1}})));
    ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
    // The reset is needed for the new resource folder to take effect.
    base::testing::resetAll();

    auto selected = TVKCache::archiverObjectForMainBundleWithKey("ArticleSelectedCategoryCache");
    ::unsetenv("TOVIKA_RESOURCES");
    ASSERT_TRUE(selected);
    EXPECT_TRUE(*selected == names);
    EXPECT_TRUE(*TVKCache::archiverObjectForMainBundleWithKey("ArticleAllCategoryCache") ==
                Value::bytes(std::string("\x0a\x00", 2)));
    const std::string outside = (home() / "Outside").string();
    for (const std::string& name :
         {std::string("ArticleUnselectedCategoryCache"), std::string("NoObject"), std::string("Garbage"),
          std::string(), std::string("../Outside"), outside}) {
        // The refused names include a missing name, an empty one, a relative path that escapes the
        // package and an absolute path.
        EXPECT_FALSE(TVKCache::archiverObjectForMainBundleWithKey(name)) << name;
    }
    // Resetting again keeps later tests from reading this package.
    base::testing::resetAll();
}

}  // namespace
