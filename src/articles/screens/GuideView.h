#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace tvk {

// A one-time dimmed overlay over the whole window that explains a screen and goes away on its button.
// Only one guide is on the window at a time (they share one tag).
class GuideView : public ui::View {
  public:
    static constexpr int kTag = 1190;
    static constexpr double kDimAlpha = 0.77;
    static constexpr base::TimeInterval kFadeDuration = 0.2;

    using ui::View::View;

    // The key window, else the application delegate's window, else nothing.
    static std::shared_ptr<ui::Window> keyWindow();

    const std::shared_ptr<ui::Button>& button() const { return button_; }
    void buttonTouched();

  protected:
    // Loads the overlay of the interface file onto the key window; false when nothing was added (no
    // window, or a guide is already up).
    static bool showFromNib(const std::string& nibName);

  public:
    // The overlay's interface file: a ringed picture centred where the explained control is, a text at
    // `textTop` and the button under it.
    static void build(GuideView& view, const std::string& icon, gfx::Point iconCentre,
                      const std::string& text, double textTop);

  private:
    std::shared_ptr<ui::Button> button_;
};

// The channel guide over the Articles tab.
class HomeGuideView : public GuideView {
  public:
    static constexpr const char* kClassName = "HomeGuideView";
    using GuideView::GuideView;
    // Whether the guide went up.
    static bool show();
};

// The sharing guide over the article page.
class ArticleGuideView : public GuideView {
  public:
    static constexpr const char* kClassName = "ArticleGuideView";
    using GuideView::GuideView;
    static bool show();
};

}  // namespace tvk
