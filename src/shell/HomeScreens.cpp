#include "shell/AppScreens.h"

namespace tvk {

std::shared_ptr<ui::ViewController> makeHomeVC() { return makePlainScreen("首页"); }

}  // namespace tvk
