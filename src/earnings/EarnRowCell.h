#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// A plain row description of the Earn tab and the group list: image name, title and a line below.
struct EarnRowItem {
    std::string logo;
    std::string title;
    std::string subTitle;
};

// The 66 pt row of those two lists: the image, the title and the line below it.
class EarnRowCell : public ui::TableViewCell {
  public:
    static constexpr double kHeight = 66;

    EarnRowCell();

    ui::ImageView* logoImageView() const { return logoImageView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* contentLabel() const { return contentLabel_.get(); }

    void setItem(const EarnRowItem& item);
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::ImageView> logoImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::Label> titleLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> contentLabel_ = ui::Label::make();
};

}  // namespace tvk
