/*
 * Declares the order row cell. Its private views are filled by the builder struct, which is a
 * friend, and restyled by the type and status setters.
 */
#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// An order row: picture, title, type badge, money, status and tip, a flag for finished states and a
// bar with the cancel button while the order may still be cancelled.
class FSOListCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "FSOListCell";
    // This equals the gap between FSOListView's 195 and 145 row heights, so a row without the bar
    // loses exactly this much.
    static constexpr double kToobarHeight = 50;
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::ImageView* thumbnailImageView() const { return thumbnailImageView_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* missionTypeLabel() const { return missionTypeLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    ui::Label* statusLabel() const { return statusLabel_.get(); }
    ui::Button* cancelButton() const { return cancelButton_.get(); }
    ui::ImageView* flagImageView() const { return flagImageView_.get(); }
    ui::View* toobarView() const { return toobarView_.get(); }
    // This is either kToobarHeight or 0, as set by setStatus.
    double toobarViewHeight() const { return toobarViewHeight_; }

    long type() const { return type_; }
    void setType(long type);
    long status() const { return status_; }
    void setStatus(long status);

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct FSOListCellNib;
    std::shared_ptr<ui::ImageView> thumbnailImageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> missionTypeLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::ImageView> flagImageView_;
    std::shared_ptr<ui::View> toobarView_;
    std::shared_ptr<ui::View> lineView_;
    std::shared_ptr<ui::View> card_;
    // Starts at the full bar height, so a row laid out before any setStatus reserves room for the
    // bar.
    double toobarViewHeight_ = kToobarHeight;
    long type_ = 0;
    // These are kept only for the getters; the setters also restyle the row.
    long status_ = 0;
};

}  // namespace tvk
