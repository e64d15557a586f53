/*
 * Fills each link with a maker that builds the real screen afresh on every call.
 */
#include "shell/HomeLinks.h"

#include "accounts/AvatarVC.h"
#include "accounts/SettingVC.h"
#include "earnings/CashVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/IncomeRankVC.h"
#include "earnings/IncomeVC.h"

namespace tvk {

HomeLinks::HomeLinks()
    : cash([](int page) -> std::shared_ptr<ui::ViewController> {
          auto cash = std::make_shared<CashVC>();
          // Passes the page unchanged to setCntPage.
          cash->setCntPage(page);
          return cash;
      }),
      income([](long selected) -> std::shared_ptr<ui::ViewController> {
          auto income = std::make_shared<IncomeVC>();
          income->setCurrentSelected(selected);
          return income;
      }),
      incomeRank([]() -> std::shared_ptr<ui::ViewController> { return std::make_shared<IncomeRankVC>(); }),
      setting([]() -> std::shared_ptr<ui::ViewController> { return std::make_shared<SettingVC>(); }),
      avatar([]() -> std::shared_ptr<ui::ViewController> { return std::make_shared<AvatarVC>(); }),
      hongBaoChat([](const std::string& title, int type) -> std::shared_ptr<ui::ViewController> {
          return std::make_shared<HongBaoChatVC>(title, type);
      }),
      sign([](ui::ViewController&) { HongBaoPlugin::sign(); }) {}

HomeLinks& HomeLinks::current() {
    // A function-local static, built on the first call and the same object for every caller after,
    // so a field changed through it stays changed.
    static HomeLinks links;
    return links;
}

}  // namespace tvk
