/*
 * Builds and lays out the identity-card form. A registered builder creates the name, photo and
 * status rows and the submit button, keeps weak pointers to them in the view and lays them out
 * once. awakeFromNib then rounds the corners, draws the row lines and shows state 0. setStatus
 * maps a review state through displayForStatus to an icon, text and colour and decides whether the
 * fields take touches and the button shows. layoutSubviews stacks the rows top-down in sviews_
 * order.
 */
#include "accounts/IDCardView.h"

#include "accounts/AccountForm.h"
#include "platform/ui/Nib.h"
#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

namespace {

constexpr double kMargin = 15;
constexpr double kTitleWidth = 72;
constexpr double kFirstRowTop = 15;
constexpr double kRowHeight = 50;
// The photo keeps the card's proportions (85.6 x 54 mm).
constexpr double kPhotoWidth = 250;
constexpr double kPhotoHeight = 158;
constexpr double kPhotoTop = 58;
// 58 + 158 + 16 = 232 pt: the title and hint above the photo, the photo, and a 16 pt margin below.
constexpr double kPhotoRowHeight = kPhotoTop + kPhotoHeight + 16;
constexpr double kStatusIconSide = 16;
constexpr double kButtonGap = 30;

std::shared_ptr<ui::Label> makeLabel(const std::string& text, double size, const gfx::Color& color) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

// The card photo fills the button, whole, whatever its size.
class CardImageButton : public ui::Button {
  public:
    using ui::Button::Button;
    // After the base layout places the image view, it is stretched over the whole button; with
    // aspect fit the photo shows whole inside it.
    void layoutSubviews() override {
        ui::Button::layoutSubviews();
        imageView()->setFrame(bounds());
    }
};

}  // namespace

// The form's interface file.
struct IDCardViewNib {
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        // Built at a 375 pt width; the screen that loads it changes only the frame's width.
        auto card = std::make_shared<IDCardView>(gfx::Rect{0, 0, 375, IDCardView::kHeight});
        card->setBackgroundColor(gfx::Color::clear());

        auto nameRow = ui::View::make();
        auto name = accountform::makeField("姓名", "请输入身份证上的姓名", false);
        nameRow->addSubview(name);

        auto photoRow = ui::View::make();
        auto photoTitle = makeLabel("身份证照片", 15, lessBlackColor());
        auto photoHint = makeLabel("请上传身份证正面照片，文字清晰可辨", 12, colorWithHexString("#999999"));
        auto photo = std::make_shared<CardImageButton>();
        photo->setBackgroundColor(colorWithHexString("#f4f6f8"));
        photo->setClipsToBounds(true);
        photo->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
        photo->setAdjustsImageWhenHighlighted(false);
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{photoTitle, photoHint, photo}) {
            photoRow->addSubview(v);
        }

        auto statusRow = ui::View::make();
        auto statusTitle = makeLabel("审核状态", 15, lessBlackColor());
        auto statusIcon = ui::ImageView::make();
        auto statusText = makeLabel("", 14, lessBlackColor());
        for (const auto& v : std::vector<std::shared_ptr<ui::View>>{statusTitle, statusIcon, statusText}) {
            statusRow->addSubview(v);
        }

        auto done = accountform::makeMainButton("提交");
        // The submit button starts enabled. No field decides whether it is enabled; setStatus
        // hides it instead when the state forbids changes.
        accountform::setMainButtonEnabled(*done, true);

        for (const auto& row : {nameRow, photoRow, statusRow}) {
            row->setBackgroundColor(gfx::Color::white());
            card->addSubview(row);
            // The order here (name, photo, status) is the order that layoutSubviews and the border
            // lines rely on.
            card->sviews_.push_back(row);
        }
        card->addSubview(done);

        card->nameField_ = name;
        card->cardImageButton_ = photo;
        card->doneButton_ = done;
        card->statusImageView_ = statusIcon;
        card->statusLabel_ = statusText;
        card->photoTitleLabel_ = photoTitle;
        card->photoHintLabel_ = photoHint;
        card->statusTitleLabel_ = statusTitle;
        // Placed as drawn in the file, so the row lines start at the rows' size.
        card->layoutSubviews();
        return {card};
    }
};

IDCardView::StatusDisplay IDCardView::displayForStatus(int status) {
    // States 1 and 2 lock the form. State 3 and any other value, including 0 for no record, leave
    // it editable.
    switch (status) {
        case 1:
            return {"comm_icon_success_s", "审核通过", "#149e2b", false};
        case 2:
            return {"comm_icon_tip_s", "正在审核中", "#0078ff", false};
        case 3:
            return {"comm_icon_error_s", "审核不通过，请修改后重新提交", "#ff1e1e", true};
        default:
            return {"comm_icon_tip_s", "未绑定", "#555555", true};
    }
}

std::shared_ptr<IDCardView> IDCardView::load() {
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &IDCardViewNib::build);
    return xibView<IDCardView>();
}

void IDCardView::awakeFromNib() {
    if (auto* done = doneButton()) mxc_setRadius(*done, 4);
    if (auto* photo = cardImageButton()) mxc_setRadius(*photo, 4);
    for (size_t i = 0; i < sviews_.size(); ++i) {
        auto row = sviews_[i].lock();
        if (!row) continue;
        // Each row draws its top line and only the last also a bottom line, so adjoining rows
        // share a single line.
        const bool last = i + 1 == sviews_.size();
        mx_showBorder(*row, [last](MXBorderMaker& maker) {
            maker.top().mxb_color(colorWithHexString("#cccccc"));
            if (last) maker.bottom().mxb_color(colorWithHexString("#cccccc"));
        });
    }
    // Starts in the unbound state until a record arrives.
    setStatus(0);
}

void IDCardView::setStatus(int status) {
    status_ = status;
    const StatusDisplay display = displayForStatus(status);
    if (auto* icon = statusImageView()) icon->setImage(ui::Image::imageNamed(display.icon));
    if (auto* label = statusLabel()) {
        label->setText(display.text);
        label->setTextColor(colorWithHexString(display.color));
    }
    if (auto* name = nameField()) {
        name->setUserInteractionEnabled(display.editable);
        // A locked name field also loses the keyboard, so editing cannot continue in it.
        if (!display.editable) name->resignFirstResponder();
    }
    if (auto* photo = cardImageButton()) photo->setUserInteractionEnabled(display.editable);
    if (auto* done = doneButton()) done->setHidden(!display.editable);
}

void IDCardView::layoutSubviews() {
    const double width = bounds().size.width;
    double y = kFirstRowTop;
    // Rows stack from y = 15, and a missing row takes no height. At 375 pt the name row spans
    // 15–65 and the photo row 65–297, with the photo at x = 62.5. The status row spans 297–347,
    // and the button sits 30 pt lower at y = 377.
    if (auto row = sviews_.size() > 0 ? sviews_[0].lock() : nullptr) {
        row->setFrame({0, y, width, kRowHeight});
        if (auto* name = nameField()) name->setFrame({kMargin, 0, width - 2 * kMargin, kRowHeight});
        y += kRowHeight;
    }
    if (auto row = sviews_.size() > 1 ? sviews_[1].lock() : nullptr) {
        row->setFrame({0, y, width, kPhotoRowHeight});
        if (auto title = photoTitleLabel_.lock()) title->setFrame({kMargin, 12, width - 2 * kMargin, 20});
        if (auto hint = photoHintLabel_.lock()) hint->setFrame({kMargin, 34, width - 2 * kMargin, 16});
        if (auto* photo = cardImageButton()) {
            photo->setFrame({(width - kPhotoWidth) / 2, kPhotoTop, kPhotoWidth, kPhotoHeight});
        }
        y += kPhotoRowHeight;
    }
    if (auto row = sviews_.size() > 2 ? sviews_[2].lock() : nullptr) {
        row->setFrame({0, y, width, kRowHeight});
        if (auto title = statusTitleLabel_.lock()) title->setFrame({kMargin, 0, kTitleWidth, kRowHeight});
        const double iconX = kMargin + kTitleWidth;
        if (auto* icon = statusImageView()) {
            icon->setFrame({iconX, (kRowHeight - kStatusIconSide) / 2, kStatusIconSide, kStatusIconSide});
        }
        // At 375 pt the icon sits at x = 87 and the text at 109, 251 wide.
        const double textX = iconX + kStatusIconSide + 6;
        if (auto* label = statusLabel()) label->setFrame({textX, 0, width - textX - kMargin, kRowHeight});
        y += kRowHeight;
    }
    if (auto* done = doneButton()) {
        done->setFrame({kMargin, y + kButtonGap, width - 2 * kMargin, accountform::kButtonHeight});
    }
}

void IDCardView::touchesEnded(const ui::Touches& touches) {
    // A tap outside the field closes the keyboard before the touch passes on to the base view.
    if (auto* name = nameField()) name->resignFirstResponder();
    ui::View::touchesEnded(touches);
}

}  // namespace tvk
