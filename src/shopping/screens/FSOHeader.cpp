#include "shopping/screens/FSOHeader.h"

#include "widgets/AppColor.h"
#include "widgets/MXBorderMaker.h"

namespace tvk {

std::shared_ptr<FSOHeader> FSOHeader::make(const gfx::Rect& frame) {
    return std::make_shared<FSOHeader>(frame);
}

FSOHeader::FSOHeader(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
    const char* titles[] = {"待审核", "待操作", "待确认", "已完成"};
    const double w = frame.size.width / 4;
    const double h = frame.size.height;
    bottomLineView_ = ui::View::make({0, h - 3, w, 3});
    bottomLineView_->setBackgroundColor(colorWithHexString("#ff7f00"));
    addSubview(bottomLineView_);
    for (int i = 0; i < 4; ++i) {
        auto button = ui::Button::make({i * w, 0, w, h});
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTag(i);
        button->setTitleColor(colorWithHexString("#000000"), ui::ControlStateNormal);
        button->setTitle(titles[i], ui::ControlStateNormal);
        button->addTarget(this, &FSOHeader::buttonsTouched, ui::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    mx_showBorder(*this,
                  [](MXBorderMaker& maker) { maker.bottom().mxb_color(colorWithHexString("#aaaaaa")); });
    setSelectedIndex(0);
}

void FSOHeader::setSelectedIndex(long index) {
    if (index == selectedIndex_) return;
    for (auto& button : buttons_) {
        button->setTitleColor(button->tag() == index ? gfx::Color::orange() : gfx::Color::black(),
                              ui::ControlStateNormal);
    }
    const double x = static_cast<double>(index) * bounds().size.width / static_cast<double>(buttons_.size());
    auto line = bottomLineView_;
    ui::View::animateWithDuration(0.3, [line, x] {
        gfx::Rect frame = line->frame();
        frame.origin.x = x;
        line->setFrame(frame);
    });
    if (didChangeSelectedBlock_) didChangeSelectedBlock_(*this, index);
}

void FSOHeader::buttonsTouched(ui::Control& sender) { setSelectedIndex(sender.tag()); }

}  // namespace tvk
