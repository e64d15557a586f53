#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace tvk {

// The article page's bottom bar: share to moments (tag 1), to Weibo (2), favourite (3), text size (4)
// and the share picker (5), with the share count.
class ShareBar : public ui::View {
  public:
    static constexpr const char* kClassName = "ShareBar";
    static constexpr double kHeight = 50;
    static constexpr int kFavoriteTag = 3;
    static void registerNib();

    using ui::View::View;

    // In tag order, so the favourite button is the third.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    ui::Label* numLabel() const { return numLabel_.get(); }
    ui::Button* wechatButton() const { return wechatButton_.get(); }

    bool enableFavoriteButton() const { return enableFavoriteButton_; }
    // "c4-1" while the article can be favourited, "c4" once it is.
    void setEnableFavoriteButton(bool enable);

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct ShareBarNib;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::Label> numLabel_;
    std::shared_ptr<ui::Button> wechatButton_;
    std::shared_ptr<ui::View> line_;
    bool enableFavoriteButton_ = true;
};

}  // namespace tvk
