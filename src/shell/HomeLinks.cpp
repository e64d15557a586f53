#include "shell/HomeLinks.h"

#include "shell/AppScreens.h"

namespace tvk {

HomeLinks::HomeLinks()
    : cash([](int page) { return makePlainScreen(page == 1 ? "提现记录" : "我要提现"); }),
      income([](long) { return makePlainScreen("收益明细"); }),
      incomeRank([] { return makePlainScreen("收入排行"); }),
      setting([] { return makePlainScreen("系统设置"); }),
      avatar([] { return makePlainScreen("个人资料"); }),
      hongBaoChat([](const std::string& title, int) { return makePlainScreen(title); }),
      sign([](ui::ViewController&) {}) {}

HomeLinks& HomeLinks::current() {
    static HomeLinks links;
    return links;
}

}  // namespace tvk
