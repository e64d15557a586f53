#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace web {

// The domain of script failures; navigation failures carry the transport codes of platform/net.
inline constexpr const char* kWebErrorDomain = "WebErrorDomain";
enum WebErrorCode : int64_t {
    kWebErrorUnknown = 1,
    kWebErrorEngineUnavailable = 2,
    kWebErrorScriptException = 4,
    kWebErrorScriptResultUnsupported = 5,
    // A redirect the policy refused, or a page that kept moving to addresses the policy refuses.
    kWebErrorNavigationRefused = 6,
};

enum class NavigationType { LinkActivated, BackForward, Reload, Other };

struct NavigationAction {
    std::string url;
    NavigationType type = NavigationType::Other;
    // False for a frame inside the page.
    bool mainFrame = true;
};

enum class NavigationPolicy { Cancel, Allow };

// A script's value (JSON-like: null, bool, number, text, array, dictionary) or its failure.
using ScriptCompletion =
    std::function<void(std::optional<base::Value> result, std::optional<base::Error> error)>;

// What an engine reports. Every event arrives later on the main loop, never inside the call that
// caused it.
class EngineClient {
  public:
    virtual ~EngineClient() = default;

    // Asked for each navigation of every frame and each window a page opens (whose address, when
    // allowed, loads in this page instead). The answer may come later: a navigation that needs the
    // network waits for it; one that needs none (about:, blob:, data:, history) may show first, and is
    // undone when refused.
    virtual void engineDecidePolicy(const NavigationAction& action,
                                    std::function<void(NavigationPolicy)> decide) {
        decide(NavigationPolicy::Allow);
    }
    virtual void engineDidStartNavigation() {}
    virtual void engineDidFinishNavigation() {}
    virtual void engineDidFailNavigation(const base::Error& error) {}
    virtual void engineTitleDidChange(const std::string& title) {}
    // A fresh picture of the page's viewport at its scroll position, for drawing.
    virtual void engineDidUpdateScreenshot(const gfx::Image& image) {}
    // The page's whole size in points, after each load and after anything that may change it.
    virtual void engineContentSizeDidChange(const gfx::Size& size) {}
};

// A browser engine behind one web view. Main thread only.
class Engine {
  public:
    virtual ~Engine() = default;

    // The client must outlive the engine or be cleared first.
    void setClient(EngineClient* client) { client_ = client; }
    EngineClient* client() const { return client_; }

    virtual void loadURL(const std::string& url) = 0;
    // With a base URL the page's address and relative links are the base's; without, a blank one.
    virtual void loadHTML(const std::string& html, const std::optional<std::string>& baseURL) = 0;
    virtual void goBack() = 0;
    virtual bool canGoBack() const = 0;
    virtual void reload() = 0;
    virtual void stopLoading() = 0;
    virtual bool isLoading() const = 0;
    virtual void evaluateScript(const std::string& script, ScriptCompletion completion) = 0;
    virtual std::string title() const = 0;
    virtual std::string currentURL() const = 0;
    // The size in points the page lays out in, and the pixels per point its pictures are taken at
    // (the scale the view is drawn at).
    virtual void setViewport(const gfx::Size& size, double scale) {}
    // Scrolls the page to an offset in points (kept inside the page); a fresh picture follows.
    virtual void scrollTo(const gfx::Point& offset) = 0;
    // The member's tap at a point of the viewport, in points: what is there gets it, and a link
    // navigates, asking the client first as a link activation. Fresh pictures follow.
    virtual void tapAt(const gfx::Point& point) = 0;
    // Whether the page's own scripts run, in every frame and after every navigation. Scripts the
    // engine is asked to evaluate run either way.
    virtual void setScriptsEnabled(bool enabled) = 0;

  private:
    EngineClient* client_ = nullptr;
};

// How web views get their engine: Chromium in the app; tests set a scripted one.
using EngineFactory = std::function<std::unique_ptr<Engine>()>;
void setEngineFactory(EngineFactory factory);
std::unique_ptr<Engine> makeEngine();

}  // namespace web
