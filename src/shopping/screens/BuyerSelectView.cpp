/*
 * Shows a bottom sheet of buyer accounts. BuyerSelectNib builds the sheet and its row cell.
 * showBuyerSelectViewWithElements registers both builders, loads the sheet, stretches it to the
 * screen width, stores the accounts, and makes the view its table's data source and delegate
 * before popping it with tap-outside dismissal on. The table methods read elements_ to count rows,
 * to fill each cell with an account and to report a tapped account through doneblock. The cancel
 * and add buttons forward to cancelblock and addButtonTouchedblock.
 */
#include "shopping/screens/BuyerSelectView.h"

#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/MXPopover.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

struct BuyerSelectNib {
    static std::vector<std::shared_ptr<ui::View>> sheet(ui::Responder*) {
        const double h = ui::Screen::main().bounds().size.height;
        // The sheet starts 320 wide and 300 high against the screen's bottom edge. The show method
        // then widens it to the screen width.
        auto view = std::make_shared<BuyerSelectView>(gfx::Rect{0, h - 300, 320, 300});
        view->setBackgroundColor(gfx::Color::white());
        view->titleLabel_ = ui::Label::make();
        view->titleLabel_->setText("选择买家号");
        view->titleLabel_->setFont(gfx::Font::boldSystemFont(17));
        view->titleLabel_->setTextColor(lessBlackColor());
        view->titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        view->cancelButton_ = ui::Button::make();
        view->cancelButton_->setTitle("取消", ui::ControlStateNormal);
        view->cancelButton_->setTitleColor(colorWithHexString("#666666"), ui::ControlStateNormal);
        view->cancelButton_->setCancelControl(true);
        view->addButton_ = ui::Button::make();
        view->addButton_->setTitle("+ 添加买家号", ui::ControlStateNormal);
        view->addButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        view->addButton_->setBackgroundColor(colorWithHexString("#ff7f00"));
        view->tableView_ = ui::TableView::make({}, ui::TableViewStyle::Grouped);
        view->tableView_->setBackgroundColor(gfx::Color::white());
        view->tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        view->cancelButton_->addTarget(view.get(), &BuyerSelectView::cancelButtonTouched,
                                       ui::ControlEventTouchUpInside);
        view->addButton_->addTarget(view.get(), &BuyerSelectView::addButtonTouched,
                                    ui::ControlEventTouchUpInside);
        for (auto sub : std::initializer_list<std::shared_ptr<ui::View>>{
                 view->titleLabel_, view->cancelButton_, view->tableView_, view->addButton_}) {
            view->addSubview(sub);
        }
        return {view};
    }
    static std::vector<std::shared_ptr<ui::View>> cell(ui::Responder*) {
        // The cell's height comes from kRowHeight, the same value heightForRowAtIndexPath returns.
        auto cell = std::make_shared<BuyerSelectCell>(gfx::Rect{0, 0, 320, BuyerSelectView::kRowHeight});
        cell->titleLabel_ = ui::Label::make();
        cell->titleLabel_->setFont(gfx::Font::systemFont(16));
        cell->titleLabel_->setTextColor(lessBlackColor());
        // The 15-point side insets line the text up with the separator, which starts 15 points in.
        cell->titleLabel_->setContentInsets({0, 15, 0, 15});
        cell->contentView()->addSubview(cell->titleLabel_);
        return {cell};
    }
};

void BuyerSelectCell::registerNib() {
    // Registration happens once, although this runs on every show.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &BuyerSelectNib::cell);
}

void BuyerSelectCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    titleLabel_->setFrame(contentView()->bounds());
    mx_showBorder(*titleLabel_, [](MXBorderMaker& m) {
        m.bottom().mxb_color(colorWithHexString("#e5e5e5")).mxb_start(15);
    });
}

std::shared_ptr<BuyerSelectView> BuyerSelectView::showBuyerSelectViewWithElements(
    std::optional<std::vector<PBBuyerAccount>> elements) {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &BuyerSelectNib::sheet);
    auto view = xibView<BuyerSelectView>();
    if (!view) return nullptr;
    gfx::Rect frame = view->frame();
    frame.size.width = ui::Screen::main().bounds().size.width;
    view->setFrame(frame);
    // An empty optional gives an empty list, so the table shows zero rows.
    view->elements_ = elements.value_or(std::vector<PBBuyerAccount>{});
    BuyerSelectCell::registerNib();
    // The cell builder must be registered under kClassName before the table can dequeue cells by
    // that name.
    view->tableView_->registerCellNib(BuyerSelectCell::kClassName);
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    // The capture is weak because cancelblock is a member of the view.
    std::weak_ptr<BuyerSelectView> weak = view;
    view->cancelblock = [weak] {
        if (auto self = weak.lock()) self->dismiss(nullptr);
    };
    // The sheet pops against the bottom edge, unlike AddBuyerView, which rises to the centre.
    MXPopover::popView(view, MXAnimationTypeFromBottomToBottom);
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
    return view;
}

void BuyerSelectView::dismiss(Completion completion) {
    resignFirstResponder();
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom, std::move(completion));
}

void BuyerSelectView::cancelButtonTouched(ui::Control&) {
    auto keep = sharedView();
    if (cancelblock) cancelblock();
}

void BuyerSelectView::addButtonTouched(ui::Control&) {
    auto keep = sharedView();
    if (addButtonTouchedblock) addButtonTouchedblock(*this);
}

void BuyerSelectView::layoutSubviews() {
    const double w = bounds().size.width;
    const double h = bounds().size.height;
    titleLabel_->setFrame({0, 0, w, 48});
    cancelButton_->setFrame({w - 64, 0, 64, 48});
    // The table fills the space between the 48-high title and a 64-point bottom band, where the
    // 44-high add button sits at h − 56. For h = 300, the table is 188 high, about four 44-point
    // rows.
    tableView_->setFrame({0, 48, w, h - 48 - 64});
    addButton_->setFrame({15, h - 56, w - 30, 44});
    mxc_setRadius(*addButton_, 4);
    mx_showBorder(*titleLabel_,
                  [](MXBorderMaker& m) { m.bottom().mxb_color(colorWithHexString("#e5e5e5")); });
}

int BuyerSelectView::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(elements_.size()); }

std::shared_ptr<ui::TableViewCell> BuyerSelectView::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BuyerSelectCell>(
        table.dequeueReusableCell(BuyerSelectCell::kClassName, indexPath));
    if (!cell) return nullptr;
    // at() throws on an out-of-range row. Rows count from elements_.size(), so dequeued rows stay
    // within range.
    cell->titleLabel()->setText(elements_.at(static_cast<size_t>(indexPath.row)).account());
    return cell;
}

void BuyerSelectView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // The row is deselected at once, so no highlight stays after the tap.
    table.deselectRow(indexPath, false);
    // Rows outside elements_ are ignored, so doneblock is called only with a real account.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= elements_.size()) return;
    const PBBuyerAccount account = elements_[static_cast<size_t>(indexPath.row)];
    // keep keeps the view alive while doneblock runs, even if the callback dismisses it.
    auto keep = sharedView();
    if (doneblock) doneblock(*this, account);
}

}  // namespace tvk
