#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/web/Engine.h"

namespace web {

// One page target of the shared headless Chromium. Work asked before the target is ready waits for
// it; a navigation that gets no answer within kNavigationTimeout fails as timed out. Frames the
// browser runs in processes of their own are attached as sessions of their own, set up as the page.
class ChromiumEngine : public Engine {
  public:
    static constexpr base::TimeInterval kNavigationTimeout = 30;
    // How long a tap waits for its page to be shown before it is dropped.
    static constexpr base::TimeInterval kTapTimeout = 2;

    ChromiumEngine();
    ~ChromiumEngine() override;

    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::optional<std::string>& baseURL) override;
    void goBack() override;
    bool canGoBack() const override { return currentIndex_ > firstIndex_; }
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
    struct HistoryEntry {
        int id = 0;
        std::string url;
    };
    struct Navigation {
        uint64_t id = 0;
        NavigationAction action;
        // The address given to the browser, which shows it without asking again.
        std::string target;
        // The markup to answer the page's request with, for HTML loaded under a base URL.
        std::optional<std::string> html;
        // A paused request has been matched to this navigation.
        bool claimed = false;
        // The navigation command is still waiting for its answer.
        bool awaitingAnswer = false;
        // The browser committed its own error page; the reason follows in the command's answer.
        bool failedToErrorPage = false;
        // The page of this navigation has replaced the old one; a load event before that is the old
        // page's.
        bool committed = false;
        bool finishing = false;
        // Sent once the document on show has loaded: the browser refuses commands until then.
        std::function<void()> startWhenLoaded = nullptr;
        base::RunLoop::TaskId timeout = 0;
    };

    // Runs the work once the target is attached (at once when it is).
    void whenReady(std::function<void()> work);
    void attach();
    using Reply = std::function<void(const Json&, const std::optional<std::string>&)>;
    void send(const std::string& method, const Json& params, Reply reply = nullptr);
    void sendTo(const std::string& session, const std::string& method, const Json& params,
                Reply reply = nullptr);
    void handleEvent(const std::string& session, const std::string& method, const Json& params);
    // The commands that set up the page or one of its frames' sessions.
    std::vector<std::pair<std::string, Json>> sessionSetup() const;
    void frameSessionAttached(const Json& params);
    void forgetFrameSessions();
    void ask(const NavigationAction& action, std::function<void(NavigationPolicy)> decide);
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

    void requestPaused(const std::string& session, const Json& params);
    // Navigations that load nothing from the network are decided on what the browser reports.
    void frameRequestedNavigation(const std::string& session, const Json& params);
    // False when the frame's new address is refused (it is being undone).
    bool frameCommitted(const std::string& session, const std::string& frameId, const std::string& url);
    void decideWithoutRequest(const std::string& session, const std::string& frameId, const std::string& url,
                              NavigationType type, bool committed);
    // Sends a frame that shows a refused address back: the page to its last entry, a frame to blank.
    void undo(const std::string& session, const std::string& frameId);
    void windowOpened(const Json& params);
    void tapDropped(uint64_t tap, uint64_t epoch);
    void refreshState(std::function<void()> done);
    // A picture taken for other metrics than the current ones (the browser had not redrawn for a new
    // size or scale yet) is never handed on: it is taken again, a few times at most.
    void captureScreenshot(int attempt = 0);
    void pictureTaken(uint64_t serial, int attempt, const Json& result,
                      const std::optional<std::string>& error);
    // Starts what waits its turn on the page: the metrics, else a tap, else a picture.
    void nextTurn();
    void deliverTap(const gfx::Point& point);
    // The page's own pixel under a point of the view, or a scroll offset in points as the page's.
    gfx::Point pagePoint(const gfx::Point& point) const;
    // Pictures and taps of a document that is gone hold nothing up: the browser never answers for a
    // picture a navigation overtook.
    void forgetTurns();
    Json deviceMetrics() const;
    // Measures the page for the client, then takes a fresh picture.
    void redraw();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool attaching_ = false;
    // Attached with every domain on.
    bool ready_ = false;
    bool unavailable_ = false;
    std::string targetId_;
    std::string sessionId_;
    // Sessions of the page's frames that run in processes of their own.
    std::set<std::string> frameSessions_;
    bool scriptsEnabled_ = true;
    // Why each frame last asked to navigate, and where: a request for that address is of that kind.
    std::map<std::string, std::pair<std::string, NavigationType>> requested_;
    struct FrameDecision {
        std::string url;
        std::optional<NavigationPolicy> policy;
        bool committed = false;
        std::string session;
    };
    // Navigations without a request, by frame, while they are decided.
    std::map<std::string, FrameDecision> decisions_;
    // Frames loading now, and refused frames sent to blank once they stop (the browser refuses to
    // navigate a frame while its document is being swapped), with their sessions.
    std::set<std::string> loadingFrames_;
    std::map<std::string, std::string> blankWhenStopped_;
    std::deque<std::function<void()>> waiting_;

    std::optional<Navigation> pending_;
    uint64_t nextNavigationId_ = 1;
    // Moves on with every load and stop, so a late policy answer for an older one is ignored.
    uint64_t policySerial_ = 0;
    bool showingErrorPage_ = false;
    // A failed navigation's error page that has not committed yet.
    bool expectingErrorPage_ = false;
    std::string title_;
    std::string url_;
    // The main frame's document address as the browser has it (loaded HTML's is its data: address).
    std::string committedURL_;
    bool documentLoaded_ = true;
    // The page's history without the entries of failed loads: the browser commits its error page as an
    // entry, where a failed load leaves no step in the history of the other engines.
    std::vector<HistoryEntry> history_;
    std::set<int> failedEntries_;
    // Entries the history showed so far, and whether an error page took an entry since it was last read.
    std::set<int> seenEntries_;
    bool errorPageCommitted_ = false;
    int currentIndex_ = 0;
    // The first entry of the page's own history (the target starts on a blank entry).
    int firstIndex_ = 0;
    // The browser lays pages out in whole points.
    gfx::Size viewport_{375, 667};
    double scale_ = 2;
    // Points of the view per pixel of the page, as the browser last showed it. A page without a
    // viewport meta tag is laid out wider than the view and shown zoomed out to fit, as on a phone:
    // its size, scroll offsets and taps are scaled by it to match its picture.
    double pageScale_ = 1;
    uint64_t captureSerial_ = 0;
    // While the browser takes a picture it emulates the page again at the picture's scale, and puts
    // back what it found when done: a mouse event the page gets meanwhile is read at that scale (its
    // point halved), and of two pictures at once the later puts back the earlier's scale and leaves
    // the page at it; metrics set meanwhile are undone. So the page takes one turn at a time: its
    // metrics, one tap or one picture.
    bool capturing_ = false;
    bool tapping_ = false;
    bool settingMetrics_ = false;
    // The metrics are to be set (again): they changed, or a picture that was never answered may have
    // left the page at its scale.
    bool metricsDue_ = false;
    // The attempt of the newest picture asked while the page was busy.
    std::optional<int> pictureWanted_;
    std::deque<gfx::Point> tapsWaiting_;
    // Moves on when turns are forgotten; their late answers change nothing.
    uint64_t turnEpoch_ = 0;
    // Moves on with each tap delivered; a tap's time limit for an earlier one changes nothing.
    uint64_t tapSerial_ = 0;
};

}  // namespace web
