#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// A row of the account binding screen: logo, title, and a subtitle that says whether it is bound.
class BindingCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "BindingCell";

    // Makes the interface file known to the cell loader.
    static void registerNib();

    ui::ImageView* logoImageView() const { return logoImageView_.lock().get(); }
    ui::Label* titleLabel() const { return titleLabel_.lock().get(); }
    ui::Label* subTitleLabel() const { return subTitleLabel_.lock().get(); }
    ui::ImageView* arrowImageView() const { return arrowImageView_.lock().get(); }

    bool subTitleIsGray() const { return subTitleIsGray_; }
    // Grey 14 pt, or dark 16 pt.
    void setSubTitleIsGray(bool gray);

    void layoutSubviews() override;

  private:
    friend struct BindingCellNib;

    std::weak_ptr<ui::ImageView> logoImageView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> subTitleLabel_;
    std::weak_ptr<ui::ImageView> arrowImageView_;
    bool subTitleIsGray_ = false;
};

}  // namespace tvk
