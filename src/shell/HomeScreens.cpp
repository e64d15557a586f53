/*
 * Makes the Home tab's controller, a new HomeVC on each call.
 */
#include "shell/AppScreens.h"
#include "shell/HomeVC.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeHomeVC() { return std::make_shared<HomeVC>(); }

}  // namespace tvk
