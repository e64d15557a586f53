#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace tvk {

// The full-screen layer of the popup presenter: the blurred snapshot at the bottom, the popups above.
class MXContainView : public ui::View {
  public:
    using TouchBlock = std::function<void(MXContainView& container, ui::Touch& touch)>;

    static std::shared_ptr<MXContainView> make() { return std::make_shared<MXContainView>(); }
    MXContainView();

    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    bool enableTouchedDismiss() const { return enableTouchedDismiss_; }
    void setEnableTouchedDismiss(bool enable) { enableTouchedDismiss_ = enable; }
    void setTblock(TouchBlock block) { tblock_ = std::move(block); }

    // Fills the background with the blurred, lightened snapshot of the application's window.
    void makeBlurBackground();

    void setFrame(const gfx::Rect& frame) override;
    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches) override;
    // While a tap outside the popup closes it.
    bool closesOnTap() const override { return enableTouchedDismiss_ && tblock_ != nullptr; }

  private:
    std::shared_ptr<ui::ImageView> backgroundView_ = ui::ImageView::make();
    bool enableTouchedDismiss_ = false;
    TouchBlock tblock_;
};

}  // namespace tvk
