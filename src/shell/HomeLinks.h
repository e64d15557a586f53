#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace tvk {

// The screens of other areas that the Home tab opens, made here so the Home tab names no area's screen
// classes; tests put their own in (reset between tests).
struct HomeLinks {
    using Maker = std::function<std::shared_ptr<ui::ViewController>()>;

    // The withdrawal screen on its form (page 0) or its records (page 1).
    std::function<std::shared_ptr<ui::ViewController>(int page)> cash;
    // The income screen with the tab of the given tag selected.
    std::function<std::shared_ptr<ui::ViewController>(long selected)> income;
    Maker incomeRank;
    Maker setting;
    Maker avatar;
    // The red-packet chat of a group.
    std::function<std::shared_ptr<ui::ViewController>(const std::string& title, int type)> hongBaoChat;
    // The daily check-in with its result card, shown over the screen.
    std::function<void(ui::ViewController& presenter)> sign;

    HomeLinks();
    static HomeLinks& current();
};

}  // namespace tvk
