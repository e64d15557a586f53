#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarItem.h"
#include "platform/ui/BarItemView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace ui {

enum class BarStyle { Default, Black };

// The navigation bar's title as the bar draws it: a view of its own, so that it fades with the items.
class NavigationBarTitle : public View {
  public:
    NavigationBarTitle() { setUserInteractionEnabled(false); }
};

// The bar across the top of a navigation controller: the top screen's title and items, and the
// platform's back button while the top screen sets no left items. As on the platform, the background
// is an image view among the bar's subviews and the bottom hairline an image view inside it, so code
// that walks the subviews can hide the hairline.
class NavigationBar : public View {
  public:
    static constexpr double kHeight = 44;
    static constexpr const char* kDefaultBackTitle = "返回";

    explicit NavigationBar(const gfx::Rect& frame = {});

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style) { barStyle_ = style; }
    const std::optional<gfx::Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<gfx::Color> color) { barTintColor_ = std::move(color); }
    const BarItemTextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(BarItemTextAttributes attributes) {
        titleAttributes_ = std::move(attributes);
    }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    const std::shared_ptr<ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<ImageView>& hairlineView() const { return hairline_; }
    bool isHairlineHidden() const { return hairline_->isHidden(); }

    // --- Items, bottom to top (set by the navigation controller)
    const std::vector<NavigationItem*>& items() const { return items_; }
    void setItems(std::vector<NavigationItem*> items);
    NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back(); }
    NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2]; }

    // What the bar shows now.
    std::string displayedTitle() const { return topItem() ? topItem()->title() : std::string(); }
    bool showsBackButton() const;
    std::string backButtonTitle() const;

    // The member's taps on the back button (a view among the bar's subviews while it shows).
    std::function<void()> onBackButton;
    bool tapBackButton();
    const std::shared_ptr<BarItemView>& backButtonView() const { return backButton_; }

    // Between the left and the right items: where the title goes (x from, x to).
    std::pair<double, double> titleArea() const { return titleArea_; }

    // --- A pop while the bar stays (set by the navigation controller). The items that leave show as
    // they were, over the bar's own, and fade out as the bar's own title and items fade in.
    void beginPopFade(std::vector<NavigationItem*> leavingItems);
    // 0: only the leaving items show .. 1: only the bar's own; over `duration` when it is not 0.
    void setPopFade(double progress, base::TimeInterval duration);
    void endPopFade();
    // What shows the leaving items while a pop fades; touches pass through it.
    const std::shared_ptr<NavigationBar>& leavingBar() const { return leaving_; }

    void layoutSubviews() override;

  private:
    // The bar's own title and item views.
    std::vector<View*> ownContent() const;

    BarStyle barStyle_ = BarStyle::Default;
    std::optional<gfx::Color> barTintColor_;
    BarItemTextAttributes titleAttributes_;
    bool translucent_ = true;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<ImageView> hairline_;
    std::vector<NavigationItem*> items_;
    std::shared_ptr<NavigationBarTitle> title_ = std::make_shared<NavigationBarTitle>();
    std::shared_ptr<BarItemView> backButton_;
    std::shared_ptr<NavigationBar> leaving_;
    // The alpha of the bar's own content: below 1 only while a pop fades.
    double ownAlpha_ = 1;
    // The item views, custom views and title view placed by the last layout.
    std::vector<std::shared_ptr<View>> placed_;
    std::pair<double, double> titleArea_;
};

}  // namespace ui
