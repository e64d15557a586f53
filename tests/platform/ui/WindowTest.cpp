/*
 * Tests of Window with a minimal root controller, and of the shared Application and main Screen.
 * FakeController makes its view on first request and logs each appearance call. This lets the
 * tests check that the window loads, sizes, shows, frees and announces its root controller in
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The least a root controller does: make its view when asked.
class FakeController : public ui::ViewControllerBase {
  public:
    std::shared_ptr<ui::View> view() override {
        // The view is made on the first call and the same one is returned after, so isViewLoaded
        // turns true only once the view has been asked for.
        if (!view_) view_ = ui::View::make({0, 0, 10, 10});
        return view_;
    }
    bool isViewLoaded() const override { return view_ != nullptr; }
    void beginAppearanceTransition(bool appearing, bool) override {
        calls.push_back(appearing ? "willAppear" : "willDisappear");
    }
    // Names the end after the last begin recorded. It must follow a beginAppearanceTransition,
    // since it reads calls.back().
    void endAppearanceTransition() override { calls.push_back(calls.back() == "willAppear" ? "didAppear" : "didDisappear"); }

    std::vector<std::string> calls;

  private:
    std::shared_ptr<ui::View> view_;
};

class WindowTest : public testsupport::TestEnvironment {};

TEST_F(WindowTest, ARootControllerIsLoadedWhenSetAndFreedWhenReplaced) {
    auto window = ui::Window::make();
    // A window made with no frame gets 375 by 667.
    EXPECT_EQ(window->frame(), (gfx::Rect{0, 0, 375, 667}));
    std::weak_ptr<FakeController> weakOld;
    std::weak_ptr<ui::View> weakOldView;
    {
        auto old = std::make_shared<FakeController>();
        weakOld = old;
        window->setRootViewController(old);
        ASSERT_TRUE(old->isViewLoaded());
        weakOldView = old->view();
        EXPECT_EQ(old->view()->superview(), window.get());
        EXPECT_EQ(old->view()->frame(), window->bounds());
    }
    auto replacement = std::make_shared<FakeController>();
    // Once old's scope has ended, the window's references are the only ones, so replacing the root
    // frees both the controller and its view.
    window->setRootViewController(replacement);
    EXPECT_TRUE(weakOld.expired());
    EXPECT_TRUE(weakOldView.expired());
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<ui::View>>{replacement->view()}));
}

TEST_F(WindowTest, TheRootAppearsWhenSetAndDisappearsWhenReplaced) {
    auto window = ui::Window::make();
    auto first = std::make_shared<FakeController>();
    auto second = std::make_shared<FakeController>();
    window->setRootViewController(first);
    window->setRootViewController(second);
    // The first root's disappear pair follows its own appear pair and comes only on replacement.
    EXPECT_EQ(first->calls, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"willAppear", "didAppear"}));
}

TEST_F(WindowTest, KeyWindowScreenAndOpeningOtherApps) {
    auto window = ui::Window::make();
    window->makeKeyAndVisible();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(ui::Application::shared().keyWindow(), window);

    ui::Screen::main().setBrightness(1.4);
    // A brightness above 1 is clamped to 1.
    EXPECT_EQ(ui::Screen::main().brightness(), 1);
    EXPECT_EQ(ui::Screen::main().scale(), 2);

    auto& app = ui::Application::shared();
    // No schemes are installed yet, so both calls fail, and the failed openURL is not recorded in
    // openedURLs.
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.openURL("weixin://"));
    app.setInstalledSchemes({"weixin", "mttbrowser"});
    // Scheme matching ignores case; "no scheme" has no scheme part and fails.
    EXPECT_TRUE(app.canOpenURL("WeiXin://app"));
    EXPECT_TRUE(app.openURL("mttbrowser://url=http://a.b"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"mttbrowser://url=http://a.b"}));
}

}  // namespace
