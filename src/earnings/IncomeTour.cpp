#include "earnings/IncomeTour.h"

#include "platform/ui/TabBarController.h"

namespace tvk {
namespace {

constexpr size_t kInviteTab = 2;

void selectTab(TourContext& context, size_t index) {
    auto main = context.mainNavigation();
    auto tabs = main ? std::dynamic_pointer_cast<ui::TabBarController>(main->topViewController()) : nullptr;
    if (tabs) tabs->setSelectedIndex(index);
}

}  // namespace

void addIncomeTourStops(Tour& tour) {
    tour.add("earnings-invite-tab", [](TourContext& context) { selectTab(context, kInviteTab); });
}

}  // namespace tvk
