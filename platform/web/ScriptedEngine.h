#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/web/Engine.h"
#include "platform/web/PageDialogs.h"

namespace web {

// What a script evaluates to on a scripted page: a value or a failure.
struct ScriptResult {
    std::optional<base::Value> value;
    std::optional<base::Error> error;

    static ScriptResult of(base::Value v) { return {std::move(v), std::nullopt}; }
    static ScriptResult failure(const std::string& message) {
        return {std::nullopt, base::Error::make(kWebErrorDomain, kWebErrorScriptException, message)};
    }
};

struct ScriptedPage {
    std::string title = {};
    // Results by exact script text. "document.title" answers the title unless listed; any other
    // script that is not listed fails as a script exception.
    std::map<std::string, ScriptResult> scripts = {};
    // Loading the page fails with this error instead.
    std::optional<base::Error> failure = {};
    // How long the page takes to load, on the loop's clock.
    base::TimeInterval loadTime = 0;
    // What the whole page looks like, when a test draws it; the viewport's part at the scroll
    // position is what the engine shows.
    std::optional<gfx::Image> picture = {};
    // The page's size in points; empty: as large as the viewport.
    gfx::Size contentSize = {};
    // Links by their place on the page (page points) and the address they go to.
    std::vector<std::pair<gfx::Rect, std::string>> links = {};
    // The dialogs the page's script opens as it loads, in order; each holds the script until answered.
    std::vector<PageDialog> dialogs = {};
};

// The pages that scripted engines can load, by URL. Shared by every engine a test makes.
class ScriptedSite {
  public:
    void addPage(const std::string& url, ScriptedPage page) { pages_[url] = std::move(page); }
    ScriptedPage* page(const std::string& url);

  private:
    std::map<std::string, ScriptedPage> pages_;
};

// An engine for tests: loads pages of a ScriptedSite (an unknown URL fails as a host not found),
// keeps a history, answers scripts from the page, and reports every event later on the main loop.
// HTML text loads as a page whose title is its <title>.
class ScriptedEngine : public Engine {
  public:
    explicit ScriptedEngine(std::shared_ptr<ScriptedSite> site);
    ~ScriptedEngine() override;

    // Makes every web view built from now on use scripted engines over the site.
    static void install(std::shared_ptr<ScriptedSite> site);

    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::optional<std::string>& baseURL) override;
    void goBack() override;
    bool canGoBack() const override { return index_ > 0; }
    void reload() override;
    void stopLoading() override;
    bool isLoading() const override { return loading_; }
    void evaluateScript(const std::string& script, ScriptCompletion completion) override;
    std::string title() const override { return title_; }
    std::string currentURL() const override;
    void setViewport(const gfx::Size& size, double scale) override { viewportSize_ = size; }
    void scrollTo(const gfx::Point& offset) override;
    void tapAt(const gfx::Point& point) override;
    void setScriptsEnabled(bool enabled) override { scriptsEnabled_ = enabled; }

    // --- Driving and reading (tests)
    // The user follows a link in the current page.
    void followLink(const std::string& url);
    // The page's script moves within its document: a pushed state is a step of the history, a replaced
    // one takes the place of the entry on show. Nothing loads.
    void pushState(const std::string& url);
    void replaceState(const std::string& url);
    // What the dialogs of the pages loaded so far answered their scripts, in order.
    const std::vector<base::Value>& dialogAnswers() const { return dialogAnswers_; }
    const std::vector<std::string>& evaluatedScripts() const { return evaluatedScripts_; }
    // The URLs of the history, oldest first.
    std::vector<std::string> history() const;
    const std::vector<std::string>& loadedHTML() const { return loadedHTML_; }
    gfx::Size viewportSize() const { return viewportSize_; }
    gfx::Point scrollOffset() const { return scrollOffset_; }
    bool scriptsEnabled() const { return scriptsEnabled_; }
    // The taps that reached the page, in page points.
    const std::vector<gfx::Point>& taps() const { return taps_; }

  private:
    struct Entry {
        std::string url;
        // The page of loaded HTML text, which no site holds.
        std::optional<ScriptedPage> ownPage;
        // The address the entry's document was loaded from, when the page moved within it.
        std::optional<std::string> document = std::nullopt;
    };

    void navigate(NavigationAction action, Entry entry, std::optional<size_t> historyIndex);
    void load(Entry entry, std::optional<size_t> historyIndex, uint64_t serial);
    const ScriptedPage* pageOf(const Entry& entry) const;
    const ScriptedPage* currentPage() const;
    void post(base::TimeInterval delay, std::function<void()> task);
    gfx::Size pageSize(const ScriptedPage& page) const;
    // Tells the client the page's size and its picture at the scroll position.
    void showPage();

    std::shared_ptr<ScriptedSite> site_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Entry> entries_;
    size_t index_ = 0;
    std::string title_;
    bool loading_ = false;
    uint64_t serial_ = 0;
    std::vector<std::string> evaluatedScripts_;
    std::vector<std::string> loadedHTML_;
    gfx::Size viewportSize_;
    gfx::Point scrollOffset_;
    std::vector<gfx::Point> taps_;
    std::vector<base::Value> dialogAnswers_;
    bool scriptsEnabled_ = true;
};

}  // namespace web
