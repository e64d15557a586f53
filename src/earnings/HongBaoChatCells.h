#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// The rows of the red-packet chat. Each is registered under its class name.

// The start time of a wave, in a small dark bubble in the middle.
class HBCTimeCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBCTimeCell";
    static constexpr double kHeight = 44;
    HBCTimeCell();
    ui::Label* timeLabel() const { return timeLabel_.get(); }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> timeLabel_ = ui::Label::make();
};

// The sender's red packet: avatar, name and the red bubble with the wave's name and text.
class HBCHongBaoCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBCHongBaoCell";
    static constexpr double kHeight = 135;
    HBCHongBaoCell();
    ui::Button* avatarButton() const { return avatarButton_.get(); }
    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::Label* hongBaoNameLabel() const { return hongBaoNameLabel_.get(); }
    ui::Label* hongBaoContentLabel() const { return hongBaoContentLabel_.get(); }
    ui::Button* hongBaoButton() const { return hongBaoButton_.get(); }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Button> avatarButton_ = ui::Button::make();
    std::shared_ptr<ui::Label> nameLabel_ = ui::Label::make();
    std::shared_ptr<ui::ImageView> bgImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::ImageView> iconView_ = ui::ImageView::make();
    std::shared_ptr<ui::Label> hongBaoNameLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> hongBaoContentLabel_ = ui::Label::make();
    std::shared_ptr<ui::Label> footLabel_ = ui::Label::make();
    std::shared_ptr<ui::Button> hongBaoButton_ = ui::Button::make();
};

// One member's receipt of a wave, with the rank badge and, for members of a level, the VIP mark.
class HBCReceiveCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBCReceiveCell";
    static constexpr double kHeight = 44;
    HBCReceiveCell();
    ui::Label* contentLabel() const { return contentLabel_.get(); }
    ui::ImageView* logoImageView() const { return logoImageView_.get(); }
    ui::ImageView* vipImageView() const { return vipImageView_.get(); }
    double logoLeftMargin() const { return logoLeftMargin_; }
    int32_t rank() const { return rank_; }
    bool isVip() const { return isVip_; }
    void setRank(int32_t rank);
    void setIsVip(bool isVip);
    void layoutSubviews() override;

  private:
    // The lines the row's height holds; a label of one line is this high.
    static constexpr int kLines = 2;
    static constexpr double kOneLineHeight = 28;

    int32_t rank_ = 0;
    bool isVip_ = false;
    double logoLeftMargin_ = 12;
    std::shared_ptr<ui::Label> contentLabel_ = ui::Label::make();
    std::shared_ptr<ui::ImageView> logoImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::ImageView> vipImageView_ = ui::ImageView::make();
};

// The link to all receipts of a wave.
class HBCLookCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBCLookCell";
    static constexpr double kHeight = 33;
    static constexpr const char* kTitle = "查看大家手气 >";
    HBCLookCell();
    ui::Button* button() const { return button_.get(); }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Button> button_ = ui::Button::make();
};

// A sponsor message: avatar, name and a white bubble with the text and up to three pictures.
class HBCAdCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "HBCAdCell";
    static constexpr double kFontSize = 15;

    // The geometry, for the main screen's width.
    static double textMaxWidth();
    static gfx::Size textSizeWithContent(const std::string& content);
    static gfx::Size photoSizeWithCount(int count);
    static gfx::Size mainViewSizeWithContent(const std::string& content, int photoCount);
    static double heightWithContent(const std::string& content, int photoCount);

    HBCAdCell();
    ui::Button* avatarButton() const { return avatarButton_.get(); }
    ui::Label* nameLabel() const { return nameLabel_.get(); }
    ui::Button* adButton() const { return adButton_.get(); }
    ui::Label* contentLabel() const { return contentLabel_.get(); }
    ui::ImageView* photoView(int i) const { return photoViews_[i].get(); }
    ui::View* mainView() const { return mainView_.get(); }
    const gfx::Size& photoSize() const { return photoSize_; }
    const gfx::Size& mainViewSize() const { return mainViewSize_; }

    void setContent(const std::string& content, int photoCount);
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Button> avatarButton_ = ui::Button::make();
    std::shared_ptr<ui::Label> nameLabel_ = ui::Label::make();
    std::shared_ptr<ui::View> mainView_ = ui::View::make();
    std::shared_ptr<ui::ImageView> bgImageView_ = ui::ImageView::make();
    std::shared_ptr<ui::Label> contentLabel_ = ui::Label::make();
    std::shared_ptr<ui::ImageView> photoViews_[3] = {ui::ImageView::make(), ui::ImageView::make(),
                                                     ui::ImageView::make()};
    std::shared_ptr<ui::Button> adButton_ = ui::Button::make();
    gfx::Size photoSize_;
    gfx::Size mainViewSize_;
    gfx::Size textSize_;
};

}  // namespace tvk
