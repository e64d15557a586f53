/*
 * Registers named tour stops that drive the app into the red-packet screens, each a lambda given a
 * TourContext. showChat selects the Earn tab, pushes a chat onto that tab's root controller and
 * waits until the chat holds more than two elements with a sponsor message last. The
 * receive-records and grab-card stops start from that chat and scan its elements for a wave that
 * has receivers. The two card stops log in a sample member, wait until the popover's view sits in
 * a window, let it settle and log out again.
 */
#include "earnings/HongBaoTour.h"

#include "accounts/MUser.h"
#include "earnings/CookCakeVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/HongBaoReciveVC.h"
#include "earnings/HongBaoVC.h"
#include "shell/Tour.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

// The tab each stop here selects before anything else.
constexpr size_t kEarnTab = 1;

// The chat pushed from the Earn tab, once it shows waves and a sponsor message.
std::shared_ptr<HongBaoChatVC> showChat(TourContext& context) {
    auto navigation = context.selectTab(kEarnTab);
    if (!navigation) return nullptr;
    // If the tab's root is not a CookCakeVC the cast yields null and the stop ends without pushing
    // a chat.
    auto tab = std::dynamic_pointer_cast<CookCakeVC>(navigation->viewControllers().front());
    if (!tab) return nullptr;
    auto chat = std::make_shared<HongBaoChatVC>("抢红包", 0);
    tab->pushVC(chat);
    // The wait reads chat by reference and holds until there are more than two elements and the
    // last one carries a sponsor message.
    context.waitUntil([&] {
        const auto& elements = chat->elements();
        return elements.size() > 2 && elements.back().ad;
    });
    return chat;
}

// A card counts as shown only when the popover has a view and that view is attached to a window; a
// view created but not presented reads false.
bool cardShows() { return MXPopover::instance()->view() && MXPopover::instance()->view()->window(); }

}  // namespace

void addHongBaoTourStops(Tour& tour) {
    tour.add("earnings-earn-tab", [](TourContext& context) { context.selectTab(kEarnTab); });
    tour.add("earnings-chat", [](TourContext& context) { showChat(context); });
    tour.add("earnings-receive-records", [](TourContext& context) {
        auto chat = showChat(context);
        if (!chat) return;
        // Takes the first wave, from the top, with at least one receive record; if no wave has
        // one, nothing is pushed and the stop ends on the chat.
        for (const auto& element : chat->elements()) {
            if (!element.wave || element.wave->hongBao().receiveinfoarray_size() == 0) continue;
            auto records = std::make_shared<HongBaoReciveVC>(element.wave->hongBao().idx());
            chat->navigationController()->pushViewController(records, false);
            // Returns only once the records screen has loaded at least one receiver.
            context.waitUntil([&] { return !records->elements().empty(); });
            break;
        }
    });
    tour.add("earnings-groups", [](TourContext& context) {
        if (auto navigation = context.selectTab(kEarnTab)) {
            auto groups = std::make_shared<HongBaoVC>();
            groups->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(groups, false);
        }
    });
    // The outcomes over their blurred backdrop, for the sample member logged in for these stops only.
    tour.add("earnings-check-in-card", [](TourContext& context) {
        if (!context.logIn()) return;
        context.selectTab(kEarnTab);
        context.settle(0.3);
        HongBaoPlugin::sign();
        context.waitUntil(cardShows);
        context.settle(0.8);
        MUser::logout();
    });
    tour.add("earnings-grab-card", [](TourContext& context) {
        auto chat = showChat(context);
        // The chat is shown before logging in; if either step fails nothing else happens.
        if (!chat || !context.logIn()) return;
        // The newest wave that has opened: the crowd has taken it, so the server's tip shows.
        for (auto it = chat->elements().rbegin(); it != chat->elements().rend(); ++it) {
            if (it->wave && it->wave->hongBao().receiveinfoarray_size() > 0) {
                HongBaoPlugin::qiangHongBaoViewWithIdx(it->wave->hongBao().idx());
                break;
            }
        }
        // When no wave qualified, no card is requested but the wait on cardShows still runs.
        context.waitUntil(cardShows);
        context.settle(0.8);
        MUser::logout();
    });
}

}  // namespace tvk
