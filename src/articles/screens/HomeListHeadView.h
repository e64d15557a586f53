#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Button.h"

namespace tvk {

// The head of the "热门" channel's list: one button per ranking, tagged with its rank type.
class HomeListHeadView : public ui::View {
  public:
    static constexpr const char* kClassName = "HomeListHeadView";
    static constexpr double kHeight = 44;
    // Registers the view's interface file once.
    static void registerNib();

    using ui::View::View;

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct HomeListHeadViewNib;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace tvk
