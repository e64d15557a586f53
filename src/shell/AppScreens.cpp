/*
 * Defines the plain screen that shows its title, and the process-wide AppScreens that the tab
 * frame reads its makers from. Tests get a reset that puts the default makers back.
 */
#include "shell/AppScreens.h"

#include "platform/base/Testing.h"
#include "platform/ui/Label.h"

namespace tvk {
namespace {

class PlainScreen : public ui::ViewController {
  public:
    explicit PlainScreen(const std::string& title) { setTitle(title); }

    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        auto v = view();
        v->setBackgroundColor(gfx::Color::white());
        auto label = ui::Label::make(v->bounds());
        label->setText(title());
        label->setFont(gfx::Font::systemFont(17));
        label->setTextColor(gfx::Color::rgb255(153, 153, 153));
        label->setTextAlignment(gfx::TextAlignment::Center);
        // The label fills the view and resizes with it, keeping the title centred.
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        v->addSubview(label);
    }
};

}  // namespace

std::shared_ptr<ui::ViewController> makePlainScreen(const std::string& title) {
    return std::make_shared<PlainScreen>(title);
}

AppScreens& AppScreens::current() {
    static AppScreens screens;
    // The reset is registered once, on the first call, so each test starts again with the default
    // makers.
    static bool registered = false;
    if (!registered) {
        registered = true;
        base::testing::registerReset([] { screens = AppScreens{}; });
    }
    return screens;
}

}  // namespace tvk
