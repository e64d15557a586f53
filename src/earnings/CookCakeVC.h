#pragma once

#include <memory>
#include <vector>

#include "earnings/EarnRowCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

struct CookCakeCellItem : EarnRowItem {
    // Sharing articles, then the red-packet chat.
    static std::vector<CookCakeCellItem> items();
};

class CookCakeCell : public EarnRowCell {
  public:
    static constexpr const char* kClassName = "CookCakeCell";
};

// The picture over the Earn tab's list, with a strip of the ways to earn between two lines.
class CookCakeHeadView : public ui::View {
  public:
    static constexpr double kHeight = 190;
    CookCakeHeadView();
    ui::View* sectionView() const { return sectionView_.get(); }
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::ImageView> pictureView_ = ui::ImageView::make();
    std::shared_ptr<ui::View> sectionView_ = ui::View::make();
    std::shared_ptr<ui::Label> sectionLabel_ = ui::Label::make();
};

// The "赚钱" tab: the ways to earn under a header picture; the bar button opens the tutorial.
class CookCakeVC : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr size_t kArticlesTab = 3;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<CookCakeHeadView>& headView() const { return headView_; }
    const std::vector<CookCakeCellItem>& elements() const { return elements_; }

    // Pushes on the tab's own stack with the tab bar hidden; the tab shows it again on the way back.
    void pushVC(const std::shared_ptr<ui::ViewController>& screen);
    void playitemTouched();

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return EarnRowCell::kHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0.01; }
    std::optional<double> heightForFooterInSection(ui::TableView&, int) override { return 20; }
    void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<CookCakeHeadView> headView_;
    std::vector<CookCakeCellItem> elements_;
};

}  // namespace tvk
