#include "platform/web/PageTarget.h"

#include "platform/base/RunLoop.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/DevToolsMessage.h"

namespace web {

PageTarget::PageTarget(EventHandler events, std::function<Json()> metrics)
    : events_(std::move(events)), metrics_(std::move(metrics)) {}

PageTarget::~PageTarget() {
    alive_.reset();
    auto& browser = ChromiumBrowser::shared();
    if (!sessionId_.empty()) browser.removeEventHandler(sessionId_);
    for (const std::string& session : frameSessions_) browser.removeEventHandler(session);
    if (!targetId_.empty()) browser.send("Target.closeTarget", {{"targetId", targetId_}});
}

void PageTarget::whenReady(std::function<void()> work) {
    if (ready_ || unavailable_) {
        work();
        return;
    }
    waiting_.push_back(std::move(work));
    attach();
}

void PageTarget::attach() {
    if (attaching_) return;
    attaching_ = true;
    auto& browser = ChromiumBrowser::shared();
    std::weak_ptr<bool> alive = alive_;
    auto fail = [this] {
        attaching_ = false;
        unavailable_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& work : waiting) work();
    };
    if (!browser.start()) {
        base::dispatchMain([alive, fail] {
            if (!alive.expired()) fail();
        });
        return;
    }
    browser.send("Target.createTarget", {{"url", "about:blank"}}, {},
                 [this, alive, fail](const Json& result, const std::optional<std::string>& error) {
                     if (alive.expired()) {
                         // Freed while the target was being made: it is nobody's.
                         if (!error && member(result, "targetId").is_string()) {
                             ChromiumBrowser::shared().send("Target.closeTarget",
                                                            {{"targetId", member(result, "targetId")}});
                         }
                         return;
                     }
                     targetId_ = error ? std::string() : textOf(member(result, "targetId"));
                     if (targetId_.empty()) return fail();
                     ChromiumBrowser::shared().send(
                         "Target.attachToTarget", {{"targetId", targetId_}, {"flatten", true}}, {},
                         [this, alive, fail](const Json& result, const std::optional<std::string>& error) {
                             if (alive.expired()) return;
                             const std::string session =
                                 error ? std::string() : textOf(member(result, "sessionId"));
                             if (session.empty()) return fail();
                             attached(session);
                         });
                 });
}

void PageTarget::attached(const std::string& sessionId) {
    sessionId_ = sessionId;
    attaching_ = false;
    std::weak_ptr<bool> alive = alive_;
    ChromiumBrowser::shared().setEventHandler(
        sessionId_, [this, alive, sessionId](const std::string& method, const Json& params) {
            if (!alive.expired()) events_(sessionId, method, params);
        });
    // Work waits for every domain to be on: events of a load that starts earlier would be lost.
    auto setup = sessionSetup();
    setup.emplace_back("Emulation.setDeviceMetricsOverride", metrics_());
    auto remaining = std::make_shared<size_t>(setup.size());
    auto enabled = [this, remaining](const Json&, const std::optional<std::string>&) {
        if (--*remaining > 0) return;
        ready_ = true;
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& work : waiting) work();
    };
    for (const auto& [method, params] : setup) send(method, params, enabled);
}

std::vector<std::pair<std::string, PageTarget::Json>> PageTarget::sessionSetup() const {
    return {
        // Runtime stays off: its events (every console message of the page, however large) are of no use
        // here, and evaluating works without them.
        {"Page.enable", Json::object()},
        // Documents are decided before they load, and a file of any kind is read only from the package.
        // Every request is paused, as the browser tells of a request that asks for credentials
        // (Fetch.authRequired) only when it pauses it; otherwise it waits for a login no one answers.
        {"Fetch.enable",
         {{"patterns", Json::array({{{"urlPattern", "*"}, {"requestStage", "Request"}}})},
          {"handleAuthRequests", true}}},
        {"Emulation.setScriptExecutionDisabled", {{"value", !scriptsEnabled_}}},
        // A frame in a process of its own waits until its session is set up as the page's.
        {"Target.setAutoAttach", {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}},
    };
}

void PageTarget::frameAttached(const Json& params) {
    const std::string session = textOf(member(params, "sessionId"));
    if (session.empty() || sessionId_.empty()) return;
    frameSessions_.insert(session);
    std::weak_ptr<bool> alive = alive_;
    ChromiumBrowser::shared().setEventHandler(
        session, [this, alive, session](const std::string& method, const Json& params) {
            if (!alive.expired()) events_(session, method, params);
        });
    // The frame runs once every command has been answered: the browser may answer them out of order,
    // and a frame let run first would run its scripts before they are turned off.
    const auto setup = sessionSetup();
    auto remaining = std::make_shared<size_t>(setup.size());
    for (const auto& [method, params] : setup) {
        sendTo(session, method, params,
               [this, session, remaining](const Json&, const std::optional<std::string>&) {
                   if (--*remaining == 0) sendTo(session, "Runtime.runIfWaitingForDebugger", Json::object());
               });
    }
}

void PageTarget::frameDetached(const std::string& session) {
    if (frameSessions_.erase(session) > 0) ChromiumBrowser::shared().removeEventHandler(session);
}

void PageTarget::forgetFrameSessions() {
    for (const std::string& session : frameSessions_) ChromiumBrowser::shared().removeEventHandler(session);
    frameSessions_.clear();
}

void PageTarget::closed() {
    ChromiumBrowser::shared().removeEventHandler(sessionId_);
    sessionId_.clear();
    targetId_.clear();
    forgetFrameSessions();
    ready_ = false;
}

void PageTarget::setScriptsEnabled(bool enabled) {
    if (enabled == scriptsEnabled_) return;
    scriptsEnabled_ = enabled;
    // Attaching sends it; sessions attached later are set up with it.
    if (sessionId_.empty()) return;
    send("Emulation.setScriptExecutionDisabled", {{"value", !enabled}});
    for (const std::string& session : frameSessions_)
        sendTo(session, "Emulation.setScriptExecutionDisabled", {{"value", !enabled}});
}

void PageTarget::send(const std::string& method, const Json& params, Reply reply) {
    sendTo(sessionId_, method, params, std::move(reply));
}

void PageTarget::sendTo(const std::string& session, const std::string& method, const Json& params,
                        Reply reply) {
    std::weak_ptr<bool> alive = alive_;
    auto guarded = [alive, reply = std::move(reply)](const Json& result,
                                                     const std::optional<std::string>& error) {
        if (reply && !alive.expired()) reply(result, error);
    };
    if (session.empty()) {
        base::dispatchMain(
            [guarded] { guarded(Json::object(), std::string("The web engine is not available")); });
        return;
    }
    ChromiumBrowser::shared().send(method, params, session, guarded);
}

}  // namespace web
