#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"

namespace tvk {

// The reading panel of the article page: text size (small, middle, big) and screen brightness. It comes
// up from the bottom through the popup presenter; the brightness applies at once and is not stored.
class FontView : public ui::View {
  public:
    static constexpr const char* kClassName = "FontView";
    static constexpr double kHeight = 200;
    using DoneBlock = std::function<void(FontView& panel, long segment)>;
    static void registerNib();

    // Loads the panel at the screen's width and shows it; a touch outside closes it without a change.
    static std::shared_ptr<FontView> instanceAndShowFontView();

    using ui::View::View;
    ~FontView() override;

    const std::string& fontSize() const { return fontSize_; }
    // Selects the size's segment.
    void setFontSize(const std::string& fontSize);
    ui::SegmentedControl* fontSwitch() const { return fontSwitch_.get(); }
    ui::Slider* brightnessSlider() const { return brightnessSlider_.get(); }
    ui::Button* doneButton() const { return doneButton_.get(); }
    DoneBlock doneblock;

    void awakeFromNib() override;
    void layoutSubviews() override;

  private:
    friend struct FontViewNib;
    void brightnessChanged();
    void doneTouched();

    std::string fontSize_;
    std::shared_ptr<ui::Label> sizeTitle_;
    std::shared_ptr<ui::Label> brightnessTitle_;
    std::shared_ptr<ui::SegmentedControl> fontSwitch_;
    std::shared_ptr<ui::Slider> brightnessSlider_;
    std::shared_ptr<ui::Button> doneButton_;
};

}  // namespace tvk
