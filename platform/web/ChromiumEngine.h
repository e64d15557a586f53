#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/web/Engine.h"
#include "platform/web/FrameNavigations.h"
#include "platform/web/PageHistory.h"
#include "platform/web/PageRestores.h"
#include "platform/web/PageTarget.h"
#include "platform/web/PageTurns.h"

namespace web {

// A web view's engine on one page target of the shared headless Chromium. It takes the page where the
// view and the policy say, and only there; the target and its sessions, the navigations without a
// request, the history and the picture's turns are pieces of their own. A navigation that gets no
// answer within kNavigationTimeout fails as timed out.
class ChromiumEngine : public Engine, private FrameNavigations::Host {
  public:
    static constexpr base::TimeInterval kNavigationTimeout = 30;
    static constexpr base::TimeInterval kTapTimeout = PageTurns::kTapTimeout;

    ChromiumEngine();
    ~ChromiumEngine() override;

    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::optional<std::string>& baseURL) override;
    void goBack() override;
    bool canGoBack() const override { return history_.canGoBack(); }
    void reload() override;
    void stopLoading() override;
    bool isLoading() const override { return pending_.has_value(); }
    void evaluateScript(const std::string& script, ScriptCompletion completion) override;
    std::string title() const override { return title_; }
    std::string currentURL() const override { return url_; }
    void setViewport(const gfx::Size& size, double scale) override;
    void scrollTo(const gfx::Point& offset) override;
    void tapAt(const gfx::Point& point) override;
    void setScriptsEnabled(bool enabled) override;

    // An event of this page's session, as the browser reports it; one of any shape is read safely.
    void handleEvent(const std::string& method, const nlohmann::json& params);

  private:
    using Json = nlohmann::json;
    struct Navigation {
        uint64_t id = 0;
        NavigationAction action;
        // The address given to the browser, which shows it without asking again.
        std::string target;
        // The markup to answer the page's request with, for HTML loaded under a base URL.
        std::optional<std::string> html;
        // A paused request has been matched to this navigation.
        bool claimed = false;
        // A restore of a page that moves itself: its document comes without its own scripts, and once
        // it has moved again, sandboxed, without its refresh either (and answers no script then).
        bool quiet = false;
        bool sandboxed = false;
        // The navigation command is still waiting for its answer.
        bool awaitingAnswer = false;
        // The browser committed its own error page; the reason follows in the command's answer.
        bool failedToErrorPage = false;
        // The page of this navigation has replaced the old one; a load event before that is the old
        // page's.
        bool committed = false;
        // Its history and title are being read before the client hears of the finish: another load
        // event meanwhile must not tell it twice.
        bool finishing = false;
        // Sent once the document on show has loaded: the browser refuses commands until then.
        std::function<void()> startWhenLoaded = nullptr;
        base::RunLoop::TaskId timeout = 0;
    };

    void handleEvent(const std::string& session, const std::string& method, const Json& params);
    void post(std::function<void()> task);

    // Asks the policy, then takes the page to the action's address; a later load or a stop cancels it.
    void loadAddress(const NavigationAction& action);
    // Asks the client, then starts the navigation with `start` when allowed.
    void navigate(NavigationAction action, std::function<void()> start);
    uint64_t beginNavigation(NavigationAction action, std::optional<std::string> html, bool awaitingAnswer);
    void navigationAnswered(uint64_t id, const Json& result, const std::optional<std::string>& error);
    // The address the pending navigation gives the browser.
    void expect(const std::string& target);
    void failNavigation(uint64_t id, const base::Error& error);
    void finishNavigation();
    void endNavigation();
    void mainFrameNavigated(const std::string& session, const Json& frame);
    void targetClosed();

    void requestPaused(const std::string& session, const Json& params);
    void windowOpened(const Json& params);
    // The page moved within its document by itself (a pushed state, a fragment).
    void movedWithinDocument();
    // Reads the history and the title, then runs `done`.
    void refreshState(std::function<void()> done);

    // FrameNavigations::Host
    bool isMainFrame(const std::string& frameId) const override;
    bool isOwnLoad(const std::string& url) const override;
    void ask(const NavigationAction& action, std::function<void(NavigationPolicy)> decide) override;
    void sendTo(const std::string& session, const std::string& method, const Json& params) override;
    void pageMoveRefused() override;
    void undoPage() override;
    void pageAllowed(const std::string& url) override;
    // Loads the page's last allowed document again, in place of the refused one `id` started for.
    void restore(uint64_t id, const std::string& address, bool quiet);
    // Scripts as the client wants them, unless a restore holds them off.
    void applyScripts();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    PageTarget target_;
    FrameNavigations frames_{*this};
    PageTurns turns_;
    PageHistory history_;

    std::optional<Navigation> pending_;
    uint64_t nextNavigationId_ = 1;
    // Moves on with every load and stop, so a late policy answer for an older one is ignored.
    uint64_t policySerial_ = 0;
    bool showingErrorPage_ = false;
    // A failed navigation's error page that has not committed yet.
    bool expectingErrorPage_ = false;
    std::string title_;
    std::string url_;
    // The main frame's allowed document: its address as the browser has it (loaded HTML's is its data:
    // address), and the markup it was answered with when loaded under a base.
    std::string committedURL_;
    std::optional<std::string> committedHTML_;
    bool documentLoaded_ = true;
    // The page moved away while its document was loading: put back, it loads quietly.
    bool movedWhileLoading_ = false;
    PageRestores restores_;
    // The history is being read for the page's moves within its document, and it moved again since.
    bool readingMoves_ = false;
    bool movedMeanwhile_ = false;
    bool scriptsEnabled_ = true;
    bool scriptsHeldOff_ = false;
};

}  // namespace web
