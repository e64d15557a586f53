#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Observable.h"
#include "platform/ui/View.h"

namespace tvk {

// The indicator in the pull strip of a list: a text with the loading animation to its left.
class PullRefreshView : public ui::View {
  public:
    static constexpr int kTag = 1237;

    PullRefreshView(const gfx::Rect& frame, const std::string& title);

    // The loading animation of the application package, decoded once and shared by every indicator;
    // nothing when the package lacks it.
    static const std::optional<ui::Image>& gifImage();

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    // Keeps the observation of the strip's state for as long as the indicator lives.
    void keepSubscription(ui::Subscription subscription) { subscription_ = std::move(subscription); }

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> imageView_;
    ui::Subscription subscription_;
};

}  // namespace tvk
