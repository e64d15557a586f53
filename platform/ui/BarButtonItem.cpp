/*
 * Builds bar button items through factory functions that set the fields a default-constructed item
 * lacks, runs an item's action on a tap, and holds one offset shared by every item for back-button
 * titles. Each factory returns a new shared item. withSystemItem also derives the style and the
 * cancel flag from the system item, and fixedSpace builds on it. The shared offset lives in a
 * function-local static that registers a reset with the testing hooks, so a test reset returns it
 * to the default point.
 */
#include "platform/ui/BarButtonItem.h"

#include <mutex>

#include "platform/base/Testing.h"

namespace ui {

namespace {

// The static is made on first use, and call_once registers the reset hook only on that first call,
// so repeated reads never add duplicate hooks.
gfx::Point& backTitleOffset() {
    static gfx::Point offset;
    static std::once_flag once;
    std::call_once(once, [] { base::testing::registerReset([] { backTitleOffset() = {}; }); });
    return offset;
}

}  // namespace

gfx::Point BarButtonItem::backButtonTitlePositionAdjustment() { return backTitleOffset(); }

void BarButtonItem::setBackButtonTitlePositionAdjustment(gfx::Point offset) { backTitleOffset() = offset; }

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(std::move(title));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(Image image, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

// Only Done switches to the Done style; every other system item keeps Plain. Only Cancel starts
// out cancelling, and setCancels can change that later.
std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = systemItem;
    item->action_ = std::move(action);
    if (systemItem == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
    item->cancels_ = systemItem == BarButtonSystemItem::Cancel;
    return item;
}

// Reuses withSystemItem with no action. A tap on a fixed space returns early anyway.
std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = withSystemItem(BarButtonSystemItem::FixedSpace);
    item->width_ = width;
    return item;
}

// Disabled items, items with a custom view and both kinds of space ignore the tap. An item whose
// action is empty does nothing.
void BarButtonItem::tap() {
    if (!isEnabled() || customView_) return;
    if (systemItem_ == BarButtonSystemItem::FixedSpace || systemItem_ == BarButtonSystemItem::FlexibleSpace)
        return;
    // The action may replace itself; run a copy.
    if (auto action = action_) action(*this);
}

}  // namespace ui
