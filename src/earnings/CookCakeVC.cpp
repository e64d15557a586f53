/*
 * Builds the "赚钱" screen: a grouped table with a picture and a section title in its header, and
 * one row for each way to earn. Row 0 switches to the articles tab and row 1 pushes the red-packet
 * chat. The right bar button pushes a web tutorial whose address comes from the global view
 * config. Both pushes go through pushVC, which does nothing outside a navigation stack.
 */
#include "earnings/CookCakeVC.h"

#include "earnings/HongBaoChatVC.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/MGlobal.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/WebVC.h"

namespace tvk {

// The order matters: didSelectRowAtIndexPath chooses by index, with articles at 0 and red packets
// at 1.
std::vector<CookCakeCellItem> CookCakeCellItem::items() {
    return {CookCakeCellItem{{"task_icon_article", "转发文章赚钱", "分享后的文章被你朋友阅读+0.05元"}},
            CookCakeCellItem{{"icon_hongbao", "抢红包", "每天准点抢红包不停"}}};
}

// Made 320 wide; the controller sets the real width, and layoutSubviews follows it.
CookCakeHeadView::CookCakeHeadView() : ui::View(gfx::Rect{0, 0, 320, kHeight}) {
    setBackgroundColor(gfx::Color::white());
    // When the image is missing, the picture view stays empty.
    if (auto picture = ui::Image::imageNamed("earn_header")) pictureView_->setImage(*picture);
    pictureView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    pictureView_->setClipsToBounds(true);
    sectionView_->setBackgroundColor(lightLightGrayColor());
    sectionLabel_->setFont(gfx::Font::systemFont(13));
    sectionLabel_->setTextColor(colorWithHexString("#999999"));
    sectionLabel_->setText("赚钱方式");
    addSubview(pictureView_);
    addSubview(sectionView_);
    // Sized before the lines go on, so that they follow its size from then on.
    sectionView_->setFrame({0, kHeight - 30, bounds().size.width, 30});
    sectionView_->addSubview(sectionLabel_);
    mx_showBorder(*sectionView_, [](MXBorderMaker& border) {
        border.top().mxb_color(colorWithHexString("#cccccc"));
        border.bottom().mxb_color(colorWithHexString("#cccccc"));
    });
}

// The picture takes all but the bottom 30 points. The section strip fills those 30, and its label
// is inset 15 points on each side.
void CookCakeHeadView::layoutSubviews() {
    const double w = bounds().size.width;
    pictureView_->setFrame({0, 0, w, kHeight - 30});
    sectionView_->setFrame({0, kHeight - 30, w, 30});
    sectionLabel_->setFrame({15, 0, w - 30, 30});
}

void CookCakeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("赚钱");
    auto root = view();
    root->setBackgroundColor(lightLightGrayColor());
    // The bar button's block holds only a weak pointer, so it does not keep the controller alive.
    std::weak_ptr<CookCakeVC> weak = std::dynamic_pointer_cast<CookCakeVC>(sharedController());
    auto item =
        ui::BarButtonItem::withTitle("赚钱秘籍", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto vc = weak.lock()) vc->playitemTouched();
        });
    item->setTintColor(colorWithHexString("#FFFFFF"));
    navigationItem().setRightBarButtonItem(item);

    tableView_ = ui::TableView::make(root->bounds(), ui::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    tableView_->setBackgroundColor(gfx::Color::white());
    tableView_->setSeparatorColor(colorWithHexString("#cccccc"));
    tableView_->registerCellClass<CookCakeCell>(CookCakeCell::kClassName);
    // The weak pointer is locked here to hand the table this controller's shared pointer as data
    // source and delegate.
    auto self = weak.lock();
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    headView_ = std::make_shared<CookCakeHeadView>();
    // Sized to the root's width before it becomes the table header.
    headView_->setFrame({0, 0, root->bounds().size.width, CookCakeHeadView::kHeight});
    tableView_->setTableHeaderView(headView_);
    root->addSubview(tableView_);
    elements_ = CookCakeCellItem::items();
}

int CookCakeVC::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> CookCakeVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CookCakeCell>(
        table.dequeueReusableCell(CookCakeCell::kClassName, indexPath));
    cell->setItem(elements_.at(static_cast<size_t>(indexPath.row)));
    return cell;
}

void CookCakeVC::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // Rows past 1 do nothing beyond the deselection.
    if (indexPath.row == 1) {
        pushVC(std::make_shared<HongBaoChatVC>("抢红包", 0));
    } else if (indexPath.row == 0) {
        if (auto tabs = tabBarController()) tabs->setSelectedIndex(kArticlesTab);
    }
}

void CookCakeVC::pushVC(const std::shared_ptr<ui::ViewController>& screen) {
    auto navigation = navigationController();
    // No push without a screen or outside a navigation stack.
    if (!screen || !navigation) return;
    // The flag is raised only for the length of the push call and lowered right after.
    setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(screen, true);
    setHidesBottomBarWhenPushed(false);
}

void CookCakeVC::playitemTouched() {
    auto config = MGlobal::viewConfig();
    // Without a global view config, the web screen gets an empty address.
    pushVC(std::make_shared<WebVC>("新手教程", config ? config->tutorialurl() : std::string()));
}

}  // namespace tvk
