#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace tvk {

// An article row with one cover at the right of its title.
class ArticleCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "ArticleCell";
    static constexpr double kHeight = 90;
    // Registers the cell's interface file once.
    static void registerNib();

    using ui::TableViewCell::TableViewCell;

    ui::ImageView* mIcon() const { return mIcon_.get(); }
    ui::Label* mTitle() const { return mTitle_.get(); }
    ui::Label* auther() const { return auther_.get(); }
    ui::Label* pubTime() const { return pubTime_.get(); }
    // Not filled.
    ui::Label* readNum() const { return readNum_.get(); }

    void layoutSubviews() override;

  private:
    friend struct ArticleCellNib;
    std::shared_ptr<ui::ImageView> mIcon_;
    std::shared_ptr<ui::Label> mTitle_;
    std::shared_ptr<ui::Label> auther_;
    std::shared_ptr<ui::Label> pubTime_;
    std::shared_ptr<ui::Label> readNum_;
    std::shared_ptr<ui::View> line_;
};

}  // namespace tvk
