/*
 * Runs the withdrawal form as a grouped table whose sections and rows come from elments_, which
 * the current type chooses. make wires the data source and delegate, the header tap to
 * popupTypeView and a tap that ends editing, then picks the first type. Typed Alipay fields write
 * into applyCashParams_ as they change, and the amount button opens a picker that sets the money.
 * The type popup calls setCurrentTypeItem, which swaps the rows and reloads. applyCash sends
 * applyCashParams_ as it stands and keeps the request in request_ until its callback runs.
 */
#include "earnings/UserCashView.h"

#include "core/util/StringUtils.h"
#include "earnings/IncomeDisplayTexts.h"
#include "earnings/UserCashTypeView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "proto/IncomeValues.h"
#include "shell/MGlobal.h"
#include "widgets/ActionSheetPicker.h"
#include "widgets/AppColor.h"
#include "widgets/HubHelper.h"
#include "widgets/LabelSizing.h"
#include "widgets/MXPopover.h"

namespace tvk {

namespace {

// Row tags are section × 10000 + row, so section 1 row 0 gets 10000, and tags 0 and 1 belong only
// to section 0.
constexpr int kRowTagFactor = 10000;

// Shown when the configuration has no notice text.
constexpr const char* kDefaultNotice =
    "1.目前支持微信红包和支付宝两种方式提现\n"
    "2.微信红包提现需要关注微信公众号：Tovika会员之家\n"
    "3.支付宝提现需要填写经过实名认证的姓名\n"
    "4.三个工作日到账(节假日顺延时)\n"
    "5.最低提现为30元";

}  // namespace

std::shared_ptr<UserCashView> UserCashView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<UserCashView>(frame);
    // Data source and delegate take the shared pointer, which only exists after construction, so
    // they are set here.
    view->tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(view));
    view->tableView_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(view));
    // The blocks hold the form weakly, so the header and the gesture don't keep it alive.
    std::weak_ptr<UserCashView> weak = view;
    view->header_->containViewTouchedBlock = [weak] {
        if (auto self = weak.lock()) self->popupTypeView();
    };
    auto tap = ui::TapGestureRecognizer::make();
    // Taps still reach buttons and fields; the recognizer only adds the end of editing.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(view.get(), [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->resignFirstResponder();
    });
    view->addGestureRecognizer(tap);
    // The first type becomes current before the cached Alipay values are applied.
    // setCurrentTypeItem also sets the cash type in the request.
    view->setCurrentTypeItem(view->typeItems_.front());
    if (auto account = MMoney::alipayAccountCache()) view->applyCashParams_.set_alipayaccount(*account);
    if (auto name = MMoney::alipayNameCache()) view->applyCashParams_.set_alipayname(*name);
    // The reload comes after the cached values, so the Alipay rows show them.
    view->tableView_->reloadData();
    return view;
}

UserCashView::UserCashView(const gfx::Rect& frame) : ui::View(frame), typeItems_(CashTypeItem::items()) {
    const double w = frame.size.width;
    tableView_ = ui::TableView::make(bounds(), ui::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(gfx::Color::clear());
    // The nib is registered before the table asks for cells by the class name.
    UserCashCell::registerNib();
    tableView_->registerCellNib(UserCashCell::kClassName);
    addSubview(tableView_);

    header_ = UserCashHeader::make(w);
    tableView_->setTableHeaderView(header_);

    footer_ = UserCashFooter::make(w);
    // setNotice sets the footer's height before the footer is handed to the table.
    setNotice();
    footer_->doneButton()->addTarget(this, &UserCashView::applyCash, ui::ControlEventTouchUpInside);
    tableView_->setTableFooterView(footer_);
}

UserCashView::~UserCashView() {
    // The request goes with the form, and so does its spinner.
    if (request_) HubHelper::dismiss();
}

void UserCashView::setNotice() {
    auto config = MGlobal::viewConfig();
    // An absent configuration counts as an empty notice.
    const std::string configured = config ? config->cashviewnoticestring() : std::string();
    const std::string notice = isEmptyString(configured) ? kDefaultNotice : configured;
    gfx::ParagraphStyle paragraph;
    paragraph.lineSpacing = 10;
    ui::Label& label = *footer_->tipsLabel();
    label.setAttributedText(gfx::AttributedString(
        notice, gfx::TextAttributes{gfx::Font::systemFont(13), colorWithHexString("#555555"), paragraph}));
    // The label keeps the same margin on both sides: for a 320-wide footer and a label at x 15,
    // the text width is 290.
    const double width = footer_->frame().size.width - 2 * label.frame().origin.x;
    mx_sizeToFitWithTextWidth(label, width);
    gfx::Rect frame = footer_->frame();
    // Footer height is the label's bottom plus 20.
    frame.size.height = label.frame().origin.y + label.frame().size.height + 20;
    footer_->setFrame(frame);
}

void UserCashView::layoutSubviews() { tableView_->setFrame(bounds()); }

void UserCashView::setCurrentTypeItem(const CashTypeItem& item) {
    // Picking the current type again changes nothing, and the fields stay as they are.
    if (item.type == currentTypeItem_.type) return;
    currentTypeItem_ = item;
    header_->nameLabel()->setText(item.name);
    if (auto image = ui::Image::imageNamed(item.logo)) header_->logoImageView()->setImage(*image);
    header_->setIsWechat(item.type == CashTypeWechat);
    elments_ = item.type == CashTypeWechat ? CashCellItem::items() : CashCellItem::alipayItems();
    // Fields of the old rows are forgotten before the reload registers the new ones through
    // setTypedField.
    typedFields_.clear();
    form_.setFields({}, std::weak_ptr<ui::Button>());
    tableView_->reloadData();
    // Only the cash type changes in the request; account, name and money stay for a switch back.
    applyCashParams_.set_cashtype(static_cast<int32_t>(item.type));
}

bool UserCashView::resignFirstResponder() {
    // The field being edited is ended first, then endEditing ends any other field in the form.
    if (auto field = tempTextField_.lock()) field->resignFirstResponder();
    endEditing(true);
    return ui::View::resignFirstResponder();
}

bool UserCashView::isAmountRow(const ui::IndexPath& indexPath) const {
    // The amount row is row 0 of section 0 for WeChat and of section 1 for Alipay.
    const int section = currentTypeItem_.type == CashTypeWechat ? 0 : 1;
    return indexPath.section == section && indexPath.row == 0;
}

int UserCashView::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(elments_.size()); }

int UserCashView::numberOfRowsInSection(ui::TableView&, int section) {
    return section >= 0 && section < static_cast<int>(elments_.size())
               ? static_cast<int>(elments_[static_cast<size_t>(section)].size())
               : 0;
}

std::optional<double> UserCashView::heightForHeaderInSection(ui::TableView&, int section) {
    // Alipay's first section sits right under the header with a 0.01 header height; every other
    // section gets 19 points.
    return section == 0 && currentTypeItem_.type == CashTypeAlipay ? 0.01 : 19;
}

std::shared_ptr<ui::TableViewCell> UserCashView::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<UserCashCell>(
        table.dequeueReusableCell(UserCashCell::kClassName, indexPath));
    if (!cell) return nullptr;
    const CashCellItem& item =
        elments_.at(static_cast<size_t>(indexPath.section)).at(static_cast<size_t>(indexPath.row));
    cell->titleLabel()->setText(item.title);
    auto* field = cell->textField();
    field->setPlaceholder(item.placeholder);
    // Field and button share the row's tag, for example 10001 for section 1 row 1.
    const int tag = indexPath.section * kRowTagFactor + indexPath.row;
    field->setTag(tag);
    cell->button()->setTag(tag);
    field->addTarget(this, &UserCashView::textFieldEditingDidBegin, ui::ControlEventEditingDidBegin);
    field->addTarget(this, &UserCashView::textFieldEditingChanged, ui::ControlEventEditingChanged);
    cell->button()->addTarget(this, &UserCashView::cellButtonTouched, ui::ControlEventTouchUpInside);
    const bool amount = isAmountRow(indexPath);
    cell->button()->setHidden(!amount);
    // The amount is picked, never typed.
    field->setEnabled(!amount);
    // Amount rows pass -1, so their field leaves the Return chain; typed rows register under their
    // row index.
    setTypedField(amount ? -1 : indexPath.row, std::static_pointer_cast<ui::TextField>(field->sharedView()));

    std::string text;
    if (amount) {
        // The money is shown as moneyString formats it, and empty when it gives nothing.
        text = moneyString(applyCashParams_).value_or("");
    } else if (currentTypeItem_.type == CashTypeAlipay && indexPath.section == 0) {
        // Alipay's section 0 shows the account in row 0 and the name in row 1; other rows start
        // empty.
        text = indexPath.row == 0 ? applyCashParams_.alipayaccount() : applyCashParams_.alipayname();
    }
    field->setText(text);
    return cell;
}

void UserCashView::setTypedField(int row, const std::shared_ptr<ui::TextField>& field) {
    // A reused cell's field leaves the row it typed for.
    for (auto& typed : typedFields_) {
        // A field found in another slot is cleared there first, so a reused field is listed only
        // once.
        if (typed.lock() == field) typed.reset();
    }
    if (row >= 0) {
        const auto index = static_cast<size_t>(row);
        // The list grows to reach the row, and any slots in between stay empty.
        if (typedFields_.size() <= index) typedFields_.resize(index + 1);
        typedFields_[index] = field;
    }
    std::vector<std::shared_ptr<ui::TextField>> fields;
    // Fields whose cells are gone drop out; the rest go to form_ in row order, together with the
    // submit button.
    for (const auto& weak : typedFields_) {
        if (auto shown = weak.lock()) fields.push_back(std::move(shown));
    }
    form_.setFields(fields, std::static_pointer_cast<ui::Button>(footer_->doneButton()->sharedView()));
}

void UserCashView::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // Rows only hold fields and a button, so a selection is undone at once.
    table.deselectRow(indexPath, false);
}

void UserCashView::textFieldEditingDidBegin(ui::Control& sender) {
    // Kept weakly, so resignFirstResponder can end this field's editing.
    tempTextField_ = std::static_pointer_cast<ui::TextField>(sender.sharedView());
}

void UserCashView::textFieldEditingChanged(ui::Control& sender) {
    // Only Alipay's typed fields feed the request; tags 0 and 1 are section 0's rows 0 and 1.
    if (currentTypeItem_.type != CashTypeAlipay) return;
    const auto& text = static_cast<ui::TextField&>(sender).text();
    if (sender.tag() == 0) {
        applyCashParams_.set_alipayaccount(text);
    } else if (sender.tag() == 1) {
        applyCashParams_.set_alipayname(text);
    }
}

void UserCashView::cellButtonTouched(ui::Control&) {
    // Editing ends before the picker shows over the form.
    resignFirstResponder();
    std::weak_ptr<UserCashView> weak = std::static_pointer_cast<UserCashView>(sharedView());
    std::vector<std::string> rows;
    for (int amount : moneyArray_) rows.push_back(std::to_string(amount));
    // The rows are the amounts as text, from 30 to 200, with the first one preselected.
    ActionSheetPicker::show(*this, "提现金额", std::move(rows), 0, [weak](int row, const std::string&) {
        auto self = weak.lock();
        if (!self) return;
        // The picked row indexes moneyArray_: row 2 sets the money to 100, and the reload shows it
        // in the amount row.
        self->applyCashParams_.set_money(static_cast<float>(self->moneyArray_[static_cast<size_t>(row)]));
        self->tableView_->reloadData();
    });
}

void UserCashView::popupTypeView() {
    resignFirstResponder();
    // The popup covers the form's bounds, and setTypeItems then fits its height.
    auto typeView = std::make_shared<UserCashTypeView>(bounds());
    typeView->setTypeItems(typeItems_);
    std::weak_ptr<UserCashView> weak = std::static_pointer_cast<UserCashView>(sharedView());
    typeView->buttonTouchedBlock = [weak](UserCashTypeView&, std::optional<CashTypeItem> item, bool isType) {
        auto self = weak.lock();
        // Only a type button with an item switches the type. Either button dismisses the popup,
        // even when the form is gone.
        if (self && isType && item) self->setCurrentTypeItem(*item);
        MXPopover::dismissWithType(MXAnimationTypeOutToBottom);
    };
    MXPopover::popView(typeView, MXAnimationTypeFromBottomToBottom);
    // A touch outside the popup also dismisses it, with the same animation.
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
}

void UserCashView::applyCash() {
    // The spinner stays until the callback replaces it with the result, or the destructor
    // dismisses it.
    HubHelper::show();
    // A failed check completes before the call returns: the model stays alive until then.
    auto request = std::make_shared<MMoney>();
    // request_ holds the model while the call runs, and the callback resets it.
    request_ = request;
    std::weak_ptr<UserCashView> weak = std::static_pointer_cast<UserCashView>(sharedView());
    request->applyCashWithParams(applyCashParams_, [weak](std::optional<base::Error> error) {
        if (error) {
            HubHelper::showInfoWithError(*error);
        } else {
            HubHelper::showSuccessWithMessage("申请提现成功！");
        }
        // Only a living form clears request_; the result message shows either way.
        if (auto self = weak.lock()) self->request_.reset();
    });
}

}  // namespace tvk
