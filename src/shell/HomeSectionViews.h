#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace tvk {

// The Home tab's own bar over the top of its list: the title on a colour the list's scrolling sets.
// It never takes touches, so the list below gets them.
class HomeNavigationBar : public ui::View {
  public:
    static constexpr double kHeight = 64;
    explicit HomeNavigationBar(const gfx::Rect& frame);
    static std::shared_ptr<HomeNavigationBar> make(double width);

    bool pointInside(const gfx::Point& point) const override { return false; }
};

// The header of the announcements and the high-income articles: title, caption, and a button over it.
class HomeSectionHeader : public ui::TableViewHeaderFooterView {
  public:
    static constexpr const char* kClassName = "HomeSectionHeader";
    static constexpr double kHeight = 64;
    HomeSectionHeader();

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Label* subTitleLabel() const { return subTitleLabel_.get(); }
    ui::Button* button() const { return button_.get(); }
    ui::View* containView() const { return containView_.get(); }

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> containView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::Label> moreLabel_;
    std::shared_ptr<ui::Button> button_;
};

// The red-packet banner: a section header without rows.
class HomeHongBaoHeader : public ui::TableViewHeaderFooterView {
  public:
    static constexpr const char* kClassName = "HomeHongBaoHeader";
    static constexpr double kHeight = 78;
    HomeHongBaoHeader();

    ui::Label* subTitleLabel() const { return subTitleLabel_.get(); }
    ui::Button* button() const { return button_.get(); }
    ui::View* containView() const { return containView_.get(); }

    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> containView_;
    std::shared_ptr<ui::View> badge_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> subTitleLabel_;
    std::shared_ptr<ui::Label> actionLabel_;
    std::shared_ptr<ui::Button> button_;
};

// An announcement row. Its kind (from its place in the section) sets its height and margins.
class MessageSimpleCell : public ui::TableViewCell {
  public:
    static constexpr const char* kClassName = "MessageSimpleCell";
    MessageSimpleCell();

    // 3: the only row; 1: first of several; 2: last of several; 0: any other.
    static int typeForRow(int row, int count);
    static double cellHeightForRow(int row, int count);

    ui::Label* titleLabel() const { return titleLabel_.get(); }
    double topMargin() const { return topMargin_; }
    double bottomMargin() const { return bottomMargin_; }
    void setType(int type);

    void setHighlighted(bool highlighted, bool animated) override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::View> dot_;
    std::shared_ptr<ui::Label> titleLabel_;
    double topMargin_ = 0;
    double bottomMargin_ = 0;
};

}  // namespace tvk
