/*
 * Declares the three-cover article cell: its reuse name, its fixed row height, the accessors
 * callers use to fill it, and the builder struct that is allowed to set its views.
 */
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// An article row with its title over three covers.
class Article3PicCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "Article3PicCell";
    // 154 leaves 8 below the info labels, which end at 146 in layoutSubviews.
    static constexpr double kHeight = 154;
    // Registers the cell's interface file once.
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    // The raw pointers point into views the cell owns through shared pointers; they are valid
    // while the cell lives, and only after the builder has set them.
    ui::ImageView* mCover1() const { return covers_[0].get(); }
    ui::ImageView* mCover2() const { return covers_[1].get(); }
    ui::ImageView* mCover3() const { return covers_[2].get(); }
    ui::Label* mTitle() const { return mTitle_.get(); }
    ui::Label* auther() const { return auther_.get(); }
    ui::Label* pubTime() const { return pubTime_.get(); }

    void layoutSubviews() override;

  private:
    friend struct Article3PicCellNib;
    std::shared_ptr<ui::ImageView> covers_[3];
    std::shared_ptr<ui::Label> mTitle_;
    std::shared_ptr<ui::Label> auther_;
    std::shared_ptr<ui::Label> pubTime_;
    std::shared_ptr<ui::View> line_;
};

}  // namespace tvk
