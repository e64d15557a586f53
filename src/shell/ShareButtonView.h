#pragma once

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace tvk {

// One target of the share picker: the target's icon above its name. Its tag is the target's SharePlatform.
class ShareButtonView : public ui::View {
  public:
    using TouchedBlock = std::function<void(ShareButtonView& button)>;

    // As the picker's interface file makes it: set up at once.
    static std::shared_ptr<ShareButtonView> make(const gfx::Rect& frame);
    using ui::View::View;

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    TouchedBlock touchedBlock;

    void setup();
    void tapGestureHandle();

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace tvk
