#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace tvk {

// A section title of the item detail.
class FSDSectionHeader : public ui::TableViewHeaderFooterView {
  public:
    static constexpr const char* kClassName = "FSDSectionHeader";
    static constexpr double kHeight = 48;
    static void registerNib();
    using ui::TableViewHeaderFooterView::TableViewHeaderFooterView;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    void layoutSubviews() override;

  private:
    friend struct FSDRowsNib;
    std::shared_ptr<ui::Label> titleLabel_;
};

// A numbered line of the trial steps or the order requirements.
class FSDStepCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "FSDStepCell";
    // The cell's margins and number circle beside the text.
    static constexpr double kTextInset = 58;
    static gfx::Font titleFont() { return gfx::Font::systemFont(14); }
    static void registerNib();
    using ui::TableViewCell::TableViewCell;

    ui::Label* numLabel() const { return numLabel_.get(); }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    void layoutSubviews() override;

  private:
    friend struct FSDRowsNib;
    std::shared_ptr<ui::Label> numLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
};

// A search keyword with its sort order and a button that copies it.
class FSDKeywordCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "FSDKeywordCell";
    static constexpr double kHeight = 144;
    static void registerNib();
    using ui::TableViewCell::TableViewCell;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* sortTypeLabel() const { return sortTypeLabel_.get(); }
    ui::Button* keywordButton() const { return keywordButton_.get(); }
    void layoutSubviews() override;

  private:
    friend struct FSDRowsNib;
    std::shared_ptr<ui::Label> numLabel_;
    std::shared_ptr<ui::Label> typeLabel_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> sortRangeLabel_;
    std::shared_ptr<ui::Label> sortTypeLabel_;
    std::shared_ptr<ui::Button> keywordButton_;
    std::shared_ptr<ui::View> bottomLineView_;
};

}  // namespace tvk
