/*
 * Each call makes a new Earn tab controller or invite controller for the shell.
 */
#include "earnings/CookCakeVC.h"
#include "earnings/InviteVC.h"
#include "shell/AppScreens.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeCookCakeVC() { return std::make_shared<CookCakeVC>(); }

std::shared_ptr<ui::ViewController> makeInviteVC() { return std::make_shared<InviteVC>(); }

}  // namespace tvk
