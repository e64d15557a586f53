#pragma once

#include <memory>

#include "platform/ui/Driver.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {

// A window and a driver that touches and types into it.
class WindowDriverTest : public TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        window = ui::Window::make();
        driver = std::make_unique<ui::Driver>(window);
    }

    std::shared_ptr<ui::Window> window;
    std::unique_ptr<ui::Driver> driver;
};

}  // namespace testsupport
