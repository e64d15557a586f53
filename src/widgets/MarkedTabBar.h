#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"

namespace tvk {

// A white row of equal tabs (tags from 0) with an orange marker line and a bottom border. The
// selected tab's title is orange and the others black. How a selection moves the marker and what it
// reports is each bar's own.
class MarkedTabBar : public ui::View {
  public:
    // The border's width is the border maker's default when not given; its colour is hexadecimal text.
    MarkedTabBar(const gfx::Rect& frame, const std::vector<std::string>& titles, double fontSize,
                 const gfx::Rect& markerFrame, std::optional<double> borderWidth = std::nullopt,
                 const std::string& borderColor = "#aaaaaa");

    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& bottomLineView() const { return bottomLineView_; }
    // A tapped tab selects itself.
    virtual void setSelectedIndex(long index) = 0;

  protected:
    // Colours the tab at `index` and slides the marker to `markerX` over 0.3 s.
    void showSelected(long index, double markerX);

  private:
    void buttonsTouched(ui::Control& sender) { setSelectedIndex(sender.tag()); }

    std::vector<std::shared_ptr<ui::Button>> buttons_;
    std::shared_ptr<ui::View> bottomLineView_;
};

}  // namespace tvk
