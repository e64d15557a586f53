#include "platform/ui/TabBarController.h"
#include "shell/Tour.h"

namespace tvk {
namespace {

void selectTab(TourContext& context, size_t index) {
    auto nav = context.mainNavigation();
    if (!nav) return;
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(nav->topViewController())) {
        tabs->setSelectedIndex(index);
    }
}

}  // namespace

void addShellTourStops(Tour& tour) {
    const char* tabNames[] = {"tab-home", "tab-cookcake", "tab-invite", "tab-articles"};
    for (size_t i = 0; i < 4; ++i) {
        tour.add(tabNames[i], [i](TourContext& context) { selectTab(context, i); });
    }
}

}  // namespace tvk
