/*
 * Checks the shared article memory cache: shipped channel defaults and stored lists that replace
 * them, the per-object refresh flag, the detail font size, and the favourite and read id lists
 * kept per member. restart drops the singletons, so a value shown to persist has been read back
 * from TVKCache by a fresh instance. storedIds reads the file cache directly, so a test can plant
 * a marker and see whether the cache wrote again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/MUserStatic.h"
#include "articles/ArticleDisplayTexts.h"
#include "articles/MArticleMemCache.h"
#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

using tvk::MArticleMemCache;
using tvk::TVKCache;
using Names = std::vector<std::string>;
using Ids = MArticleMemCache::ArticleIds;

class MArticleMemCacheTest : public testsupport::TestEnvironment {
  protected:
    // The resources override is removed before the base teardown, so an empty package set by one
    // test does not reach the next.
    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        TestEnvironment::TearDown();
    }

    static std::shared_ptr<MArticleMemCache> cache() { return MArticleMemCache::sharedInstance(); }
    // What a new process sees: the singletons start again and read the app home.
    static void restart() { base::testing::resetAll(); }

    // Points the resources at an empty directory under the app home and restarts, so the
    // singletons have no shipped defaults to read.
    void usePackageWithoutDefaults() {
        const auto package = home() / "empty-package";
        std::filesystem::create_directories(package);
        ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
        restart();
    }

    static void logIn(int uid) { testsupport::logIn(uid, "token"); }
    static void logOut() { testsupport::logOut(); }

    // Reads the id array under the key straight from the file cache. A missing key gives an empty
    // list, and an entry that is not an integer reads as -1.
    static Ids storedIds(const std::string& key) {
        Ids ids;
        for (const auto& v :
             TVKCache::arrayObjectForKey(key, tvk::TVKCacheTypeFile).value_or(base::ValueArray())) {
            ids.push_back(static_cast<int32_t>(v.intValue().value_or(-1)));
        }
        return ids;
    }
};

Names namesOf(const MArticleMemCache::Categories& categories) {
    Names names;
    for (const auto& c : categories) names.push_back(c->name());
    return names;
}

// Both the full list and the selected list start with 热门. Selected and set-aside together hold
// each of the full list's names exactly once, compared sorted. Every channel id is at least 1.
TEST_F(MArticleMemCacheTest, ShippedChannelDefaultsAreConsistent) {
    const Names all = namesOf(cache()->allCategoryCache());
    const Names& selected = cache()->selectedCategoryNamesCache();
    const Names& unselected = cache()->unselectedCategoryNamesCache();
    ASSERT_FALSE(all.empty());
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(all.front(), "热门");
    EXPECT_EQ(selected.front(), "热门");

    Names both = selected;
    both.insert(both.end(), unselected.begin(), unselected.end());
    Names sortedAll = all, sortedBoth = both;
    std::sort(sortedAll.begin(), sortedAll.end());
    std::sort(sortedBoth.begin(), sortedBoth.end());
    EXPECT_EQ(sortedBoth, sortedAll) << "every channel is in exactly one of the two lists";
    for (const auto& c : cache()->allCategoryCache()) EXPECT_GE(c->id_p(), 1) << c->name();
}

// Channels and both name lists are written through the cache. After the restart, the fresh
// instance must read these instead of the package defaults.
TEST_F(MArticleMemCacheTest, StoredChannelsWinOverPackageDefaultsAndSurviveARestart) {
    PBArticleCategoryList reply;
    auto* category = reply.add_catearray();
    category->set_id_p(99);
    category->set_name("新闻");
    base::Bytes data;
    reply.SerializePartialToString(&data);
    cache()->setAllCategoryCache({std::make_shared<const PBArticleCategory>(*category)}, data);
    cache()->setSelectedCategoryNamesCache({"新闻"});
    cache()->setUnselectedCategoryNamesCache({});

    restart();
    ASSERT_EQ(cache()->allCategoryCache().size(), 1u);
    EXPECT_EQ(cache()->allCategoryCache()[0]->id_p(), 99);
    EXPECT_EQ(cache()->selectedCategoryNamesCache(), Names{"新闻"});
    // An empty list stored on purpose stays empty and does not fall back to the defaults.
    EXPECT_EQ(cache()->unselectedCategoryNamesCache(), Names{}) << "a stored empty list is a value";
}

TEST_F(MArticleMemCacheTest, WithoutPackageDefaultsThereAreNoChannels) {
    usePackageWithoutDefaults();
    EXPECT_TRUE(cache()->allCategoryCache().empty());
    EXPECT_TRUE(cache()->selectedCategoryNamesCache().empty());
    EXPECT_TRUE(cache()->unselectedCategoryNamesCache().empty());
}

// Unparseable bytes sit under the channel key, and a plain string sits where a names list belongs.
// The channels come out empty, while the selected names fall back to the package default.
TEST_F(MArticleMemCacheTest, StoredValuesOfAnotherKindReadAsNothing) {
    TVKCache::setObject(base::Value::bytes("\xff\xff not a list"), "ArticleAllCategoryCache",
                        tvk::TVKCacheTypeFile);
    TVKCache::setObject(base::Value("热门"), "ArticleSelectedCategoryCache", tvk::TVKCacheTypeFile);
    EXPECT_TRUE(cache()->allCategoryCache().empty()) << "stored bytes that do not parse give no channels";
    EXPECT_EQ(cache()->selectedCategoryNamesCache().front(), "热门") << "the package default applies";
}

// The flag is tied to the channel object. The same pointer read back carries it, and an equal copy
// does not.
TEST_F(MArticleMemCacheTest, RefreshFlagStaysWithTheChannelsOfThisRunAndNotWithANewAnswer) {
    const auto hot = cache()->allCategoryCache().front();
    const auto other = cache()->allCategoryCache().back();
    EXPECT_FALSE(didRefreshSicnceOpen(hot));
    setDidRefreshSicnceOpen(hot, true);
    EXPECT_TRUE(didRefreshSicnceOpen(cache()->allCategoryCache().front()));
    EXPECT_FALSE(didRefreshSicnceOpen(other));
    EXPECT_FALSE(didRefreshSicnceOpen(std::make_shared<const PBArticleCategory>(*hot)))
        << "an equal channel is not the same channel";

    PBArticleCategoryList reply;
    *reply.add_catearray() = *hot;
    base::Bytes data;
    reply.SerializePartialToString(&data);
    // A new answer with the same channel replaces the stored objects. The channel read back is new
    // and unflagged, while the old object, still held in hot, keeps its flag.
    cache()->setAllCategoryCache({std::make_shared<const PBArticleCategory>(*hot)}, data);
    EXPECT_FALSE(didRefreshSicnceOpen(cache()->allCategoryCache().front())) << "refreshes once more";
    EXPECT_TRUE(didRefreshSicnceOpen(hot)) << "an object still held keeps its flag";
}

TEST_F(MArticleMemCacheTest, FontSizeDefaultsToMedium) {
    struct Case {
        base::Value stored;
        const char* read;
    };
    // Nothing stored, whitespace, and a number all read as ff14; only a string such as ff16 is
    // taken. restart comes first in each case, so the instance reads the value just stored.
    const Case cases[] = {{base::Value(), "ff14"},
                          {base::Value(" \t"), "ff14"},
                          {base::Value(16), "ff14"},
                          {base::Value("ff16"), "ff16"}};
    for (const auto& c : cases) {
        restart();
        TVKCache::setObject(c.stored, "DetailArticleFontSize", tvk::TVKCacheTypeKeychain);
        EXPECT_EQ(cache()->detailArticleFontSize(), c.read);
    }
    cache()->setDetailArticleFontSize("ff12");
    restart();
    EXPECT_EQ(cache()->detailArticleFontSize(), "ff12");
}

TEST_F(MArticleMemCacheTest, FavouriteIdsKeepOrderOnceEachAndWriteOnlyOnChange) {
    // Adding 3, 1, 3 keeps first-seen order and drops the repeat, giving {3, 1}. That list is
    // written under the key for member 0.
    cache()->addOrRemove(true, {3, 1, 3});
    EXPECT_EQ(cache()->userFavoriteArticleIdsCache(), (Ids{3, 1}));
    EXPECT_TRUE(cache()->didFavoriteArticle(1));
    EXPECT_FALSE(cache()->didFavoriteArticle(2));
    EXPECT_EQ(storedIds("UserFavoriteArticleIdsCache_0"), (Ids{3, 1}));

    // A marker behind the cache's back shows whether the list was written again.
    TVKCache::setObject(base::Value(base::ValueArray{77}), "UserFavoriteArticleIdsCache_0",
                        tvk::TVKCacheTypeFile);
    // Removing ids that are absent, then adding one already present, changes nothing. The planted
    // {77} stays, so no write happened.
    cache()->addOrRemove(false, {5, 6});
    cache()->addOrRemove(true, {1});
    EXPECT_EQ(storedIds("UserFavoriteArticleIdsCache_0"), (Ids{77}));

    // Removing 3 turns the list into {1}, which is written over the marker. The absent 8 is
    // ignored.
    cache()->addOrRemove(false, {3, 8});
    EXPECT_EQ(cache()->userFavoriteArticleIdsCache(), (Ids{1}));
    EXPECT_EQ(storedIds("UserFavoriteArticleIdsCache_0"), (Ids{1}));
}

// Read ids are written only when new. A second read of 10 leaves the planted {77}, while the
// in-memory list still answers didReadArticle for 11.
TEST_F(MArticleMemCacheTest, ReadMarksAreWrittenOnlyForANewArticle) {
    cache()->readArticle(10);
    cache()->readArticle(11);
    EXPECT_EQ(storedIds("UserReadArticleIdsCache_0"), (Ids{10, 11}));
    TVKCache::setObject(base::Value(base::ValueArray{77}), "UserReadArticleIdsCache_0",
                        tvk::TVKCacheTypeFile);
    cache()->readArticle(10);
    EXPECT_EQ(storedIds("UserReadArticleIdsCache_0"), (Ids{77}));
    EXPECT_TRUE(cache()->didReadArticle(11));
    EXPECT_FALSE(cache()->didReadArticle(12));
}

// clearUserArticleCaches reloads the lists under the current member's keys. Member 42 starts
// empty, member 0's read id 1 returns after logout, and 42's own lists return after logging in
// again.
TEST_F(MArticleMemCacheTest, EachMemberHasTheirOwnIdListsAfterAClear) {
    cache()->readArticle(1);  // logged out: member id 0
    logIn(42);
    EXPECT_EQ(MArticleMemCache::userFavoriteArticlesCacheKey(), "UserFavoriteArticleIdsCache_42");
    EXPECT_EQ(MArticleMemCache::userReadArticlesCacheKey(), "UserReadArticleIdsCache_42");
    cache()->clearUserArticleCaches();
    EXPECT_FALSE(cache()->didReadArticle(1));
    cache()->readArticle(2);
    cache()->addOrRemove(true, {5});

    logOut();
    cache()->clearUserArticleCaches();
    EXPECT_EQ(cache()->userReadArticleIdsCache(), (Ids{1}));
    EXPECT_TRUE(cache()->userFavoriteArticleIdsCache().empty());

    logIn(42);
    cache()->clearUserArticleCaches();
    EXPECT_EQ(cache()->userReadArticleIdsCache(), (Ids{2}));
    EXPECT_EQ(cache()->userFavoriteArticleIdsCache(), (Ids{5}));
}

}  // namespace
}  // namespace tvk
