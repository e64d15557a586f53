#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"

namespace testsupport {

// A screen against the test server, shown at the root of a navigation stack in the key window.
class ScreenFixture : public PopupWindowFixture {
  protected:
    // Made before the environment's reset, so the API base address is this server's.
    TestServer server;

    // The screen as the root of a navigation stack in the window, shown.
    std::shared_ptr<ui::NavigationController> show(const std::shared_ptr<ui::ViewController>& screen) {
        navigation = ui::NavigationController::make(screen);
        window().setRootViewController(navigation);
        window().layoutIfNeeded();
        runFor(0);
        return navigation;
    }

    template <class P>
    void waitFor(P pred, int line = __builtin_LINE()) {
        ASSERT_TRUE(runUntil(pred)) << "waiting at line " << line;
    }
    size_t requests(const char* path) { return server.requestCount(path); }
    template <class M>
    M lastRequest(const char* path) {
        auto all = server.requestMessages<M>(path);
        return all.empty() ? M{} : all.back();
    }

    // The status overlay's text, empty while none is up.
    static std::string hubText() {
        auto hub = tvk::HubHelper::visibleHub();
        return hub ? hub->text() : std::string();
    }

    // A failed call and what the status overlay must say for it.
    struct Failure {
        std::string what;
        Reply reply;
        std::string shown;
    };
    // The server refusing with `message`, and a dropped connection, which the platform tells in words.
    static std::vector<Failure> refusalAndLostConnection(const std::string& message) {
        return {{"server refusal", envelopeWith(-1, message), message},
                {"connection lost", Reply::dropped(), "网络连接已中断，请稍后再试"}};
    }

    // A screenshot at the phone's scale, for a person to look at.
    void screenshot(const std::string& name) {
        runFor(1);
        ui::Screen::main().setScale(2);
        ui::writeScreenshot(window(), name);
        ui::Screen::main().setScale(1);
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace testsupport
