/*
 * Builds the pieces the account forms share. These are a rows view that stacks text fields at a
 * fixed 50-point height with hairlines between them, and factories for titled fields, the orange
 * main button, the grey verify-code button and the back arrow item. A form makes its fields with
 * makeField and adds them to a FormRowsView with addRow. It then hands the rows to
 * addRowsAndMainButton, which sizes them from their count and places the main button under them.
 * Both kinds of button start disabled, and the setters switch them as the input changes.
 */
#include "accounts/AccountForm.h"

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/AppColor.h"
#include "widgets/ViewUtilities.h"

namespace tvk::accountform {

namespace {

// The verify-code button has a fixed width and sits this far in from a row's top and bottom, so in
// a 50-point row it is 32 points tall.
constexpr double kCodeButtonWidth = 100;
constexpr double kCodeButtonInset = 9;
constexpr double kFieldTitleWidth = 72;

}  // namespace

FormRowsView::FormRowsView() { setBackgroundColor(gfx::Color::white()); }

void FormRowsView::addRow(std::shared_ptr<ui::TextField> field, std::shared_ptr<ui::Button> trailing) {
    Row row{std::move(field), std::move(trailing), nullptr};
    // The first row gets no hairline, so lines only separate rows: a view of n rows holds n - 1
    // lines.
    if (!rows_.empty()) {
        row.line = ui::View::make();
        row.line->setBackgroundColor(colorWithHexString("#dddddd"));
        addSubview(row.line);
    }
    addSubview(row.field);
    if (row.trailing) addSubview(row.trailing);
    rows_.push_back(std::move(row));
    // Frames are set only in layoutSubviews, so each new row asks for a new layout pass.
    setNeedsLayout();
}

void FormRowsView::layoutSubviews() {
    const double width = bounds().size.width;
    double y = 0;
    for (const Row& row : rows_) {
        if (row.line) row.line->setFrame({kMargin, y, width - kMargin, 0.5});
        double fieldWidth = width - 2 * kMargin;
        if (row.trailing) {
            // On a 375-point width the button sits at x = 260, and the field narrows to 260 - 10 -
            // 15 = 235 points, leaving a 10-point gap between them.
            const double x = width - kMargin - kCodeButtonWidth;
            row.trailing->setFrame(
                {x, y + kCodeButtonInset, kCodeButtonWidth, kRowHeight - 2 * kCodeButtonInset});
            fieldWidth = x - 10 - kMargin;
        }
        row.field->setFrame({kMargin, y, fieldWidth, kRowHeight});
        y += kRowHeight;
    }
}

std::shared_ptr<ui::TextField> makeField(const std::string& title, const std::string& placeholder,
                                         bool secure, ui::KeyboardType keyboard) {
    auto field = ui::TextField::make();
    auto name = ui::Label::make({0, 0, kFieldTitleWidth, kRowHeight});
    name->setText(title);
    name->setFont(gfx::Font::systemFont(15));
    name->setTextColor(lessBlackColor());
    // The name label stays in the left view at all times, so typed text and the placeholder start
    // after its 72 points.
    field->setLeftView(name);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    field->setKeyboardType(keyboard);
    field->setFont(gfx::Font::systemFont(15));
    field->setTextColor(lessBlackColor());
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    return field;
}

std::shared_ptr<ui::Button> makeMainButton(const std::string& title) {
    auto button = ui::Button::make();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(17));
    mxc_setRadius(*button, 4);
    // Starting disabled makes the grey colour and the disabled state agree from the moment the
    // button is made.
    setMainButtonEnabled(*button, false);
    return button;
}

std::shared_ptr<ui::Button> addRowsAndMainButton(ui::View& root, const std::shared_ptr<FormRowsView>& rows,
                                                 double width, const std::string& title) {
    // With the content top at 64 and three rows, the rows span 84 to 234 and the button starts at
    // 264.
    const double y = kContentTop + 20;
    // The height is taken from the rows already added, so every row must be added before this
    // call.
    rows->setFrame({0, y, width, rows->rowsHeight()});
    root.addSubview(rows);
    auto button = makeMainButton(title);
    button->setFrame({kMargin, y + rows->rowsHeight() + 30, width - 2 * kMargin, kButtonHeight});
    root.addSubview(button);
    return button;
}

void setMainButtonEnabled(ui::Button& button, bool enabled) {
    button.setEnabled(enabled);
    button.setBackgroundColor(enabled ? gfx::Color::orange() : gfx::Color::lightGray());
}

std::shared_ptr<ui::Button> makeCodeButton() {
    auto button = ui::Button::make();
    button->setTitle("获取验证码", ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    mxc_setRadius(*button, 3);
    setCodeButtonEnabled(*button, false);
    return button;
}

void setCodeButtonEnabled(ui::Button& button, bool enabled) {
    button.setEnabled(enabled);
    button.setBackgroundColor(colorWithHexString(enabled ? "#666666" : "#cccccc"));
}

std::shared_ptr<ui::BarButtonItem> makeBackItem(std::function<void()> action) {
    // A missing arrow image falls back to an empty image, so the item is still built and still
    // takes taps.
    auto item = ui::BarButtonItem::withImage(ui::Image::imageNamed("comm_icon_back").value_or(ui::Image()),
                                             ui::BarButtonItemStyle::Plain,
                                             [action = std::move(action)](ui::BarButtonItem&) { action(); });
    item->setTintColor(gfx::Color::black());
    // A finger-sized target whatever the arrow's size.
    item->setWidth(44);
    return item;
}

}  // namespace tvk::accountform
