#include "earnings/IncomeTour.h"

#include "accounts/MUser.h"
#include "earnings/CashVC.h"
#include "earnings/IncomeRankVC.h"
#include "earnings/IncomeRecordVC.h"
#include "earnings/IncomeVC.h"
#include "platform/ui/TabBarController.h"

namespace tvk {
namespace {

constexpr size_t kInviteTab = 2;
// A member of the sample content with money and records.
constexpr const char* kTourMemberPhone = "13800138000";
constexpr const char* kTourMemberPassword = "tovika123";

void selectTab(TourContext& context, size_t index) {
    auto main = context.mainNavigation();
    auto tabs = main ? std::dynamic_pointer_cast<ui::TabBarController>(main->topViewController()) : nullptr;
    if (tabs) tabs->setSelectedIndex(index);
}

void logIn(TourContext& context) {
    auto login = std::make_shared<MUser>();
    bool loggedIn = false;
    login->loginWithUsername(kTourMemberPhone, kTourMemberPassword,
                             [&](std::optional<base::Error> error) { loggedIn = !error; });
    context.waitUntil([&] { return loggedIn; });
}

void pushOnFrame(TourContext& context, const std::shared_ptr<ui::ViewController>& screen) {
    screen->setHidesBottomBarWhenPushed(true);
    if (auto main = context.mainNavigation()) main->pushViewController(screen, false);
}

// The withdrawal screen of the sample member on the page asked for, once the records arrived. The member
// is logged out again before the screenshot; the screen keeps what it shows.
std::shared_ptr<CashVC> showCash(TourContext& context, long page) {
    logIn(context);
    auto cash = std::make_shared<CashVC>();
    cash->setCntPage(page);
    pushOnFrame(context, cash);
    context.waitUntil([&] { return cash->cashRecordView() && !cash->cashRecordView()->elements().empty(); });
    context.settle(0.5);
    MUser::logout();
    return cash;
}

}  // namespace

void addIncomeTourStops(Tour& tour) {
    tour.add("earnings-invite-tab", [](TourContext& context) { selectTab(context, kInviteTab); });
    tour.add("earnings-withdrawal", [](TourContext& context) { showCash(context, 0); });
    tour.add("earnings-withdrawal-type", [](TourContext& context) {
        if (auto cash = showCash(context, 0)) cash->userCashView()->popupTypeView();
    });
    tour.add("earnings-cash-records", [](TourContext& context) { showCash(context, 1); });
    for (long page : {0L, 1L}) {
        tour.add(page == 0 ? "earnings-income-tasks" : "earnings-income-invites", [page](TourContext& context) {
            logIn(context);
            auto income = std::make_shared<IncomeVC>();
            income->setCurrentSelected(page);
            pushOnFrame(context, income);
            context.waitUntil([&] {
                return !income->missonList()->elements().empty() && !income->inviteList()->elements().empty();
            });
            context.settle(0.5);
            MUser::logout();
        });
    }
    // These two leave the bar as they find it; they sit under a shown one.
    tour.add("earnings-share-records", [](TourContext& context) {
        pushOnFrame(context, std::make_shared<UserShareRecordVC>());
        if (auto main = context.mainNavigation()) main->setNavigationBarHidden(false, false);
    });
    tour.add("earnings-invite-records", [](TourContext& context) {
        pushOnFrame(context, std::make_shared<UserInviteRecordVC>());
        if (auto main = context.mainNavigation()) main->setNavigationBarHidden(false, false);
    });
    tour.add("earnings-income-ranking", [](TourContext& context) {
        auto rank = std::make_shared<IncomeRankVC>();
        pushOnFrame(context, rank);
        context.waitUntil([&] { return !rank->elements().empty(); });
    });
}

}  // namespace tvk
