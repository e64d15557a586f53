#pragma once

#include <memory>

#include "platform/gfx/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace tvk {

// Rows and headers of the share-income and invite-income lists. The server has no call for these
// records, so the lists stay empty; the rows are ready for one.

// A record in three columns; the kinds below name them.
class IncomeRecordCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;
    // Also the colour of the three labels.
    const gfx::Color& textColor() const { return textColor_; }
    void setTextColor(const gfx::Color& color);
    void layoutSubviews() override;

  protected:
    friend struct IncomeRecordNibs;
    std::shared_ptr<ui::Label> columns_[3];
    gfx::Color textColor_;
};

// One share-income record: when, what kind of share, what it earned.
class ShareRecordCell : public IncomeRecordCell {
  public:
    static constexpr const char* kClassName = "ShareRecordCell";
    static void registerNib();
    using IncomeRecordCell::IncomeRecordCell;
    ui::Label* dateLabel() const { return columns_[0].get(); }
    ui::Label* typeLabel() const { return columns_[1].get(); }
    ui::Label* incomeLabel() const { return columns_[2].get(); }
};

// One invited friend: the friend, the invite income from them, their share income.
class InviteRecordCell : public IncomeRecordCell {
  public:
    static constexpr const char* kClassName = "InviteRecordCell";
    static void registerNib();
    using IncomeRecordCell::IncomeRecordCell;
    ui::Label* nameLabel() const { return columns_[0].get(); }
    ui::Label* inviteIncomeLabel() const { return columns_[1].get(); }
    ui::Label* shareIncomeLabel() const { return columns_[2].get(); }
};

// The member's total of one kind of income over its list, with a caption and the list's columns.
class IncomeRecordHeaderView : public ui::View {
  public:
    static constexpr double kHeight = 126;
    void layoutSubviews() override;

  protected:
    friend struct IncomeRecordNibs;
    std::shared_ptr<ui::Label> caption_;
    std::shared_ptr<ui::Label> profitLabel_;
    std::shared_ptr<ui::View> totalView_;
    std::shared_ptr<ui::Label> columns_[3];
};

class ShareRecordHeaderView : public IncomeRecordHeaderView {
  public:
    static constexpr const char* kClassName = "ShareRecordHeaderView";
    static void registerNib();
    ui::Label* shareProfitLabel() const { return profitLabel_.get(); }
};

class InviteRecordHeaderView : public IncomeRecordHeaderView {
  public:
    static constexpr const char* kClassName = "InviteRecordHeaderView";
    static void registerNib();
    ui::Label* InviteProfitLabel() const { return profitLabel_.get(); }
};

}  // namespace tvk
