#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Observable.h"
#include "platform/ui/View.h"

namespace tvk {

// The indicator in the load-more strip of a list: a text with a spinner to its left.
class InfiniteView : public ui::View {
  public:
    static constexpr int kTag = 2341;

    InfiniteView(const gfx::Rect& frame, const std::string& title);

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& loadingView() const { return loadingView_; }

    // Keeps the observation of the strip's state for as long as the indicator lives.
    void keepSubscription(ui::Subscription subscription) { subscription_ = std::move(subscription); }

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
    ui::Subscription subscription_;
};

}  // namespace tvk
