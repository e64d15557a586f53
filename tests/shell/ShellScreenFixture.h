#pragma once

#include <memory>

#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeAdClient.h"
#include "platform/sdk/FakePushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/web/ScriptedEngine.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/MGlobalMemCache.h"
#include "shell/TabBarController.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace testsupport {

// The shell's screens on the manual clock: doubles of the outside clients, scripted web pages, and a
// test server as the API (unscripted paths answer 404, which the launch work ignores).
class ShellScreenFixture : public TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        sdk::Clients::setAds(ads);
        sdk::Clients::setPush(push);
        web::ScriptedEngine::install(site);
    }

    static void setAdsEnabled(bool enabled) {
        PBConfig config;
        config.mutable_adconfig()->set_displayallad(enabled);
        tvk::MGlobalMemCache::instance()->setAppConfig(std::make_shared<const PBConfig>(config));
    }

    std::shared_ptr<ui::Window> keyWindow() const { return ui::Application::shared().keyWindow(); }
    std::shared_ptr<ui::ViewController> rootController() const {
        auto window = keyWindow();
        return window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController()) : nullptr;
    }
    // The navigation controller around the tab frame is the window's root.
    bool frameShown() const {
        return tvk::TabBarController::hasInstance() &&
               rootController() == tvk::TabBarController::instance()->containerNavigationController();
    }
    ui::Driver driver() const { return ui::Driver(keyWindow()); }

    TestServer server;
    std::shared_ptr<sdk::FakeAdClient> ads = std::make_shared<sdk::FakeAdClient>();
    std::shared_ptr<sdk::FakePushClient> push = std::make_shared<sdk::FakePushClient>();
    std::shared_ptr<web::ScriptedSite> site = std::make_shared<web::ScriptedSite>();
};

}  // namespace testsupport
