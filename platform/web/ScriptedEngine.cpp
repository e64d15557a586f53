/*
 * Implements a test engine that plays navigations against a shared ScriptedSite, delivering every
 * outcome later through tasks on the main loop. Each navigation bumps serial_ and asks the client
 * for a policy. If allowed and still current, load posts a start notice and then a completion
 * after the page's loadTime. The completion updates the history, records dialog answers, reports
 * the title and the finish, then shows the page's picture. Posted tasks are skipped once the
 * engine is gone, through the weak alive_ token. Pages come from the entry's own HTML page or from
 * the site.
 */
#include "platform/web/ScriptedEngine.h"

#include <algorithm>
#include <regex>

#include "platform/net/URLError.h"

namespace web {

// Returns null for an unknown URL. Otherwise it returns a pointer into the map, which stays valid
// as other pages are added.
ScriptedPage* ScriptedSite::page(const std::string& url) {
    auto it = pages_.find(url);
    return it == pages_.end() ? nullptr : &it->second;
}

ScriptedEngine::ScriptedEngine(std::shared_ptr<ScriptedSite> site) : site_(std::move(site)) {}

ScriptedEngine::~ScriptedEngine() = default;

void ScriptedEngine::install(std::shared_ptr<ScriptedSite> site) {
    // Every engine the factory makes shares this one site, which the lambda keeps alive.
    setEngineFactory([site] { return std::make_unique<ScriptedEngine>(site); });
}

void ScriptedEngine::post(base::TimeInterval delay, std::function<void()> task) {
    // The weak token expires when the engine, and its alive_, is destroyed. This lets tasks
    // capture this without running on a freed engine.
    base::dispatchMainAfter(delay, [alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
        if (!alive.expired()) task();
    });
}

void ScriptedEngine::loadURL(const std::string& url) {
    navigate({url, NavigationType::Other}, Entry{url, std::nullopt}, std::nullopt);
}

void ScriptedEngine::loadHTML(const std::string& html, const std::optional<std::string>& baseURL) {
    // The title is the first <title> match, case-insensitive; without one it stays empty. The page
    // travels in the entry as ownPage, so no site lookup is involved.
    loadedHTML_.push_back(html);
    ScriptedPage page;
    std::smatch match;
    if (std::regex_search(html, match, std::regex("<title>([^<]*)</title>", std::regex::icase)))
        page.title = match[1];
    std::string url = baseURL.value_or("about:blank");
    navigate({url, NavigationType::Other}, Entry{url, std::move(page)}, std::nullopt);
}

void ScriptedEngine::followLink(const std::string& url) {
    navigate({url, NavigationType::LinkActivated}, Entry{url, std::nullopt}, std::nullopt);
}

void ScriptedEngine::goBack() {
    if (!canGoBack()) return;
    // Passing the history index makes load move index_ instead of appending. Later entries stay
    // until a new load trims them.
    const Entry& entry = entries_[index_ - 1];
    navigate({entry.url, NavigationType::BackForward}, entry, index_ - 1);
}

void ScriptedEngine::reload() {
    if (entries_.empty()) return;
    const Entry& entry = entries_[index_];
    navigate({entry.url, NavigationType::Reload}, entry, index_);
}

void ScriptedEngine::stopLoading() {
    // Bumping the serial makes any pending policy answer or completion see a mismatch and do
    // nothing; no failure is reported.
    ++serial_;
    loading_ = false;
}

void ScriptedEngine::navigate(NavigationAction action, Entry entry, std::optional<size_t> historyIndex) {
    // The serial is taken now; decide may run much later, if the client answers asynchronously.
    // Anything other than Allow, or an answer after a newer navigation or stopLoading, drops this
    // one.
    uint64_t serial = ++serial_;
    post(0, [this, serial, action = std::move(action), entry = std::move(entry), historyIndex] {
        // decide captures its own weak token because the client may call it after the engine is
        // destroyed.
        auto decide = [this, alive = std::weak_ptr<bool>(alive_), serial, entry,
                       historyIndex](NavigationPolicy policy) {
            if (alive.expired() || serial != serial_ || policy != NavigationPolicy::Allow) return;
            load(entry, historyIndex, serial);
        };
        if (client()) {
            client()->engineDecidePolicy(action, decide);
        } else {
            decide(NavigationPolicy::Allow);
        }
    });
}

void ScriptedEngine::load(Entry entry, std::optional<size_t> historyIndex, uint64_t serial) {
    loading_ = true;
    post(0, [this] {
        if (client()) client()->engineDidStartNavigation();
    });
    const ScriptedPage* page = pageOf(entry);
    // An unknown URL has no page, so it fails with no delay.
    base::TimeInterval delay = page ? page->loadTime : 0;
    post(delay, [this, entry = std::move(entry), historyIndex, serial] {
        if (serial != serial_) return;
        loading_ = false;
        // The page is looked up again on completion, so a site change made during the load is what
        // is seen.
        const ScriptedPage* page = pageOf(entry);
        if (!page || page->failure) {
            base::Error error =
                page ? *page->failure
                     : net::makeURLError(net::kURLErrorCannotFindHost, entry.url,
                                         "A server with the specified hostname could not be found.");
            // On failure the history, index and title stay as they were.
            if (client()) client()->engineDidFailNavigation(error);
            return;
        }
        if (historyIndex) {
            index_ = *historyIndex;
        } else {
            // A new entry drops the forward entries. For example, with [A,B,C] at index 0, loading
            // D leaves [A,D] at index 1. The emptiness check matters because resize(1) on an empty
            // history would add a blank entry.
            if (!entries_.empty()) entries_.resize(index_ + 1);
            entries_.push_back(entry);
            index_ = entries_.size() - 1;
        }
        // No dialog shows: its script goes on with the answer at once.
        for (const PageDialog dialog : page->dialogs) {
            // A confirm answers its bool, an accepted prompt answers an empty string, and
            // everything else answers an empty Value.
            const bool accepted = acceptsDialog(dialog);
            if (dialog == PageDialog::Confirm) {
                dialogAnswers_.emplace_back(accepted);
            } else if (dialog == PageDialog::Prompt && accepted) {
                dialogAnswers_.emplace_back(std::string());
            } else {
                // An alert's undefined, a declined prompt's null.
                dialogAnswers_.emplace_back();
            }
        }
        std::weak_ptr<bool> alive = alive_;
        if (page->title != title_) {
            title_ = page->title;
            if (client()) client()->engineTitleDidChange(title_);
            // The client's title handler may free the engine, so nothing touches members after
            // that.
            if (alive.expired()) return;
        }
        // A finished load starts at the top. The client's finish handler may also free the engine,
        // hence the check before showPage.
        scrollOffset_ = {};
        if (client()) client()->engineDidFinishNavigation();
        if (!alive.expired()) showPage();
    });
}

gfx::Size ScriptedEngine::pageSize(const ScriptedPage& page) const {
    // The page's contentSize is used when either dimension is positive. For example, {0,0} falls
    // back to the viewport's size.
    return page.contentSize.width > 0 || page.contentSize.height > 0 ? page.contentSize : viewportSize_;
}

void ScriptedEngine::showPage() {
    const ScriptedPage* page = currentPage();
    if (!page || !client()) return;
    std::weak_ptr<bool> alive = alive_;
    client()->engineContentSizeDidChange(pageSize(*page));
    // Reporting the size may free the engine or its client, so both are rechecked before the
    // picture is used.
    if (alive.expired() || !page->picture || !client()) return;
    const gfx::Image& whole = *page->picture;
    const double scale = whole.scale();
    // The crop is in image pixels. For example, at scale 2 with offset y 100 and a 320×480
    // viewport, the rect is {0,200,640,960}. A zero viewport width sends the whole picture.
    const gfx::Rect visible{scrollOffset_.x * scale, scrollOffset_.y * scale, viewportSize_.width * scale,
                            viewportSize_.height * scale};
    client()->engineDidUpdateScreenshot(viewportSize_.width > 0 ? gfx::crop(whole, visible) : whole);
}

void ScriptedEngine::scrollTo(const gfx::Point& offset) {
    const ScriptedPage* page = currentPage();
    if (!page) return;
    const gfx::Size size = pageSize(*page);
    // Each axis is clamped to [0, page − viewport]. For example, a 1000-high page in a 480
    // viewport takes y 900 as 520, and a page smaller than the viewport stays at 0.
    scrollOffset_ = {std::clamp(offset.x, 0.0, std::max(0.0, size.width - viewportSize_.width)),
                     std::clamp(offset.y, 0.0, std::max(0.0, size.height - viewportSize_.height))};
    post(0, [this] { showPage(); });
}

void ScriptedEngine::tapAt(const gfx::Point& point) {
    // The view point plus the scroll offset gives a page point. It is recorded even when no page
    // is shown.
    const gfx::Point onPage{point.x + scrollOffset_.x, point.y + scrollOffset_.y};
    taps_.push_back(onPage);
    const ScriptedPage* page = currentPage();
    if (!page) return;
    // The first link whose frame contains the point wins, and is followed as a link activation.
    for (const auto& [frame, url] : page->links) {
        if (frame.contains(onPage)) return followLink(url);
    }
}

const ScriptedPage* ScriptedEngine::pageOf(const Entry& entry) const {
    // An entry moved by pushState or replaceState still finds its page under the document address
    // it was loaded from.
    return entry.ownPage ? &*entry.ownPage : site_->page(entry.document.value_or(entry.url));
}

const ScriptedPage* ScriptedEngine::currentPage() const {
    return entries_.empty() ? nullptr : pageOf(entries_[index_]);
}

void ScriptedEngine::pushState(const std::string& url) {
    if (entries_.empty()) return;
    // The current entry is copied, ownPage included, so the new step shows the same page under the
    // new URL.
    Entry entry = entries_[index_];
    if (!entry.document) entry.document = entry.url;
    entry.url = url;
    entries_.resize(index_ + 1);
    entries_.push_back(std::move(entry));
    index_ = entries_.size() - 1;
}

void ScriptedEngine::replaceState(const std::string& url) {
    if (entries_.empty()) return;
    Entry& entry = entries_[index_];
    if (!entry.document) entry.document = entry.url;
    entry.url = url;
}

std::string ScriptedEngine::currentURL() const {
    return entries_.empty() ? std::string() : entries_[index_].url;
}

std::vector<std::string> ScriptedEngine::history() const {
    std::vector<std::string> urls;
    for (const auto& entry : entries_) urls.push_back(entry.url);
    return urls;
}

void ScriptedEngine::evaluateScript(const std::string& script, ScriptCompletion completion) {
    // The script is recorded at once and answered later. The lookup goes to the page's listed
    // scripts first, then the built-in "document.title", then a ReferenceError failure. A null
    // completion is still recorded.
    evaluatedScripts_.push_back(script);
    post(0, [this, script, completion = std::move(completion)] {
        if (!completion) return;
        const ScriptedPage* page = currentPage();
        if (page) {
            auto it = page->scripts.find(script);
            if (it != page->scripts.end()) return completion(it->second.value, it->second.error);
        }
        if (script == "document.title")
            return completion(base::Value(page ? page->title : std::string()), std::nullopt);
        ScriptResult failure = ScriptResult::failure("ReferenceError: the page does not define this");
        completion(failure.value, failure.error);
    });
}

}  // namespace web
