#include "platform/web/ChromiumEngine.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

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
    const bool wellFormed = text.size() % 4 == 0 && std::all_of(text.begin(), text.end(), [](char c) {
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
    browser.send(
        "Target.createTarget", {{"url", "about:blank"}}, {},
        [this, alive, fail](const Json& result, const std::optional<std::string>& error) {
            if (alive.expired()) {
                // Freed while the target was being made: it is nobody's.
                if (!error && member(result, "targetId").is_string()) {
                    ChromiumBrowser::shared().send("Target.closeTarget", {{"targetId", member(result, "targetId")}});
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
                    auto remaining = std::make_shared<int>(4);
                    auto enabled = [this, remaining](const Json&, const std::optional<std::string>&) {
                        if (--*remaining > 0) return;
                        ready_ = true;
                        auto waiting = std::move(waiting_);
                        waiting_.clear();
                        for (auto& work : waiting) work();
                    };
                    send("Page.enable", Json::object(), enabled);
                    send("Runtime.enable", Json::object(), enabled);
                    send("Fetch.enable",
                         {{"patterns", Json::array({{{"urlPattern", "*"},
                                                     {"resourceType", "Document"},
                                                     {"requestStage", "Request"}}})}},
                         enabled);
                    send("Emulation.setDeviceMetricsOverride", deviceMetrics(), enabled);
                });
        });
}

void ChromiumEngine::send(const std::string& method, const Json& params,
                          std::function<void(const Json&, const std::optional<std::string>&)> reply) {
    std::weak_ptr<bool> alive = alive_;
    auto guarded = [alive, reply = std::move(reply)](const Json& result,
                                                     const std::optional<std::string>& error) {
        if (reply && !alive.expired()) reply(result, error);
    };
    if (sessionId_.empty()) {
        base::dispatchMain(
            [guarded] { guarded(Json::object(), std::string("The web engine is not available")); });
        return;
    }
    ChromiumBrowser::shared().send(method, params, sessionId_, guarded);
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
        if (client()) {
            client()->engineDecidePolicy(action, decide);
        } else {
            decide(NavigationPolicy::Allow);
        }
    });
}

uint64_t ChromiumEngine::beginNavigation(NavigationAction action, std::optional<std::string> html,
                                         bool awaitingAnswer) {
    // A navigation that a new one replaces ends without a word, as the browser aborts it.
    endNavigation();
    uint64_t id = ++nextNavigationId_;
    Navigation navigation{id, std::move(action), std::move(html)};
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

void ChromiumEngine::failNavigation(uint64_t id, const base::Error& error) {
    if (!pending_ || pending_->id != id) return;
    endNavigation();
    if (client()) client()->engineDidFailNavigation(error);
}

void ChromiumEngine::endNavigation() {
    afterErrorPage_ = nullptr;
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

void ChromiumEngine::loadURL(const std::string& url) {
    NavigationAction action{url, NavigationType::Other};
    navigate(action, [this, action] {
        uint64_t id = beginNavigation(action, std::nullopt, true);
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
    std::optional<int> shownEntry;
    if ((showingErrorPage_ || expectingErrorPage_) && currentIndex_ >= 0 &&
        static_cast<size_t>(currentIndex_) < history_.size())
        shownEntry = history_[static_cast<size_t>(currentIndex_)].id;
    navigate(action, [this, action, shownEntry] {
        uint64_t id = beginNavigation(action, std::nullopt, false);
        whenReady([this, id, shownEntry] {
            auto reloadNow = [this, id, shownEntry] {
                send(shownEntry ? "Page.navigateToHistoryEntry" : "Page.reload",
                     shownEntry ? Json{{"entryId", *shownEntry}} : Json::object(),
                     [this, id](const Json&, const std::optional<std::string>& error) {
                         if (error)
                             failNavigation(id, base::Error::make(kWebErrorDomain, kWebErrorUnknown, *error));
                     });
            };
            if (shownEntry && (expectingErrorPage_ || !errorPageLoaded_)) {
                afterErrorPage_ = reloadNow;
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
    if (method == "Fetch.requestPaused") {
        requestPaused(params);
    } else if (method == "Page.frameNavigated") {
        const Json& frame = member(params, "frame");
        if (!member(frame, "parentId").is_null()) return;
        forgetTurns();
        std::string url = textOf(member(frame, "url")) + textOf(member(frame, "urlFragment"));
        showingErrorPage_ = url.rfind("chrome-error://", 0) == 0;
        bool expected = std::exchange(expectingErrorPage_, false);
        if (showingErrorPage_) {
            errorPageCommitted_ = true;
            errorPageLoaded_ = false;
            if (!pending_ || expected) return;
            if (pending_->awaitingAnswer) {
                pending_->failedToErrorPage = true;
            } else {
                failNavigation(pending_->id, navigationError(pending_->action.url, "net::ERR_FAILED"));
            }
            return;
        }
        url_ = shownURL(url);
        if (pending_) pending_->committed = true;
    } else if (method == "Page.navigatedWithinDocument") {
        if (textOf(member(params, "frameId")) != targetId_) return;
        url_ = textOf(member(params, "url"), url_);
        if (pending_ && !pending_->awaitingAnswer) finishNavigation();
    } else if (method == "Page.loadEventFired") {
        if (showingErrorPage_) {
            errorPageLoaded_ = true;
            if (auto next = std::exchange(afterErrorPage_, nullptr)) next();
            return;
        }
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
        ready_ = false;
        forgetTurns();
        metricsDue_ = false;
        history_.clear();
        failedEntries_.clear();
        seenEntries_.clear();
        errorPageCommitted_ = false;
        errorPageLoaded_ = true;
        currentIndex_ = firstIndex_ = 0;
        if (pending_) {
            failNavigation(pending_->id, base::Error::make(kWebErrorDomain, kWebErrorEngineUnavailable,
                                                           "The web engine stopped"));
        }
    }
}

void ChromiumEngine::requestPaused(const Json& params) {
    std::string requestId = textOf(member(params, "requestId"));
    std::string url = textOf(member(member(params, "request"), "url"));
    auto proceed = [this, requestId] { send("Fetch.continueRequest", {{"requestId", requestId}}); };
    const bool mainFrame = textOf(member(params, "frameId")) == targetId_;

    // The address as the browser resolved it decides what is read from disk, in every frame and after
    // every redirect: whatever the address looked like when it was allowed.
    if (isFileAddress(url) && !isPackageFileAddress(url)) {
        // A load asked for here fails with the reason; one the page started is dropped, as a refused link.
        const bool asked = mainFrame && pending_ && !pending_->claimed;
        if (asked) pending_->claimed = true;
        send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", asked ? "AccessDenied" : "Aborted"}});
        return;
    }
    if (!mainFrame) return proceed();
    if (pending_ && !pending_->claimed) {
        // The request of a navigation asked for here, already allowed.
        pending_->claimed = true;
        if (!pending_->html) return proceed();
        send("Fetch.fulfillRequest",
             {{"requestId", requestId},
              {"responseCode", 200},
              {"responseHeaders",
               Json::array({{{"name", "Content-Type"}, {"value", "text/html; charset=utf-8"}}})},
              {"body", encodeBase64(*pending_->html)}});
        return;
    }

    // The page's own navigation (a link, a form, a script) or a redirect: the client decides.
    bool pageStarted = !pending_;
    NavigationAction action{url, pageStarted ? NavigationType::LinkActivated : NavigationType::Other};
    std::weak_ptr<bool> alive = alive_;
    auto decide = [this, alive, requestId, action, pageStarted, proceed](NavigationPolicy policy) {
        if (alive.expired()) return;
        if (policy != NavigationPolicy::Allow) {
            send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
            return;
        }
        if (pageStarted) {
            beginNavigation(action, std::nullopt, false);
            pending_->claimed = true;
        }
        proceed();
    };
    if (client()) {
        client()->engineDecidePolicy(action, decide);
    } else {
        decide(NavigationPolicy::Allow);
    }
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
             const Json value =
                 error ? Json() : member(member(result, "result"), "value");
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
    // Input points are the page's own (CSS) pixels, whatever the device scale.
    const gfx::Point page = pagePoint(point);
    Json press{
        {"type", "mousePressed"}, {"x", page.x}, {"y", page.y}, {"button", "left"}, {"clickCount", 1}};
    Json release = press;
    release["type"] = "mouseReleased";
    // Touched once the page knows it is shown; its answer also comes after it has put back its own
    // scale from the last picture, which the browser's answer for that picture does not wait for.
    send("Runtime.evaluate",
         {{"expression",
           "document.visibilityState === 'visible' || new Promise(shown => document.addEventListener("
           "'visibilitychange', () => document.visibilityState === 'visible' && shown(true)))"},
          {"awaitPromise", true}},
         [this, press, release, epoch = turnEpoch_](const Json&, const std::optional<std::string>&) {
             if (epoch != turnEpoch_) return;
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
                 if (textOf(member(remote, "type")) == "undefined") return completion(base::Value(), std::nullopt);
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
