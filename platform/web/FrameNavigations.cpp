/*
 * Decides the navigations of a page's frames that come without a paused request, asking the host
 * about each one and undoing those it refuses. requested records why each frame last asked to
 * navigate and starts a decision for addresses that are not requested. committed then applies an
 * answer already known, or marks the decision committed so the later answer undoes or keeps what
 * shows. A refused subframe goes to about:blank through its session, after it stops loading; a
 * refused main frame is handed to the host.
 */
#include "platform/web/FrameNavigations.h"

#include "platform/web/DevToolsMessage.h"
#include "platform/web/FileAddress.h"
#include "platform/web/WebAddress.h"

namespace web {

namespace {

// A frame's first, empty document, or its parent's own markup: nothing to decide.
bool isFramesOwnDocument(const std::string& url) { return url == "about:blank" || url == "about:srcdoc"; }

NavigationType navigationType(const std::string& reason) {
    // Only the browser's anchorClick and reload reasons map to a kind; every other reason reads as
    // Other.
    if (reason == "anchorClick") return NavigationType::LinkActivated;
    if (reason == "reload") return NavigationType::Reload;
    return NavigationType::Other;
}

}  // namespace

bool FrameNavigations::isRequested(const std::string& url) { return isHTTP(url) || isFileAddress(url); }

void FrameNavigations::requested(const std::string& session, const nlohmann::json& params) {
    // A new window is the page's window opening, decided as such.
    if (textOf(member(params, "disposition"), "currentTab") != "currentTab") return;
    const std::string frameId = textOf(member(params, "frameId"));
    const std::string url = textOf(member(params, "url"));
    const NavigationType type = navigationType(textOf(member(params, "reason")));
    // Recorded before the checks below, so a paused request for this address can still learn its
    // kind through requestType.
    requested_[frameId] = {url, type};
    // A request is paused and decided on its own.
    if (isRequested(url)) return;
    if (!host_.isMainFrame(frameId) && isFramesOwnDocument(url)) return;
    decide(session, frameId, url, type, false);
}

NavigationType FrameNavigations::requestType(const std::string& frameId, const std::string& url) {
    auto it = requested_.find(frameId);
    // A mismatch keeps the entry and reads as Other; a match is consumed, so the kind is given
    // once.
    if (it == requested_.end() || withoutFragment(it->second.first) != withoutFragment(url))
        return NavigationType::Other;
    const NavigationType type = it->second.second;
    requested_.erase(it);
    return type;
}

bool FrameNavigations::committed(const std::string& session, const std::string& frameId,
                                 const std::string& url) {
    requested_.erase(frameId);
    const bool mainFrame = host_.isMainFrame(frameId);
    const auto decided = [&] {
        // Requested addresses, browser error pages, the host's own load and a subframe's own
        // document need no decision here, and any pending decision for the frame is dropped.
        if (isRequested(url) || url.rfind("chrome-error://", 0) == 0) return true;
        if (mainFrame && host_.isOwnLoad(url)) return true;
        return !mainFrame && isFramesOwnDocument(url);
    };
    if (decided()) {
        decisions_.erase(frameId);
        return true;
    }
    auto it = decisions_.find(frameId);
    if (it == decisions_.end() || withoutFragment(it->second.url) != withoutFragment(url)) {
        // Shown without a word first (a history entry the page went to): decided now.
        decide(session, frameId, url, NavigationType::Other, true);
        return false;
    }
    // No answer yet: the session is kept so that the answer can undo or keep the address now
    // shown.
    if (!it->second.policy) {
        it->second.committed = true;
        it->second.session = session;
        return false;
    }
    const bool allowed = it->second.policy == NavigationPolicy::Allow;
    decisions_.erase(it);
    if (!allowed) undo(session, frameId);
    return allowed;
}

void FrameNavigations::decide(const std::string& session, const std::string& frameId, const std::string& url,
                              NavigationType type, bool committed) {
    // Replaces any earlier decision for the frame, so an answer for an earlier, different address
    // no longer matches.
    decisions_[frameId] = {url, std::nullopt, committed, session};
    std::weak_ptr<bool> alive = alive_;
    host_.ask({url, type, host_.isMainFrame(frameId)}, [this, alive, frameId, url](NavigationPolicy policy) {
        // The destructor resets alive_, so an answer that arrives after this object is gone does
        // nothing.
        if (alive.expired()) return;
        auto it = decisions_.find(frameId);
        if (it == decisions_.end() || it->second.url != url || it->second.policy) return;
        if (!it->second.committed) {
            // Applied when the frame shows it.
            it->second.policy = policy;
            if (policy != NavigationPolicy::Allow && host_.isMainFrame(frameId)) host_.pageMoveRefused();
            return;
        }
        const std::string session = it->second.session;
        decisions_.erase(it);
        if (policy != NavigationPolicy::Allow) return undo(session, frameId);
        if (host_.isMainFrame(frameId)) host_.pageAllowed(url);
    });
}

void FrameNavigations::undo(const std::string& session, const std::string& frameId) {
    if (host_.isMainFrame(frameId)) return host_.undoPage();
    // A frame that is still loading is sent to blank only after frameStoppedLoading.
    if (loadingFrames_.count(frameId) > 0) {
        blankWhenStopped_[frameId] = session;
        return;
    }
    host_.sendTo(session, "Page.navigate", {{"url", "about:blank"}, {"frameId", frameId}});
}

void FrameNavigations::frameStoppedLoading(const std::string& frameId) {
    // The frame is erased before undo, so that call sends the navigation instead of deferring it
    // again.
    loadingFrames_.erase(frameId);
    if (auto it = blankWhenStopped_.find(frameId); it != blankWhenStopped_.end()) {
        const std::string session = it->second;
        blankWhenStopped_.erase(it);
        undo(session, frameId);
    }
}

void FrameNavigations::frameDetached(const std::string& frameId) {
    // With the frame gone, a late answer finds no decision and is ignored.
    requested_.erase(frameId);
    decisions_.erase(frameId);
    loadingFrames_.erase(frameId);
    blankWhenStopped_.erase(frameId);
}

void FrameNavigations::clear() {
    requested_.clear();
    decisions_.clear();
    loadingFrames_.clear();
    blankWhenStopped_.clear();
}

}  // namespace web
