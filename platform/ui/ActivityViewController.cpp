#include "platform/ui/ActivityViewController.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Testing.h"

namespace ui {

namespace {

std::vector<std::shared_ptr<ActivityViewController>>& presented() {
    static std::vector<std::shared_ptr<ActivityViewController>> sheets;
    static std::once_flag once;
    std::call_once(once, [] { base::testing::registerReset([] { presented().clear(); }); });
    return sheets;
}

}  // namespace

bool ActivityViewController::isExcluded(const std::string& type) const {
    return std::find(excluded_.begin(), excluded_.end(), type) != excluded_.end();
}

void ActivityViewController::setPopoverSourceView(View* view) {
    popoverSource_ = view ? std::weak_ptr<void>(view->weak_from_this()) : std::weak_ptr<void>();
    popoverSourceRaw_ = view;
}

void ActivityViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto self = std::static_pointer_cast<ActivityViewController>(sharedController());
    auto& list = presented();
    if (std::find(list.begin(), list.end(), self) == list.end()) list.push_back(self);
}

bool ActivityViewController::performActivity(const std::string& type) {
    if (isExcluded(type) || !presentingViewController()) return false;
    finish(type, true);
    return true;
}

void ActivityViewController::cancel() {
    if (!presentingViewController()) return;
    finish(std::nullopt, false);
}

void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
    auto self = sharedController();
    auto handler = completionHandler;
    dismissViewController(true, [self, handler, type, completed] {
        if (handler) handler(type, completed);
    });
}

std::vector<std::shared_ptr<ActivityViewController>> ActivityViewController::presentedSheets() {
    return presented();
}

}  // namespace ui
