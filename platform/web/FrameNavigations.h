#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/web/Engine.h"

namespace web {

// The navigations of the page's frames that load nothing from the network (about:, blob:, data:, a
// history entry), decided on what the browser reports, and why each frame last asked to navigate.
// Such a navigation may show before its answer comes: a refused one is then undone, a frame's by
// sending it to a blank page of no origin, the page's by its host.
class FrameNavigations {
  public:
    class Host {
      public:
        virtual ~Host() = default;
        virtual bool isMainFrame(const std::string& frameId) const = 0;
        // The engine's own load of the page, allowed already.
        virtual bool isOwnLoad(const std::string& url) const = 0;
        virtual void ask(const NavigationAction& action, std::function<void(NavigationPolicy)> decide) = 0;
        virtual void sendTo(const std::string& session, const std::string& method,
                            const nlohmann::json& params) = 0;
        // The page's move to a refused address is known before it shows: the host may stop it.
        virtual void pageMoveRefused() = 0;
        // The page shows a refused address: the host puts it back as it was.
        virtual void undoPage() = 0;
        // The page shows an address that was allowed after it showed.
        virtual void pageAllowed(const std::string& url) = 0;
    };

    explicit FrameNavigations(Host& host) : host_(host) {}
    ~FrameNavigations() { alive_.reset(); }

    // Page.frameRequestedNavigation of a session.
    void requested(const std::string& session, const nlohmann::json& params);
    // Why the frame asked for the request of `url`, when it did (once).
    NavigationType requestType(const std::string& frameId, const std::string& url);
    // The frame shows `url` now; false when the address is refused (it is being undone) or not decided
    // yet (it is undone or kept when the answer comes).
    bool committed(const std::string& session, const std::string& frameId, const std::string& url);
    void frameStartedLoading(const std::string& frameId) { loadingFrames_.insert(frameId); }
    void frameStoppedLoading(const std::string& frameId);
    void frameDetached(const std::string& frameId);
    // The frames are gone with their page.
    void clear();

    // A document at such an address is requested, and its request paused and decided; any other
    // (about:, blob:, data:, javascript:, a history entry) shows without one.
    static bool isRequested(const std::string& url);

  private:
    struct Decision {
        std::string url;
        std::optional<NavigationPolicy> policy;
        bool committed = false;
        std::string session;
    };
    void decide(const std::string& session, const std::string& frameId, const std::string& url,
                NavigationType type, bool committed);
    void undo(const std::string& session, const std::string& frameId);

    Host& host_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Why each frame last asked to navigate, and where: a request for that address is of that kind.
    std::map<std::string, std::pair<std::string, NavigationType>> requested_;
    // Navigations without a request, by frame, while they are decided.
    std::map<std::string, Decision> decisions_;
    // Frames loading now, and refused frames sent to blank once they stop (the browser refuses to
    // navigate a frame while its document is being swapped), with their sessions.
    std::set<std::string> loadingFrames_;
    std::map<std::string, std::string> blankWhenStopped_;
};

}  // namespace web
