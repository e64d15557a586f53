#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "accounts/LoginVC.h"
#include "accounts/MUser.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakePushClient.h"
#include "platform/sdk/FakeSocialClient.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "proto/User.pb.h"
#include "tests/support/ScreenFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"
#include "widgets/HubHelper.h"
#include "widgets/ViewHooks.h"

namespace testsupport {

inline PBUserLoginResponse loginAnswer(int uid, const std::string& token) {
    PBUserLoginResponse login;
    login.mutable_user()->set_uid(uid);
    login.mutable_user()->set_nickname("读者");
    login.set_token(token);
    return login;
}

inline Reply loginReply(int uid, const std::string& token) {
    return envelopeWith(1, "", loginAnswer(uid, token).SerializePartialAsString());
}

inline const sdk::SocialAccount kWechatAccount{"wx-access", "wx-open", "wx-union"};

// A window whose root screen presents the login flow, a test server as the API, and scripted outside
// clients; the member drives the flow through its fields and buttons.
class LoginFlowFixture : public ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        tvk::installViewHooks();
        sdk::Clients::setPush(push);
        sdk::Clients::setSocial(social);
        home_ = std::make_shared<ui::ViewController>();
        window().setRootViewController(home_);
        settle();
    }

    void TearDown() override {
        home_.reset();
        window().setRootViewController(nullptr);
        ScreenFixture::TearDown();
    }

    // Presents a new login flow over the root screen, as every caller does.
    std::shared_ptr<ui::NavigationController> openFlow() {
        auto flow = tvk::LoginVC::instanceNavigationController();
        home_->presentViewController(flow, true);
        settle();
        return flow;
    }
    // The screen at the root of a navigation stack presented over the root screen.
    template <class T>
    std::shared_ptr<T> presentInStack(std::shared_ptr<T> screen) {
        stack = ui::NavigationController::make(screen);
        home_->presentViewController(stack, false);
        settle();
        return screen;
    }
    // With the photo sheet up, the member takes "从相册中选择" and picks `image` in the library.
    void pickFromLibrary(const ui::Image& image) {
        tapText("从相册中选择");
        settle();
        auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack->presentedViewController());
        ASSERT_NE(picker, nullptr);
        picker->pickImage(image);
        settle();
    }
    std::shared_ptr<ui::ViewController> presented() const { return home_->presentedViewController(); }
    std::shared_ptr<ui::NavigationController> flow() const {
        return std::dynamic_pointer_cast<ui::NavigationController>(presented());
    }
    std::shared_ptr<ui::ViewController> top() const {
        auto nav = flow();
        return nav ? nav->topViewController() : nullptr;
    }
    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(top());
    }

    // Transitions, popup movements and overlay fades all end within this.
    void settle() { runFor(0.6); }

    // Taps where a finger would; the view must be the one under its centre.
    void tap(const ui::View* view) {
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(driver().tap(view));
        runFor(0);
    }
    void tapText(const std::string& text) {
        ui::View* view = driver().findByText(text);
        ASSERT_NE(view, nullptr) << text;
        tap(view);
    }
    // Replaces the field's text as a member would: tap into it, delete what is there, type.
    void fill(ui::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        tap(field);
        ASSERT_TRUE(field->isFirstResponder());
        if (!field->text().empty()) driver().deleteBackward(static_cast<int>(field->text().size()));
        if (!text.empty()) driver().typeText(text);
    }
    // The left item of the top screen's bar (cancel, or the back arrow), tapped where the bar shows it.
    void tapLeftBarItem() {
        auto item = top()->navigationItem().leftBarButtonItem();
        ASSERT_NE(item, nullptr);
        const ui::View* shown = item->customView().get();
        for (auto* view : driver().findAllByClass<ui::BarItemView>()) {
            if (view->item() == item) shown = view;
        }
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->window(), nullptr) << "the bar shows the item";
        tap(shown);
    }

    // Runs the loop (real I/O of the test server included) until the condition holds.
    void waitUntil(const std::function<bool()>& condition) { ASSERT_TRUE(runUntil(condition)); }
    void waitForRequests(const std::string& path, size_t count) {
        waitUntil([&] { return server.requestCount(path) >= count; });
    }
    // A message takes the screen's touches while it shows: the member waits for it to go.
    void waitForMessageToGo() {
        runFor(tvk::HubHelper::displayDuration(hubText()) + tvk::HubHelper::kFadeDuration);
        ASSERT_EQ(tvk::HubHelper::visibleHub(), nullptr);
    }
    bool hubShows(tvk::HubStyle style) const {
        auto hub = tvk::HubHelper::visibleHub();
        return hub && hub->alpha() > 0 && hub->style() == style;
    }

    std::shared_ptr<sdk::FakePushClient> push = std::make_shared<sdk::FakePushClient>();
    std::shared_ptr<sdk::FakeSocialClient> social = std::make_shared<sdk::FakeSocialClient>();
    std::shared_ptr<ui::ViewController> home_;
    // The stack of the last presentInStack.
    std::shared_ptr<ui::NavigationController> stack;
};

}  // namespace testsupport
