#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"

namespace ui {

// What a controller shows in a navigation bar while it is on top: its title (or a title view) and
// its bar items. The platform's back item shows only while no left items are set.
class NavigationItem {
  public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) {
        title_ = std::move(title);
        changed();
    }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view) {
        titleView_ = std::move(view);
        changed();
    }

    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items) {
        left_ = std::move(items);
        changed();
    }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return left_.empty() ? nullptr : left_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setLeftBarButtonItems(item ? Items{item} : Items{});
    }

    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items) {
        right_ = std::move(items);
        changed();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        setRightBarButtonItems(item ? Items{item} : Items{});
    }

    // The item the next screen's back button shows for this one; nothing: this title.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        back_ = std::move(item);
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides) {
        hidesBackButton_ = hides;
        changed();
    }

    // The bar showing this item lays itself out again on every change.
    std::function<void()> onChange;

  private:
    void changed() {
        if (auto call = onChange) call();
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
};

}  // namespace ui
