/*
 * Drives the order screen ShoppingOrderVC through a fake server. Each test registers replies for
 * the order and operation paths, opens the screen in the fixture's window, runs the main loop and
 * checks the lists, rows, requests and hubs. The screen keeps one list view per status tab and
 * builds each only when its page is reached. The helpers read which pages are built, which order
 * ids a list holds and which order requests went out. Replies marked held stay unanswered until
 * releaseAll, so a test can deliver an answer after a newer request or while rows move, then check
 * which rows the screen kept.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "shopping/screens/FSOListCell.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "shopping/screens/ShoppingOrderVC.h"
#include "tests/shopping/screens/ShoppingScreenFixture.h"
#include "widgets/AppColor.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk::shoptest {
namespace {

class ShoppingOrderVCTest : public ShoppingScreenFixture {
  protected:
    // Every test starts logged in with an empty order list as the default answer, so a list whose
    // reply a test never sets still finishes its first request.
    void SetUp() override {
        ShoppingScreenFixture::SetUp();
        logIn();
        server.answer(kOrdersPath, ordersReply({}));
    }

    // Makes the screen, puts it in the window and runs the main loop briefly, so the first pages
    // are built and their requests sent before the test looks.
    std::shared_ptr<ShoppingOrderVC> open() {
        auto vc = ShoppingOrderVC::make();
        show(vc);
        runFor(1);
        return vc;
    }

    // Indices of the list slots that hold a view. An unbuilt page is a null slot, so a screen that
    // has built only its first two pages gives {0, 1}.
    std::vector<long> built(const ShoppingOrderVC& vc) {
        std::vector<long> pages;
        for (size_t i = 0; i < vc.listViews().size(); ++i) {
            if (vc.listViews()[i]) pages.push_back(static_cast<long>(i));
        }
        return pages;
    }

    // Order ids in the list's own order, so a test can tell which order a removal took.
    std::vector<int32_t> ids(const FSOListView& list) {
        std::vector<int32_t> out;
        for (const auto& o : list.elements()) out.push_back(o.baseinfo().idx());
        return out;
    }

    // Order-list requests the server recorded, decoded; the tests take back() as the latest one.
    std::vector<PBShoppingOrdersParams> sent() {
        return server.requestMessages<PBShoppingOrdersParams>(kOrdersPath);
    }
};

// Each step acts and runs the loop, then checks the built pages, the scroll offset, the underline,
// each tab's colour and the header selection against that step's row.
TEST_F(ShoppingOrderVCTest, TabsBuildTheirListsAndPageTheArea) {
    auto vc = open();
    EXPECT_EQ(vc->title(), "我的试用");
    // Pages sit side by side, one width w each, so page n begins at offset n * w.
    const double w = vc->scrollView()->frame().size.width;
    struct Step {
        const char* what;
        std::function<void(ShoppingOrderVC&)> act;
        std::vector<long> built;
        long shown;
    };
    // Opening builds pages 0 and 1, and tapping 已完成 shows page 3 with 2 and 3 built as well. A
    // second tap changes nothing, and a swipe or a later tap moves the page without building more.
    const Step steps[] = {
        {"opening", [](ShoppingOrderVC&) {}, {0, 1}, 0},
        {"tap 已完成",
         [&](ShoppingOrderVC&) { driver().tap(driver().findByText("已完成")); },
         {0, 1, 2, 3},
         3},
        {"tap 已完成 again",
         [&](ShoppingOrderVC&) { driver().tap(driver().findByText("已完成")); },
         {0, 1, 2, 3},
         3},
        {"swipe to the third page",
         [](ShoppingOrderVC& v) { v.scrollView()->flingToPage(2); },
         {0, 1, 2, 3},
         2},
        {"tap 待审核",
         [&](ShoppingOrderVC&) { driver().tap(driver().findByText("待审核")); },
         {0, 1, 2, 3},
         0},
    };
    for (const auto& step : steps) {
        step.act(*vc);
        runFor(1);
        EXPECT_EQ(built(*vc), step.built) << step.what;
        // With shown 3 the expected offset is 3 * w.
        EXPECT_DOUBLE_EQ(vc->scrollView()->contentOffset().x, static_cast<double>(step.shown) * w)
            << step.what;
        // The underline moves a quarter of the width per tab: with w 320 and shown 3 it starts at
        // 240.
        EXPECT_DOUBLE_EQ(vc->header()->bottomLineView()->frame().origin.x,
                         static_cast<double>(step.shown) * w / 4)
            << step.what;
        // A button's tag is its page index, and only the shown page's button has an orange title.
        for (const auto& button : vc->header()->buttons()) {
            EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal),
                      std::optional(button->tag() == step.shown ? gfx::Color::orange() : gfx::Color::black()))
                << step.what << " tab " << button->tag();
        }
        EXPECT_EQ(vc->header()->selectedIndex(), FSOHeader::kNoSelection) << "the header keeps no selection";
    }
    // Each list asks for its own status, first page first.
    waitFor([&] { return requests(kOrdersPath) >= 4; });
    // Lists send their requests in no fixed order, so the statuses are sorted before comparing:
    // four built lists, one page-0 request each, for statuses 1, 2, 3 and 9.
    std::vector<int32_t> statuses;
    for (const auto& p : sent()) {
        EXPECT_EQ(p.page(), 0);
        statuses.push_back(p.status());
    }
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int32_t>{1, 2, 3, 9}));
}

// Reviewing and operating rows are 195 tall because they carry the 50-point cancel bar over the
// 145 base. The three closed statuses show a flag image named after them, and a trailing
// commission order checks the other type colour.
TEST_F(ShoppingOrderVCTest, RowsByStatus) {
    struct Case {
        int32_t status;
        double height;
        bool cancelBar;
        const char* flag;
    };
    const Case cases[] = {
        {ShoppingOrderStatusReviewing, 195, true, nullptr},
        {ShoppingOrderStatusOperating, 195, true, nullptr},
        {ShoppingOrderStatusConfirming, 145, false, nullptr},
        {ShoppingOrderStatusDone, 145, false, "user_done"},
        {ShoppingOrderStatusNotPass, 145, false, "user_not_pass"},
        {ShoppingOrderStatusTimeout, 145, false, "user_timeout"},
    };
    std::vector<PBShoppingOrder> list;
    // Ids follow table order from 1, so case i sits at row i with id i + 1.
    for (const auto& c : cases) list.push_back(order(static_cast<int32_t>(list.size()) + 1, c.status));
    list.push_back(order(50, ShoppingOrderStatusConfirming, ShoppingItemTypeCommission));
    server.answer(kOrdersPath, ordersReply(list));
    auto vc = open();
    auto& view = *vc->listViews()[0];
    // Waits for all seven orders, the six cases plus the commission one.
    waitFor([&] { return view.elements().size() == list.size(); });
    auto& table = *view.tableView();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const ui::IndexPath path{0, static_cast<int>(i)};
        EXPECT_EQ(table.rectForRowAtIndexPath(path).size.height, c.height) << c.status;
        // Scrolled to the top first so the row has a cell to hand back.
        table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
        auto cell = std::dynamic_pointer_cast<FSOListCell>(table.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell) << c.status;
        EXPECT_EQ(!cell->toobarView()->isHidden(), c.cancelBar) << c.status;
        EXPECT_EQ(cell->toobarViewHeight(), c.cancelBar ? 50 : 0) << c.status;
        EXPECT_EQ(cell->flagImageView()->isHidden(), c.flag == nullptr) << c.status;
        if (c.flag) {
            ASSERT_TRUE(cell->flagImageView()->image()) << c.status;
            EXPECT_EQ(cell->flagImageView()->image()->name(), c.flag);
        }
        // The label shows the server's status string, which the fixture builds as 状态 followed by
        // the number.
        EXPECT_EQ(cell->statusLabel()->text(), "状态" + std::to_string(c.status));
        EXPECT_EQ(cell->missionTypeLabel()->textColor(), colorWithHexString("ff7f00"));
    }
    const ui::IndexPath last{0, static_cast<int>(std::size(cases))};
    table.scrollToRow(last, ui::TableViewScrollPosition::Top, false);
    auto commission = std::dynamic_pointer_cast<FSOListCell>(table.cellForRowAtIndexPath(last));
    ASSERT_TRUE(commission);
    EXPECT_EQ(commission->missionTypeLabel()->textColor(), colorWithHexString("5ca1e5"));
}

// A first page of exactly 30 turns load-more on, while 29 or none turns it off. The cases
// alternate, so each answer must set the flag both ways.
TEST_F(ShoppingOrderVCTest, LoadMoreFollowsTheBatchAndAsksForThePageItWasGiven) {
    struct Case {
        int firstPage;
        bool loadsMore;
    };
    auto vc = open();
    auto& view = *vc->listViews()[0];
    // Opening sends one request for each of the two built lists. Waiting for both keeps those
    // replies out of the loop below.
    waitFor([&] { return requests(kOrdersPath) >= 2; });
    runFor(1);
    for (const Case c : {Case{29, false}, Case{30, true}, Case{0, false}, Case{30, true}}) {
        server.answer(kOrdersPath, ordersReply(orders(c.firstPage, ShoppingOrderStatusReviewing)));
        view.getOrderListWithPage(0);
        waitFor([&] { return view.tableView()->numberOfRowsInSection(0) == c.firstPage; });
        runFor(1);
        EXPECT_EQ(infiniteScrollingEnable(*view.tableView()), c.loadsMore) << c.firstPage;
    }
    EXPECT_TRUE(infiniteScrollingEnable(*view.tableView()));

    // Ids 31 to 33 follow the 30 rows left by the last loop pass, so the list ends with 33.
    server.answer(kOrdersPath, ordersReply(orders(3, ShoppingOrderStatusReviewing, 31)));
    const size_t before = requests(kOrdersPath);
    auto& table = *view.tableView();
    table.layoutIfNeeded();
    // end is the largest offset the table can rest at. Dragging 20 points past it and letting go
    // starts the next page's load.
    const double end = table.contentSize().height - table.bounds().size.height + table.contentInset().bottom;
    table.beginDragging();
    table.dragBy({0, -(end - table.contentOffset().y + 20)});
    table.endDragging();
    waitFor([&] { return view.elements().size() == 33; });
    EXPECT_EQ(requests(kOrdersPath), before + 1);
    EXPECT_EQ(sent().back().page(), 1);
    EXPECT_EQ(sent().back().status(), ShoppingOrderStatusReviewing);
    EXPECT_EQ(view.currentPage(), 1);
    // Three orders is fewer than 30, so load-more turns off again.
    EXPECT_FALSE(infiniteScrollingEnable(table)) << "3 orders: the last page";

    // A failed later page steps back so the same page is asked for again.
    server.answer(kOrdersPath, testsupport::Reply::raw("", 500));
    // Turned back on because the three-order page switched it off, so the failing page-2 request
    // is allowed to run.
    setInfiniteScrollingEnable(table, true);
    view.getOrderListWithPage(2);
    // currentPage back at 1 after the 500 means the next load asks for page 2 again.
    waitFor([&] { return view.currentPage() == 1 && requests(kOrdersPath) == before + 2; });
    runFor(1);
    EXPECT_EQ(view.elements().size(), 33u) << "rows stay";
}

// Both opening requests are held. A newer request for list 0 is answered at once with ids 20 to
// 22, and releasing the older answers afterwards must not bring ids 1 and 2 back.
TEST_F(ShoppingOrderVCTest, AnAnswerOvertakenByANewerRequestIsDropped) {
    server.answer(kOrdersPath, ordersReply(orders(2, ShoppingOrderStatusReviewing, 1)).held());
    auto vc = open();
    auto& view = *vc->listViews()[0];
    // Two held requests: one each for lists 0 and 1.
    waitFor([&] { return server.heldCount(kOrdersPath) == 2; });

    server.answer(kOrdersPath, ordersReply(orders(3, ShoppingOrderStatusReviewing, 20)));
    view.getOrderListWithPage(0);
    waitFor([&] { return ids(view) == std::vector<int32_t>{20, 21, 22}; });
    server.releaseAll();
    runFor(2);
    EXPECT_EQ(ids(view), (std::vector<int32_t>{20, 21, 22}));
}

// The first screen's answer is kept as list 0's first page. A new screen shows ids 7 and 8 from it
// before its own request returns 40.
TEST_F(ShoppingOrderVCTest, KeptFirstPageShowsAtOnceAndTheAnswerReplacesIt) {
    server.answer(kOrdersPath, ordersReply(orders(2, ShoppingOrderStatusReviewing, 7)));
    auto first = open();
    waitFor([&] { return first->listViews()[0]->elements().size() == 2 && requests(kOrdersPath) >= 2; });
    runFor(1);

    server.answer(kOrdersPath, ordersReply(orders(1, ShoppingOrderStatusReviewing, 40)));
    auto vc = ShoppingOrderVC::make();
    // Loads the view and its lists without running the main loop.
    vc->view();
    // Nothing has run on the main loop yet: what shows is the kept page.
    EXPECT_EQ(ids(*vc->listViews()[0]), (std::vector<int32_t>{7, 8}));
    show(vc);
    waitFor([&] { return ids(*vc->listViews()[0]) == std::vector<int32_t>{40}; });
}

// Cancel tests share a helper that goes through the cancel button and the confirming alert.
class ShoppingOrderCancelTest : public ShoppingOrderVCTest {
  protected:
    // Taps the cancel button of the row and confirms in the alert.
    void cancelRow(FSOListView& view, int row) {
        auto& table = *view.tableView();
        const ui::IndexPath path{0, row};
        // Scrolled into view so the row has a cell and a cancel button to tap.
        table.scrollToRow(path, ui::TableViewScrollPosition::Top, false);
        auto cell = std::dynamic_pointer_cast<FSOListCell>(table.cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell);
        driver().tap(cell->cancelButton());
        runFor(1);
        // The alert's warning must be up before 确定 is tapped, otherwise the tap would find
        // nothing.
        ASSERT_TRUE(driver().findByText("频繁取消订单会影响帐号的信用度\n是否要取消订单？"));
        driver().tap(driver().findByText("确定"));
    }
};

// Row 2 of ids 1 to 4 holds order 3. The held cancel lets the test check the screen mid-cancel
// (touches off, hub up), and after the answer only order 3 is gone and touches are back.
TEST_F(ShoppingOrderCancelTest, ConfirmedCancelRemovesExactlyThatOrder) {
    server.answer(kOrdersPath, ordersReply(orders(4, ShoppingOrderStatusReviewing, 1)));
    auto vc = open();
    auto& view = *vc->listViews()[0];
    waitFor([&] { return view.elements().size() == 4; });

    server.answer(kOperaPath, operaReply(0, "已取消").held());
    cancelRow(view, 2);
    waitFor([&] { return server.heldCount(kOperaPath) == 1; });
    EXPECT_FALSE(vc->view()->isUserInteractionEnabled()) << "touches wait for the cancel";
    ASSERT_TRUE(HubHelper::visibleHub());
    EXPECT_EQ(HubHelper::visibleHub()->text(), "正在取消订单");
    server.releaseAll();
    waitFor([&] { return view.elements().size() == 3; });
    runFor(1);
    EXPECT_EQ(ids(view), (std::vector<int32_t>{1, 2, 4}));
    const auto sentCancel = lastRequest<PBOperaShoppingItemParams>(kOperaPath);
    // The request names the order by id (3), not by row (2).
    EXPECT_EQ(sentCancel.idx(), 3);
    EXPECT_EQ(sentCancel.opera(), ShoppingOperaCancel);
    EXPECT_TRUE(vc->view()->isUserInteractionEnabled());
    EXPECT_EQ(view.tableView()->numberOfRowsInSection(0), 3);

    // The tags match their rows again: the row now at 2 cancels order 4.
    server.answer(kOperaPath, operaReply(0, "已取消"));
    runFor(2);
    cancelRow(view, 2);
    waitFor([&] { return view.elements().size() == 2; });
    EXPECT_EQ(ids(view), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(lastRequest<PBOperaShoppingItemParams>(kOperaPath).idx(), 4);
}

TEST_F(ShoppingOrderCancelTest, RowsMovingDuringACancelDoNotRemoveAnotherOrder) {
    server.answer(kOrdersPath, ordersReply(orders(3, ShoppingOrderStatusOperating, 1)));
    auto vc = open();
    // Selecting tab 1 builds and shows page 1. Answers go by path, not status, so list 1 gets the
    // same three operating orders.
    vc->header()->setSelectedIndex(1);
    runFor(1);
    auto& view = *vc->listViews()[1];
    waitFor([&] { return view.elements().size() == 3; });

    server.answer(kOperaPath, operaReply(0, "已取消").held());
    // Row 1 holds order 2, the one whose cancel is held below.
    cancelRow(view, 1);
    waitFor([&] { return server.heldCount(kOperaPath) == 1; });
    // A refresh puts a new order in front while the cancel travels.
    std::vector<PBShoppingOrder> refreshed = {order(9, ShoppingOrderStatusOperating)};
    for (auto& o : orders(3, ShoppingOrderStatusOperating, 1)) refreshed.push_back(o);
    server.answer(kOrdersPath, ordersReply(refreshed));
    view.getOrderListWithPage(0);
    waitFor([&] { return view.elements().size() == 4; });
    server.releaseAll();
    waitFor([&] { return view.elements().size() == 3; });
    // The refresh put 9 first, so row 1 now holds order 1. The removal goes by the cancelled
    // order, leaving 9, 1 and 3.
    EXPECT_EQ(ids(view), (std::vector<int32_t>{9, 1, 3}));
}

// Each case, a refusal with the given text or a lost connection, must end in an error hub with
// that case's text, both rows kept and touches back on.
TEST_F(ShoppingOrderCancelTest, FailedCancelKeepsTheRowAndSaysWhy) {
    server.answer(kOrdersPath, ordersReply(orders(2, ShoppingOrderStatusReviewing, 1)));
    auto vc = open();
    auto& view = *vc->listViews()[0];
    waitFor([&] { return view.elements().size() == 2; });
    for (const auto& c : refusalAndLostConnection("订单已进入下一步，无法取消")) {
        SCOPED_TRACE(c.what);
        server.answer(kOperaPath, c.reply);
        cancelRow(view, 0);
        waitFor(
            [&] { return HubHelper::visibleHub() && HubHelper::visibleHub()->style() == HubStyle::Error; });
        EXPECT_EQ(HubHelper::visibleHub()->text(), c.shown);
        EXPECT_EQ(ids(view), (std::vector<int32_t>{1, 2}));
        EXPECT_TRUE(vc->view()->isUserInteractionEnabled());
        // Dismissed so the next case waits for its own hub, not this one.
        HubHelper::dismiss();
        runFor(1);
    }
}

// The detail request fails with 500, so what the detail screen shows comes from the tapped order:
// item 5, with an apply bar disabled by the order's status string.
TEST_F(ShoppingOrderVCTest, ATappedOrderOpensItsItemWithTheOrder) {
    server.answer(kOrdersPath, ordersReply(orders(1, ShoppingOrderStatusConfirming, 5)));
    server.answer(kDetailPath, testsupport::Reply::raw("", 500));
    auto vc = open();
    auto& view = *vc->listViews()[0];
    waitFor([&] { return view.elements().size() == 1; });
    view.tableView()->tapRow({0, 0});
    runFor(1);
    auto detail = std::dynamic_pointer_cast<ShoppingDetailVC>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemIdx(), 5);
    EXPECT_EQ(detail->applyToobar()->type(), FSDApplyToobarTypeDisable);
    EXPECT_EQ(detail->applyToobar()->disableLabel()->text(), "状态3");
}

}  // namespace
}  // namespace tvk::shoptest
