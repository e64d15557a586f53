#include "platform/web/ChromiumEngine.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/gfx/ImageCodec.h"
#include "platform/net/URLError.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/FileAddress.h"
#include "platform/web/ScriptValue.h"

namespace web {

namespace {

constexpr int kCaptureAttempts = 4;

// GLib's Base64, already loaded for the text code: the process does not load OpenSSL's library for it.
std::string encodeBase64(const std::string& data) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(data.data()), data.size());
    std::string out(encoded);
    g_free(encoded);
    return out;
}

std::optional<std::string> decodeBase64(const std::string& text) {
    // GLib passes over characters outside the alphabet; an answer holding any is refused here instead.
    const bool wellFormed =
        text.size() % 4 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
        });
    if (!wellFormed) return std::nullopt;
    if (text.empty()) return std::string();
    gsize size = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &size);
    std::string out(reinterpret_cast<const char*>(decoded), size);
    g_free(decoded);
    return out;
}

// Loaded HTML text shows as a blank page's address, not as its encoded markup.
std::string shownURL(const std::string& url) { return url.rfind("data:", 0) == 0 ? "about:blank" : url; }

bool isHTTP(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// A document at such an address is requested, and its request paused and decided; any other
// (about:, blob:, data:, javascript:, a history entry) shows without one.
bool isRequested(const std::string& url) { return isHTTP(url) || isFileAddress(url); }

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// A frame's first, empty document, or its parent's own markup: nothing to decide.
bool isFramesOwnDocument(const std::string& url) { return url == "about:blank" || url == "about:srcdoc"; }

NavigationType navigationType(const std::string& reason) {
    if (reason == "anchorClick") return NavigationType::LinkActivated;
    if (reason == "reload") return NavigationType::Reload;
    return NavigationType::Other;
}

base::Error navigationError(const std::string& url, const std::string& errorText) {
    static const std::pair<const char*, int64_t> codes[] = {
        {"net::ERR_CONNECTION_REFUSED", net::kURLErrorCannotConnectToHost},
        {"net::ERR_ADDRESS_UNREACHABLE", net::kURLErrorCannotConnectToHost},
        {"net::ERR_NAME_NOT_RESOLVED", net::kURLErrorCannotFindHost},
        {"net::ERR_INTERNET_DISCONNECTED", net::kURLErrorNotConnectedToInternet},
        {"net::ERR_TIMED_OUT", net::kURLErrorTimedOut},
        {"net::ERR_CONNECTION_TIMED_OUT", net::kURLErrorTimedOut},
        {"net::ERR_CONNECTION_RESET", net::kURLErrorNetworkConnectionLost},
        {"net::ERR_CONNECTION_CLOSED", net::kURLErrorNetworkConnectionLost},
        {"net::ERR_EMPTY_RESPONSE", net::kURLErrorBadServerResponse},
        {"net::ERR_INVALID_URL", net::kURLErrorBadURL},
        {"net::ERR_UNKNOWN_URL_SCHEME", net::kURLErrorUnsupportedURL},
        {"net::ERR_CERT_AUTHORITY_INVALID", net::kURLErrorServerCertificateUntrusted},
        {"net::ERR_SSL_PROTOCOL_ERROR", net::kURLErrorSecureConnectionFailed},
        {"net::ERR_ACCESS_DENIED", net::kURLErrorNoPermissionsToReadFile},
    };
    int64_t code = net::kURLErrorUnknown;
    for (const auto& [text, c] : codes) {
        if (errorText == text) code = c;
    }
    return net::makeURLError(code, url, errorText);
}

}  // namespace

ChromiumEngine::ChromiumEngine() = default;

ChromiumEngine::~ChromiumEngine() {
    alive_.reset();
    if (pending_ && pending_->timeout) base::RunLoop::main().cancel(pending_->timeout);
    auto& browser = ChromiumBrowser::shared();
    if (!sessionId_.empty()) browser.removeEventHandler(sessionId_);
    for (const std::string& session : frameSessions_) browser.removeEventHandler(session);
    if (!targetId_.empty()) browser.send("Target.closeTarget", {{"targetId", targetId_}});
}

void ChromiumEngine::post(std::function<void()> task) {
    base::dispatchMain([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void ChromiumEngine::whenReady(std::function<void()> work) {
    if (ready_ || unavailable_) {
        work();
        return;
    }
    waiting_.push_back(std::move(work));
    attach();
}

void ChromiumEngine::attach() {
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
        post(fail);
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
                             sessionId_ = error ? std::string() : textOf(member(result, "sessionId"));
                             if (sessionId_.empty()) return fail();
                             attaching_ = false;
                             ChromiumBrowser::shared().setEventHandler(
                                 sessionId_, [this, alive](const std::string& method, const Json& params) {
                                     if (!alive.expired()) handleEvent(method, params);
                                 });
                             // Work waits for every domain to be on: events of a load that starts
                             // earlier would be lost.
                             auto setup = sessionSetup();
                             setup.emplace_back("Emulation.setDeviceMetricsOverride", deviceMetrics());
                             auto remaining = std::make_shared<size_t>(setup.size());
                             auto enabled = [this, remaining](const Json&,
                                                              const std::optional<std::string>&) {
                                 if (--*remaining > 0) return;
                                 ready_ = true;
                                 auto waiting = std::move(waiting_);
                                 waiting_.clear();
                                 for (auto& work : waiting) work();
                             };
                             for (const auto& [method, params] : setup) send(method, params, enabled);
                         });
                 });
}

std::vector<std::pair<std::string, ChromiumEngine::Json>> ChromiumEngine::sessionSetup() const {
    return {
        {"Page.enable", Json::object()},
        {"Runtime.enable", Json::object()},
        // Documents are decided before they load; a file of any kind is read only from the package.
        {"Fetch.enable",
         {{"patterns",
           Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}},
                        {{"urlPattern", "file:*"}, {"requestStage", "Request"}}})}}},
        {"Emulation.setScriptExecutionDisabled", {{"value", !scriptsEnabled_}}},
        // A frame in a process of its own waits until its session is set up as the page's.
        {"Target.setAutoAttach", {{"autoAttach", true}, {"waitForDebuggerOnStart", true}, {"flatten", true}}},
    };
}

void ChromiumEngine::frameSessionAttached(const Json& params) {
    const std::string session = textOf(member(params, "sessionId"));
    if (session.empty() || sessionId_.empty()) return;
    frameSessions_.insert(session);
    std::weak_ptr<bool> alive = alive_;
    ChromiumBrowser::shared().setEventHandler(
        session, [this, alive, session](const std::string& method, const Json& params) {
            if (!alive.expired()) handleEvent(session, method, params);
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

void ChromiumEngine::forgetFrameSessions() {
    for (const std::string& session : frameSessions_) ChromiumBrowser::shared().removeEventHandler(session);
    frameSessions_.clear();
    requested_.clear();
    decisions_.clear();
    loadingFrames_.clear();
    blankWhenStopped_.clear();
}

void ChromiumEngine::setScriptsEnabled(bool enabled) {
    if (enabled == scriptsEnabled_) return;
    scriptsEnabled_ = enabled;
    // Attaching sends it; sessions attached later are set up with it.
    if (sessionId_.empty()) return;
    send("Emulation.setScriptExecutionDisabled", {{"value", !enabled}});
    for (const std::string& session : frameSessions_)
        sendTo(session, "Emulation.setScriptExecutionDisabled", {{"value", !enabled}});
}

void ChromiumEngine::send(const std::string& method, const Json& params, Reply reply) {
    sendTo(sessionId_, method, params, std::move(reply));
}

void ChromiumEngine::sendTo(const std::string& session, const std::string& method, const Json& params,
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

void ChromiumEngine::ask(const NavigationAction& action, std::function<void(NavigationPolicy)> decide) {
    if (client()) {
        client()->engineDecidePolicy(action, std::move(decide));
    } else {
        decide(NavigationPolicy::Allow);
    }
}

// --- Navigation

void ChromiumEngine::navigate(NavigationAction action, std::function<void()> start) {
    uint64_t serial = ++policySerial_;
    post([this, serial, action = std::move(action), start = std::move(start)] {
        std::weak_ptr<bool> alive = alive_;
        auto decide = [this, alive, serial, start](NavigationPolicy policy) {
            // A later load or a stop makes an outstanding answer moot.
            if (alive.expired() || serial != policySerial_ || policy != NavigationPolicy::Allow) return;
            start();
        };
        ask(action, decide);
    });
}

uint64_t ChromiumEngine::beginNavigation(NavigationAction action, std::optional<std::string> html,
                                         bool awaitingAnswer) {
    // A navigation that a new one replaces ends without a word, as the browser aborts it.
    endNavigation();
    uint64_t id = ++nextNavigationId_;
    Navigation navigation{id, std::move(action), {}, std::move(html)};
    navigation.awaitingAnswer = awaitingAnswer;
    std::weak_ptr<bool> alive = alive_;
    navigation.timeout = base::RunLoop::main().postAfter(kNavigationTimeout, [this, alive, id] {
        if (alive.expired() || !pending_ || pending_->id != id) return;
        pending_->timeout = 0;
        std::string url = pending_->action.url;
        if (!sessionId_.empty()) send("Page.stopLoading", Json::object());
        failNavigation(id, net::makeURLError(net::kURLErrorTimedOut, url, "The page did not answer in time"));
    });
    pending_ = std::move(navigation);
    post([this] {
        if (client()) client()->engineDidStartNavigation();
    });
    return id;
}

void ChromiumEngine::navigationAnswered(uint64_t id, const Json& result,
                                        const std::optional<std::string>& error) {
    if (!pending_ || pending_->id != id) return;
    pending_->awaitingAnswer = false;
    const std::string url = pending_->action.url;
    if (error) {
        failNavigation(id, unavailable_ || sessionId_.empty()
                               ? base::Error::make(kWebErrorDomain, kWebErrorEngineUnavailable, *error)
                               : net::makeURLError(net::kURLErrorBadURL, url, *error));
        return;
    }
    std::string errorText = textOf(member(result, "errorText"));
    if (errorText == "net::ERR_ABORTED") {
        // Stopped, or replaced by a navigation the page started: not a failure of the page.
        endNavigation();
        return;
    }
    if (!errorText.empty()) {
        // The browser's error page for it may still be on its way; it belongs to this failure.
        if (!pending_->failedToErrorPage) expectingErrorPage_ = true;
        failNavigation(id, navigationError(url, errorText));
        return;
    }
    if (pending_->failedToErrorPage) {
        failNavigation(id, navigationError(url, "net::ERR_FAILED"));
        return;
    }
    // A move within the same document loads nothing.
    if (member(result, "loaderId").is_null()) return finishNavigation();
    pending_->committed = true;
}

void ChromiumEngine::expect(const std::string& target) {
    pending_->target = target;
    // An address that is not requested has no request to wait for: a request that comes is the page's.
    pending_->claimed = !isRequested(target);
}

void ChromiumEngine::failNavigation(uint64_t id, const base::Error& error) {
    if (!pending_ || pending_->id != id) return;
    endNavigation();
    if (client()) client()->engineDidFailNavigation(error);
}

void ChromiumEngine::endNavigation() {
    if (!pending_) return;
    if (pending_->timeout) base::RunLoop::main().cancel(pending_->timeout);
    pending_.reset();
}

void ChromiumEngine::finishNavigation() {
    if (!pending_ || pending_->finishing) return;
    pending_->finishing = true;
    uint64_t id = pending_->id;
    // The history and title are read first, so the client sees them current when told.
    refreshState([this, id] {
        if (!pending_ || pending_->id != id) return;
        endNavigation();
        std::weak_ptr<bool> alive = alive_;
        if (client()) client()->engineDidFinishNavigation();
        if (!alive.expired()) redraw();
    });
}

void ChromiumEngine::loadURL(const std::string& url) { loadAddress({url, NavigationType::Other}); }

void ChromiumEngine::loadAddress(const NavigationAction& action) {
    navigate(action, [this, action] {
        uint64_t id = beginNavigation(action, std::nullopt, true);
        expect(action.url);
        whenReady([this, id, url = action.url] {
            send("Page.navigate", {{"url", url}},
                 [this, id](const Json& result, const std::optional<std::string>& error) {
                     navigationAnswered(id, result, error);
                 });
        });
    });
}

void ChromiumEngine::loadHTML(const std::string& html, const std::optional<std::string>& baseURL) {
    // Under a web base the page's own request is answered with the markup, so it gets the base's
    // address and origin; otherwise it is a document of its own.
    bool underBase = baseURL && isHTTP(*baseURL);
    NavigationAction action{underBase ? *baseURL : "about:blank", NavigationType::Other};
    std::string target = underBase ? *baseURL : "data:text/html;charset=utf-8;base64," + encodeBase64(html);
    std::optional<std::string> markup = underBase ? std::optional<std::string>(html) : std::nullopt;
    navigate(action, [this, action, target, markup] {
        uint64_t id = beginNavigation(action, markup, true);
        expect(target);
        whenReady([this, id, target] {
            send("Page.navigate", {{"url", target}},
                 [this, id](const Json& result, const std::optional<std::string>& error) {
                     navigationAnswered(id, result, error);
                 });
        });
    });
}

void ChromiumEngine::goBack() {
    if (!canGoBack()) return;
    const HistoryEntry entry = history_[static_cast<size_t>(currentIndex_ - 1)];
    NavigationAction action{entry.url, NavigationType::BackForward};
    navigate(action, [this, action, entryId = entry.id] {
        uint64_t id = beginNavigation(action, std::nullopt, false);
        expect(action.url);
        whenReady([this, id, entryId] {
            send("Page.navigateToHistoryEntry", {{"entryId", entryId}},
                 [this, id](const Json&, const std::optional<std::string>& error) {
                     if (error)
                         failNavigation(id, base::Error::make(kWebErrorDomain, kWebErrorUnknown, *error));
                 });
        });
    });
}

void ChromiumEngine::reload() {
    if (url_.empty()) return;
    NavigationAction action{url_, NavigationType::Reload};
    // Over the error page of a failed load, the page shown before it is what reloads, in its own entry;
    // the browser takes that only once its error page has loaded.
    std::optional<HistoryEntry> shownEntry;
    if ((showingErrorPage_ || expectingErrorPage_) && currentIndex_ >= 0 &&
        static_cast<size_t>(currentIndex_) < history_.size())
        shownEntry = history_[static_cast<size_t>(currentIndex_)];
    navigate(action, [this, action, shownEntry, shown = committedURL_] {
        uint64_t id = beginNavigation(action, std::nullopt, false);
        expect(shownEntry ? shownEntry->url : shown);
        whenReady([this, id, shownEntry] {
            auto reloadNow = [this, id, shownEntry] {
                send(shownEntry ? "Page.navigateToHistoryEntry" : "Page.reload",
                     shownEntry ? Json{{"entryId", shownEntry->id}} : Json::object(),
                     [this, id](const Json&, const std::optional<std::string>& error) {
                         if (error)
                             failNavigation(id, base::Error::make(kWebErrorDomain, kWebErrorUnknown, *error));
                     });
            };
            if (shownEntry && (expectingErrorPage_ || !documentLoaded_) && pending_ && pending_->id == id) {
                pending_->startWhenLoaded = reloadNow;
            } else {
                reloadNow();
            }
        });
    });
}

void ChromiumEngine::stopLoading() {
    ++policySerial_;
    if (!pending_) return;
    endNavigation();
    if (!sessionId_.empty()) send("Page.stopLoading", Json::object());
}

// --- Events

void ChromiumEngine::handleEvent(const std::string& method, const Json& params) {
    handleEvent(sessionId_, method, params);
}

void ChromiumEngine::handleEvent(const std::string& session, const std::string& method, const Json& params) {
    const bool page = session == sessionId_;
    if (method == "Fetch.requestPaused") {
        requestPaused(session, params);
    } else if (method == "Target.attachedToTarget") {
        frameSessionAttached(params);
    } else if (method == "Target.detachedFromTarget") {
        const std::string child = textOf(member(params, "sessionId"));
        if (frameSessions_.erase(child) > 0) ChromiumBrowser::shared().removeEventHandler(child);
    } else if (method == "Page.frameRequestedNavigation") {
        frameRequestedNavigation(session, params);
    } else if (method == "Page.windowOpen") {
        windowOpened(params);
    } else if (method == "Page.frameDetached") {
        // A frame swapped into a process of its own goes on under the same id.
        if (textOf(member(params, "reason")) == "swap") return;
        const std::string frameId = textOf(member(params, "frameId"));
        requested_.erase(frameId);
        decisions_.erase(frameId);
        loadingFrames_.erase(frameId);
        blankWhenStopped_.erase(frameId);
    } else if (method == "Page.frameStartedLoading") {
        loadingFrames_.insert(textOf(member(params, "frameId")));
    } else if (method == "Page.frameStoppedLoading") {
        const std::string frameId = textOf(member(params, "frameId"));
        loadingFrames_.erase(frameId);
        if (auto it = blankWhenStopped_.find(frameId); it != blankWhenStopped_.end()) {
            const std::string frameSession = it->second;
            blankWhenStopped_.erase(it);
            undo(frameSession, frameId);
        }
    } else if (method == "Page.frameNavigated") {
        const Json& frame = member(params, "frame");
        const std::string frameId = textOf(member(frame, "id"));
        std::string url = textOf(member(frame, "url")) + textOf(member(frame, "urlFragment"));
        if (!page || !member(frame, "parentId").is_null()) {
            frameCommitted(session, frameId, url);
            return;
        }
        forgetTurns();
        documentLoaded_ = false;
        showingErrorPage_ = url.rfind("chrome-error://", 0) == 0;
        bool expected = std::exchange(expectingErrorPage_, false);
        if (showingErrorPage_) {
            errorPageCommitted_ = true;
            if (!pending_ || expected) return;
            if (pending_->awaitingAnswer) {
                pending_->failedToErrorPage = true;
            } else {
                failNavigation(pending_->id, navigationError(pending_->action.url, "net::ERR_FAILED"));
            }
            return;
        }
        if (!frameCommitted(session, frameId, url)) return;
        committedURL_ = url;
        url_ = shownURL(url);
        if (pending_) pending_->committed = true;
    } else if (!page) {
        if (method == "Inspector.detached" && frameSessions_.erase(session) > 0) {
            ChromiumBrowser::shared().removeEventHandler(session);
        }
    } else if (method == "Page.navigatedWithinDocument") {
        if (textOf(member(params, "frameId")) != targetId_) return;
        url_ = textOf(member(params, "url"), url_);
        if (pending_ && !pending_->awaitingAnswer) finishNavigation();
    } else if (method == "Page.loadEventFired") {
        documentLoaded_ = true;
        if (pending_ && pending_->startWhenLoaded) return std::exchange(pending_->startWhenLoaded, nullptr)();
        if (showingErrorPage_) return;
        if (pending_) {
            if (pending_->committed) finishNavigation();
        } else {
            refreshState(nullptr);
        }
    } else if (method == "Inspector.detached" || method == "Inspector.targetCrashed") {
        // The target is gone; the next piece of work makes a new one.
        ChromiumBrowser::shared().removeEventHandler(sessionId_);
        sessionId_.clear();
        targetId_.clear();
        forgetFrameSessions();
        ready_ = false;
        forgetTurns();
        metricsDue_ = false;
        history_.clear();
        failedEntries_.clear();
        seenEntries_.clear();
        errorPageCommitted_ = false;
        currentIndex_ = firstIndex_ = 0;
        if (pending_) {
            failNavigation(pending_->id, base::Error::make(kWebErrorDomain, kWebErrorEngineUnavailable,
                                                           "The web engine stopped"));
        }
    }
}

void ChromiumEngine::requestPaused(const std::string& session, const Json& params) {
    std::string requestId = textOf(member(params, "requestId"));
    std::string url = textOf(member(member(params, "request"), "url"));
    auto proceed = [this, session, requestId] {
        sendTo(session, "Fetch.continueRequest", {{"requestId", requestId}});
    };
    auto refuse = [this, session, requestId](const char* reason) {
        sendTo(session, "Fetch.failRequest", {{"requestId", requestId}, {"errorReason", reason}});
    };
    const std::string frameId = textOf(member(params, "frameId"));
    const bool mainFrame = frameId == targetId_;
    const bool document = textOf(member(params, "resourceType")) == "Document";

    // The address as the browser resolved it decides what is read from disk, in every frame, for
    // every kind of request and after every redirect: whatever the address looked like when allowed.
    if (isFileAddress(url) && !isPackageFileAddress(url)) {
        // A load asked for here fails with the reason; one the page started is dropped, as a refused link.
        const bool asked = mainFrame && document && pending_ && !pending_->claimed;
        if (asked) pending_->claimed = true;
        refuse(asked ? "AccessDenied" : "Aborted");
        return;
    }
    // Anything but a document was paused only for the check above.
    if (!document) return proceed();

    // What the frame said it was navigating for, when this is that navigation.
    NavigationType type = NavigationType::Other;
    if (auto it = requested_.find(frameId);
        it != requested_.end() && withoutFragment(it->second.first) == withoutFragment(url)) {
        type = it->second.second;
        requested_.erase(it);
    }
    std::weak_ptr<bool> alive = alive_;
    if (!mainFrame) {
        ask({url, type, false}, [alive, proceed, refuse](NavigationPolicy policy) {
            if (alive.expired()) return;
            if (policy == NavigationPolicy::Allow) return proceed();
            refuse("Aborted");
        });
        return;
    }
    if (pending_ && !pending_->claimed) {
        // The request of a navigation asked for here, already allowed.
        pending_->claimed = true;
        if (!pending_->html) return proceed();
        sendTo(session, "Fetch.fulfillRequest",
               {{"requestId", requestId},
                {"responseCode", 200},
                {"responseHeaders",
                 Json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
                {"body", encodeBase64(*pending_->html)}});
        return;
    }

    // The page's own navigation (a link, a form, a script) or a redirect: the client decides. Once a
    // navigation has shown its page, a request is a new navigation (a refresh), not its redirect.
    bool pageStarted = !pending_ || pending_->committed;
    NavigationAction action{url, pageStarted ? type : NavigationType::Other};
    auto decide = [this, alive, action, pageStarted, proceed, refuse](NavigationPolicy policy) {
        if (alive.expired()) return;
        if (policy != NavigationPolicy::Allow) return refuse("Aborted");
        if (pageStarted) {
            beginNavigation(action, std::nullopt, false);
            pending_->claimed = true;
        }
        proceed();
    };
    ask(action, decide);
}

void ChromiumEngine::frameRequestedNavigation(const std::string& session, const Json& params) {
    // A new window is the page's window opening, decided as such.
    if (textOf(member(params, "disposition"), "currentTab") != "currentTab") return;
    const std::string frameId = textOf(member(params, "frameId"));
    const std::string url = textOf(member(params, "url"));
    const NavigationType type = navigationType(textOf(member(params, "reason")));
    requested_[frameId] = {url, type};
    // A request is paused and decided on its own.
    if (isRequested(url)) return;
    if (frameId != targetId_ && isFramesOwnDocument(url)) return;
    decideWithoutRequest(session, frameId, url, type, false);
}

bool ChromiumEngine::frameCommitted(const std::string& session, const std::string& frameId,
                                    const std::string& url) {
    requested_.erase(frameId);
    const bool mainFrame = frameId == targetId_;
    const auto decided = [&] {
        if (isRequested(url) || url.rfind("chrome-error://", 0) == 0) return true;
        // The engine's own load, already allowed.
        if (mainFrame && pending_ && withoutFragment(pending_->target) == withoutFragment(url)) return true;
        return !mainFrame && isFramesOwnDocument(url);
    };
    if (decided()) {
        decisions_.erase(frameId);
        return true;
    }
    auto it = decisions_.find(frameId);
    if (it == decisions_.end() || withoutFragment(it->second.url) != withoutFragment(url)) {
        // Shown without a word first (a history entry the page went to): decided now.
        decideWithoutRequest(session, frameId, url, NavigationType::Other, true);
        return false;
    }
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

void ChromiumEngine::decideWithoutRequest(const std::string& session, const std::string& frameId,
                                          const std::string& url, NavigationType type, bool committed) {
    decisions_[frameId] = {url, std::nullopt, committed, session};
    std::weak_ptr<bool> alive = alive_;
    ask({url, type, frameId == targetId_}, [this, alive, frameId, url](NavigationPolicy policy) {
        if (alive.expired()) return;
        auto it = decisions_.find(frameId);
        if (it == decisions_.end() || it->second.url != url || it->second.policy) return;
        if (!it->second.committed) {
            // Applied when the frame shows it.
            it->second.policy = policy;
            return;
        }
        const std::string session = it->second.session;
        decisions_.erase(it);
        if (policy != NavigationPolicy::Allow) return undo(session, frameId);
        if (frameId == targetId_) {
            committedURL_ = url;
            url_ = shownURL(url);
        }
    });
}

void ChromiumEngine::undo(const std::string& session, const std::string& frameId) {
    if (frameId != targetId_) {
        if (loadingFrames_.count(frameId) > 0) {
            blankWhenStopped_[frameId] = session;
            return;
        }
        sendTo(session, "Page.navigate", {{"url", "about:blank"}, {"frameId", frameId}});
        return;
    }
    // The page goes back to the entry it showed before, blank when there is none.
    std::optional<HistoryEntry> shown;
    if (currentIndex_ >= 0 && static_cast<size_t>(currentIndex_) < history_.size()) {
        shown = history_[static_cast<size_t>(currentIndex_)];
    }
    const NavigationAction action{shown ? shown->url : "about:blank", NavigationType::BackForward};
    const uint64_t id = beginNavigation(action, std::nullopt, false);
    expect(action.url);
    auto blank = [this, id] {
        if (!pending_ || pending_->id != id) return;
        expect("about:blank");
        pending_->awaitingAnswer = true;
        send("Page.navigate", {{"url", "about:blank"}},
             [this, id](const Json& result, const std::optional<std::string>& error) {
                 navigationAnswered(id, result, error);
             });
    };
    auto back = [this, blank, entryId = shown ? shown->id : 0] {
        if (!entryId) return blank();
        send("Page.navigateToHistoryEntry", {{"entryId", entryId}},
             [blank](const Json&, const std::optional<std::string>& error) {
                 if (error) blank();
             });
    };
    if (documentLoaded_) return back();
    pending_->startWhenLoaded = back;
}

void ChromiumEngine::windowOpened(const Json& params) {
    const std::string url = textOf(member(params, "url"));
    if (url.empty()) return;
    // The browser closes the new window itself; its address, when allowed, opens here.
    const Json& gesture = member(params, "userGesture");
    const bool tapped = gesture.is_boolean() && gesture.get<bool>();
    const NavigationAction action{url, tapped ? NavigationType::LinkActivated : NavigationType::Other};
    loadAddress(action);
}

void ChromiumEngine::refreshState(std::function<void()> done) {
    send("Page.getNavigationHistory", Json::object(),
         [this, done](const Json& result, const std::optional<std::string>& error) {
             if (!error) {
                 history_.clear();
                 const Json& entries = member(result, "entries");
                 const int shown = intOf(member(result, "currentIndex"));
                 currentIndex_ = -1;
                 int index = 0;
                 for (const Json& entry : entries.is_array() ? entries : Json::array()) {
                     const int entryId = intOf(member(entry, "id"));
                     if (index == shown) {
                         // Shown now, it has loaded, whatever an earlier load of it did.
                         failedEntries_.erase(entryId);
                         currentIndex_ = static_cast<int>(history_.size());
                     } else if (errorPageCommitted_ && !seenEntries_.count(entryId)) {
                         // Committed since the last look and never shown loaded: an error page's.
                         failedEntries_.insert(entryId);
                     }
                     seenEntries_.insert(entryId);
                     ++index;
                     if (failedEntries_.count(entryId)) continue;
                     history_.push_back({entryId, textOf(member(entry, "url"))});
                 }
                 errorPageCommitted_ = false;
                 if (currentIndex_ >= 0 && static_cast<size_t>(currentIndex_) < history_.size()) {
                     url_ = shownURL(history_[static_cast<size_t>(currentIndex_)].url);
                 }
                 firstIndex_ = currentIndex_;
                 for (size_t i = 0; i < history_.size(); ++i) {
                     if (history_[i].url != "about:blank") {
                         firstIndex_ = std::min(static_cast<int>(i), currentIndex_);
                         break;
                     }
                 }
             }
             send("Runtime.evaluate", {{"expression", "document.title"}, {"returnByValue", true}},
                  [this, done](const Json& result, const std::optional<std::string>& error) {
                      const std::string title =
                          error ? std::string() : textOf(member(member(result, "result"), "value"));
                      std::weak_ptr<bool> alive = alive_;
                      if (title != title_) {
                          title_ = title;
                          if (client()) client()->engineTitleDidChange(title_);
                      }
                      if (done && !alive.expired()) done();
                  });
         });
}

ChromiumEngine::Json ChromiumEngine::deviceMetrics() const {
    return {{"width", static_cast<int>(viewport_.width)},
            {"height", static_cast<int>(viewport_.height)},
            {"deviceScaleFactor", scale_},
            {"mobile", true}};
}

void ChromiumEngine::captureScreenshot(int attempt) {
    // Only the newest picture counts; the browser may never answer an ask that a navigation overtook.
    uint64_t serial = ++captureSerial_;
    if (capturing_ || tapping_ || settingMetrics_ || metricsDue_ || !tapsWaiting_.empty()) {
        pictureWanted_ = attempt;
        return nextTurn();
    }
    capturing_ = true;
    send("Page.captureScreenshot", {{"format", "png"}},
         [this, serial, attempt, epoch = turnEpoch_](const Json& result,
                                                     const std::optional<std::string>& error) {
             std::weak_ptr<bool> alive = alive_;
             if (epoch == turnEpoch_) capturing_ = false;
             pictureTaken(serial, attempt, result, error);
             if (!alive.expired()) nextTurn();
         });
}

void ChromiumEngine::pictureTaken(uint64_t serial, int attempt, const Json& result,
                                  const std::optional<std::string>& error) {
    if (serial != captureSerial_) return;
    if (error || !member(result, "data").is_string()) return;
    auto bytes = decodeBase64(textOf(member(result, "data")));
    if (!bytes) return;
    auto image = gfx::decodeImage(*bytes, scale_);
    if (!image) return;
    const bool fits = image->pixelWidth() == std::lround(static_cast<int>(viewport_.width) * scale_) &&
                      image->pixelHeight() == std::lround(static_cast<int>(viewport_.height) * scale_);
    if (!fits) {
        if (attempt + 1 < kCaptureAttempts) captureScreenshot(attempt + 1);
        return;
    }
    if (client()) client()->engineDidUpdateScreenshot(*image);
}

void ChromiumEngine::nextTurn() {
    if (capturing_ || tapping_ || settingMetrics_) return;
    if (metricsDue_) {
        metricsDue_ = false;
        settingMetrics_ = true;
        // The picture on show was taken for the old metrics: a fresh one follows the browser's redraw.
        send("Emulation.setDeviceMetricsOverride", deviceMetrics(),
             [this, epoch = turnEpoch_](const Json&, const std::optional<std::string>& error) {
                 if (epoch != turnEpoch_) return;
                 settingMetrics_ = false;
                 if (!error && !pending_) redraw();
                 nextTurn();
             });
        return;
    }
    if (!tapsWaiting_.empty()) {
        const gfx::Point point = tapsWaiting_.front();
        tapsWaiting_.pop_front();
        deliverTap(point);
    } else if (auto wanted = std::exchange(pictureWanted_, std::nullopt)) {
        captureScreenshot(*wanted);
    }
}

void ChromiumEngine::forgetTurns() {
    ++turnEpoch_;
    if (capturing_ || settingMetrics_) metricsDue_ = true;
    capturing_ = tapping_ = settingMetrics_ = false;
    tapsWaiting_.clear();
    pictureWanted_.reset();
}

void ChromiumEngine::redraw() {
    send("Runtime.evaluate",
         {{"expression",
           "[document.documentElement.scrollWidth, document.documentElement.scrollHeight, "
           "visualViewport.scale]"},
          {"returnByValue", true}},
         [this](const Json& result, const std::optional<std::string>& error) {
             const Json value = error ? Json() : member(member(result, "result"), "value");
             if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
                 value[2].is_number()) {
                 if (const double scale = value[2].get<double>(); std::isfinite(scale) && scale > 0) {
                     pageScale_ = scale;
                 }
                 if (client()) {
                     std::weak_ptr<bool> alive = alive_;
                     client()->engineContentSizeDidChange(
                         {value[0].get<double>() * pageScale_, value[1].get<double>() * pageScale_});
                     if (alive.expired()) return;
                 }
             }
             captureScreenshot();
         });
}

// --- Input

gfx::Point ChromiumEngine::pagePoint(const gfx::Point& point) const {
    return {point.x / pageScale_, point.y / pageScale_};
}

void ChromiumEngine::scrollTo(const gfx::Point& offset) {
    whenReady([this, offset] {
        const gfx::Point page = pagePoint(offset);
        send("Runtime.evaluate",
             {{"expression",
               "window.scrollTo(" + std::to_string(page.x) + ", " + std::to_string(page.y) + ")"}},
             [this](const Json&, const std::optional<std::string>& error) {
                 if (!error) captureScreenshot();
             });
    });
}

void ChromiumEngine::tapAt(const gfx::Point& point) {
    whenReady([this, point] {
        // The page a finger touches is brought in front at once: a tab that another page (or the
        // browser's own first tab, opening late) came in front of is hidden, drops taps, and takes no
        // picture, so a picture asked of it before waits until then.
        ChromiumBrowser::shared().send("Target.activateTarget", {{"targetId", targetId_}});
        tapsWaiting_.push_back(point);
        nextTurn();
    });
}

void ChromiumEngine::deliverTap(const gfx::Point& point) {
    tapping_ = true;
    const uint64_t tap = ++tapSerial_;
    const uint64_t epoch = turnEpoch_;
    // A page that never says it is shown (another came in front, or it says so itself) holds up
    // nothing past the limit.
    std::weak_ptr<bool> alive = alive_;
    const base::RunLoop::TaskId limit =
        base::RunLoop::main().postAfter(kTapTimeout, [this, alive, tap, epoch] {
            if (!alive.expired()) tapDropped(tap, epoch);
        });
    // Touched once the page knows it is shown; its answer also comes after it has put back its own
    // scale from the last picture, which the browser's answer for that picture does not wait for.
    send("Runtime.evaluate",
         {{"expression",
           "document.visibilityState === 'visible' || new Promise(shown => document.addEventListener("
           "'visibilitychange', () => document.visibilityState === 'visible' && shown(true)))"},
          {"awaitPromise", true}},
         [this, point, epoch, tap, limit](const Json&, const std::optional<std::string>&) {
             if (epoch != turnEpoch_ || tap != tapSerial_) return;
             base::RunLoop::main().cancel(limit);
             // Input points are the page's own (CSS) pixels, whatever the device scale; read now, after
             // the measure of a page that has just loaded has come back.
             const gfx::Point page = pagePoint(point);
             Json press{{"type", "mousePressed"},
                        {"x", page.x},
                        {"y", page.y},
                        {"button", "left"},
                        {"clickCount", 1}};
             Json release = press;
             release["type"] = "mouseReleased";
             send("Input.dispatchMouseEvent", press);
             send("Input.dispatchMouseEvent", release,
                  [this, epoch](const Json&, const std::optional<std::string>& error) {
                      if (epoch != turnEpoch_) return;
                      tapping_ = false;
                      // What the tap changed shows once the page has had it (a link's page redraws
                      // when it loads).
                      if (!error && !pending_) {
                          pictureWanted_.reset();
                          redraw();
                      }
                      nextTurn();
                  });
         });
}

void ChromiumEngine::tapDropped(uint64_t tap, uint64_t epoch) {
    if (tap != tapSerial_ || epoch != turnEpoch_ || !tapping_) return;
    ++tapSerial_;
    tapping_ = false;
    std::fprintf(stderr, "web engine: a tap was dropped: its page was not shown within %g s\n", kTapTimeout);
    nextTurn();
}

// --- Scripts and size

void ChromiumEngine::evaluateScript(const std::string& script, ScriptCompletion completion) {
    whenReady([this, script, completion = std::move(completion)] {
        send("Runtime.evaluate", {{"expression", script}, {"returnByValue", true}},
             [this, completion](const Json& result, const std::optional<std::string>& error) {
                 // A script may change what the page shows.
                 if (!error && !pending_) redraw();
                 if (!completion) return;
                 if (error) {
                     completion(std::nullopt,
                                base::Error::make(kWebErrorDomain, kWebErrorEngineUnavailable, *error));
                     return;
                 }
                 if (const Json& details = member(result, "exceptionDetails"); !details.is_null()) {
                     std::string text = textOf(member(member(details, "exception"), "description"));
                     if (text.empty()) text = textOf(member(details, "text"), "A script error occurred");
                     completion(std::nullopt,
                                base::Error::make(kWebErrorDomain, kWebErrorScriptException, text));
                     return;
                 }
                 const Json& remote = member(result, "result");
                 if (textOf(member(remote, "type")) == "undefined")
                     return completion(base::Value(), std::nullopt);
                 if (!remote.contains("value")) {
                     completion(std::nullopt,
                                base::Error::make(kWebErrorDomain, kWebErrorScriptResultUnsupported,
                                                  "The script's result cannot be passed back"));
                     return;
                 }
                 completion(valueFromJson(member(remote, "value")), std::nullopt);
             });
    });
}

void ChromiumEngine::setViewport(const gfx::Size& size, double scale) {
    if (size.width < 1 || size.height < 1 || scale <= 0) return;
    if (size.width == viewport_.width && size.height == viewport_.height && scale == scale_) return;
    viewport_ = size;
    scale_ = scale;
    if (sessionId_.empty()) return;  // Attaching sends the current metrics.
    metricsDue_ = true;
    nextTurn();
}

}  // namespace web
