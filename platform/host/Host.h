#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/Application.h"

namespace host {

struct HostOptions {
    base::Value launchOptions;
    // Read driving commands from standard input (see CommandChannel.h).
    bool commands = false;
    // Desktop: the window's title, and its pixels per point; 0 fits the window to the display.
    std::string title;
    double scale = 0;
    // Headless: run this on the loop's first turn after launch, then quit with its answer.
    std::function<int()> afterLaunch;
    // Desktop: quit once a frame was drawn while this held (start-up measurements); quitFrameShown is
    // called as soon as that frame is on screen, before the window closes.
    std::function<bool()> quitAfterFrameWhen;
    std::function<void()> quitFrameShown;
    // Desktop: called once the window's first frame is on screen.
    std::function<void()> firstFrameShown;
};

// Whether a desktop session is there to open a window in.
bool hasDisplay();

// Runs the application with the delegate until it quits (window closed, "quit" command, SIGINT or
// SIGTERM); the exit status. The desktop host answers nothing (-1) when it cannot open a window.
int runDesktop(std::shared_ptr<ui::ApplicationDelegate> delegate, const HostOptions& options);
int runHeadless(std::shared_ptr<ui::ApplicationDelegate> delegate, const HostOptions& options);

// Ends the running host from the main thread or any other.
void requestQuit();
bool quitWasRequested();

}  // namespace host
