/*
 * Checks MArticle's server operations against the test server. Favouriting and unfavouriting
 * change the local favourites only on a successful answer. Reporting runs on a queue that logout
 * does not empty. Read marks outlive a restart, and the share record comes from the store or is
 * fetched once. SetUp logs in member 7, so requests carry that login.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "articles/MArticle.h"
#include "articles/MArticleMemCache.h"
#include "articles/ShareArticleItem.h"
#include "core/net/TVKConnection.h"
#include "platform/base/Testing.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::ErrorOutcome;
using Ids = std::vector<int32_t>;

constexpr const char* kUserOperatePath = "article/userOperate";
constexpr const char* kOperatePath = "article/operate";
constexpr const char* kArticlePath = "article/getArticle";

class MArticleOperationsTest : public testsupport::RequestFixture {
  protected:
    void SetUp() override {
        RequestFixture::SetUp();
        testsupport::logIn(7, "token-7");
    }
    // Returns the favourite ids the shared memory cache holds for the current member.
    static Ids favorites() { return MArticleMemCache::sharedInstance()->userFavoriteArticleIdsCache(); }

    std::shared_ptr<MArticle> model = std::make_shared<MArticle>();
};

TEST_F(MArticleOperationsTest, FavouritesChangeOnlyWhenTheServerAgrees) {
    MArticleMemCache::sharedInstance()->addOrRemove(true, {5});
    struct Case {
        int32_t code;
        int32_t aid;
        int answerCode;
        Ids after;
    };
    // The cases run in order, starting from {5}. A failed favourite of 9 keeps {5}, a successful
    // one gives {5, 9}, and repeating it changes nothing. A failed unfavourite of 5 keeps it, a
    // successful one leaves {9}, and unfavouriting 12, never a favourite, still gives {9}.
    const Case cases[] = {
        {ArticleOperateFavorite, 9, -1, {5}},   {ArticleOperateFavorite, 9, 1, {5, 9}},
        {ArticleOperateFavorite, 9, 1, {5, 9}}, {ArticleOperateUnfavorite, 5, -1, {5, 9}},
        {ArticleOperateUnfavorite, 5, 1, {9}},  {ArticleOperateUnfavorite, 12, 1, {9}},
    };
    size_t sentCount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.aid) + " " +
                     std::to_string(c.answerCode));
        // A code above 0 answers with no message. Otherwise 操作失败 comes back as the error's failure
        // reason.
        server.answer(kUserOperatePath, envelopeWith(c.answerCode, c.answerCode > 0 ? "" : "操作失败"));
        ErrorOutcome outcome;
        model->operate(c.code, c.aid, outcome.catcher());
        waitFor(outcome);
        EXPECT_EQ(outcome.error.has_value(), c.answerCode <= 0);
        if (outcome.error) {
            EXPECT_EQ(outcome.error->failureReason, std::optional<std::string>("操作失败"));
        }
        EXPECT_EQ(favorites(), c.after);
        // Each case sends exactly one request, carrying member 7's login, the article id and the
        // code negated.
        auto sent = server.requestMessages<PBUserOperateArticleParams>(kUserOperatePath);
        ASSERT_EQ(sent.size(), ++sentCount);
        EXPECT_EQ(sent.back().logininfo().uid(), 7);
        EXPECT_EQ(sent.back().logininfo().token(), "token-7");
        EXPECT_EQ(sent.back().aid(), c.aid);
        EXPECT_EQ(sent.back().operate(), -c.code);
    }
    // None of these operations uses the plain operate path.
    EXPECT_EQ(server.requestCount(kOperatePath), 0u);
}

TEST_F(MArticleOperationsTest, ReportGoesOnTheSharedQueueAndFavouritesOnTheUserQueue) {
    // Both answers are held, so each request waits at the server until releaseAll.
    server.answer(kUserOperatePath, envelopeWith(1, "").held());
    server.answer(kOperatePath, envelopeWith(1, "").held());
    ErrorOutcome favourite;
    ErrorOutcome report;
    model->operate(ArticleOperateFavorite, 9, favourite.catcher());
    model->operate(ArticleOperateReport, 9, report.catcher());
    // Both requests must have reached the server before the user queue is cleared.
    ASSERT_TRUE(runUntil(
        [&] { return server.heldCount(kUserOperatePath) == 1 && server.heldCount(kOperatePath) == 1; }));
    // Logout empties the user queue only.
    TVKConnection::clearUserContentionQueue();
    // Only the report, on the shared queue, gets its answer. The favourite's callback never runs
    // and 9 is not added, even after another second.
    server.releaseAll();
    waitFor(report);
    EXPECT_FALSE(report.error);
    auto sent = server.requestMessages<PBOperateArticleParams>(kOperatePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].aid(), 9);
    EXPECT_EQ(sent[0].operate(), 3);
    runFor(1);
    EXPECT_EQ(favourite.calls, 0);
    EXPECT_EQ(favorites(), Ids{});
}

// Reading 5 twice stores it once. The marks come back from storage after every singleton is reset.
TEST_F(MArticleOperationsTest, ReadMarksAreKeptAcrossARestart) {
    MArticle::readArticle(5);
    MArticle::readArticle(6);
    MArticle::readArticle(5);
    base::testing::resetAll();
    EXPECT_TRUE(MArticle::didReadArticle(5));
    EXPECT_TRUE(MArticle::didReadArticle(6));
    EXPECT_FALSE(MArticle::didReadArticle(7));
    EXPECT_EQ(MArticleMemCache::sharedInstance()->userReadArticleIdsCache(), (Ids{5, 6}));
    // Each member has marks of their own.
    testsupport::logIn(8, "token-8");
    // After member 8 logs in, the caches reload under 8's key, where 5 was never read.
    MArticle::clearUserArticleMemCaches();
    EXPECT_FALSE(MArticle::didReadArticle(5));
}

TEST_F(MArticleOperationsTest, ShareRecordComesFromTheStoreOrElseFromTheArticle) {
    PBArticle article;
    article.set_id_p(9);
    article.set_title("标题");
    article.set_url("http://a.example/p/9.html");
    server.answer(kArticlePath, envelopeWith(1, "", article.SerializePartialAsString()));

    std::shared_ptr<ShareArticleItem> fetched;
    MArticle::getShareItemCacheWithId(9, [&](std::shared_ptr<ShareArticleItem> item) { fetched = item; });
    // Article 9 is not stored yet, so the callback waits for the fetch instead of running inside
    // the call.
    EXPECT_FALSE(fetched);
    ASSERT_TRUE(runUntil([&] { return fetched != nullptr; }));
    EXPECT_EQ(fetched->title(), std::optional<std::string>("标题"));
    // Waits until loading a record for 9 by its key succeeds, so the next request finds it stored.
    ASSERT_TRUE(runUntil([] {
        auto stored = std::make_shared<ShareArticleItem>();
        stored->setAid(9);
        return stored->freshWithKeyField();
    }));

    // Stored now: answered inside the call, without a request.
    std::shared_ptr<ShareArticleItem> stored;
    MArticle::getShareItemCacheWithId(9, [&](std::shared_ptr<ShareArticleItem> item) { stored = item; });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->url(), std::optional<std::string>("http://a.example/p/9.html"));
    // Still only one getArticle request: the second answer came from the store.
    EXPECT_EQ(server.requestCount(kArticlePath), 1u);

    // A failed fetch gives the bare record.
    server.answer(kArticlePath, envelopeWith(-1, "没有这篇文章"));
    std::shared_ptr<ShareArticleItem> bare;
    // Article 10 is not stored and its fetch fails, so the callback gets a record with only the id
    // set.
    MArticle::getShareItemCacheWithId(10, [&](std::shared_ptr<ShareArticleItem> item) { bare = item; });
    ASSERT_TRUE(runUntil([&] { return bare != nullptr; }));
    EXPECT_EQ(bare->aid(), 10);
    EXPECT_FALSE(bare->title());
}

}  // namespace
}  // namespace tvk
