#include "shell/HomeLinks.h"

#include "earnings/CashVC.h"
#include "earnings/HongBaoChatVC.h"
#include "earnings/HongBaoPlugin.h"
#include "earnings/IncomeRankVC.h"
#include "earnings/IncomeVC.h"
#include "shell/AppScreens.h"

namespace tvk {

HomeLinks::HomeLinks()
    : cash([](int page) -> std::shared_ptr<ui::ViewController> {
          auto cash = std::make_shared<CashVC>();
          cash->setCntPage(page);
          return cash;
      }),
      income([](long selected) -> std::shared_ptr<ui::ViewController> {
          auto income = std::make_shared<IncomeVC>();
          income->setCurrentSelected(selected);
          return income;
      }),
      incomeRank([]() -> std::shared_ptr<ui::ViewController> { return std::make_shared<IncomeRankVC>(); }),
      setting([] { return makePlainScreen("系统设置"); }),
      avatar([] { return makePlainScreen("设置头像"); }),
      hongBaoChat([](const std::string& title, int type) -> std::shared_ptr<ui::ViewController> {
          return std::make_shared<HongBaoChatVC>(title, type);
      }),
      sign([](ui::ViewController&) { HongBaoPlugin::sign(); }) {}

HomeLinks& HomeLinks::current() {
    static HomeLinks links;
    return links;
}

}  // namespace tvk
