#pragma once

#include <memory>

#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptedEngine.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// An application whose delegate owns a key window the size of the screen, drawn at scale 1 so the
// popup background's snapshot and blur stay cheap. Web pages load in scripted engines over an empty
// site (every address fails as a host not found) unless the test installs a site or an engine of its
// own: a screen that opens a page starts no browser and reaches no network.
class PopupWindowFixture : public TestEnvironment {
  protected:
    class Delegate : public ui::ApplicationDelegate {
      public:
        std::shared_ptr<ui::Window> window_ = ui::Window::make(ui::Screen::main().bounds());
        std::shared_ptr<ui::Window> window() const override { return window_; }
    };

    void SetUp() override {
        TestEnvironment::SetUp();
        savedScale_ = ui::Screen::main().scale();
        ui::Screen::main().setScale(1);
        delegate_ = std::make_shared<Delegate>();
        window_ = delegate_->window_;
        window_->setBackgroundColor(gfx::Color::white());
        ui::Application::shared().setDelegate(delegate_);
        window_->makeKeyAndVisible();
        web::ScriptedEngine::install(std::make_shared<web::ScriptedSite>());
    }

    void TearDown() override {
        ui::Screen::main().setScale(savedScale_);
        TestEnvironment::TearDown();
    }

    ui::Window& window() { return *window_; }
    ui::Driver driver() { return ui::Driver(window_); }

    std::shared_ptr<Delegate> delegate_;
    std::shared_ptr<ui::Window> window_;

  private:
    double savedScale_ = 2;
};

}  // namespace testsupport
