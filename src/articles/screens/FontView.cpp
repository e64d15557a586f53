/*
 * Builds, shows and handles the article page's reading panel. FontViewNib::build makes the panel
 * with two titles, the three-segment size switch, the brightness slider and the done button, and
 * wires the slider and the button back to the panel. registerNib files that builder under
 * kClassName, and instanceAndShowFontView loads it, widens it to the screen and hands it to
 * MXPopover. The destructor sets back the popover settings changed for the panel, and the done
 * button dismisses it and reports the chosen segment through doneblock.
 */
#include "articles/screens/FontView.h"

#include "articles/screens/ArticlePageScripts.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Screen.h"
#include "widgets/AppColor.h"
#include "widgets/MXPopover.h"

namespace tvk {

namespace {

// Both section titles share this look and differ only in text.
std::shared_ptr<ui::Label> sectionTitle(const std::string& text) {
    auto label = ui::Label::make();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(lessBlackColor());
    return label;
}

}  // namespace

// The panel's interface file.
struct FontViewNib {
    // Width 320 is only a starting value; instanceAndShowFontView replaces it with the screen's
    // width, while the height stays kHeight.
    static std::vector<std::shared_ptr<ui::View>> build(ui::Responder*) {
        auto panel = std::make_shared<FontView>(gfx::Rect{0, 0, 320, FontView::kHeight});
        panel->setBackgroundColor(gfx::Color::white());
        panel->sizeTitle_ = sectionTitle("字体大小");
        panel->brightnessTitle_ = sectionTitle("屏幕亮度");
        panel->fontSwitch_ = ui::SegmentedControl::make({"小", "中", "大"});
        panel->brightnessSlider_ = ui::Slider::make();
        panel->doneButton_ = ui::Button::make();
        panel->doneButton_->setTitle("完成", ui::ControlStateNormal);
        panel->doneButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
        panel->doneButton_->setBackgroundColor(tabBarTintColor());
        panel->doneButton_->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
        panel->brightnessSlider_->addTarget(panel.get(), &FontView::brightnessChanged,
                                            ui::ControlEventValueChanged);
        panel->doneButton_->addTarget(panel.get(), &FontView::doneTouched, ui::ControlEventTouchUpInside);
        // The order here sets stacking only; layoutSubviews sets every position.
        for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{
                 panel->sizeTitle_, panel->fontSwitch_, panel->brightnessTitle_, panel->brightnessSlider_,
                 panel->doneButton_}) {
            panel->addSubview(view);
        }
        return {panel};
    }
};

void FontView::registerNib() {
    // The check keeps repeated shows from registering the builder again.
    if (!ui::Nib::contains(kClassName)) ui::Nib::registerNib(kClassName, &FontViewNib::build);
}

std::shared_ptr<FontView> FontView::instanceAndShowFontView() {
    registerNib();
    auto panel = ui::Nib::loadView<FontView>(kClassName);
    // A failed load shows nothing and returns nullptr, so callers must check the result.
    if (!panel) return nullptr;
    gfx::Rect frame = panel->frame();
    frame.size.width = ui::Screen::main().bounds().size.width;
    panel->setFrame(frame);
    // Outside touches close the panel and the blur is off while it is up; the destructor undoes
    // both.
    MXPopover::enableTouchedDismiss(true, MXAnimationTypeOutToBottom);
    MXPopover::enableBlurBackground(false);
    MXPopover::popView(panel, MXAnimationTypeFromBottomToBottom);
    return panel;
}

FontView::~FontView() {
    MXPopover::enableTouchedDismiss(false, MXAnimationTypeOutToBottom);
    MXPopover::enableBlurBackground(true);
}

void FontView::awakeFromNib() {
    // The slider starts at the present screen brightness, so the first drag moves from the current
    // level.
    brightnessSlider_->setValue(ui::Screen::main().brightness());
    fontSwitch_->setTintColor(tabBarTintColor());
    brightnessSlider_->setMinimumTrackTintColor(tabBarTintColor());
}

void FontView::setFontSize(const std::string& fontSize) {
    fontSize_ = fontSize;
    fontSwitch_->setSelectedSegmentIndex(static_cast<int>(segmentForFontSize(fontSize)));
}

// Each slider change goes straight to the screen; closing the panel does not undo it.
void FontView::brightnessChanged() { ui::Screen::main().setBrightness(brightnessSlider_->value()); }

void FontView::doneTouched() {
    // The blur is turned back on only once the dismiss animation has ended.
    MXPopover::dismissWithType(MXAnimationTypeOutToBottom, [] { MXPopover::enableBlurBackground(true); });
    // Kept alive through the block, which may drop the last other reference.
    auto self = std::static_pointer_cast<FontView>(sharedView());
    // The block gets the switch's raw segment index; fontSize_ is set only by setFontSize and is
    // not updated from the switch.
    if (doneblock) doneblock(*self, fontSwitch_->selectedSegmentIndex());
}

void FontView::layoutSubviews() {
    // Controls span the width less 20 points on each side, so at w = 320 the switch and slider are
    // 280 wide; the done button fills the bottom 44 points.
    const double w = bounds().size.width;
    sizeTitle_->setFrame({20, 14, 100, 20});
    fontSwitch_->setFrame({20, 42, w - 40, 32});
    brightnessTitle_->setFrame({20, 88, 100, 20});
    brightnessSlider_->setFrame({20, 114, w - 40, 30});
    doneButton_->setFrame({0, bounds().size.height - 44, w, 44});
}

}  // namespace tvk
