#pragma once

#include <memory>

#include "platform/gfx/AttributedString.h"
#include "platform/ui/Label.h"

namespace tvk {

// The shop details once the member was approved: where to buy, then the requirements as styled text.
class FSDFooter : public ui::View {
  public:
    // The shop label's least height, and its room above and below the text.
    static constexpr double kRequirementHeight = 64;
    static constexpr double kRequirementMargin = 8;
    static constexpr double kTextTop = kRequirementHeight + 10;

    static std::shared_ptr<FSDFooter> make(double width);
    explicit FSDFooter(double width);

    ui::Label* requirementLabel() const { return requirementLabel_.get(); }
    // Shows where to buy; a shop name long enough to wrap further grows the label and moves the
    // requirements down.
    void setShopText(const gfx::AttributedString& text);
    ui::Label* moreTextView() const { return moreTextView_.get(); }
    // Shows the text and grows the footer to it.
    void setMoreText(const gfx::AttributedString& text);

    void setFrame(const gfx::Rect& frame) override;

  private:
    std::shared_ptr<ui::Label> requirementLabel_;
    std::shared_ptr<ui::Label> moreTextView_;
};

// The hint shown until the member's application was approved.
class FSDSimpleFooter : public ui::View {
  public:
    static constexpr double kHeight = 60;
    static std::shared_ptr<FSDSimpleFooter> make(double width);
    explicit FSDSimpleFooter(double width);

    ui::Label* tipsLabel() const { return tipsLabel_.get(); }

  private:
    std::shared_ptr<ui::Label> tipsLabel_;
};

}  // namespace tvk
