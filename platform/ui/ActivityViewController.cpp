/*
 * Runs the share sheet while it is on screen. viewWillAppear adds the controller's shared pointer
 * to a process-wide list and viewDidDisappear removes it, so the list keeps each shown sheet
 * alive. activities works out which rows the items allow. A pick goes through performActivity and
 * a dismissal through cancel; both lead to finish, which dismisses the sheet and then tells the
 * completion handler. Neither does anything unless a presenting controller exists.
 */
#include "platform/ui/ActivityViewController.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Testing.h"
#include "platform/ui/ActivitySheetView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// The sheets on screen; a closed one leaves, so it is freed with its view and what it shares.
std::vector<std::shared_ptr<ActivityViewController>>& presented() {
    static std::vector<std::shared_ptr<ActivityViewController>> sheets;
    static std::once_flag once;
    // The reset hook is registered only once, on first use, so each test reset empties the list
    // and releases every sheet still held.
    std::call_once(once, [] { base::testing::registerReset([] { presented().clear(); }); });
    return sheets;
}

}  // namespace

bool ActivityViewController::isExcluded(const std::string& type) const {
    return std::find(excluded_.begin(), excluded_.end(), type) != excluded_.end();
}

std::vector<Activity> ActivityViewController::activities() const {
    std::vector<Activity> offered;
    // Only a link item brings the browser row. For example, items [text, url] give one row, and
    // none if OpenInBrowser is excluded; items holding only text or images give an empty list.
    const bool hasLink = std::any_of(items_.begin(), items_.end(),
                                     [](const ActivityItem& item) { return item.kind == ActivityItem::Kind::URL; });
    if (hasLink && !isExcluded(ActivityType::OpenInBrowser))
        offered.push_back({ActivityType::OpenInBrowser, "在浏览器中打开"});
    return offered;
}

void ActivityViewController::loadView() {
    setView(std::make_shared<ActivitySheetView>(*this, Screen::main().bounds()));
}

void ActivityViewController::setPopoverSourceView(View* view) {
    // The weak pointer only tracks whether the view is still alive, and the raw pointer is what
    // popoverSourceView hands back. Once the view is destroyed, popoverSourceView returns null,
    // not a dangling pointer.
    popoverSource_ = view ? std::weak_ptr<void>(view->weak_from_this()) : std::weak_ptr<void>();
    popoverSourceRaw_ = view;
}

void ActivityViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto self = std::static_pointer_cast<ActivityViewController>(sharedController());
    auto& list = presented();
    // Appearing again, for example after being covered, keeps a single entry instead of adding a
    // duplicate.
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

void ActivityViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Matching by address removes this sheet's entry and drops the list's owning reference to it.
    std::erase_if(presented(), [this](const auto& sheet) { return sheet.get() == this; });
}

bool ActivityViewController::performActivity(const std::string& type) {
    // An excluded type, or a sheet that is not presented, is refused here, and the completion
    // handler is not called.
    if (isExcluded(type) || !presentingViewController()) return false;
    if (type == ActivityType::OpenInBrowser) {
        auto link = std::find_if(items_.begin(), items_.end(),
                                 [](const ActivityItem& item) { return item.kind == ActivityItem::Kind::URL; });
        // The first link item is opened. Types other than OpenInBrowser, which stand for share
        // extensions, do no work here but still finish as completed.
        if (link != items_.end()) Application::shared().openURL(link->text);
    }
    finish(type, true);
    return true;
}

void ActivityViewController::cancel() {
    if (!presentingViewController()) return;
    finish(std::nullopt, false);
}

void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
    auto self = sharedController();
    // The handler is copied now, so replacing it later does not change this outcome. Capturing
    // self keeps the controller alive until dismissal ends, even after viewDidDisappear has
    // dropped the list's reference.
    auto handler = completionHandler;
    dismissViewController(true, [self, handler, type, completed] {
        if (handler) handler(type, completed);
    });
}

std::vector<std::shared_ptr<ActivityViewController>> ActivityViewController::presentedSheets() {
    // Returns a copy, so callers can cancel or perform on sheets while the list itself changes.
    return presented();
}

}  // namespace ui
