#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

namespace tvk {

// The column titles over the withdrawal records.
class CashRecordHeader : public ui::View {
  public:
    static constexpr double kHeight = 40;
    static std::shared_ptr<CashRecordHeader> make(double width);
    explicit CashRecordHeader(const gfx::Rect& frame);
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> titles_[4];
};

// One withdrawal request: date, amount, review state and type, in the header's columns.
class CashRecordCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "CashRecordCell";
    static constexpr double kHeight = 53;
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::Label* timeLabel() const { return timeLabel_.get(); }
    ui::Label* moneyLabel() const { return moneyLabel_.get(); }
    ui::Label* statusLabel() const { return statusLabel_.get(); }
    ui::Label* cashType() const { return cashType_.get(); }

    // "支付宝" for 1, "微信" for any other type.
    void setType(int32_t type);

    void layoutSubviews() override;

  private:
    friend struct CashRecordCellNib;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Label> moneyLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Label> cashType_;
};

}  // namespace tvk
