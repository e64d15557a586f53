#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/base/RunLoop.h"
#include "platform/host/CommandChannel.h"
#include "platform/host/DesktopServices.h"
#include "platform/host/EventRouter.h"
#include "platform/host/EventWait.h"
#include "platform/host/Host.h"
#include "platform/host/Motion.h"
#include "platform/host/Picture.h"
#include "platform/host/SDL.h"
#include "platform/host/Signals.h"
#include "platform/host/WindowPlacement.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"

namespace host {
namespace {

// The window is drawn at @2x and scaled by the renderer to the window's size.
constexpr double kDrawScale = 2;
constexpr int kFrameMilliseconds = 16;

// Where the window opens: wholly within the display's usable area, at a scale that fits there. With no
// area known, at the scale asked (else 1), where SDL centres it.
WindowPlacement placeOnDisplay(const gfx::Size& points, double asked) {
    SDL_Rect usable;
    if (sdl().GetDisplayUsableBounds(0, &usable) != 0) {
        const double scale = asked > 0 ? asked : 1;
        return {scale,
                {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::round(points.width * scale),
                 std::round(points.height * scale)},
                false};
    }
    const WindowPlacement place =
        placeWindow(points, asked, {double(usable.x), double(usable.y), double(usable.w), double(usable.h)});
    if (place.lowered) {
        std::fprintf(stderr, "--scale %g does not fit the screen's %dx%d usable area: opening at scale %g\n",
                     asked, usable.w, usable.h, place.scale);
    }
    return place;
}

// SDL's input method and screen saver code asks libdbus for the session bus. With no bus named and
// none at its usual place, libdbus would fork this threaded process to start one (dbus-launch), and a
// fork taken while another thread holds a lock can hang the child and the window's opening with it.
void leaveAbsentSessionBusAlone() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error)) return;
    // An address of no known kind: libdbus fails at once and SDL goes on without the bus. Threads that
    // read the environment meanwhile keep the array they read: the first change copies it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

class DesktopWindow {
  public:
    bool open(const HostOptions& options) {
        leaveAbsentSessionBusAlone();
        if (sdl().Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "no window: %s\n", sdl().GetError());
            return false;
        }
        const gfx::Size points = ui::Screen::main().bounds().size;
        const WindowPlacement place = placeOnDisplay(points, options.scale);
        sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // A click that focuses the window is a tap too, as on a phone.
        sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Composing text of any length comes whole (SDL_TEXTEDITING_EXT), not cut at 32 bytes.
        sdl().SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        // The window system's own record of each event carries when the person made it (EventTimes.h).
        sdl().EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        window_ = sdl().CreateWindow(options.title.c_str(), int(place.frame.minX()), int(place.frame.minY()),
                                     int(place.frame.width()), int(place.frame.height()), SDL_WINDOW_SHOWN);
        if (window_) renderer_ = sdl().CreateRenderer(window_, -1, 0);
        if (!renderer_) {
            std::fprintf(stderr, "no window: %s\n", sdl().GetError());
            return false;
        }
        pixelWidth_ = int(std::lround(points.width * kDrawScale));
        pixelHeight_ = int(std::lround(points.height * kDrawScale));
        texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       pixelWidth_, pixelHeight_);
        // One canvas for every frame: each frame sets all its pixels, so it is never cleared.
        canvas_.emplace(points, kDrawScale, gfx::Canvas::Start::Unfilled);
        return texture_ != nullptr;
    }

    ~DesktopWindow() {
        if (texture_) sdl().DestroyTexture(texture_);
        if (renderer_) sdl().DestroyRenderer(renderer_);
        if (window_) sdl().DestroyWindow(window_);
        sdl().Quit();
    }

    void draw(ui::Window& window) {
        window.layoutIfNeeded();
        ui::ViewRenderer::render(*canvas_, window, true);
        if (canvas_->pixelWidth() == pixelWidth_ && canvas_->pixelHeight() == pixelHeight_) {
            sdl().UpdateTexture(texture_, nullptr, canvas_->pixels(), canvas_->stride());
        }
        // A window manager may have resized the window: the picture keeps its proportions in it.
        int width = 0, height = 0;
        sdl().GetRendererOutputSize(renderer_, &width, &height);
        const gfx::Rect at = pictureRect(canvas_->size(), {double(width), double(height)});
        const SDL_Rect target{int(at.minX()), int(at.minY()), int(at.width()), int(at.height())};
        sdl().RenderClear(renderer_);
        sdl().RenderCopy(renderer_, texture_, nullptr, &target);
        sdl().RenderPresent(renderer_);
    }

    SDL_Window* sdlWindow() const { return window_; }

    // The window's size in the units its events give positions in.
    gfx::Size size() const {
        int width = 0, height = 0;
        sdl().GetWindowSize(window_, &width, &height);
        return {double(width), double(height)};
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::optional<gfx::Canvas> canvas_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

// Milliseconds until the loop's next task falls due; -1 when there is none.
int millisecondsToNextTask() {
    auto& loop = base::RunLoop::main();
    auto due = loop.nextTaskDue();
    if (!due) return -1;
    double wait = (*due - loop.uptime()) * 1000;
    return wait <= 0 ? 0 : int(std::ceil(std::min(wait, 60000.0)));
}

// Every event waiting, until a quit; whether there was any.
bool handleEvents(EventRouter& router) {
    bool any = false;
    SDL_Event event;
    while (!quitWasRequested() && sdl().PollEvent(&event)) {
        router.handle(event);
        any = true;
    }
    return any;
}

}  // namespace

int runDesktop(std::shared_ptr<ui::ApplicationDelegate> delegate, const HostOptions& options) {
    DesktopWindow desktop;
    if (!desktop.open(options)) return -1;
    // The handler may still run on another thread after the loop ends: it shares the wait.
    auto events = std::make_shared<EventWait>();
    events->watch(desktop.sdlWindow());
    quitOnSignals();

    auto& loop = base::RunLoop::main();
    loop.bindToCurrentThread();
    // Other threads post network answers, quit requests and the like: wake the event wait for them.
    loop.setWakeHandler([events] {
        if (!base::isMainThread()) events->wake();
    });

    ui::Application::shared().setURLOpener(std::make_shared<SDLURLOpener>());
    ui::Pasteboard::general().setClipboard(std::make_shared<SDLClipboard>());
    // The person types on the desktop's keyboard: the phone's never comes up over the forms.
    ui::Keyboard::setHardwareKeyboardAttached(true);
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().launch(options.launchOptions);
    if (options.commands) CommandChannel::start();

    EventRouter router(ui::Screen::main().bounds().size, desktop.size(), [] { return sdl().GetTicks(); });
    bool dirty = true;
    bool drawnOnce = false;
    while (!quitWasRequested()) {
        loop.runUntilIdle();
        if (quitWasRequested()) break;
        router.followFocusedField();
        auto window = ui::Application::shared().keyWindow();
        const bool inMotion = window && animating(*window);
        if (window && (dirty || inMotion)) {
            const bool last = options.quitAfterFrameWhen && options.quitAfterFrameWhen();
            desktop.draw(*window);
            if (!drawnOnce && options.firstFrameShown) options.firstFrameShown();
            drawnOnce = true;
            if (last) {
                if (options.quitFrameShown) options.quitFrameShown();
                break;
            }
        }
        dirty = false;

        int wait = millisecondsToNextTask();
        if (inMotion) wait = wait < 0 ? kFrameMilliseconds : std::min(wait, kFrameMilliseconds);
        // Events read from the display already wait in SDL's queue, where a wait would not see them.
        if (!handleEvents(router)) {
            events->wait(wait);
            handleEvents(router);
        }
        // Something happened (an event, or a task fell due): draw the result.
        dirty = true;
    }
    loop.setWakeHandler(nullptr);
    ui::Keyboard::setHardwareKeyboardAttached(false);
    ui::Pasteboard::general().setClipboard(nullptr);
    ui::Application::shared().setURLOpener(nullptr);
    return 0;
}

}  // namespace host
