/*
 * Edits one line of text in a single-row grouped table and hands the result to the caller.
 * TextInputCell copies the field's text into text_ on every edit and reports it through its change
 * block. TextInputVC installs that block so its own text_ follows the typing, seeds each new cell
 * from text_, and passes text_ to the done block when the footer button is touched.
 */
#include "accounts/TextInputVC.h"

#include "accounts/AccountForm.h"
#include "accounts/FooterButton.h"
#include "widgets/AppColor.h"

namespace tvk {

TextInputCell::TextInputCell() {
    setBackgroundColor(gfx::Color::white());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textField_ = ui::TextField::make();
    textField_->setFont(gfx::Font::systemFont(16));
    textField_->setTextColor(lessBlackColor());
    textField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    // Fires on every edit, so text_ and the change block follow each keystroke rather than only
    // the end of editing.
    textField_->addTarget(this, &TextInputCell::textValueChanged, ui::ControlEventEditingChanged);
    contentView()->addSubview(textField_);
}

void TextInputCell::setText(const std::string& text) {
    // Updates the copy together with the field, so text() is right even before the user types.
    text_ = text;
    textField_->setText(text);
}

void TextInputCell::textValueChanged() {
    text_ = textField_->text();
    if (textChangeBlock_) textChangeBlock_(*this, text_);
}

void TextInputCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size size = contentView()->bounds().size;
    // The field is inset 15 on each side: in a 320-wide content view it spans x 15 to 305.
    textField_->setFrame({15, 0, size.width - 30, size.height});
}

TextInputCell* TextInputVC::inputCell() const {
    if (!tableView_) return nullptr;
    // Null before viewDidLoad has made the table, or when the table yields no TextInputCell for
    // the only row.
    return dynamic_cast<TextInputCell*>(tableView_->cellForRowAtIndexPath({0, 0}).get());
}

void TextInputVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(lightLightGrayColor());
    setAutomaticallyAdjustsScrollViewInsets(false);
    gfx::Rect frame = view()->bounds();
    frame.origin.y += accountform::kContentTop;
    frame.size.height -= accountform::kContentTop;
    tableView_ = ui::TableView::make(frame, ui::TableViewStyle::Grouped);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(gfx::Color::clear());
    tableView_->registerCellClass<TextInputCell>(TextInputCell::kClassName);
    auto self = std::static_pointer_cast<TextInputVC>(sharedController());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    auto footer = makeFooterButton("确认", view()->bounds().size.width);
    doneButton_ = footer.button;
    doneButton_->addTarget(this, &TextInputVC::doneButtonTouched, ui::ControlEventTouchUpInside);
    tableView_->setTableFooterView(footer.footer);
    view()->addSubview(tableView_);
}

void TextInputVC::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    auto* cell = inputCell();
    if (!cell) return;
    // Done here rather than in viewDidLoad because the cell is fetched from the table; when none
    // is found, neither the form nor the focus is set.
    form_.setFields({std::static_pointer_cast<ui::TextField>(cell->textField()->sharedView())}, doneButton_);
    cell->textField()->becomeFirstResponder();
}

std::shared_ptr<ui::TableViewCell> TextInputVC::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TextInputCell>(
        table.dequeueReusableCell(TextInputCell::kClassName, indexPath));
    if (!cell) return std::make_shared<ui::TableViewCell>();
    cell->setText(text_);
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // The controller is captured weakly, so a cell kept by the table does not keep the controller
    // alive; after it is gone, edits only change the cell's own text_.
    cell->setTextChangeBlock([weak](TextInputCell&, const std::string& text) {
        if (auto self = std::static_pointer_cast<TextInputVC>(weak.lock())) self->text_ = text;
    });
    return cell;
}

void TextInputVC::doneButtonTouched() {
    if (doneBlock_) doneBlock_(text_);
}

}  // namespace tvk
