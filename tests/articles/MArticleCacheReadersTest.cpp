/*
 * Checks MArticle's static helpers: the in-app marker on article addresses, cache key names,
 * stored article lists read back from the file cache, and channel lookup by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/MUserStatic.h"
#include "articles/MArticle.h"
#include "core/store/TVKCache.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::MArticle;
using tvk::TVKCache;

class MArticleCacheReadersTest : public testsupport::TestEnvironment {};

TEST_F(MArticleCacheReadersTest, ArticlePageAddressCarriesTheInAppMarker) {
    struct Case {
        const char* url;
        const char* shown;
    };
    // The marker is joined with ? or &, depending on whether the address already has a query.
    // Nothing checks whether the marker is already present. An empty address gives the query
    // alone.
    const Case cases[] = {
        {"http://a.example/p/1.html", "http://a.example/p/1.html?from=appshow"},
        {"http://a.example/p?id=1", "http://a.example/p?id=1&from=appshow"},
        {"http://a.example/p?from=appshow", "http://a.example/p?from=appshow&from=appshow"},
        {"", "?from=appshow"},
    };
    for (const auto& c : cases) EXPECT_EQ(MArticle::articleAppShowURLWithURL(c.url), c.shown) << c.url;
}

// Each key is a prefix, an underscore and a number. The favourites key takes the logged-in uid,
// and 0 before any login response is set.
TEST_F(MArticleCacheReadersTest, CacheKeys) {
    EXPECT_EQ(MArticle::articleListKeyWithIdx(7), "ArticleListCache_7");
    EXPECT_EQ(MArticle::articleRankKeyWithType(tvk::ArticleRankTypeMonth), "ArticleRankCache_2");
    EXPECT_EQ(MArticle::userFavoriteArticlesKey(), "UserFavoriteArticlesCache_0");
    auto login = std::make_shared<PBUserLoginResponse>();
    login->mutable_user()->set_uid(42);
    // Setting the login response alone changes the key the next call builds.
    tvk::MUserStatic::instance()->setLoginResponse(login);
    EXPECT_EQ(MArticle::userFavoriteArticlesKey(), "UserFavoriteArticlesCache_42");
}

TEST_F(MArticleCacheReadersTest, ReadersGiveTheStoredListOrNothing) {
    PBArticleList list;
    list.add_articlearray()->set_id_p(5);
    list.add_articlearray()->set_id_p(6);
    base::Bytes data;
    list.SerializePartialToString(&data);
    // Index 3 gets a valid list and rank type 1 gets bytes that do not parse. The readers below
    // therefore meet a hit, a missing key and a bad value.
    TVKCache::setObject(base::Value::bytes(data), "ArticleListCache_3", tvk::TVKCacheTypeFile);
    TVKCache::setObject(base::Value::bytes("\xff\xff garbage"), "ArticleRankCache_1", tvk::TVKCacheTypeFile);

    auto page = MArticle::articleListCacheWithCateIndex(3);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[1]->id_p(), 6);
    EXPECT_TRUE(MArticle::articleListCacheWithCateIndex(4).empty());
    // Bytes that do not parse read as an empty list, the same as a key never written.
    EXPECT_TRUE(MArticle::articleRankListCacheWithType(1).empty());
    EXPECT_TRUE(MArticle::userFavoriteArticlesCache().empty());
}

TEST_F(MArticleCacheReadersTest, CategoryByName) {
    auto hot = MArticle::categoryWithName("热门");
    ASSERT_NE(hot, nullptr);
    // One shared object comes back for a name, compared here by pointer. An unknown name gives
    // null.
    EXPECT_EQ(hot, MArticle::categoryWithName("热门")) << "the same channel object for the whole run";
    EXPECT_EQ(MArticle::categoryWithName("没有这个频道"), nullptr);
}

}  // namespace
