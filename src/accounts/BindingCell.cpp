/*
 * Builds a BindingCell's views in code and registers that builder under the cell's class name, so
 * the table dequeues ready-made cells. The cell keeps weak pointers to subviews that its content
 * view owns. layoutSubviews places logo and title on the left, and arrow and subtitle on the
 * right, all centred vertically.
 */
#include "accounts/BindingCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"

namespace tvk {

namespace {

constexpr double kLogoSize = 30;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;

}  // namespace

// The cell's interface file.
struct BindingCellNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto cell = std::make_shared<BindingCell>();
        cell->setReuseIdentifier(BindingCell::kClassName);
        cell->setBackgroundColor(gfx::Color::white());
        auto logo = ui::ImageView::make();
        logo->setContentMode(ui::ContentMode::ScaleAspectFit);
        auto title = ui::Label::make();
        title->setFont(gfx::Font::systemFont(16));
        title->setTextColor(lessBlackColor());
        auto subTitle = ui::Label::make();
        subTitle->setTextAlignment(gfx::TextAlignment::Right);
        auto arrow = ui::ImageView::make();
        arrow->setImage(ui::Image::imageNamed("comm_icon_arrow"));
        arrow->setContentMode(ui::ContentMode::ScaleAspectFit);
        // The content view owns the subviews; the cell only keeps weak pointers to them.
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{logo, title, subTitle, arrow}) {
            cell->contentView()->addSubview(v);
        }
        cell->logoImageView_ = logo;
        cell->titleLabel_ = title;
        cell->subTitleLabel_ = subTitle;
        cell->arrowImageView_ = arrow;
        // Runs after subTitleLabel_ is set, so the default dark 16 pt style actually reaches the
        // label.
        cell->setSubTitleIsGray(false);
        return {cell};
    }
};

void BindingCell::registerNib() {
    // Registering only once keeps repeated screen loads from adding the builder again.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &BindingCellNib::build);
}

void BindingCell::setSubTitleIsGray(bool gray) {
    subTitleIsGray_ = gray;
    if (auto* label = subTitleLabel()) {
        label->setTextColor(colorWithHexString(gray ? "#999999" : "#333333"));
        label->setFont(gfx::Font::systemFont(gray ? 14 : 16));
    }
}

void BindingCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Size size = contentView()->bounds().size;
    const double middle = size.height / 2;
    if (auto* logo = logoImageView()) logo->setFrame({15, middle - kLogoSize / 2, kLogoSize, kLogoSize});
    // Starts after the 15 margin, the 30 logo and a 12 gap, at x = 57.
    if (auto* title = titleLabel()) title->setFrame({15 + kLogoSize + 12, 0, 120, size.height});
    const double arrowX = size.width - 15 - kArrowWidth;
    if (auto* arrow = arrowImageView())
        arrow->setFrame({arrowX, middle - kArrowHeight / 2, kArrowWidth, kArrowHeight});
    // The subtitle ends 8 before the arrow. At width 375, the arrow is at 352 and the subtitle
    // spans 184 to 344, right-aligned.
    if (auto* subTitle = subTitleLabel()) subTitle->setFrame({arrowX - 8 - 160, 0, 160, size.height});
}

}  // namespace tvk
