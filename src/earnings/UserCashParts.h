#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace tvk {

// The withdrawal form's top: the chosen type with its logo; a tap opens the type popup.
class UserCashHeader : public ui::View {
  public:
    static constexpr double kHeight = 76;
    static std::shared_ptr<UserCashHeader> make(double width);
    explicit UserCashHeader(const gfx::Rect& frame);

    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::ImageView* logoImageView() const { return logoImageView_.get(); }
    ui::View* containView() const { return containView_.get(); }
    bool isWechat() const { return isWechat_; }
    // The WeChat form has a single row, so the type row closes itself with a bottom border.
    void setIsWechat(bool isWechat);
    std::function<void()> containViewTouchedBlock;

    void layoutSubviews() override;

  private:
    bool isWechat_ = false;
    std::shared_ptr<ui::Label> captionLabel_;
    std::shared_ptr<ui::View> containView_;
    std::shared_ptr<ui::ImageView> logoImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> arrow_;
};

// The notice under the form and the submit button.
class UserCashFooter : public ui::View {
  public:
    static std::shared_ptr<UserCashFooter> make(double width);
    explicit UserCashFooter(const gfx::Rect& frame);

    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    ui::Button* doneButton() const { return doneButton_.get(); }

  private:
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::Button> doneButton_;
};

// A row of the form: its title and a text field; the amount row adds a button over the field that
// opens the amount picker.
class UserCashCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "UserCashCell";
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::TextField* textField() const { return textField_.get(); }
    ui::Button* button() const { return button_.get(); }

    void layoutSubviews() override;

  private:
    friend struct UserCashCellNib;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Button> button_;
};

}  // namespace tvk
