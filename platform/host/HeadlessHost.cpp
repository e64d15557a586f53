/*
 * Runs the application with no window. One atomic flag records that a quit was asked for:
 * requestQuit sets it from any thread before stopping the main loop, and runHeadless launches the
 * app, queues afterLaunch and runs the loop until that quit.
 */
#include <atomic>
#include <cstdlib>

#include "platform/base/RunLoop.h"
#include "platform/host/CommandChannel.h"
#include "platform/host/Host.h"
#include "platform/host/Signals.h"

namespace host {
namespace {

std::atomic<bool> quitRequested{false};

}  // namespace

bool quitWasRequested() { return quitRequested.load(); }

void requestQuit() {
    quitRequested = true;
    base::RunLoop::main().quit();
    base::dispatchMain([] {});  // wakes a host waiting for events
}

bool hasDisplay() {
    // A video driver named outright (SDL's dummy or offscreen ones) counts as a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        // An empty value counts as unset, so DISPLAY set to nothing alone gives no display.
        if (value && *value) return true;
    }
    return false;
}

int runHeadless(std::shared_ptr<ui::ApplicationDelegate> delegate, const HostOptions& options) {
    quitOnSignals();
    auto& loop = base::RunLoop::main();
    loop.bindToCurrentThread();
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch(options.launchOptions);
    if (options.commands) CommandChannel::start();
    int status = 0;
    if (options.afterLaunch) {
        loop.post([&] {
            status = options.afterLaunch();
            requestQuit();
        });
    }
    // A quit asked for during launch (a signal or a command) has already set the flag, so the loop
    // is not entered and a queued afterLaunch never runs, leaving status at 0.
    if (!quitRequested) loop.run();
    return status;
}

}  // namespace host
