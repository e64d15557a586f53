#include "platform/web/ChromiumEngine.h"

#include <strings.h>

#include <utility>

#include "platform/net/URLError.h"
#include "platform/web/ChromiumBrowser.h"
#include "platform/web/DevToolsMessage.h"
#include "platform/web/FileAddress.h"
#include "platform/web/NavigationError.h"
#include "platform/web/PageDialogs.h"
#include "platform/web/ScriptValue.h"
#include "platform/web/WebAddress.h"

namespace web {

namespace {

// Loaded HTML text shows as a blank page's address, not as its encoded markup.
std::string shownURL(const std::string& url) { return url.rfind("data:", 0) == 0 ? "about:blank" : url; }

// What a sandboxed restore's document is answered with besides its own headers: a sandbox without
// scripts, where the browser follows no refresh either.
const nlohmann::json kSandboxHeader = {{"name", "Content-Security-Policy"},
                                       {"value", "sandbox allow-same-origin allow-forms allow-popups"}};

}  // namespace

ChromiumEngine::ChromiumEngine()
    : target_([this](const std::string& session, const std::string& method,
                     const Json& params) { handleEvent(session, method, params); },
              [this] { return turns_.deviceMetrics(); }),
      turns_([this](const std::string& method, const Json& params,
                    PageTurns::Reply reply) { target_.send(method, params, std::move(reply)); },
             [this] { return pending_.has_value(); },
             {[this](const gfx::Image& image) {
                  if (client()) client()->engineDidUpdateScreenshot(image);
              },
              [this](const gfx::Size& size) {
                  if (client()) client()->engineContentSizeDidChange(size);
              }}) {}

ChromiumEngine::~ChromiumEngine() {
    alive_.reset();
    if (pending_ && pending_->timeout) base::RunLoop::main().cancel(pending_->timeout);
}

void ChromiumEngine::post(std::function<void()> task) {
    base::dispatchMain([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void ChromiumEngine::ask(const NavigationAction& action, std::function<void(NavigationPolicy)> decide) {
    if (client()) {
        client()->engineDecidePolicy(action, std::move(decide));
    } else {
        decide(NavigationPolicy::Allow);
    }
}

bool ChromiumEngine::isMainFrame(const std::string& frameId) const { return frameId == target_.targetId(); }

bool ChromiumEngine::isOwnLoad(const std::string& url) const {
    return pending_ && withoutFragment(pending_->target) == withoutFragment(url);
}

void ChromiumEngine::sendTo(const std::string& session, const std::string& method, const Json& params) {
    target_.sendTo(session, method, params);
}

void ChromiumEngine::setScriptsEnabled(bool enabled) {
    scriptsEnabled_ = enabled;
    applyScripts();
}

void ChromiumEngine::applyScripts() { target_.setScriptsEnabled(scriptsEnabled_ && !scriptsHeldOff_); }

// --- Navigation

void ChromiumEngine::navigate(NavigationAction action, std::function<void()> start) {
    uint64_t serial = ++policySerial_;
    post([this, serial, action = std::move(action), start = std::move(start)] {
        std::weak_ptr<bool> alive = alive_;
        auto decide = [this, alive, serial, start](NavigationPolicy policy) {
            // A later load or a stop makes an outstanding answer moot.
            if (alive.expired() || serial != policySerial_ || policy != NavigationPolicy::Allow) return;
            restores_.startAfresh();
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
        if (target_.attached()) target_.send("Page.stopLoading", Json::object());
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
        failNavigation(id, target_.unavailable() || !target_.attached()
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
    pending_->claimed = !FrameNavigations::isRequested(target);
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
    if (std::exchange(scriptsHeldOff_, false)) applyScripts();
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
        if (!alive.expired()) turns_.redraw();
    });
}

void ChromiumEngine::loadURL(const std::string& url) { loadAddress({url, NavigationType::Other}); }

void ChromiumEngine::loadAddress(const NavigationAction& action) {
    navigate(action, [this, action] {
        uint64_t id = beginNavigation(action, std::nullopt, true);
        expect(action.url);
        target_.whenReady([this, id, url = action.url] {
            target_.send("Page.navigate", {{"url", url}},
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
        target_.whenReady([this, id, target] {
            target_.send("Page.navigate", {{"url", target}},
                         [this, id](const Json& result, const std::optional<std::string>& error) {
                             navigationAnswered(id, result, error);
                         });
        });
    });
}

void ChromiumEngine::goBack() {
    const std::optional<PageHistory::Entry> previous = history_.previous();
    if (!previous) return;
    const PageHistory::Entry entry = *previous;
    NavigationAction action{entry.url, NavigationType::BackForward};
    navigate(action, [this, action, entryId = entry.id] {
        uint64_t id = beginNavigation(action, std::nullopt, false);
        expect(action.url);
        target_.whenReady([this, id, entryId] {
            target_.send("Page.navigateToHistoryEntry", {{"entryId", entryId}},
                         [this, id](const Json&, const std::optional<std::string>& error) {
                             if (error)
                                 failNavigation(id,
                                                base::Error::make(kWebErrorDomain, kWebErrorUnknown, *error));
                         });
        });
    });
}

void ChromiumEngine::reload() {
    if (url_.empty()) return;
    NavigationAction action{url_, NavigationType::Reload};
    // Over the error page of a failed load, the page shown before it is what reloads, in its own entry;
    // the browser takes that only once its error page has loaded.
    std::optional<PageHistory::Entry> shownEntry;
    if (showingErrorPage_ || expectingErrorPage_) shownEntry = history_.shown();
    navigate(action, [this, action, shownEntry, shown = committedURL_] {
        uint64_t id = beginNavigation(action, std::nullopt, false);
        expect(shownEntry ? shownEntry->url : shown);
        target_.whenReady([this, id, shownEntry] {
            auto reloadNow = [this, id, shownEntry] {
                target_.send(shownEntry ? "Page.navigateToHistoryEntry" : "Page.reload",
                             shownEntry ? Json{{"entryId", shownEntry->id}} : Json::object(),
                             [this, id](const Json&, const std::optional<std::string>& error) {
                                 if (error)
                                     failNavigation(
                                         id, base::Error::make(kWebErrorDomain, kWebErrorUnknown, *error));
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
    if (target_.attached()) target_.send("Page.stopLoading", Json::object());
}

// --- Events

void ChromiumEngine::handleEvent(const std::string& method, const Json& params) {
    handleEvent(target_.sessionId(), method, params);
}

void ChromiumEngine::handleEvent(const std::string& session, const std::string& method, const Json& params) {
    const bool page = session == target_.sessionId();
    if (method == "Fetch.requestPaused") {
        requestPaused(session, params);
    } else if (method == "Fetch.authRequired") {
        // No credentials are asked for, as a web view that handles no challenge: the request goes on
        // without, and its answer (a 401 with its own body) is the page's, the picture's or the script's.
        target_.sendTo(session, "Fetch.continueWithAuth",
                       {{"requestId", textOf(member(params, "requestId"))},
                        {"authChallengeResponse", {{"response", "CancelAuth"}}}});
    } else if (method == "Target.attachedToTarget") {
        target_.frameAttached(params);
    } else if (method == "Target.detachedFromTarget") {
        target_.frameDetached(textOf(member(params, "sessionId")));
    } else if (method == "Page.javascriptDialogOpening") {
        // Answered in the session of the frame that opened it; its script waits until then.
        target_.sendTo(session, "Page.handleJavaScriptDialog",
                       {{"accept", acceptsDialog(pageDialogNamed(textOf(member(params, "type"))))}});
    } else if (method == "Page.frameRequestedNavigation") {
        frames_.requested(session, params);
    } else if (method == "Page.windowOpen") {
        windowOpened(params);
    } else if (method == "Page.frameDetached") {
        // A frame swapped into a process of its own goes on under the same id.
        if (textOf(member(params, "reason")) != "swap")
            frames_.frameDetached(textOf(member(params, "frameId")));
    } else if (method == "Page.frameStartedLoading") {
        frames_.frameStartedLoading(textOf(member(params, "frameId")));
    } else if (method == "Page.frameStoppedLoading") {
        frames_.frameStoppedLoading(textOf(member(params, "frameId")));
    } else if (method == "Page.frameNavigated") {
        const Json& frame = member(params, "frame");
        if (!page || !member(frame, "parentId").is_null()) {
            frames_.committed(session, textOf(member(frame, "id")),
                              textOf(member(frame, "url")) + textOf(member(frame, "urlFragment")));
            return;
        }
        mainFrameNavigated(session, frame);
    } else if (!page) {
        if (method == "Inspector.detached") target_.frameDetached(session);
    } else if (method == "Page.navigatedWithinDocument") {
        if (!isMainFrame(textOf(member(params, "frameId")))) return;
        url_ = textOf(member(params, "url"), url_);
        if (!pending_) return movedWithinDocument();
        if (!pending_->awaitingAnswer) finishNavigation();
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
        targetClosed();
    }
}

void ChromiumEngine::mainFrameNavigated(const std::string& session, const Json& frame) {
    const std::string url = textOf(member(frame, "url")) + textOf(member(frame, "urlFragment"));
    turns_.documentChanged();
    const bool previousLoaded = std::exchange(documentLoaded_, false);
    showingErrorPage_ = url.rfind("chrome-error://", 0) == 0;
    bool expected = std::exchange(expectingErrorPage_, false);
    if (showingErrorPage_) {
        history_.errorPageCommitted();
        if (!pending_ || expected) return;
        if (pending_->awaitingAnswer) {
            pending_->failedToErrorPage = true;
        } else {
            failNavigation(pending_->id, navigationError(pending_->action.url, "net::ERR_FAILED"));
        }
        return;
    }
    if (!frames_.committed(session, textOf(member(frame, "id")), url)) {
        movedWhileLoading_ = !previousLoaded;
        return;
    }
    committedHTML_ = pending_ && isOwnLoad(url) ? pending_->html : std::nullopt;
    committedURL_ = url;
    url_ = shownURL(url);
    if (pending_) pending_->committed = true;
}

void ChromiumEngine::targetClosed() {
    // The next piece of work makes a new target.
    target_.closed();
    frames_.clear();
    turns_.targetClosed();
    history_.clear();
    readingMoves_ = movedMeanwhile_ = false;
    if (pending_) {
        failNavigation(pending_->id, base::Error::make(kWebErrorDomain, kWebErrorEngineUnavailable,
                                                       "The web engine stopped"));
    }
}

void ChromiumEngine::requestPaused(const std::string& session, const Json& params) {
    std::string requestId = textOf(member(params, "requestId"));
    std::string url = textOf(member(member(params, "request"), "url"));
    auto proceed = [this, session, requestId] {
        target_.sendTo(session, "Fetch.continueRequest", {{"requestId", requestId}});
    };
    auto refuse = [this, session, requestId](const char* reason) {
        target_.sendTo(session, "Fetch.failRequest", {{"requestId", requestId}, {"errorReason", reason}});
    };
    const std::string frameId = textOf(member(params, "frameId"));
    const bool mainFrame = isMainFrame(frameId);
    const bool document = textOf(member(params, "resourceType")) == "Document";

    // The answer of a sandboxed restore's request, the only one paused once answered: it is given again
    // with the sandbox (a header changed on its way is not heeded; one the document is answered with is).
    if (member(params, "responseStatusCode").is_number() ||
        member(params, "responseErrorReason").is_string()) {
        const Json& status = member(params, "responseStatusCode");
        auto goOn = [this, session, requestId] {
            target_.sendTo(session, "Fetch.continueResponse", {{"requestId", requestId}});
        };
        if (!status.is_number()) return goOn();
        // The body comes decoded, whole.
        Json headers = Json::array();
        for (const Json& header : member(params, "responseHeaders").is_array()
                                      ? member(params, "responseHeaders")
                                      : Json::array()) {
            const std::string name = textOf(member(header, "name"));
            if (::strcasecmp(name.c_str(), "Content-Encoding") != 0 &&
                ::strcasecmp(name.c_str(), "Content-Length") != 0)
                headers.push_back(header);
        }
        headers.push_back(kSandboxHeader);
        target_.sendTo(
            session, "Fetch.getResponseBody", {{"requestId", requestId}},
            [this, session, requestId, status, headers, goOn](const Json& result,
                                                              const std::optional<std::string>& error) {
                if (error) return goOn();
                const std::string body = textOf(member(result, "body"));
                const Json& encoded = member(result, "base64Encoded");
                target_.sendTo(
                    session, "Fetch.fulfillRequest",
                    {{"requestId", requestId},
                     {"responseCode", status},
                     {"responseHeaders", headers},
                     {"body", encoded.is_boolean() && encoded.get<bool>() ? body : encodeBase64(body)}});
            });
        return;
    }

    // The address as the browser resolved it decides what is read from disk, in every frame, for
    // every kind of request and after every redirect: whatever the address looked like when allowed.
    if (isFileAddress(url) && !isPackageFileAddress(url)) {
        // A load asked for here fails with the reason; one the page started is dropped, as a refused link.
        const bool asked = mainFrame && document && pending_ && !pending_->claimed;
        if (asked) pending_->claimed = true;
        refuse(asked ? "AccessDenied" : "Aborted");
        return;
    }
    // Anything but a document goes on: it was paused for the check above, and for its credentials.
    if (!document) return proceed();

    // What the frame said it was navigating for, when this is that navigation.
    const NavigationType type = frames_.requestType(frameId, url);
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
        if (!pending_->html) {
            if (!pending_->sandboxed) return proceed();
            target_.sendTo(session, "Fetch.continueRequest",
                           {{"requestId", requestId}, {"interceptResponse", true}});
            return;
        }
        Json headers = Json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}});
        if (pending_->sandboxed) headers.push_back(kSandboxHeader);
        target_.sendTo(session, "Fetch.fulfillRequest",
                       {{"requestId", requestId},
                        {"responseCode", 200},
                        {"responseHeaders", headers},
                        {"body", encodeBase64(*pending_->html)}});
        return;
    }

    // The page's own navigation (a link, a form, a script) or a redirect: the client decides. Once a
    // navigation has shown its page, a request is a new navigation (a refresh), not its redirect.
    bool pageStarted = !pending_ || pending_->committed;
    NavigationAction action{url, pageStarted ? type : NavigationType::Other};
    const uint64_t redirected = pageStarted ? 0 : pending_->id;
    auto decide = [this, alive, action, redirected, proceed, refuse](NavigationPolicy policy) {
        if (alive.expired()) return;
        if (policy != NavigationPolicy::Allow) {
            refuse("Aborted");
            // The load this redirect was part of fails; the page on show stays.
            if (redirected && pending_ && pending_->id == redirected) {
                failNavigation(redirected,
                               base::Error::make(kWebErrorDomain, kWebErrorNavigationRefused,
                                                 "The redirect to " + action.url + " was refused"));
            }
            return;
        }
        if (!redirected) {
            restores_.startAfresh();
            beginNavigation(action, std::nullopt, false);
            pending_->claimed = true;
        }
        proceed();
    };
    ask(action, decide);
}

void ChromiumEngine::pageMoveRefused() {
    // Stopped before it shows, a move never replaces the page; a page still loading is not stopped, as
    // that would cut its own load short: its move is undone instead.
    if (documentLoaded_ && (!pending_ || pending_->committed))
        target_.send("Page.stopLoading", Json::object());
}

void ChromiumEngine::undoPage() {
    const std::optional<PageRestores::Restore> how = restores_.next(movedWhileLoading_);
    if (!how) {
        // A page that moves again each time it is put back stays where it went; the view hears why.
        endNavigation();
        if (client()) {
            client()->engineDidFailNavigation(
                base::Error::make(kWebErrorDomain, kWebErrorNavigationRefused,
                                  "The page keeps moving to addresses that are refused"));
        }
        return;
    }
    // The page goes back to the document it showed, blank when there is none.
    const std::string address = committedURL_.empty() ? "about:blank" : committedURL_;
    const uint64_t id =
        beginNavigation({shownURL(address), NavigationType::BackForward}, committedHTML_, false);
    expect(address);
    pending_->quiet = how->quiet;
    pending_->sandboxed = how->sandboxed;
    auto start = [this, id, address, quiet = pending_->quiet] { restore(id, address, quiet); };
    // The browser takes a navigation only once the document on show has loaded.
    if (documentLoaded_) return start();
    pending_->startWhenLoaded = start;
}

void ChromiumEngine::restore(uint64_t id, const std::string& address, bool quiet) {
    target_.send(
        "Page.getNavigationHistory", Json::object(),
        [this, id, address, quiet](const Json& result, const std::optional<std::string>&) {
            if (!pending_ || pending_->id != id) return;
            static const Json none;
            const Json& entries = member(result, "entries");
            const int current = intOf(member(result, "currentIndex"), -1);
            auto entryAt = [&](int index) -> const Json& {
                return entries.is_array() && index >= 0 && static_cast<size_t>(index) < entries.size()
                           ? entries[static_cast<size_t>(index)]
                           : none;
            };
            // Its scripts held off (a document of no request has no sandbox), a quiet page does not move
            // again as it loads.
            scriptsHeldOff_ = quiet;
            applyScripts();
            auto load = [this, id, address] {
                if (!pending_ || pending_->id != id) return;
                pending_->awaitingAnswer = true;
                target_.send("Page.navigate", {{"url", address}},
                             [this, id](const Json& result, const std::optional<std::string>& error) {
                                 navigationAnswered(id, result, error);
                             });
            };
            // A move that added an entry goes back to the one before it; one that took the entry's place
            // loads the document again in an entry of its own, the refused entry left out of the history.
            const Json& before = entryAt(current - 1);
            if (const int beforeId = intOf(member(before, "id"));
                beforeId && withoutFragment(textOf(member(before, "url"))) == withoutFragment(address)) {
                target_.send("Page.navigateToHistoryEntry", {{"entryId", beforeId}},
                             [load](const Json&, const std::optional<std::string>& error) {
                                 if (error) load();
                             });
                return;
            }
            if (const int refusedId = intOf(member(entryAt(current), "id"))) history_.leaveOut(refusedId);
            load();
        });
}

void ChromiumEngine::pageAllowed(const std::string& url) {
    committedHTML_.reset();
    committedURL_ = url;
    url_ = shownURL(url);
}

void ChromiumEngine::windowOpened(const Json& params) {
    const std::string url = textOf(member(params, "url"));
    if (url.empty()) return;
    // The browser closes the new window itself; its address, when allowed, opens here.
    const Json& gesture = member(params, "userGesture");
    const bool tapped = gesture.is_boolean() && gesture.get<bool>();
    loadAddress({url, tapped ? NavigationType::LinkActivated : NavigationType::Other});
}

void ChromiumEngine::movedWithinDocument() {
    // A pushed state or a fragment is a step of the history, and nothing loads to read it after. A page
    // may move as fast as it likes: one read at a time, and one more for all the moves meanwhile.
    if (std::exchange(readingMoves_, true)) {
        movedMeanwhile_ = true;
        return;
    }
    refreshState([this] {
        readingMoves_ = false;
        if (std::exchange(movedMeanwhile_, false)) movedWithinDocument();
    });
}

void ChromiumEngine::refreshState(std::function<void()> done) {
    target_.send("Page.getNavigationHistory", Json::object(),
                 [this, done](const Json& result, const std::optional<std::string>& error) {
                     if (!error) {
                         history_.update(result);
                         if (const auto shown = history_.shown()) url_ = shownURL(shown->url);
                     }
                     // A page that runs no script at all (a quiet one, sandboxed) has the title the
                     // browser keeps for its entry.
                     const auto shown = history_.shown();
                     target_.send("Runtime.evaluate",
                                  {{"expression", "document.title"}, {"returnByValue", true}},
                                  [this, done, entryTitle = shown ? shown->title : std::string()](
                                      const Json& result, const std::optional<std::string>& error) {
                                      const Json& value = member(member(result, "result"), "value");
                                      const std::string title =
                                          !error && value.is_string() ? value.get<std::string>() : entryTitle;
                                      std::weak_ptr<bool> alive = alive_;
                                      if (title != title_) {
                                          title_ = title;
                                          if (client()) client()->engineTitleDidChange(title_);
                                      }
                                      if (done && !alive.expired()) done();
                                  });
                 });
}

// --- Pictures, input and scripts

void ChromiumEngine::setViewport(const gfx::Size& size, double scale) {
    // Attaching sends the current metrics.
    turns_.setViewport(size, scale, target_.attached());
}

void ChromiumEngine::scrollTo(const gfx::Point& offset) {
    target_.whenReady([this, offset] { turns_.scrollTo(offset); });
}

void ChromiumEngine::tapAt(const gfx::Point& point) {
    // What the page does after a touch is the member's doing, not a page that keeps moving by itself.
    restores_.startAfresh();
    target_.whenReady([this, point] {
        // The page a finger touches is brought in front at once: a tab that another page (or the
        // browser's own first tab, opening late) came in front of is hidden, drops taps, and takes no
        // picture, so a picture asked of it before waits until then.
        ChromiumBrowser::shared().send("Target.activateTarget", {{"targetId", target_.targetId()}});
        turns_.tap(point);
    });
}

void ChromiumEngine::evaluateScript(const std::string& script, ScriptCompletion completion) {
    target_.whenReady([this, script, completion = std::move(completion)] {
        target_.send("Runtime.evaluate", {{"expression", script}, {"returnByValue", true}},
                     [this, completion](const Json& result, const std::optional<std::string>& error) {
                         // A script may change what the page shows.
                         if (!error && !pending_) turns_.redraw();
                         if (!completion) return;
                         if (error) {
                             completion(std::nullopt, base::Error::make(kWebErrorDomain,
                                                                        kWebErrorEngineUnavailable, *error));
                             return;
                         }
                         auto [value, failure] = scriptResult(result);
                         completion(std::move(value), std::move(failure));
                     });
    });
}

}  // namespace web
