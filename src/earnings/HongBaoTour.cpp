#include "earnings/HongBaoTour.h"

#include "accounts/MUser.h"
#include "earnings/CookCakeVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/HongBaoReciveVC.h"
#include "earnings/HongBaoVC.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TabBarController.h"
#include "shell/Tour.h"
#include "widgets/MXPopover.h"

namespace tvk {
namespace {

constexpr size_t kEarnTab = 1;
// A member of the sample content.
constexpr const char* kTourMemberPhone = "13800138000";
constexpr const char* kTourMemberPassword = "tovika123";

// The Earn tab selected; its navigation controller.
std::shared_ptr<ui::NavigationController> showEarnTab(TourContext& context) {
    auto main = context.mainNavigation();
    auto tabs = main ? std::dynamic_pointer_cast<ui::TabBarController>(main->topViewController()) : nullptr;
    if (!tabs) return nullptr;
    tabs->setSelectedIndex(kEarnTab);
    return std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
}

// Until the shown avatars and pictures replaced their placeholders.
void waitForPictures(TourContext& context) {
    context.waitUntil([&] {
        for (auto* image : context.driver().findAllByClass<ui::ImageView>()) {
            if (image->image() && image->image()->name() == "pic_placeholder") return false;
        }
        return true;
    });
}

// The chat pushed from the Earn tab, once it shows waves and a sponsor message.
std::shared_ptr<HongBaoChatVC> showChat(TourContext& context) {
    auto navigation = showEarnTab(context);
    if (!navigation) return nullptr;
    auto tab = std::dynamic_pointer_cast<CookCakeVC>(navigation->viewControllers().front());
    if (!tab) return nullptr;
    auto chat = std::make_shared<HongBaoChatVC>("抢红包", 0);
    tab->pushVC(chat);
    context.waitUntil([&] {
        const auto& elements = chat->elements();
        return elements.size() > 2 && elements.back().ad;
    });
    waitForPictures(context);
    return chat;
}

bool logIn(TourContext& context) {
    auto login = std::make_shared<MUser>();
    bool loggedIn = false;
    login->loginWithUsername(kTourMemberPhone, kTourMemberPassword,
                             [&](std::optional<base::Error> error) { loggedIn = !error; });
    return context.waitUntil([&] { return loggedIn; });
}

bool cardShows() { return MXPopover::instance()->view() && MXPopover::instance()->view()->window(); }

}  // namespace

void addHongBaoTourStops(Tour& tour) {
    tour.add("earnings-earn-tab", [](TourContext& context) { showEarnTab(context); });
    tour.add("earnings-chat", [](TourContext& context) { showChat(context); });
    tour.add("earnings-receive-records", [](TourContext& context) {
        auto chat = showChat(context);
        if (!chat) return;
        for (const auto& element : chat->elements()) {
            if (!element.wave || element.wave->hongBao().receiveinfoarray_size() == 0) continue;
            auto records = std::make_shared<HongBaoReciveVC>(element.wave->hongBao().idx());
            chat->navigationController()->pushViewController(records, false);
            context.waitUntil([&] { return !records->elements().empty(); });
            waitForPictures(context);
            break;
        }
    });
    tour.add("earnings-groups", [](TourContext& context) {
        if (auto navigation = showEarnTab(context)) {
            auto groups = std::make_shared<HongBaoVC>();
            groups->setHidesBottomBarWhenPushed(true);
            navigation->pushViewController(groups, false);
        }
    });
    // The outcomes over their blurred backdrop, for the sample member logged in for these stops only.
    tour.add("earnings-check-in-card", [](TourContext& context) {
        if (!logIn(context)) return;
        showEarnTab(context);
        context.settle(0.3);
        HongBaoPlugin::sign();
        context.waitUntil(cardShows);
        context.settle(0.8);
        MUser::logout();
    });
    tour.add("earnings-grab-card", [](TourContext& context) {
        auto chat = showChat(context);
        if (!chat || !logIn(context)) return;
        // The newest wave that has opened: the crowd has taken it, so the server's tip shows.
        for (auto it = chat->elements().rbegin(); it != chat->elements().rend(); ++it) {
            if (it->wave && it->wave->hongBao().receiveinfoarray_size() > 0) {
                HongBaoPlugin::qiangHongBaoViewWithIdx(it->wave->hongBao().idx());
                break;
            }
        }
        context.waitUntil(cardShows);
        context.settle(0.8);
        MUser::logout();
    });
}

}  // namespace tvk
