#include "shopping/screens/ShopMenuView.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

std::shared_ptr<ShopMenuView> ShopMenuView::make(const gfx::Rect& frame) {
    return std::make_shared<ShopMenuView>(frame);
}

ShopMenuView::ShopMenuView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const double w = frame.size.width;
    const double h = frame.size.height;
    bottomLineView_ = ui::View::make({11, h - 3, w / 3 - 12, 3});
    bottomLineView_->setBackgroundColor(colorWithHexString("#ff7f00"));
    addSubview(bottomLineView_);
    const char* titles[] = {"免费试用", "佣金活动", "问答任务"};
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::make({i * w / 3, 0, w / 3, h});
        button->titleLabel()->setFont(gfx::Font::systemFont(17));
        button->setTag(i);
        button->setTitleColor(colorWithHexString("#000000"), ui::ControlStateNormal);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->addTarget(this, &ShopMenuView::buttonsTouched, ui::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    mx_showBorder(*this, [](MXBorderMaker& maker) {
        maker.bottom().mxb_color(colorWithHexString("#aaaaaa")).mxb_width(0.3);
    });
    setSelectedIndex(0);
}

void ShopMenuView::setSelectedIndex(long index) {
    for (auto& button : buttons_) {
        button->setTitleColor(button->tag() == index ? gfx::Color::orange() : gfx::Color::black(),
                              ui::ControlStateNormal);
    }
    const double x = static_cast<double>(index) * (bounds().size.width / 3 - 3) + 8;
    auto line = bottomLineView_;
    ui::View::animateWithDuration(0.3, [line, x] {
        gfx::Rect frame = line->frame();
        frame.origin.x = x;
        line->setFrame(frame);
    });
    if (didChangeSelectedBlock) didChangeSelectedBlock(*this, index);
}

void ShopMenuView::buttonsTouched(ui::Control& sender) { setSelectedIndex(sender.tag()); }

}  // namespace tvk
