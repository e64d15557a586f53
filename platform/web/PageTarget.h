#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace web {

// One page target of the shared browser, with its session and the sessions of the frames the browser
// runs in processes of their own, each set up as the page: the domains a page's engine hears, the file
// and document requests paused, scripts on or off. Made on first use; work asked before it is ready
// waits for it.
class PageTarget {
  public:
    using Json = nlohmann::json;
    using Reply = std::function<void(const Json& result, const std::optional<std::string>& error)>;
    // Every event of the page's session and of its frames' sessions.
    using EventHandler =
        std::function<void(const std::string& session, const std::string& method, const Json& params)>;

    // `metrics` gives the page's device metrics as it attaches.
    PageTarget(EventHandler events, std::function<Json()> metrics);
    ~PageTarget();

    // Runs the work once the target is attached with every domain on, or at once when it is, or once
    // the browser could not give one (unavailable() holds then).
    void whenReady(std::function<void()> work);
    bool unavailable() const { return unavailable_; }
    bool attached() const { return !sessionId_.empty(); }
    const std::string& targetId() const { return targetId_; }
    const std::string& sessionId() const { return sessionId_; }

    // Commands to the page's session, or to one of its frames'. Replies come later on the main loop,
    // an error one without a session; none after this target is freed.
    void send(const std::string& method, const Json& params, Reply reply = nullptr);
    void sendTo(const std::string& session, const std::string& method, const Json& params,
                Reply reply = nullptr);

    // Whether the page's own scripts run, in the page and every frame, now and after every navigation.
    void setScriptsEnabled(bool enabled);

    // Target.attachedToTarget: a frame in a process of its own, held until set up as the page.
    void frameAttached(const Json& params);
    // A frame's session that ended (Target.detachedFromTarget's, or one detached itself).
    void frameDetached(const std::string& session);
    // The target is gone: the next piece of work makes a new one.
    void closed();

  private:
    void attach();
    void attached(const std::string& sessionId);
    // The commands that set up the page or one of its frames' sessions.
    std::vector<std::pair<std::string, Json>> sessionSetup() const;
    void forgetFrameSessions();

    EventHandler events_;
    std::function<Json()> metrics_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool attaching_ = false;
    bool ready_ = false;
    bool unavailable_ = false;
    bool scriptsEnabled_ = true;
    std::string targetId_;
    std::string sessionId_;
    std::set<std::string> frameSessions_;
    std::deque<std::function<void()>> waiting_;
};

}  // namespace web
