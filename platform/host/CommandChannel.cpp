/*
 * A reader thread takes one line at a time from standard input, posts it to the main loop and
 * blocks until `run` answers it there. Answers therefore keep the order of the commands, and only
 * one command is ever in flight. `run` splits off the first word as the command. Every command but
 * quit drives the key window through a `ui::Driver`. `rest` supplies texts that run to the end of
 * the line, and `screenshot` turns a snapshot into a PNG file.
 */
#include "platform/host/CommandChannel.h"

#include <cstdio>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/base/RunLoop.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/host/Host.h"
#include "platform/host/Motion.h"
#include "platform/ui/Application.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewRenderer.h"

namespace host {
namespace {

// Pixels per point of the snapshot: a window 100 points wide gives an image 200 pixels wide.
constexpr double kScreenshotScale = 2;

std::string rest(std::istringstream& in) {
    std::string text;
    // Skipping the whitespace after the last token makes the text start at its first character;
    // with nothing left the text is empty.
    std::getline(in >> std::ws, text);
    return text;
}

std::string screenshot(ui::Window& window, const std::string& path) {
    auto png = gfx::encodePNG(ui::ViewRenderer::snapshot(window, kScreenshotScale, true));
    // A failed encode or an empty path answers "error" before any file is opened; a failed open or
    // write leaves the stream failed, which also answers "error".
    if (!png || path.empty()) return "error";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png->data(), static_cast<std::streamsize>(png->size()));
    return out ? "ok" : "error";
}

}  // namespace

std::string CommandChannel::run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "quit") {
        requestQuit();
        return "ok";
    }
    // With no key window, each command but quit answers with an error.
    auto window = ui::Application::shared().keyWindow();
    if (!window) return "error no window";
    ui::Driver driver(window);
    if (command == "wait-text") {
        // With nothing after the command the read fails, and the 10 seconds stand.
        double seconds = 10;
        in >> seconds;
        const std::string text = rest(in);
        bool found =
            base::RunLoop::main().runUntil([&] { return driver.findByText(text) != nullptr; }, seconds);
        return found ? "ok" : "timeout";
    }
    if (command == "wait-still") {
        double seconds = 10;
        in >> seconds;
        const bool still = base::RunLoop::main().runUntil([&] { return !moving(*window); }, seconds);
        return still ? "ok" : "timeout";
    }
    if (command == "wait") {
        double seconds = 0;
        in >> seconds;
        // The condition never holds, so the loop runs for the full time and the timeout is the
        // expected end.
        base::RunLoop::main().runUntil([] { return false; }, seconds);
        return "ok";
    }
    if (command == "tap-text") {
        ui::View* view = driver.findByText(rest(in));
        if (!view) return "missing";
        driver.tap(view);
        return "ok";
    }
    if (command == "tap") {
        double x = 0, y = 0;
        // Both coordinates must parse, else nothing is tapped.
        if (!(in >> x >> y)) return "error";
        driver.tapAt({x, y});
        return "ok";
    }
    if (command == "drag") {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!(in >> x1 >> y1 >> x2 >> y2)) return "error";
        driver.drag({x1, y1}, {x2, y2});
        return "ok";
    }
    if (command == "selected-tab") {
        auto* bar = driver.findByClass<ui::TabBar>();
        // A bar with no selected index also answers "none".
        if (!bar || !bar->selectedIndex()) return "none";
        return std::to_string(*bar->selectedIndex());
    }
    if (command == "keyboard")
        return ui::Keyboard::isVisible() || ui::Keyboard::isSliding() ? "shown" : "hidden";
    if (command == "screenshot") return screenshot(*window, rest(in));
    return "error unknown command";
}

void CommandChannel::start() {
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line)) {
            // Blank lines get no answer.
            if (line.empty()) continue;
            // A shared pointer lets the task copied to the main thread and this thread reach the
            // same promise.
            auto answered = std::make_shared<std::promise<std::string>>();
            auto answer = answered->get_future();
            base::dispatchMain([line, answered] { answered->set_value(run(line)); });
            // This blocks until the main loop has run the command, so the next line is read only
            // after this one is answered.
            std::printf("%s\n", answer.get().c_str());
            std::fflush(stdout);
        }
    }).detach();
}

}  // namespace host
