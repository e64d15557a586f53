#include "earnings/IncomeTour.h"

#include "accounts/MUser.h"
#include "earnings/CashVC.h"
#include "earnings/IncomeRankVC.h"
#include "earnings/IncomeRecordVC.h"
#include "earnings/IncomeVC.h"
#include "earnings/UserCashParts.h"

namespace tvk {
namespace {

constexpr size_t kInviteTab = 2;

// A screen without a bar of its own, pushed under the main bar (which the tab frame hides).
void pushUnderBar(TourContext& context, const std::shared_ptr<ui::ViewController>& screen) {
    context.pushOnFrame(screen);
    if (auto main = context.mainNavigation()) main->setNavigationBarHidden(false, false);
}

// The withdrawal screen of the sample member on the page asked for, once the records arrived. The member
// is logged out again before the screenshot; the screen keeps what it shows.
std::shared_ptr<CashVC> showCash(TourContext& context, long page) {
    context.logIn();
    auto cash = std::make_shared<CashVC>();
    cash->setCntPage(page);
    context.pushOnFrame(cash);
    context.waitUntil([&] { return cash->cashRecordView() && !cash->cashRecordView()->elements().empty(); });
    context.settle(0.5);
    MUser::logout();
    return cash;
}

}  // namespace

void addIncomeTourStops(Tour& tour) {
    tour.add("earnings-invite-tab", [](TourContext& context) { context.selectTab(kInviteTab); });
    // The member stays logged in for the screenshot; the next stop logs out.
    tour.add("earnings-invite-tab-member", [](TourContext& context) {
        context.logIn();
        context.selectTab(kInviteTab);
    });
    tour.add("earnings-withdrawal", [](TourContext& context) { showCash(context, 0); });
    tour.add("earnings-withdrawal-type", [](TourContext& context) {
        if (auto cash = showCash(context, 0)) cash->userCashView()->popupTypeView();
    });
    tour.add("earnings-withdrawal-keyboard", [](TourContext& context) {
        auto cash = showCash(context, 0);
        auto& table = *cash->userCashView()->tableView();
        table.layoutIfNeeded();
        auto account = std::dynamic_pointer_cast<UserCashCell>(table.cellForRowAtIndexPath({0, 0}));
        if (!account) return;
        context.driver().tap(account->textField());
        context.driver().typeText("reader@example.com");
    });
    tour.add("earnings-cash-records", [](TourContext& context) { showCash(context, 1); });
    for (long page : {0L, 1L}) {
        tour.add(page == 0 ? "earnings-income-tasks" : "earnings-income-invites", [page](
                                                                                      TourContext& context) {
            context.logIn();
            auto income = std::make_shared<IncomeVC>();
            income->setCurrentSelected(page);
            context.pushOnFrame(income);
            context.waitUntil([&] {
                return !income->missonList()->elements().empty() && !income->inviteList()->elements().empty();
            });
            context.settle(0.5);
            MUser::logout();
        });
    }
    // The member's totals in the headers, the first load ended.
    for (bool share : {true, false}) {
        tour.add(share ? "earnings-share-records" : "earnings-invite-records", [share](TourContext& context) {
            context.logIn();
            std::shared_ptr<IncomeRecordVC> records;
            if (share) {
                records = std::make_shared<UserShareRecordVC>();
            } else {
                records = std::make_shared<UserInviteRecordVC>();
            }
            pushUnderBar(context, records);
            context.settle(IncomeRecordVC::kFirstLoadDelay + 1.2);
            MUser::logout();
        });
    }
    tour.add("earnings-income-ranking", [](TourContext& context) {
        auto rank = std::make_shared<IncomeRankVC>();
        context.pushOnFrame(rank);
        context.waitUntil([&] { return !rank->elements().empty(); });
    });
}

}  // namespace tvk
