/*
 * These tests drive the article model's requests against a scripted test server. Each test scripts
 * an answer with server.answer, calls a model method and waits on an Outcome catcher. It then
 * checks what the completion received, what the static caches hold and which share records the
 * background saves stored. An answer marked held stays at the server until release, so a test can
 * inspect state while a request is in flight. roundTrip and expectShareRecords set the order at a
 * test's end: the first proves an earlier released answer would have arrived, and the second keeps
 * saves from outliving the test.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUserStatic.h"
#include "articles/MArticle.h"
#include "articles/MArticleMemCache.h"
#include "articles/ShareArticleItem.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "platform/base/Testing.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using testsupport::logIn;
using testsupport::Outcome;
using tvk::MArticle;
using tvk::MArticleMemCache;
using tvk::ShareArticleItem;
using Ids = std::vector<int32_t>;

// These are the request paths that the test server matches scripted answers against and records
// sent messages under.
constexpr const char* kListPath = "article/getArticleList";
constexpr const char* kArticlePath = "article/getArticle";
constexpr const char* kRankPath = "article/getRankList";
constexpr const char* kFavoritesPath = "article/getUserArticleList";
constexpr const char* kCategoryPath = "article/getCategoryList";

PBArticle makeArticle(int id) {
    PBArticle article;
    article.set_id_p(id);
    article.set_title("文章" + std::to_string(id));
    article.set_abstract("摘要" + std::to_string(id));
    article.set_url("http://a.example/p/" + std::to_string(id) + ".html");
    article.set_coverurl1("http://a.example/c/" + std::to_string(id) + ".jpg");
    return article;
}

// Keeps the given order. Empty braces give a serialized empty list, which the newest-page test
// expects to come back as an empty result rather than nullopt.
base::Bytes listBytes(std::initializer_list<int> ids) {
    PBArticleList list;
    for (int id : ids) *list.add_articlearray() = makeArticle(id);
    base::Bytes bytes;
    list.SerializePartialToString(&bytes);
    return bytes;
}

// Builds the channel list the category request answers with, one entry per id/name pair, in the
// given order.
base::Bytes categoryBytes(const std::vector<std::pair<int, std::string>>& categories) {
    PBArticleCategoryList list;
    for (const auto& [id, name] : categories) {
        auto* category = list.add_catearray();
        category->set_id_p(id);
        category->set_name(name);
    }
    base::Bytes bytes;
    list.SerializePartialToString(&bytes);
    return bytes;
}

// Reduces articles to their ids so that order and content can be compared with one EXPECT_EQ.
Ids idsOf(const MArticle::Articles& articles) {
    Ids ids;
    for (const auto& article : articles) ids.push_back(article->id_p());
    return ids;
}

using ListOutcome = Outcome<std::optional<MArticle::Articles>>;

// Each test gets a fresh MArticle. The server and the waitFor, runUntil and waitUntilHeld helpers
// come from RequestFixture.
class MArticleRequestsTest : public testsupport::RequestFixture {
  protected:
    // This is held through a shared_ptr so a test can reset it while a request is in flight and
    // check that the request is dropped.
    std::shared_ptr<MArticle> model = std::make_shared<MArticle>();

    // A request of its own, answered after the one before was let go: once it is back, an answer to the
    // earlier request would have arrived as well.
    void roundTrip() {
        // A separate model is used so the round trip still works after the test's own model was
        // reset. Its article id 1 becomes a share record, which is why several tests expect {1} at
        // the end.
        auto sentinel = std::make_shared<MArticle>();
        Outcome<std::shared_ptr<const PBArticle>> outcome;
        server.answer(kArticlePath, envelopeWith(1, "", makeArticle(1).SerializePartialAsString()));
        sentinel->getArticleWithId(1, outcome.catcher());
        waitFor(outcome);
    }

    // The share record of an article as the article page reads it back; nothing when not stored.
    static std::shared_ptr<ShareArticleItem> shareRecord(int aid) {
        auto item = std::make_shared<ShareArticleItem>();
        item->setAid(aid);
        // The aid is the key field set before the lookup. A false result from freshWithKeyField
        // means nothing is stored and maps to nullptr.
        return item->freshWithKeyField() ? item : nullptr;
    }
    // Waits until the background saves have stored exactly these share records. Every test waits for its
    // own, so that no save outlives the test's app home.
    void expectShareRecords(const Ids& ids) {
        // Polls until every expected record exists. Records arrive from background saves, so a
        // single check right after the completion could miss them.
        ASSERT_TRUE(runUntil([&] {
            for (int32_t aid : ids) {
                if (!shareRecord(aid)) return false;
            }
            return true;
        })) << ::testing::PrintToString(ids);
        // The exact count catches records beyond the expected ones, which the polling above cannot
        // see.
        EXPECT_EQ(ShareArticleItem::count(), static_cast<int>(ids.size()));
    }
};

TEST_F(MArticleRequestsTest, NewestPageIsCachedAndShownBeforeTheRefresh) {
    // Time 0 asks for the newest page, the only kind that gets cached (see
    // OlderPagesAreHandedOverButNotCached).
    server.answer(kListPath, envelopeWith(1, "", listBytes({1, 2})));
    ListOutcome first;
    model->getArticlesWithCategoryId(7, 0, first.catcher());
    waitFor(first);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(idsOf(*first.result), (Ids{1, 2}));
    auto sent = server.requestMessages<PBGetArticleListParams>(kListPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].time(), 0);
    EXPECT_EQ(sent[0].cid(), 7);

    // Held, so the cache can be read while the refresh is in flight.
    server.answer(kListPath, envelopeWith(1, "", listBytes({3})).held());
    ListOutcome refresh;
    model->getArticlesWithCategoryId(7, 0, refresh.catcher());
    // Waits until the refresh has reached the server; otherwise the read below could happen before
    // the request was even sent.
    waitUntilHeld(kListPath);
    EXPECT_EQ(idsOf(MArticle::articleListCacheWithCateIndex(7)), (Ids{1, 2})) << "the last copy shows first";
    server.release(kListPath);
    waitFor(refresh);
    EXPECT_EQ(idsOf(*refresh.result), Ids{3});
    EXPECT_EQ(idsOf(MArticle::articleListCacheWithCateIndex(7)), Ids{3});
    EXPECT_TRUE(MArticle::articleListCacheWithCateIndex(8).empty()) << "each channel has its own entry";

    // An empty newest page must both complete with an empty vector and clear channel 7's entry. It
    // adds no share records, so the total stays {1, 2, 3}.
    server.answer(kListPath, envelopeWith(1, "", listBytes({})));
    ListOutcome empty;
    model->getArticlesWithCategoryId(7, 0, empty.catcher());
    waitFor(empty);
    EXPECT_EQ(empty.result, MArticle::Articles()) << "an empty newest page is a result, not nothing";
    EXPECT_TRUE(MArticle::articleListCacheWithCateIndex(7).empty()) << "and replaces the cached page";
    expectShareRecords({1, 2, 3});
}

// The page is read and kept off the main thread; by the time a completion runs, the cache already
// holds what it hands over. A second equal request is not sent and gets the same articles.
TEST_F(MArticleRequestsTest, EqualPageRequestsShareOneAnswerThatIsCachedBeforeTheyComplete) {
    // The answer is held so that both requests are issued before either can be answered, which is
    // what lets them be joined.
    server.answer(kListPath, envelopeWith(1, "", listBytes({4, 5})).held());
    auto other = std::make_shared<MArticle>();
    std::vector<Ids> handed, cachedWhenHanded;
    // Records the cache's contents at the moment each completion runs, showing the page was stored
    // before it was handed over.
    auto catcher = [&](std::optional<MArticle::Articles> articles, std::optional<base::Error>) {
        handed.push_back(articles ? idsOf(*articles) : Ids{});
        cachedWhenHanded.push_back(idsOf(MArticle::articleListCacheWithCateIndex(7)));
    };
    // The two models are distinct instances, yet only one request goes out, so the sharing is not
    // per instance.
    model->getArticlesWithCategoryId(7, 0, catcher);
    other->getArticlesWithCategoryId(7, 0, catcher);
    waitUntilHeld(kListPath);
    server.release(kListPath);
    ASSERT_TRUE(runUntil([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed, (std::vector<Ids>{{4, 5}, {4, 5}}));
    EXPECT_EQ(cachedWhenHanded, (std::vector<Ids>{{4, 5}, {4, 5}}));
    EXPECT_EQ(server.requestCount(kListPath), 1u);
    expectShareRecords({4, 5});
}

TEST_F(MArticleRequestsTest, OlderPagesAreHandedOverButNotCached) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1, 2})));
    ListOutcome newest;
    model->getArticlesWithCategoryId(7, 0, newest.catcher());
    waitFor(newest);

    // A nonzero time asks for an older page. The value 1773000000 is passed into the request's
    // time field unchanged.
    server.answer(kListPath, envelopeWith(1, "", listBytes({9})));
    ListOutcome older;
    model->getArticlesWithCategoryId(7, 1773000000, older.catcher());
    waitFor(older);
    EXPECT_EQ(idsOf(*older.result), Ids{9});
    EXPECT_EQ(server.requestMessages<PBGetArticleListParams>(kListPath).back().time(), 1773000000);
    // Channel 7 still holds the newest page {1, 2}; the older page {9} was handed over and stored
    // as a share record but not cached.
    EXPECT_EQ(idsOf(MArticle::articleListCacheWithCateIndex(7)), (Ids{1, 2}));
    expectShareRecords({1, 2, 9});
}

TEST_F(MArticleRequestsTest, RankingIsCachedPerType) {
    // Each type gets its own id (10, 11, 12). The second loop runs after all three requests, so a
    // single shared cache would show 12 for every type.
    const std::pair<long, int> rankings[] = {
        {tvk::ArticleRankTypeDay, 10}, {tvk::ArticleRankTypeWeek, 11}, {tvk::ArticleRankTypeMonth, 12}};
    for (const auto& [type, id] : rankings) {
        server.answer(kRankPath, envelopeWith(1, "", listBytes({id})));
        ListOutcome outcome;
        model->getArticleRankWithType(type, outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(idsOf(*outcome.result), Ids{id});
        EXPECT_EQ(server.requestMessages<PBGetArticleRankListParams>(kRankPath).back().ranktype(), type);
    }
    for (const auto& [type, id] : rankings) {
        EXPECT_EQ(idsOf(MArticle::articleRankListCacheWithType(type)), Ids{id}) << type;
    }
    expectShareRecords({10, 11, 12});
}

TEST_F(MArticleRequestsTest, FavouritesCarryTheLoginAndOnlyAddIds) {
    // The favourites request must carry this uid and token.
    logIn(42, "token-42");
    // Pre-seeds id 99 so the test can show that the answer only appends ids: the id cache ends as
    // {99, 5, 6}, not {5, 6}.
    MArticleMemCache::sharedInstance()->addOrRemove(true, {99});
    server.answer(kFavoritesPath, envelopeWith(1, "", listBytes({5, 6})));
    ListOutcome outcome;
    MArticle::getUserFavoriteArticles(outcome.catcher());
    waitFor(outcome);

    EXPECT_EQ(idsOf(*outcome.result), (Ids{5, 6}));
    auto sent = server.requestMessages<PBUserTokenParams>(kFavoritesPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 42);
    EXPECT_EQ(sent[0].token(), "token-42");
    EXPECT_EQ(idsOf(MArticle::userFavoriteArticlesCache()), (Ids{5, 6}));
    EXPECT_EQ(MArticleMemCache::sharedInstance()->userFavoriteArticleIdsCache(), (Ids{99, 5, 6}));
    EXPECT_TRUE(MArticle::userDidFavoriteArticle(6));

    // Clearing the login switches the cache key to another member, so the cached list read through
    // the new key is empty.
    tvk::MUserStatic::instance()->setLoginResponse(nullptr);
    EXPECT_TRUE(MArticle::userFavoriteArticlesCache().empty()) << "another member's copy";
    expectShareRecords({5, 6});
}

// Logged out, the request carries uid 0 and no token, and the cache key ends in _0.
TEST_F(MArticleRequestsTest, FavouritesWhileLoggedOutGoUnderMemberZero) {
    server.answer(kFavoritesPath, envelopeWith(1, "", listBytes({5})));
    ListOutcome outcome;
    MArticle::getUserFavoriteArticles(outcome.catcher());
    waitFor(outcome);
    auto sent = server.requestMessages<PBUserTokenParams>(kFavoritesPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].uid(), 0);
    EXPECT_FALSE(sent[0].has_token());
    EXPECT_EQ(MArticle::userFavoriteArticlesKey(), "UserFavoriteArticlesCache_0");
    EXPECT_EQ(idsOf(MArticle::userFavoriteArticlesCache()), Ids{5});
    expectShareRecords({5});
}

TEST_F(MArticleRequestsTest, FavouritesRunOnTheUserQueueThatLogoutEmpties) {
    logIn(42, "token-42");
    // Held so the user queue can be cleared while the request is still outstanding.
    server.answer(kFavoritesPath, envelopeWith(1, "", listBytes({5})).held());
    ListOutcome outcome;
    MArticle::getUserFavoriteArticles(outcome.catcher());
    waitUntilHeld(kFavoritesPath);
    // Clearing the queue drops the pending favourites request. After the release, roundTrip proves
    // its answer would have arrived, yet the completion never runs and nothing is cached.
    tvk::TVKConnection::clearUserContentionQueue();
    server.release(kFavoritesPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MArticle::userFavoriteArticlesCache().empty());
    expectShareRecords({1});  // the round trip's article only
}

TEST_F(MArticleRequestsTest, FreeingTheModelCancelsItsRequests) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1})).held());
    ListOutcome outcome;
    model->getArticlesWithCategoryId(7, 0, outcome.catcher());
    waitUntilHeld(kListPath);
    // Freeing the only owner of the model while its request is held drops the request, so neither
    // the completion nor the cache sees the answer.
    model.reset();
    server.release(kListPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MArticle::articleListCacheWithCateIndex(7).empty());
    expectShareRecords({1});  // the round trip's article only
}

TEST_F(MArticleRequestsTest, ServerErrorsReachTheCompletionAndNothingIsKept) {
    // The envelope carries code -3 and a message alongside valid list data. The error must carry
    // both, and the data must be ignored.
    server.answer(kListPath, envelopeWith(-3, "频道不存在", listBytes({1})));
    server.answer(kRankPath, envelopeWith(-3, "频道不存在", listBytes({1})));
    ListOutcome list, rank;
    model->getArticlesWithCategoryId(7, 0, list.catcher());
    // Rank type 0 is used here, and its cache entry must stay empty as well.
    model->getArticleRankWithType(0, rank.catcher());
    waitFor(list);
    waitFor(rank);
    for (const ListOutcome* outcome : {&list, &rank}) {
        EXPECT_EQ(outcome->result, std::nullopt);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->domain, "接口错误");
        EXPECT_EQ(outcome->error->code, -3);
        EXPECT_EQ(outcome->error->failureReason, "频道不存在");
    }
    EXPECT_TRUE(MArticle::articleListCacheWithCateIndex(7).empty());
    EXPECT_TRUE(MArticle::articleRankListCacheWithType(0).empty());
    roundTrip();
    expectShareRecords({1});  // the round trip's article only
}

TEST_F(MArticleRequestsTest, UnreadableListsAreTheParseErrorAndKeepTheCache) {
    logIn(42, "token-42");
    // The first pass fills all three caches with {1}, so the unreadable pass can show those
    // entries survive.
    for (const char* path : {kListPath, kRankPath, kFavoritesPath})
        server.answer(path, envelopeWith(1, "", listBytes({1})));
    ListOutcome list, rank, favourites;
    model->getArticlesWithCategoryId(7, 0, list.catcher());
    model->getArticleRankWithType(0, rank.catcher());
    MArticle::getUserFavoriteArticles(favourites.catcher());
    waitFor(list);
    waitFor(rank);
    waitFor(favourites);

    for (const char* path : {kListPath, kRankPath, kFavoritesPath})
        server.answer(path, envelopeWith(1, "", base::Bytes("\xff\xff\xff")));
    ListOutcome unreadable[3];
    model->getArticlesWithCategoryId(7, 0, unreadable[0].catcher());
    model->getArticleRankWithType(0, unreadable[1].catcher());
    MArticle::getUserFavoriteArticles(unreadable[2].catcher());
    for (const auto& outcome : unreadable) {
        waitFor(outcome);
        EXPECT_EQ(outcome.result, std::nullopt);
        EXPECT_EQ(outcome.error, tvk::NetDataParser::parseDataError());
    }
    EXPECT_EQ(idsOf(MArticle::articleListCacheWithCateIndex(7)), Ids{1});
    EXPECT_EQ(idsOf(MArticle::articleRankListCacheWithType(0)), Ids{1});
    EXPECT_EQ(idsOf(MArticle::userFavoriteArticlesCache()), Ids{1});
    expectShareRecords({1});

    // The short-URL request also turns unreadable data into the parse error, with no result.
    server.answer("article/getShortSharedURL", envelopeWith(1, "", base::Bytes("\xff\xff\xff")));
    Outcome<std::optional<std::string>> shortURL;
    model->getArticleSharedShortURLWithId(4, shortURL.catcher());
    waitFor(shortURL);
    EXPECT_EQ(shortURL.result, std::nullopt);
    EXPECT_EQ(shortURL.error, tvk::NetDataParser::parseDataError());
}

// Every call passes a null completion. The requests must still fill the caches, store share
// records and add the new channel.
TEST_F(MArticleRequestsTest, CallsWithoutACompletionStillDoTheirWork) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1})));
    server.answer(kRankPath, envelopeWith(1, "", listBytes({2})));
    server.answer(kFavoritesPath, envelopeWith(1, "", listBytes({3})));
    server.answer(kArticlePath, envelopeWith(1, "", makeArticle(4).SerializePartialAsString()));
    server.answer(kCategoryPath, envelopeWith(1, "", categoryBytes({{100, "新频道"}})));
    model->getArticlesWithCategoryId(7, 0, nullptr);
    model->getArticleRankWithType(0, nullptr);
    MArticle::getUserFavoriteArticles(nullptr);
    model->getArticleWithId(4, nullptr);
    model->getArticleCategorys(nullptr);
    server.answer("article/getShortSharedURL", envelopeWith(1, ""));
    model->getArticleSharedShortURLWithId(4, nullptr);
    server.answer("article/operate", envelopeWith(1, ""));
    model->operate(1, 4, nullptr);
    expectShareRecords({1, 2, 3, 4});
    // Waits until neither the instance's nor the class-level strongObjectManager holds any strong
    // object. The static calls are tracked through classOwner<MArticle>.
    ASSERT_TRUE(runUntil([&] {
        return model->strongObjectManager().strongObjects().empty() &&
               tvk::classOwner<MArticle>().strongObjectManager().strongObjects().empty();
    }));
    EXPECT_EQ(idsOf(MArticle::articleListCacheWithCateIndex(7)), Ids{1});
    EXPECT_EQ(idsOf(MArticle::articleRankListCacheWithType(0)), Ids{2});
    EXPECT_EQ(idsOf(MArticle::userFavoriteArticlesCache()), Ids{3});
    EXPECT_NE(MArticle::categoryWithName("新频道"), nullptr);
}

// Three answers count as no article: an article with id 0, a missing payload and unparseable
// bytes. Each completes with a null article and an error with code -1 rather than the parse error
// the list calls use.
TEST_F(MArticleRequestsTest, SingleArticleWithoutAnIdIsAnError) {
    PBArticle noId = makeArticle(0);
    struct Case {
        const char* what;
        std::optional<base::Bytes> data;
    };
    const Case cases[] = {
        {"an article with id 0", noId.SerializePartialAsString()},
        {"no data at all", std::nullopt},
        {"bytes that are not a message", base::Bytes("\xff\xff\xff")},
    };
    for (const auto& c : cases) {
        server.answer(kArticlePath, envelopeWith(1, "", c.data));
        Outcome<std::shared_ptr<const PBArticle>> outcome;
        model->getArticleWithId(3, outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(outcome.result, nullptr) << c.what;
        ASSERT_TRUE(outcome.error) << c.what;
        EXPECT_EQ(outcome.error->domain, "服务器异常") << c.what;
        EXPECT_EQ(outcome.error->code, -1) << c.what;
    }

    // A real article for id 3 succeeds. The request carries aid 3 and leaves url unset.
    server.answer(kArticlePath, envelopeWith(1, "", makeArticle(3).SerializePartialAsString()));
    Outcome<std::shared_ptr<const PBArticle>> found;
    model->getArticleWithId(3, found.catcher());
    waitFor(found);
    EXPECT_FALSE(found.error);
    ASSERT_NE(found.result, nullptr);
    EXPECT_EQ(found.result->title(), "文章3");
    EXPECT_EQ(server.requestMessages<PBGetArticleParams>(kArticlePath).back().aid(), 3);
    EXPECT_FALSE(server.requestMessages<PBGetArticleParams>(kArticlePath).back().has_url());
    expectShareRecords({3});  // only the real article
}

// Newest page, older page (time 100), rank, favourites and single article all store records.
// Article 2 appears in both the list and the rank answers, and the exact count of five shows it is
// stored once.
TEST_F(MArticleRequestsTest, EveryArticleOfEverySuccessfulAnswerBecomesAShareRecord) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1, 2})));
    server.answer(kRankPath, envelopeWith(1, "", listBytes({2, 3})));
    server.answer(kFavoritesPath, envelopeWith(1, "", listBytes({4})));
    server.answer(kArticlePath, envelopeWith(1, "", makeArticle(5).SerializePartialAsString()));
    ListOutcome list, older, rank, favorites;
    Outcome<std::shared_ptr<const PBArticle>> single;
    model->getArticlesWithCategoryId(7, 0, list.catcher());
    model->getArticlesWithCategoryId(7, 100, older.catcher());
    model->getArticleRankWithType(1, rank.catcher());
    MArticle::getUserFavoriteArticles(favorites.catcher());
    model->getArticleWithId(5, single.catcher());
    waitFor(list);
    waitFor(older);
    waitFor(rank);
    waitFor(favorites);
    waitFor(single);

    expectShareRecords({1, 2, 3, 4, 5});
    auto item = shareRecord(4);
    EXPECT_EQ(item->title(), "文章4");
    EXPECT_EQ(item->intro(), "摘要4");
    EXPECT_EQ(item->url(), "http://a.example/p/4.html");
    EXPECT_EQ(item->imageURL(), "http://a.example/c/4.jpg");
}

// The shipped channel names are captured when the fixture is built, before any request, and serve
// as the baseline for both category tests.
class MArticleCategoryRequestTest : public MArticleRequestsTest {
  protected:
    std::vector<std::string> shippedSelected =
        MArticleMemCache::sharedInstance()->selectedCategoryNamesCache();
    std::vector<std::string> shippedUnselected =
        MArticleMemCache::sharedInstance()->unselectedCategoryNamesCache();
};

TEST_F(MArticleCategoryRequestTest, AnswerIsMergedIntoTheShippedListsAndKept) {
    // Every shipped channel but the last set-aside one, and one new channel.
    std::vector<std::pair<int, std::string>> reply;
    // The reply keeps every shipped channel except the last unselected one and adds channel 100.
    for (const auto& category : MArticleMemCache::sharedInstance()->allCategoryCache()) {
        if (category->name() != shippedUnselected.back())
            reply.emplace_back(category->id_p(), category->name());
    }
    reply.emplace_back(100, "新频道");
    server.answer(kCategoryPath, envelopeWith(1, "", categoryBytes(reply)));
    Outcome<std::optional<tvk::ArticleCategoryNames>> outcome;
    model->getArticleCategorys(outcome.catcher());
    waitFor(outcome);

    ASSERT_TRUE(outcome.result);
    EXPECT_FALSE(outcome.error);
    // Selected names stay as shipped. The new channel takes the dropped channel's place at the end
    // of the unselected list.
    auto expectedUnselected = shippedUnselected;
    expectedUnselected.back() = "新频道";
    EXPECT_EQ(outcome.result->selected, shippedSelected);
    EXPECT_EQ(outcome.result->unselected, expectedUnselected);

    // After a reset, the shared cache is read again, so these checks see the kept merge rather
    // than the in-memory state.
    base::testing::resetAll();  // a new run reads what was kept
    auto cache = MArticleMemCache::sharedInstance();
    EXPECT_EQ(cache->selectedCategoryNamesCache(), shippedSelected);
    EXPECT_EQ(cache->unselectedCategoryNamesCache(), expectedUnselected);
    ASSERT_NE(MArticle::categoryWithName("新频道"), nullptr);
    EXPECT_EQ(MArticle::categoryWithName("新频道")->id_p(), 100);
    EXPECT_EQ(cache->allCategoryCache().size(), reply.size());
}

// An empty list and a missing payload complete with nullopt and no error. A server error and
// unparseable bytes complete with an error. None of the four changes the kept channel lists.
TEST_F(MArticleCategoryRequestTest, EmptyOrFailedAnswersChangeNothing) {
    struct Case {
        const char* what;
        testsupport::Reply reply;
        bool error;
    };
    const Case cases[] = {
        {"an empty list", envelopeWith(1, "", categoryBytes({})), false},
        {"no data", envelopeWith(1, ""), false},
        {"a server error", envelopeWith(-2, "稍后再试", categoryBytes({{1, "新闻"}})), true},
        {"bytes that are not a list", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), true},
    };
    const auto channelsBefore = MArticleMemCache::sharedInstance()->allCategoryCache();
    for (const auto& c : cases) {
        server.answer(kCategoryPath, c.reply);
        Outcome<std::optional<tvk::ArticleCategoryNames>> outcome;
        model->getArticleCategorys(outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(outcome.result, std::nullopt) << c.what;
        EXPECT_EQ(outcome.error.has_value(), c.error) << c.what;

        base::testing::resetAll();
        auto cache = MArticleMemCache::sharedInstance();
        EXPECT_EQ(cache->selectedCategoryNamesCache(), shippedSelected) << c.what;
        EXPECT_EQ(cache->unselectedCategoryNamesCache(), shippedUnselected) << c.what;
        EXPECT_EQ(cache->allCategoryCache().size(), channelsBefore.size()) << c.what;
    }
}

}  // namespace
