#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace tvk {

// The top of the Invite tab: the member's invite code and invite figures over the invite background,
// or a login button while nobody is logged in.
class InviteHeader : public ui::View {
  public:
    static constexpr double kHeight = 220;

    static std::shared_ptr<InviteHeader> make(double width);
    explicit InviteHeader(const gfx::Rect& frame);

    bool isLoginType() const { return isLoginType_; }
    // Logged in: the figures show and the login button hides; logged out the other way round.
    void setIsLoginType(bool loggedIn);

    ui::View* loginView() const { return loginView_.get(); }
    ui::ImageView* bgImageView() const { return bgImageView_.get(); }
    ui::Button* loginButton() const { return loginButton_.get(); }
    ui::Label* idLabel() const { return idLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* yesterdayLabel() const { return yesterdayLabel_.get(); }
    ui::Label* yesterdayFollowerLabel() const { return yesterdayFollowerLabel_.get(); }
    ui::Label* followerLabel() const { return followerLabel_.get(); }

    void layoutSubviews() override;

  private:
    bool isLoginType_ = false;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::View> loginView_;
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::Label> idLabel_;
    std::shared_ptr<ui::Label> moneyCaption_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> yesterdayLabel_;
    std::shared_ptr<ui::Label> yesterdayFollowerLabel_;
    std::shared_ptr<ui::Label> followerLabel_;
    std::shared_ptr<ui::Label> captions_[3];
};

}  // namespace tvk
