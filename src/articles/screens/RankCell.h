/*
 * Declares the ranking table cell: its registered name, its row height, accessors that hand out
 * raw pointers to the subviews the builder creates, and overrides for setup and layout. The cell
 * holds the only shared ownership shown here, so the raw pointers stay valid only while the cell
 * lives.
 */
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// A ranking row: cover with a coloured position badge, title, read and share counts.
class RankCell : public ui::TableViewCell {
  public:
    // Serves both as the builder's registration name and as the reuse identifier for dequeueing.
    static constexpr const char* kClassName = "RankCell";
    // Used as the built cell's frame height and as the table's row height.
    static constexpr double kHeight = 94;
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* indexLabel() const { return indexLabel_.get(); }
    ui::ImageView* coverImageView() const { return coverImageView_.get(); }
    ui::Label* readNumLabel() const { return readNumLabel_.get(); }
    ui::Label* shareNumLabel() const { return shareNumLabel_.get(); }

    // "1", "2"... on red, orange-red, then orange.
    void updateRankIndex(long row);

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    // Lets the builder fill the private subview fields.
    friend struct RankCellNib;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> indexLabel_;
    std::shared_ptr<ui::ImageView> coverImageView_;
    std::shared_ptr<ui::ImageView> readIcon_;
    std::shared_ptr<ui::Label> readNumLabel_;
    std::shared_ptr<ui::ImageView> shareIcon_;
    std::shared_ptr<ui::Label> shareNumLabel_;
    std::shared_ptr<ui::View> line_;
};

}  // namespace tvk
