/*
 * Screen tests for the ranking and favourites controllers, built on the article fixture and its
 * fake server. Each screen first shows the list stored in TVKCache, then replaces it with the
 * server's answer. Replies marked held stay pending until released, which lets a test look at the
 * stored state first or slip in another request. idsOf reads the article ids a list is showing,
 * and the server's record of requests shows what each screen asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "articles/screens/ArticleCell.h"
#include "articles/screens/RankCell.h"
#include "articles/screens/RankVC.h"
#include "articles/screens/UserFavoriteVC.h"
#include "tests/articles/screens/ArticleScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace articletest;

// Works on any list type whose elements() yields pointers with id_p(), so one helper serves both
// the ranking pages and the favourites screen.
template <class List>
std::vector<int> idsOf(const List& list) {
    std::vector<int> ids;
    for (auto& a : list.elements()) ids.push_back(a->id_p());
    return ids;
}

class RankVCTest : public ArticleScreenFixture {
  protected:
    // The selected tab is set before show, so the first layout already uses it.
    std::shared_ptr<RankVC> open(long selected) {
        auto rank = std::make_shared<RankVC>();
        rank->setCurrentSelected(selected);
        show(rank);
        return rank;
    }
    // Parses every request body recorded at kRankPath as rank-list params, in the server's record
    // order.
    std::vector<long> requestedTypes() {
        std::vector<long> types;
        for (auto& m : server.requestMessages<PBGetArticleRankListParams>(kRankPath))
            types.push_back(m.ranktype());
        return types;
    }
};

TEST_F(RankVCTest, OpensOnTheChosenTabWithItsNeighbourAndTheStoredListFirst) {
    servePictures();
    TVKCache::setObject(base::Value::bytes(listBytes({1, 2, 3, 4})), MArticle::articleRankKeyWithType(2),
                        TVKCacheTypeFile);
    // Held, so the stored list can be checked before any answer lands.
    server.answer(kRankPath, listReply({5, 6, 7, 8, 9}).held());
    auto rank = open(2);
    EXPECT_EQ(rank->title(), "排行榜");
    auto& buttons = rank->header()->buttons();
    EXPECT_EQ(buttons[2]->currentTitleColor(), tabBarTintColor());
    EXPECT_EQ(buttons[0]->currentTitleColor(), lessBlackColor());
    // Opening on tab 2 builds only that page and its neighbour, page 1. Page 0 does not exist
    // until its tab is chosen.
    EXPECT_FALSE(rank->listViews()[0]);
    ASSERT_TRUE(rank->listViews()[1] && rank->listViews()[2]);
    runFor(1);
    // Page 2 begins two page widths into the scroll view.
    EXPECT_EQ(rank->scrollView()->contentOffset().x, 2 * rank->scrollView()->frame().size.width);
    // The stored ranking is read from the cache key for type 2.
    EXPECT_EQ(idsOf(*rank->listViews()[2]), (std::vector<int>{1, 2, 3, 4})) << "the stored ranking first";
    EXPECT_TRUE(idsOf(*rank->listViews()[1]).empty()) << "never fetched";
    waitFor([&] { return server.heldCount(kRankPath) == 2; });
    // Both pages ask at once, on parallel connections: they may arrive in either order.
    auto types = requestedTypes();
    std::sort(types.begin(), types.end());
    EXPECT_EQ(types, (std::vector<long>{1, 2}));

    server.releaseAll();
    // The server's five articles replace the four stored ones.
    waitFor([&] { return idsOf(*rank->listViews()[2]).size() == 5; });

    // Badges: three colours, then the third's for every later row.
    auto& table = *rank->listViews()[2]->tableView();
    table.layoutIfNeeded();
    // Row 3 repeats the third colour, as every later row would.
    const char* colours[] = {"#C33131", "#E55B27", "#EB8927", "#EB8927"};
    for (int row = 0; row < 4; ++row) {
        auto cell = std::dynamic_pointer_cast<RankCell>(table.cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->indexLabel()->text(), std::to_string(row + 1));
        EXPECT_EQ(cell->indexLabel()->backgroundColor(), colorWithHexString(colours[row]));
    }
    auto cell = std::dynamic_pointer_cast<RankCell>(table.cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(cell->readNumLabel()->text(), "105");
    EXPECT_EQ(cell->shareNumLabel()->text(), "15");
    screenshot("articles-ranking");

    // The day tab: its page is made and asked for.
    driver().tap(driver().findByText("点击日榜"));
    runFor(1);
    ASSERT_TRUE(rank->listViews()[0]);
    EXPECT_EQ(rank->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(buttons[0]->currentTitleColor(), tabBarTintColor());
    EXPECT_EQ(buttons[2]->currentTitleColor(), lessBlackColor());
    // The tap adds one request to the two from opening, and the newest one asks for type 0.
    waitFor([&] { return requestedTypes().size() == 3; });
    EXPECT_EQ(requestedTypes().back(), 0);
}

TEST_F(RankVCTest, AFailedRefreshKeepsTheRowsAndATapOpensTheArticleWithTheBarStillHidden) {
    server.answer(kRankPath, listReply({1, 2}));
    auto rank = open(0);
    auto list = rank->listViews()[0];
    waitFor([&] { return idsOf(*list).size() == 2; });

    // A refusal envelope, negative code, answers the refresh.
    server.answer(kRankPath, testsupport::envelopeWith(-1, "忙"));
    // The count is taken before the pull, so the wait sees the refresh request and not the first
    // load.
    const size_t before = server.requestCount(kRankPath);
    list->tableView()->pullBeyondTop(120);
    waitFor([&] { return server.requestCount(kRankPath) > before; });
    runFor(1);
    // The failed refresh leaves the rows that were already loaded.
    EXPECT_EQ(idsOf(*list), (std::vector<int>{1, 2}));
    EXPECT_EQ(HubHelper::visibleHub(), nullptr) << "errors are not shown";

    list->tableView()->tapRow({0, 1});
    runFor(1);
    // Row 1 holds article 2, and tapping it marks that article as read.
    EXPECT_TRUE(MArticle::didReadArticle(2));
    // One controller pushed on top of the ranking screen makes a stack of 2.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(rank->hidesBottomBarWhenPushed()) << "left set for the way back";
}

class UserFavoriteVCTest : public ArticleScreenFixture {
  protected:
    void SetUp() override {
        ArticleScreenFixture::SetUp();
        // Logs in before every test, so each favourites screen opens with a session.
        testsupport::logIn(7, "token");
    }
    std::shared_ptr<UserFavoriteVC> open() {
        auto favorites = std::make_shared<UserFavoriteVC>();
        show(favorites);
        return favorites;
    }
};

TEST_F(UserFavoriteVCTest, ShowsTheStoredFavouritesThenTheServersAndDeletesBySwipe) {
    servePictures();
    TVKCache::setObject(base::Value::bytes(listBytes({1, 2})), MArticle::userFavoriteArticlesKey(),
                        TVKCacheTypeFile);
    server.answer(kFavoritesPath, listReply({1, 2, 3}, {2}).held());
    auto favorites = open();
    EXPECT_EQ(favorites->title(), "我的收藏");
    // The stored favourites appear before the held server reply is released.
    EXPECT_EQ(idsOf(*favorites), (std::vector<int>{1, 2}));
    waitFor([&] { return server.heldCount(kFavoritesPath) == 1; });
    server.releaseAll();
    waitFor([&] { return idsOf(*favorites).size() == 3; });
    // Loading the server list also records article 3 as a favourite.
    EXPECT_TRUE(MArticle::userDidFavoriteArticle(3));
    auto& table = *favorites->tableView();
    table.layoutIfNeeded();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 154);
    screenshot("articles-favourites");

    server.answer(kOperatePath, testsupport::envelopeWith(1, ""));
    // Row 1 is article 2, the one the delete request must name.
    ASSERT_TRUE(table.swipeToDelete({0, 1}));
    ASSERT_TRUE(table.tapDeleteConfirmation());
    waitFor([&] { return idsOf(*favorites).size() == 2; });
    EXPECT_EQ(idsOf(*favorites), (std::vector<int>{1, 3}));
    auto sent = lastRequest<PBUserOperateArticleParams>(kOperatePath);
    EXPECT_EQ(sent.aid(), 2);
    // operate 2 is the value this screen sends when it removes a favourite.
    EXPECT_EQ(sent.operate(), 2);
    EXPECT_FALSE(MArticle::userDidFavoriteArticle(2));
    ASSERT_TRUE(HubHelper::visibleHub());
    EXPECT_EQ(HubHelper::visibleHub()->text(), "删除成功");
    runFor(1);
    // After the hub's time has passed, the table still has exactly the two remaining rows.
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
}

// The deletion must be tied to the article and not to its row. Row 0 is article 1 when the delete
// is sent, but a refresh puts article 4 there before the answer comes. Article 1 is the one
// removed.
TEST_F(UserFavoriteVCTest, ADeletionRemovesItsArticleEvenWhenTheListChangedMeanwhile) {
    server.answer(kFavoritesPath, listReply({1, 2, 3}));
    auto favorites = open();
    waitFor([&] { return idsOf(*favorites).size() == 3; });

    server.answer(kOperatePath, testsupport::envelopeWith(1, "").held());
    // Calls the table's editing hook directly instead of swiping.
    favorites->commitEditingStyle(*favorites->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 0});
    waitFor([&] { return server.heldCount(kOperatePath) == 1; });
    // A refresh puts another article on the deleted one's row.
    server.answer(kFavoritesPath, listReply({4, 1, 2, 3}));
    favorites->getFavoriteArticles();
    waitFor([&] { return idsOf(*favorites).size() == 4; });
    server.releaseAll();
    waitFor([&] { return idsOf(*favorites).size() == 3; });
    EXPECT_EQ(idsOf(*favorites), (std::vector<int>{4, 2, 3}));
}

TEST_F(UserFavoriteVCTest, AFailedDeletionKeepsTheRowAndSaysWhy) {
    server.answer(kFavoritesPath, listReply({1, 2}));
    auto favorites = open();
    waitFor([&] { return idsOf(*favorites).size() == 2; });
    // Runs once for a refusal from the server and once for a lost connection.
    for (const auto& c : refusalAndLostConnection("文章不存在")) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's hub, so the wait below can only match this case's error.
        HubHelper::dismiss();
        runFor(1);
        server.answer(kOperatePath, c.reply);
        favorites->commitEditingStyle(*favorites->tableView(), ui::TableViewCellEditingStyle::Delete, {0, 1});
        waitFor(
            [&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->style() == HubStyle::Error; });
        EXPECT_EQ(HubHelper::visibleHub()->text(), c.shown);
        EXPECT_EQ(idsOf(*favorites), (std::vector<int>{1, 2}));
        EXPECT_TRUE(MArticle::userDidFavoriteArticle(2));
    }
}

}  // namespace
}  // namespace tvk
