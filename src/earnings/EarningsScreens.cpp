#include "earnings/InviteVC.h"
#include "shell/AppScreens.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeCookCakeVC() { return makePlainScreen("赚钱"); }

std::shared_ptr<ui::ViewController> makeInviteVC() { return std::make_shared<InviteVC>(); }

}  // namespace tvk
