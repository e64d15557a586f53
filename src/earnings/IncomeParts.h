#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace tvk {

// The income screen's own top in place of the navigation bar: back, the total of the selected kind of
// income with its caption, and the two tabs over a sliding marker.
class IncomeHeader : public ui::View {
  public:
    static constexpr double kHeight = 200;
    static std::shared_ptr<IncomeHeader> make(double width);
    explicit IncomeHeader(const gfx::Rect& frame);

    ui::Button* backButton() const { return backButton_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* tipsLabel() const { return tipsLabel_.get(); }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    ui::View* bottomLine() const { return bottomLine_.get(); }
    long count() const { return static_cast<long>(buttons_.size()); }

    long currentSelected() const { return currentSelected_; }
    // Moves the marker and tells the block, unless the index is the current one.
    void setCurrentSelected(long index);
    std::function<void(IncomeHeader& header, long index)> didChangeSelectedBlock;

    void layoutSubviews() override;

  private:
    void buttonsTouched(ui::Control& sender);
    double markerX(long index) const;

    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> tipsLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> bottomLine_;
    long currentSelected_ = -777;
};

// The column titles over an income list.
class IncomeViewHeader : public ui::View {
  public:
    static constexpr double kHeight = 36;
    static std::shared_ptr<IncomeViewHeader> make(double width);
    explicit IncomeViewHeader(const gfx::Rect& frame);

    ui::Label* userLabel() const { return userLabel_.get(); }
    ui::Label* inviteLabel() const { return inviteLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    // The task list hides the invite column; the invite list names its columns for friends.
    void isHiddenInviteOrNot(bool hidden);

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> userLabel_;
    std::shared_ptr<ui::Label> inviteLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
};

// A task income row: what was done, when, and what it earned.
class IncomeMissonCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "IncomeMissonCell";
    static void registerNib();
    using ui::TableViewCell::TableViewCell;

    ui::View* backView() const { return backView_.get(); }
    ui::Label* ContentLabel() const { return contentLabel_.get(); }
    ui::Label* timeLabel() const { return timeLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    void layoutSubviews() override;

  private:
    friend struct IncomeCellNibs;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
};

// An invited friend's row: the friend, the invite income from them and their own task income.
class IncomeInviteCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "IncomeInviteCell";
    static void registerNib();
    using ui::TableViewCell::TableViewCell;

    ui::View* backView() const { return backView_.get(); }
    ui::Label* userLabel() const { return userLabel_.get(); }
    ui::Label* inviteIncomeLabel() const { return inviteIncomeLabel_.get(); }
    ui::Label* shareIncomeLabel() const { return shareIncomeLabel_.get(); }
    void layoutSubviews() override;

  private:
    friend struct IncomeCellNibs;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::Label> userLabel_;
    std::shared_ptr<ui::Label> inviteIncomeLabel_;
    std::shared_ptr<ui::Label> shareIncomeLabel_;
};

}  // namespace tvk
