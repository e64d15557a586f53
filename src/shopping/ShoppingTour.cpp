/*
 * Registers tour stops that bring up the shopping screens in set states: the shop on each tab,
 * item details, the buyer picker, the add-buyer view, order tabs and an order's detail. The
 * helpers push a screen onto the frame, select a tab and wait until that tab's list has elements,
 * so each stop ends on a screen with content. Stops that need a member log in first and log out
 * afterwards.
 */
#include "accounts/MUser.h"
#include "platform/ui/NavigationController.h"
#include "shell/Tour.h"
#include "shopping/screens/AddBuyerView.h"
#include "shopping/screens/BuyerSelectView.h"
#include "shopping/screens/ShopVC.h"
#include "shopping/screens/ShoppingDetailVC.h"
#include "shopping/screens/ShoppingOrderVC.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

// The shop on a tab, once its items arrived.
std::shared_ptr<ShopVC> showShop(TourContext& context, long tab) {
    auto shop = ShopVC::make();
    context.pushOnFrame(shop);
    shop->menuView()->setSelectedIndex(tab);
    // The wait goes on until the selected tab's list exists and holds at least one item.
    context.waitUntil([&] {
        auto list = shop->listViews()[static_cast<size_t>(tab)];
        return list && !list->elements().empty();
    });
    return shop;
}

// The orders on a tab, once they arrived; the member stays logged in while the screen is up.
std::shared_ptr<ShoppingOrderVC> showOrders(TourContext& context, long tab) {
    context.logIn();
    auto orders = ShoppingOrderVC::make();
    context.pushOnFrame(orders);
    orders->header()->setSelectedIndex(tab);
    context.waitUntil([&] {
        auto list = orders->listViews()[static_cast<size_t>(tab)];
        return list && !list->elements().empty();
    });
    return orders;
}

// The detail of the first item of a type, fetched for the member.
std::shared_ptr<ShoppingDetailVC> showDetail(TourContext& context, long type) {
    context.logIn();
    auto items = MShopping::shoppingItemListCacheWithType(type);
    if (items.empty()) {
        // Shop tabs count from 0 while item types count from 1, so type 1 opens tab 0; the shop is
        // visited only when no page is kept for that type.
        auto shop = showShop(context, type - 1);
        items = shop->listViews()[static_cast<size_t>(type - 1)]->elements();
        // Popped without animation so the detail is pushed in the shop's place.
        if (auto main = context.mainNavigation()) main->popViewController(false);
    }
    // Gives nothing when even the shop showed no items; every caller checks for this before using
    // the detail.
    if (items.empty()) return nullptr;
    auto detail = ShoppingDetailVC::make(items.front());
    context.pushOnFrame(detail);
    // The detail counts as loaded once it reports at least one applicant.
    context.waitUntil([&] { return detail->detailItem().applycount() > 0; });
    return detail;
}

}  // namespace

// Each stop that logs in logs out once its screen shows what it should; the screens keep it.
void addShoppingTourStops(Tour& tour) {
    tour.add("shopping-shop-free", [](TourContext& context) { showShop(context, 0); });
    tour.add("shopping-shop-commission", [](TourContext& context) { showShop(context, 1); });
    tour.add("shopping-shop-answer", [](TourContext& context) { showShop(context, 2); });
    tour.add("shopping-detail", [](TourContext& context) {
        showDetail(context, 1);
        MUser::logout();
    });
    tour.add("shopping-detail-answer", [](TourContext& context) {
        showDetail(context, 3);
        MUser::logout();
    });
    tour.add("shopping-buyer-select", [](TourContext& context) {
        if (auto detail = showDetail(context, 2)) {
            // The apply button is pressed only when the toolbar offers it, and the stop then waits
            // until the popover shows the buyer picker.
            if (detail->applyToobar()->type() == FSDApplyToobarTypeApply) {
                detail->applyToobar()->applyButton()->sendActionsForControlEvents(
                    ui::ControlEventTouchUpInside);
                context.waitUntil([] {
                    return std::dynamic_pointer_cast<BuyerSelectView>(MXPopover::instance()->view()) !=
                           nullptr;
                });
            }
        }
        MUser::logout();
    });
    tour.add("shopping-add-buyer", [](TourContext& context) {
        if (showDetail(context, 1)) AddBuyerView::showAddBuyerView();
        MUser::logout();
    });
    // Tabs 0, 1 and 3 each get a stop of their own.
    const std::pair<const char*, long> orderTabs[] = {
        {"shopping-orders-reviewing", 0}, {"shopping-orders-operating", 1}, {"shopping-orders-done", 3}};
    for (const auto& [name, tab] : orderTabs) {
        // The tab is captured by value because a structured binding cannot be captured directly by
        // a C++17 lambda.
        tour.add(name, [tab = tab](TourContext& context) {
            showOrders(context, tab);
            MUser::logout();
        });
    }
    tour.add("shopping-order-detail", [](TourContext& context) {
        auto orders = showOrders(context, 1);
        auto list = orders ? orders->listViews()[1] : nullptr;
        if (list && !list->elements().empty()) {
            // Tapping the first row opens that order's item, and the stop waits until the top of
            // the main navigation is a detail screen that has loaded.
            list->tableView()->tapRow({0, 0});
            auto main = context.mainNavigation();
            context.waitUntil([&] {
                auto detail =
                    main ? std::dynamic_pointer_cast<ShoppingDetailVC>(main->topViewController()) : nullptr;
                return detail && detail->detailItem().applycount() > 0;
            });
        }
        MUser::logout();
    });
}

}  // namespace tvk
