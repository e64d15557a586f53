/*
 * Runs one parameterised test over a table of screens and actions that each send a request to the
 * scripted server. In each case the first request is held and the same action is done again. Once
 * the answer is released, the test expects no strip loading and no hub, and the held request body
 * sent only once unless the row lets the screen replace its request. It also expects the article
 * list filled once and the back button and the other tab still working. The fixture logs in a
 * member, installs fake ads and a scripted web engine, and provides the strip helpers and tab
 * layout the table's actions use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/IDCardVC.h"
#include "accounts/UserInfoVC.h"
#include "articles/screens/ArticleDetailVC.h"
#include "articles/screens/BYHomeVC.h"
#include "earnings/CashVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/HongBaoReciveVC.h"
#include "earnings/IncomeVC.h"
#include "earnings/UserCashParts.h"
#include "earnings/UserCashView.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAdClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TabBarController.h"
#include "platform/web/ScriptedEngine.h"
#include "proto/Article.pb.h"
#include "proto/IncomeValues.h"
#include "proto/UserInfo.pb.h"
#include "shell/HomeVC.h"
#include "shell/MGlobal.h"
#include "shopping/screens/ShopVC.h"
#include "shopping/screens/ShoppingOrderVC.h"
#include "tests/support/ScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/MXPopover.h"
#include "widgets/ScrollRefreshControl.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using Position = ScrollRefreshControl::Position;

// Every screen that waits for an answer behind a touch-blocking spinner, a pull strip or a load-more
// strip, with its first request held at the server while the member does the same thing again: once
// the answer comes, nothing is left waiting and the way out works.
class RepeatedRequestScreensTest : public testsupport::ScreenFixture {
  public:
    // Installs fake ads and a scripted web site, sets the article guide flag to show, and logs in
    // member 42 with a balance of 86.5 and the WeChat follow set.
    void SetUp() override {
        ScreenFixture::SetUp();
        sdk::Clients::setAds(std::make_shared<sdk::FakeAdClient>());
        web::ScriptedEngine::install(std::make_shared<web::ScriptedSite>());
        MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
        // Money to withdraw, and an account that follows the WeChat service.
        PBUser member;
        member.set_uid(42);
        member.set_balance(86.5f);
        member.set_didfollowwechat(true);
        testsupport::logIn(member, "token-42");
    }

    // For the steps of the table.
    void wait(base::TimeInterval seconds) { runFor(seconds); }
    ui::Driver touches() { return driver(); }
    bool waitUntil(const std::function<bool()>& pred) { return runUntil(pred); }

    // Tab 0 holds a navigation stack on `root`, tab 1 the target of the tab tap.
    void showTabs(const std::shared_ptr<ui::ViewController>& root) {
        // The tab controller holds both tabs; their titles let the test find the other tab by its
        // text at the end.
        stack = ui::NavigationController::make(root);
        stack->setTitle("起点");
        auto other = std::make_shared<ui::ViewController>();
        other->setTitle("其他");
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({stack, other});
        window().setRootViewController(tabs);
        window().layoutIfNeeded();
        // runFor(0) lets work queued by the layout run before the caller continues.
        runFor(0);
    }

    // The strips at one end of the lists in the view tree, on screen or not.
    std::vector<ScrollRefreshControl*> strips(Position position) {
        std::vector<ScrollRefreshControl*> found;
        // Searches the whole view tree, so strips of lists off screen, such as other pages of a
        // paged list, are included; fireStrip then filters by position on screen.
        for (auto* strip : driver().findAllByClass<ScrollRefreshControl>()) {
            if (strip->position() == position) found.push_back(strip);
        }
        return found;
    }
    // The member pulls the list on screen again (or loads more at its end) while its strip still turns.
    void fireStrip(Position position) {
        // The first strip whose list's centre lies inside the window is taken, and a strip whose
        // list is scrolled or paged away is skipped. It is stopped and triggered again while the
        // first request is still held. With no such strip the case records a failure and carries
        // on.
        for (auto* strip : strips(position)) {
            const gfx::Point center = driver().centerOf(strip->superview());
            if (!window().bounds().contains(center)) continue;
            strip->stopAnimating();
            strip->triggerRefresh();
            return;
        }
        ADD_FAILURE() << "no strip on screen";
    }
    // True once no strip at either end is Loading and no hub is visible; the test polls it after
    // releasing the held answer.
    bool nothingTurns() {
        for (auto position : {Position::Top, Position::Bottom}) {
            for (auto* strip : strips(position)) {
                if (strip->state() == RefreshState::Loading) return false;
            }
        }
        return !HubHelper::visibleHub();
    }

    // Two articles, ids 1 and 2, each 600 seconds further back from 1773500000: article 1 at
    // 1773499400, article 2 at 1773498800.
    static testsupport::Reply articles() {
        PBArticleList list;
        for (int id : {1, 2}) {
            PBArticle* a = list.add_articlearray();
            a->set_id_p(id);
            a->set_title("文章" + std::to_string(id));
            a->set_url("http://127.0.0.1:9/page/" + std::to_string(id) + ".html");
            a->set_time(1773500000 - id * 600);
        }
        return envelopeWith(1, "", list.SerializePartialAsString());
    }
    // Profile for uid 42, answered on the detail path without holding, so the Profile case can
    // load before it saves.
    static testsupport::Reply profile() {
        PBUserInfo info;
        info.mutable_user()->set_uid(42);
        info.mutable_user()->set_nickname("读者");
        return envelopeWith(1, "", info.SerializePartialAsString());
    }

    // Set by showTabs; the test taps back on stack and the other tab on tabs.
    std::shared_ptr<ui::NavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabs;
};

using Screen = std::shared_ptr<ui::ViewController> (*)();
using Action = void (*)(RepeatedRequestScreensTest&, ui::ViewController&);

// One row of the table: path is the server path whose first request is held and counted, screen
// makes the controller, and again is the repeated action.
struct Case {
    const char* name;
    const char* path;
    // The answer is a refusal: the screens that show a spinner then show a passing message only.
    bool refused;
    Screen screen;
    // Fired once the screen shows; nothing when the screen's own first load is the first request.
    Action first;
    Action again;
    // Pushed above the root (the back button leads back), or the root itself.
    bool pushed = true;
    // The screen lets its running request go before it sends the same again.
    bool replaces = false;
    // The screen's own back button, for a screen that hides the navigation bar.
    ui::View* (*ownBack)(ui::ViewController&) = nullptr;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::shared_ptr<ui::ViewController> plainScreen() { return std::make_shared<ui::ViewController>(); }
void pullAgain(RepeatedRequestScreensTest& test, ui::ViewController&) { test.fireStrip(Position::Top); }
void loadMore(RepeatedRequestScreensTest& test, ui::ViewController&) { test.fireStrip(Position::Bottom); }
// Asks for article 7 through the static entry; the screen passed in is not used.
void articleById(RepeatedRequestScreensTest&, ui::ViewController&) {
    ArticleDetailVC::instanceWithArticleId(7, nullptr);
}
// The cast relies on the row's screen being an IDCardVC; each cast below likewise relies on its
// row's screen type.
void submitCard(RepeatedRequestScreensTest&, ui::ViewController& s) { static_cast<IDCardVC&>(s).doneButtonTouched(); }
// A name and a photo, then the submission.
void fillAndSubmitCard(RepeatedRequestScreensTest& test, ui::ViewController& s) {
    auto& card = static_cast<IDCardVC&>(s);
    card.cardView()->nameField()->setText("张三");
    ui::PickedMedia media;
    media.originalImage = ui::Image(gfx::Image::withColor(gfx::Color::red()));
    // A red image is passed in as picked media, then a second's wait lets the form take it before
    // the submission.
    card.didFinishPickingMedia(*ui::ImagePickerController::make(), media);
    test.wait(1);
    submitCard(test, s);
}
void saveProfile(RepeatedRequestScreensTest&, ui::ViewController& s) { static_cast<UserInfoVC&>(s).changeUserInfo(); }
// Once the profile has arrived: a profile never loaded is not sent.
void loadAndSaveProfile(RepeatedRequestScreensTest& test, ui::ViewController& s) {
    // Fails the case if the profile never arrives, instead of going on to a save that sends
    // nothing.
    ASSERT_TRUE(test.waitUntil([&] { return static_cast<UserInfoVC&>(s).userInfo().has_value(); }));
    saveProfile(test, s);
}
void withdraw(RepeatedRequestScreensTest&, ui::ViewController& s) {
    static_cast<CashVC&>(s).userCashView()->applyCash();
}
// WeChat, which asks for no account, and the first amount of the picker, then the submission.
void fillAndWithdraw(RepeatedRequestScreensTest& test, ui::ViewController& s) {
    // Picks the WeChat type among the form's items and lays out the table so row 0's amount cell
    // exists. It then taps that cell's button and confirms the action sheet with its labelled
    // button before the withdrawal.
    auto& form = *static_cast<CashVC&>(s).userCashView();
    for (const auto& item : form.typeItems()) {
        if (item.type == CashTypeWechat) form.setCurrentTypeItem(item);
    }
    form.tableView()->layoutIfNeeded();
    auto amount = std::dynamic_pointer_cast<UserCashCell>(form.tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(amount);
    ASSERT_TRUE(test.touches().tap(amount->button()));
    test.wait(0.5);
    auto sheet = ui::ActionSheet::topSheet();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->tapButton("完成"));
    test.wait(0.5);
    withdraw(test, s);
}
// Grab uses index 5; grab and checkIn both call plugin statics and do not touch the screen.
void grab(RepeatedRequestScreensTest&, ui::ViewController&) { HongBaoPlugin::qiangHongBaoViewWithIdx(5); }
void checkIn(RepeatedRequestScreensTest&, ui::ViewController&) { HongBaoPlugin::sign(); }

// Rows with pushed set to false make the screen the root of tab 0: the two article list rows and
// the home screen. Rows with replaces true may resend the same request, so the count check skips
// them.
const Case kCases[] = {
    {"ChatRefresh", "hongBao/getList", false, []() -> std::shared_ptr<ui::ViewController> {
         return std::make_shared<HongBaoChatVC>("抢红包", 0);
     },
     nullptr, [](RepeatedRequestScreensTest&, ui::ViewController& s) {
         static_cast<HongBaoChatVC&>(s).refreshButtonTouched();
     }},
    {"ArticleListPull", "article/getArticleList", false,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<BYHomeVC>(); }, nullptr, pullAgain,
     false},
    {"ArticleListLoadMoreWhileEmpty", "article/getArticleList", false,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<BYHomeVC>(); }, nullptr, loadMore,
     false},
    {"ArticleById", "article/getArticle", true, plainScreen, articleById, articleById},
    {"HomePull", "global/getHomeInfo", false,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<HomeVC>(); }, nullptr, pullAgain,
     false},
    {"ReceiveRecords", "hongBao/getReceiveInfoList", false,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<HongBaoReciveVC>(5); }, nullptr,
     pullAgain},
    {"ShopList", "shopping/getShoppingItems", false,
     []() -> std::shared_ptr<ui::ViewController> { return ShopVC::make(); }, nullptr, pullAgain, true, true},
    {"OrderList", "shopping/getShoppingOrders", false,
     []() -> std::shared_ptr<ui::ViewController> { return ShoppingOrderVC::make(); }, nullptr, pullAgain, true,
     true},
    {"IncomeRecords", "income/getMissionIncomeRecords", false,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<IncomeVC>(); }, nullptr, pullAgain,
     true, true, [](ui::ViewController& s) -> ui::View* { return static_cast<IncomeVC&>(s).header()->backButton(); }},
    {"WithdrawalRecords", "income/getCashRecords", false,
     []() -> std::shared_ptr<ui::ViewController> {
         // Page 1 is set before showing, so the screen's own first load is the records request on
         // this row's path.
         auto cash = std::make_shared<CashVC>();
         cash->setCntPage(1);
         return cash;
     },
     nullptr, pullAgain, true, true},
    {"IdentityCard", "userInfo/changeUserIdCardInfo", true,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<IDCardVC>(); }, fillAndSubmitCard,
     submitCard, true, true},
    {"Profile", "userInfo/changeUserDetailInfo", true,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<UserInfoVC>(); }, loadAndSaveProfile,
     saveProfile, true, true},
    {"Withdrawal", "income/applyCash", true,
     []() -> std::shared_ptr<ui::ViewController> { return std::make_shared<CashVC>(); }, fillAndWithdraw,
     withdraw, true, true},
    {"Grab", "hongBao/receive", true, plainScreen, grab, grab},
    {"CheckIn", "income/checkIn", true, plainScreen, checkIn, checkIn},
};

class RepeatedRequestTableTest : public RepeatedRequestScreensTest, public testing::WithParamInterface<Case> {};

TEST_P(RepeatedRequestTableTest, AnActionRepeatedWhileItsRequestIsHeldLeavesNothingWaiting) {
    const Case& c = GetParam();
    // A refused row gets code -9 with text, the article list gets the two articles so its page can
    // be counted later, and every other path gets an empty code 1 envelope.
    const auto answer = c.refused                                   ? envelopeWith(-9, "稍后再试")
                        : std::string(c.path) == "article/getArticleList" ? articles()
                                                                        : envelopeWith(1, "");
    server.answer("userInfo/getUserDetailInfo", profile());
    // The first request on the path waits at the server until releaseAll.
    server.answer(c.path, answer.held());
    auto screen = c.screen();
    // A pushed screen sits above a plain titled root in tab 0; otherwise the screen is that root.
    if (c.pushed) {
        auto root = std::make_shared<ui::ViewController>();
        root->setTitle("起点");
        showTabs(root);
        stack->pushViewController(screen, false);
    } else {
        showTabs(screen);
    }
    runFor(1);
    // Rows whose own first load is not the request fire their first action here.
    if (c.first) c.first(*this, *screen);
    waitFor([&] { return server.heldCount(c.path) >= 1; });
    // Body of the first, held request; the count below compares later bodies with it.
    const std::string held = server.requests(c.path).front().data_p();
    c.again(*this, *screen);
    runFor(1);

    // Later requests are answered at once.
    server.answer(c.path, answer);
    // releaseAll sends the held answer for the first request.
    server.releaseAll();
    // Polls in half-second steps until no strip loads and no hub shows.
    waitFor([&] {
        runFor(0.5);
        return nothingTurns();
    });
    // Exactly one request may carry the held body. For example, a pull repeated while the first
    // pull is held must not send a second identical body. Rows with replaces are skipped because
    // they resend it.
    if (!c.replaces) {
        const auto sent = server.requests(c.path);
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [&](const auto& r) { return r.data_p() == held; }), 1)
            << "the repeat is not sent again";
    }
    // For the article list, the current page's list must hold the two articles once: 2 rows, not
    // the 4 a doubled answer would give.
    if (auto articlesTab = std::dynamic_pointer_cast<BYHomeVC>(screen)) {
        auto& list = articlesTab->listViews().at(static_cast<size_t>(articlesTab->currentPage()));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->elements().size(), 2u) << "the page is there once";
    }

    if (c.pushed) {
        // Uses the screen's own back button when the row names one, otherwise the navigation
        // bar's; either way back must return to the root.
        ASSERT_TRUE(driver().tap(c.ownBack ? c.ownBack(*screen) : stack->navigationBar().backButtonView().get()));
        runFor(1);
        EXPECT_EQ(stack->topViewController(), stack->viewControllers().front());
    }
    // Tapping the other tab's title must switch to index 1, which fails if a spinner is left
    // blocking touches.
    ASSERT_TRUE(driver().tap(driver().findByText("其他")));
    runFor(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
}

// Each row becomes one test named by its name field.
INSTANTIATE_TEST_SUITE_P(Screens, RepeatedRequestTableTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvk
