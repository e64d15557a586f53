/*
 * Drives the articles tab, a BYHomeVC inside a navigation controller, against the test server. It
 * covers cached and refreshed channel pages, row kinds and heights, paging with view reuse,
 * load-more and pull-to-refresh, read state after a tap, and channel edits written back to the
 * shared cache. open stores the channels before the tab is built, then lays out and runs one loop
 * turn. Replies marked held keep requests waiting, so a test can count them in flight and then
 * releaseAll.
 */
#include <gtest/gtest.h>

#include "articles/ArticleDisplayTexts.h"
#include "articles/screens/Article3PicCell.h"
#include "articles/screens/ArticleCell.h"
#include "articles/screens/BYHomeVC.h"
#include "articles/screens/RankVC.h"
#include "platform/gfx/ImageLoader.h"
#include "tests/articles/screens/ArticleScreenFixture.h"
#include "widgets/RemoteImage.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace articletest;

using Names = std::vector<std::string>;

// Ids of the page's loaded articles, in display order.
std::vector<int> idsOf(const HomeListView& list) {
    std::vector<int> ids;
    for (auto& a : list.elements()) ids.push_back(a->id_p());
    return ids;
}

class ArticlesTabTest : public articletest::ArticleScreenFixture {
  protected:
    // The channels are stored before the tab is made, and runFor(0) lets the work queued by the
    // first layout run before the test looks.
    void open(const Names& selected, const Names& unselected = {}) {
        setChannels(selected, unselected);
        tab = std::make_shared<BYHomeVC>();
        auto navigation = ui::NavigationController::make(tab);
        navigation->setTitle("文章");
        window().setRootViewController(navigation);
        window().layoutIfNeeded();
        runFor(0);
        this->navigation = navigation;
    }
    // A slot holds no view for pages not built yet or whose view was moved elsewhere; at() stops
    // on an index past the page count.
    HomeListView& page(long index) {
        auto& view = tab->listViews().at(static_cast<size_t>(index));
        EXPECT_TRUE(view) << "no view on page " << index;
        return *view;
    }
    // Matches bar buttons by title and runs one second so the page change and any load start. A
    // missing name fails the test.
    void tapChannel(const std::string& name) {
        for (auto& b : tab->menuView()->listBar()->btnLists()) {
            if (b->currentTitle() == name) {
                driver().tap(b.get());
                runFor(1);
                return;
            }
        }
        ADD_FAILURE() << "no channel " << name;
    }

    std::shared_ptr<BYHomeVC> tab;
};

TEST_F(ArticlesTabTest, PagesShowTheCacheAndRefreshEachChannelOncePerRun) {
    servePictures();
    cachePage(1, {1, 2});
    // Held, so the first refresh requests wait until the test releases them.
    server.answer(kListPath, listReply({3, 4, 5}, {4}).held());
    open({"热门", "科技", "财经"}, {"体育"});
    EXPECT_EQ(tab->kNumberOfPages(), 3);
    EXPECT_EQ(tab->currentPage(), 0);
    EXPECT_EQ(tab->menuView()->listBar()->itemNames(), (Names{"热门", "科技", "财经"}));
    // At start only the current page and its neighbour get views; the third slot stays empty.
    EXPECT_TRUE(tab->listViews()[0] && tab->listViews()[1]);
    EXPECT_FALSE(tab->listViews()[2]);
    EXPECT_TRUE(page(0).headView()->superview()) << "the 热门 page carries the ranking buttons";
    EXPECT_FALSE(page(1).headView()->superview());

    runFor(0);
    EXPECT_EQ(idsOf(page(0)), (std::vector<int>{1, 2})) << "the cache at once";
    // Both shown channels ask for their newest articles once.
    waitFor([&] { return server.heldCount(kListPath) == 2; });
    // The held requests are answered with this unheld reply once released.
    server.answer(kListPath, listReply({3, 4, 5}, {4}));
    server.releaseAll();
    waitFor([&] { return idsOf(page(0)) == std::vector<int>{3, 4, 5} && idsOf(page(1)).size() == 3; });
    EXPECT_EQ(requests(kListPath), 2u);
    auto first = server.requestMessages<PBGetArticleListParams>(kListPath);
    // A refresh asks with time 0, meaning the newest articles.
    EXPECT_EQ(first[0].time(), 0);

    // One- and three-cover rows.
    auto& table = *page(0).tableView();
    table.layoutIfNeeded();
    // Article 3 has one cover (90 high) and article 4, listed in threeCovers, has three (154
    // high).
    EXPECT_TRUE(std::dynamic_pointer_cast<ArticleCell>(table.cellForRowAtIndexPath({0, 0})));
    EXPECT_TRUE(std::dynamic_pointer_cast<Article3PicCell>(table.cellForRowAtIndexPath({0, 1})));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).size.height, 90);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).size.height, 154);
    // Only the 热门 page carries the 20-high ranking header; the others keep a 0.1 header.
    EXPECT_EQ(table.rectForHeaderInSection(0).size.height, 20);
    EXPECT_NEAR(page(1).tableView()->rectForHeaderInSection(0).size.height, 0.1, 1e-9);
    screenshot("articles-tab");

    // Going to the third channel asks for it; back on the first, nothing more is asked.
    tapChannel("财经");
    EXPECT_EQ(tab->currentPage(), 2);
    // Only the newly shown channel asks, making three requests; returning to 热门 keeps the count at
    // three.
    waitFor([&] { return requests(kListPath) == 3; });
    tapChannel("热门");
    runFor(1);
    EXPECT_EQ(requests(kListPath), 3u);
    EXPECT_EQ(tab->currentPageName(), "文章_热门");

    // The tab tapped again brings the current list back to its top.
    table.setContentOffset({0, 200});
    // Simulates the tab being tapped again. The offset ends at minus the top inset, which is the
    // list's top.
    tab->viewControllerResetContentOffset(*tab);
    runFor(1);
    EXPECT_EQ(table.contentOffset().y, -table.contentInset().top);
}

// Two picture hosts that declared the picture bound and send a byte now and then hold no more of the
// download budget than the bytes that came: the list's covers show meanwhile.
TEST_F(ArticlesTabTest, CoversShowWhileTwoSlowHostsDrip) {
    servePictures();
    const auto& budget = gfx::ImageLoader::shared().downloadBudget();
    std::vector<std::shared_ptr<ui::ImageView>> elsewhere;
    for (const char* path : {"drip/one.png", "drip/two.png"}) {
        // Each host announces a body of the loader's byte limit but sends only 32 bytes, slowly,
        // so both downloads stay open.
        server.answer(path, testsupport::Reply::dripping(base::Bytes(32, 'd'), gfx::ImageLoader::kMaxImageBytes));
        elsewhere.push_back(ui::ImageView::make());
        setImageWithURLString(*elsewhere.back(), server.url(path));
    }
    // Both downloads must be running and counted in the budget before the list opens.
    waitFor([&] {
        return server.heldCount("drip/one.png") == 1 && server.heldCount("drip/two.png") == 1 &&
               budget.inUse() > 0;
    });

    // Article 2 has three covers, so rows 1, 2 and 3 show 1 + 3 + 1 = 5 cover views.
    cachePage(1, {1, 2, 3}, {2});
    server.answer(kListPath, listReply({1, 2, 3}, {2}));
    open({"热门", "科技"});
    auto& table = *page(0).tableView();
    table.layoutIfNeeded();
    std::vector<ui::ImageView*> covers;
    for (int row = 0; row < 3; ++row) {
        auto cell = table.cellForRowAtIndexPath({0, row});
        if (auto one = std::dynamic_pointer_cast<ArticleCell>(cell)) covers.push_back(one->mIcon());
        if (auto three = std::dynamic_pointer_cast<Article3PicCell>(cell)) {
            covers.insert(covers.end(), {three->mCover1(), three->mCover2(), three->mCover3()});
        }
    }
    ASSERT_EQ(covers.size(), 5u);
    waitFor([&] {
        return std::all_of(covers.begin(), covers.end(), [](ui::ImageView* cover) {
            return cover->image() && cover->image()->name() != "pic_placeholder";
        });
    });
    // The dripping downloads never finished, so those views still show the placeholder.
    for (auto& view : elsewhere) EXPECT_EQ(view->image()->name(), "pic_placeholder") << "still dripping";
    // Lets the dripping replies end before teardown.
    server.releaseAll();
}

TEST_F(ArticlesTabTest, PullReplacesLoadMoreAppendsAndStopsAtAnEmptyBatch) {
    server.answer(kListPath, listReply({1, 2}));
    open({"热门", "科技"});
    // Both shown channels answered first, so the requests below are the only ones left.
    waitFor([&] { return idsOf(page(0)).size() == 2 && idsOf(page(1)).size() == 2; });
    auto& list = page(0);
    auto& table = *list.tableView();

    server.answer(kListPath, listReply({3, 4}));
    // A false argument loads more: the batch is appended and the request carries the time of the
    // last shown article, article 2, and channel 1.
    list.getArticleListWithIsLaest(false);
    waitFor([&] { return idsOf(list).size() == 4; });
    EXPECT_EQ(idsOf(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(lastRequest<PBGetArticleListParams>(kListPath).time(), article(2).time());
    EXPECT_EQ(lastRequest<PBGetArticleListParams>(kListPath).cid(), 1);
    EXPECT_TRUE(infiniteScrollingEnable(table));

    // An empty batch turns load-more off but keeps the rows.
    server.answer(kListPath, listReply({}));
    list.getArticleListWithIsLaest(false);
    waitFor([&] { return !infiniteScrollingEnable(table); });
    EXPECT_EQ(idsOf(list), (std::vector<int>{1, 2, 3, 4})) << "the rows stay";

    server.answer(kListPath, listReply({7, 8, 9}));
    // A pull 120 beyond the top refreshes with time 0, replaces the rows and turns load-more back
    // on.
    table.pullBeyondTop(120);
    waitFor([&] { return idsOf(list) == std::vector<int>{7, 8, 9}; });
    EXPECT_EQ(lastRequest<PBGetArticleListParams>(kListPath).time(), 0);
    EXPECT_TRUE(infiniteScrollingEnable(table));

    // A failed pull keeps the rows.
    server.answer(kListPath, testsupport::Reply::raw("", 500));
    const size_t before = requests(kListPath);
    list.getArticleListWithIsLaest(true);
    waitFor([&] { return requests(kListPath) > before; });
    runFor(1);
    EXPECT_EQ(idsOf(list), (std::vector<int>{7, 8, 9}));
}

TEST_F(ArticlesTabTest, AShownPageIsNeverDoubledByADeferredReload) {
    cachePage(1, {1, 2});
    // Refreshed answers never arrive.
    server.answer(kListPath, listReply({5}).held());
    open({"热门"});
    auto list = tab->listViews()[0];
    auto parent = list->superview()->sharedView();
    // Out and in again before the first deferred reload ran.
    list->removeFromSuperview();
    parent->addSubview(list);
    runFor(0);
    runFor(0);
    EXPECT_EQ(idsOf(*list), (std::vector<int>{1, 2}));
    server.releaseAll();
}

TEST_F(ArticlesTabTest, PagingKeepsTheNeighboursAndRecyclesFartherViews) {
    Names names;
    for (int i = 0; i < 10; ++i) names.push_back("频道" + std::to_string(i));
    server.answer(kListPath, listReply({1}).held());
    open(names);
    // Two held requests, one each for the first two channels.
    waitFor([&] { return server.heldCount(kListPath) == 2; });
    auto view0 = tab->listViews()[0];
    auto view1 = tab->listViews()[1];

    server.answer(kListPath, listReply({66}));
    // Jumping to page 7 moves the views of slots 0 and 1 to 6 and 7 and rebinds them to those
    // channels (view0 becomes 频道6). Slot 8 gets a fresh view and slots 0 and 1 are emptied.
    tab->setCurrentPage(7);
    runFor(1);
    EXPECT_EQ(tab->listViews()[6], view0);
    EXPECT_EQ(tab->listViews()[7], view1);
    ASSERT_TRUE(tab->listViews()[8]);
    EXPECT_NE(tab->listViews()[8], view0);
    EXPECT_FALSE(tab->listViews()[0]);
    EXPECT_FALSE(tab->listViews()[1]);
    EXPECT_EQ(view0->category()->name(), "频道6");
    EXPECT_EQ(tab->menuView()->listBar()->selectedIndex(), 7);
    // Both moved views reload for their new channels and get {66}.
    waitFor([&] { return idsOf(*view0) == std::vector<int>{66} && idsOf(*view1) == std::vector<int>{66}; });

    // The old channels' answers reach nobody.
    server.releaseAll();
    server.answer(kListPath, listReply({67}));
    view0->getArticleListWithIsLaest(true);
    waitFor([&] { return idsOf(*view0) == std::vector<int>{67}; });
    runFor(1);
    EXPECT_EQ(idsOf(*view1), std::vector<int>{66});

    // Settling the paged area by a drag: page = floor((x - w/2) / w) + 1.
    auto& scroll = *tab->scrollView();
    const double w = scroll.frame().size.width;
    struct Case {
        double x;
        long page;
    };
    // Worked: 1.6w gives floor(1.1)+1 = 2, 1.0w gives floor(0.5)+1 = 1, and 4.4w gives
    // floor(3.9)+1 = 4.
    for (const Case& c : {Case{1.6 * w, 2}, Case{1.0 * w, 1}, Case{4.4 * w, 4}}) {
        scroll.setContentOffset({c.x, 0});
        tab->scrollViewDidEndDecelerating(scroll);
        EXPECT_EQ(tab->currentPage(), c.page) << c.x / w;
    }
}

TEST_F(ArticlesTabTest, ATapGreysTheTitleAndOpensTheArticle) {
    server.answer(kListPath, listReply({1, 2}));
    open({"热门"});
    waitFor([&] { return idsOf(page(0)).size() == 2; });
    auto& table = *page(0).tableView();
    table.layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ArticleCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->mTitle()->textColor(), gfx::Color::black());
    EXPECT_EQ(cell->auther()->text(), "阅读  102");
    EXPECT_EQ(cell->pubTime()->text(), timeString(article(2)));

    // Tapping row 1 marks article 2 read and pushes its page; after popping back, the reused row's
    // title turns light grey.
    table.tapRow({0, 1});
    runFor(1);
    EXPECT_TRUE(MArticle::didReadArticle(2));
    EXPECT_FALSE(MArticle::didReadArticle(1));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(navigation->hidesBottomBar());
    EXPECT_FALSE(tab->hidesBottomBarWhenPushed()) << "only for the pushed screen";
    navigation->popViewController(false);
    runFor(1);
    table.layoutIfNeeded();
    cell = std::dynamic_pointer_cast<ArticleCell>(table.cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(cell->mTitle()->textColor(), gfx::Color::lightGray());

    // The ranking buttons of the 热门 page.
    auto* month = driver().findByText("月榜");
    ASSERT_TRUE(month);
    EXPECT_TRUE(driver().tap(month)) << "something covers the button";
    runFor(1);
    auto rank = std::dynamic_pointer_cast<RankVC>(navigation->topViewController());
    ASSERT_TRUE(rank);
    EXPECT_EQ(rank->currentSelected(), 2);
}

TEST_F(ArticlesTabTest, TheEditorsListsAreStoredAndRebuildThePages) {
    server.answer(kListPath, listReply({1}));
    open({"热门", "科技", "财经", "娱乐"}, {"体育"});
    // Page 3 is current before the edit.
    tapChannel("娱乐");
    ASSERT_EQ(tab->currentPage(), 3);

    auto& menu = *tab->menuView();
    menu.arrowBtnClick();
    runFor(1);
    // Remove the current channel: back to the first page.
    menu.selectedContainView()->setActiveItems(true);
    // Removing index 3, the current channel, appends 娱乐 to the end of the unselected names and
    // moves the tab back to page 0.
    menu.menuContainViewDidTouchedItem(*menu.selectedContainView(), *menu.selectedContainView()->items()[3],
                                       3);
    runFor(1);
    EXPECT_EQ(tab->selectedNames(), (Names{"热门", "科技", "财经"}));
    EXPECT_EQ(MArticleMemCache::sharedInstance()->selectedCategoryNamesCache(), tab->selectedNames());
    EXPECT_EQ(MArticleMemCache::sharedInstance()->unselectedCategoryNamesCache(), (Names{"体育", "娱乐"}));
    EXPECT_EQ(tab->currentPage(), 0);
    EXPECT_EQ(tab->kNumberOfPages(), 3);
    EXPECT_EQ(tab->listViews().size(), 3u);

    // Add one: one more page, the current one stays.
    menu.arrowBtnClick();
    runFor(1);
    // Page 2 is made current first, so the add can be checked not to move it.
    tapChannel("财经");
    menu.arrowBtnClick();
    runFor(1);
    // Adding 体育 appends it as page 4; the current page stays 2.
    menu.menuContainViewDidTouchedItem(*menu.unselectedContainView(),
                                       *menu.unselectedContainView()->items()[0], 0);
    runFor(1);
    EXPECT_EQ(tab->selectedNames(), (Names{"热门", "科技", "财经", "体育"}));
    EXPECT_EQ(tab->kNumberOfPages(), 4);
    EXPECT_EQ(tab->currentPage(), 2);
    EXPECT_EQ(page(2).category()->name(), "财经");
}

TEST_F(ArticlesTabTest, AChannelRefreshKeepsTheCurrentPageInRangeAndLeavesAnEditAlone) {
    PBArticleCategoryList reply;
    for (auto [id, name] : std::vector<std::pair<int, std::string>>{{1, "热门"}, {2, "科技"}}) {
        auto* c = reply.add_catearray();
        c->set_id_p(id);
        c->set_name(name);
    }
    // The refreshed channel list has only two names, held until the tab has moved to page 3.
    server.answer(kCategoryPath, testsupport::envelopeWith(1, "", reply.SerializePartialAsString()).held());
    server.answer(kListPath, listReply({1}));
    open({"热门", "科技", "财经", "娱乐"});
    tapChannel("娱乐");
    waitFor([&] { return server.heldCount(kCategoryPath) == 1; });
    // The selected names shrink to the two that exist, and page 3 clamps to the last page, 1, with
    // its view shown.
    server.releaseAll();
    waitFor([&] { return tab->selectedNames().size() == 2; });
    EXPECT_EQ(tab->kNumberOfPages(), 2);
    EXPECT_EQ(tab->currentPage(), 1) << "clamped to the channels that exist";
    EXPECT_EQ(tab->menuView()->listBar()->selectedIndex(), 1);
    ASSERT_TRUE(tab->listViews()[1]);
    EXPECT_TRUE(tab->listViews()[1]->superview());

    // A second tab whose refresh arrives while the editor is open leaves the member's lists alone.
    setChannels({"热门", "科技", "财经"});
    auto editing = std::make_shared<BYHomeVC>();
    server.answer(kCategoryPath, testsupport::envelopeWith(1, "", reply.SerializePartialAsString()).held());
    show(editing);
    editing->menuView()->arrowBtnClick();
    waitFor([&] { return server.heldCount(kCategoryPath) == 1; });
    server.releaseAll();
    waitFor([&] { return server.heldCount(kCategoryPath) == 0; });
    runFor(1);
    EXPECT_EQ(editing->selectedNames(), (Names{"热门", "科技", "财经"}));
}

}  // namespace
}  // namespace tvk
