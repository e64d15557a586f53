#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace tvk {

// The article page's placeholder while the page loads: a turning picture, or the failure tips that
// retry on a touch.
class LoadingView : public ui::View {
  public:
    static constexpr const char* kClassName = "LoadingView";
    static constexpr int kFrames = 7;
    static void registerNib();

    using ui::View::View;

    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    ui::ImageView* imageView() const { return imageView_.get(); }
    std::function<void()> touchedBlock;

    // The failure tips (touches retry) or the turning picture (touches ignored).
    void showErrorTipsLabel(bool error);

    void awakeFromNib() override;
    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches) override;

  private:
    friend struct LoadingViewNib;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace tvk
