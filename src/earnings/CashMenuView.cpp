#include "earnings/CashMenuView.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

std::shared_ptr<CashMenuView> CashMenuView::make(const gfx::Rect& frame) {
    auto menu = std::make_shared<CashMenuView>(frame);
    mx_showBorder(*menu, [](MXBorderMaker& make) {
        make.bottom().mxb_color(colorWithHexString("#dedfe0")).mxb_width(0.5);
    });
    menu->setSelectedIndex(0);
    return menu;
}

CashMenuView::CashMenuView(const gfx::Rect& frame) : ui::View(frame) {
    const double w = frame.size.width;
    const double h = frame.size.height;
    setBackgroundColor(gfx::Color::white());
    bottomLineView_ = ui::View::make({12, h - 5, w / 2 - 12, 5});
    bottomLineView_->setBackgroundColor(colorWithHexString("#ff7f00"));
    addSubview(bottomLineView_);
    const char* titles[] = {"我要提现", "提现记录"};
    for (int i = 0; i < 2; ++i) {
        auto button = ui::Button::make({i * w / 2, 0, w / 2, h});
        button->setTag(i);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(14));
        button->setTitleColor(colorWithHexString("#ff7f00"), ui::ControlStateNormal);
        addSubview(button);
        buttons_.push_back(button);
    }
}

void CashMenuView::setSelectedIndex(long index) {
    if (index == selectedIndex_) return;
    selectedIndex_ = index;
    for (auto& button : buttons_) {
        button->setTitleColor(button->tag() == index ? gfx::Color::orange() : gfx::Color::black(),
                              ui::ControlStateNormal);
    }
    gfx::Rect frame = bottomLineView_->frame();
    frame.origin.x = static_cast<double>(index) * (bounds().size.width * 0.5 - 3) + 7;
    auto line = bottomLineView_;
    ui::View::animateWithDuration(0.3, [line, frame] { line->setFrame(frame); });
}

}  // namespace tvk
