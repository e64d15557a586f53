#pragma once

#include <memory>
#include <string>

#include "platform/base/Error.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace tvk {

enum class HubStyle { Spinner, Info, Success, Error };

// The status overlay: a dimming over the whole window that takes its touches, and a dark rounded box
// in the middle with a spinner or a mark, and a text when there is one.
class HubView : public ui::View {
  public:
    static constexpr double kFontSize = 13;
    static constexpr gfx::Color kBoxColor = gfx::Color::rgb255(64, 64, 64, 0.7);
    static constexpr gfx::Color kForegroundColor = gfx::Color::white();

    HubView();

    HubStyle style() const { return style_; }
    const std::string& text() const { return textLabel_->text(); }
    const std::shared_ptr<ui::View>& box() const { return box_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
    const std::shared_ptr<ui::Label>& mark() const { return mark_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

    void setContent(HubStyle style, const std::string& text);

    void layoutSubviews() override;
    void drawRect(const gfx::Rect& rect) override;

  private:
    HubStyle style_ = HubStyle::Spinner;
    std::shared_ptr<ui::View> box_ = ui::View::make();
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::Label> mark_ = ui::Label::make();
    std::shared_ptr<ui::Label> textLabel_ = ui::Label::make();
};

// The one front of the status overlay. There is one overlay for the run: each call replaces what
// it shows. Marks hide by themselves after a time that grows with the text.
class HubHelper {
  public:
    static constexpr base::TimeInterval kFadeDuration = 0.15;

    static void show();
    static void showLoadingWithMessage(const std::string& message);
    static void showInfoWithMessage(const std::string& message);
    static void showSuccessWithMessage(const std::string& message);
    static void showErrorWithMessage(const std::string& message);
    // The same marks for an error, with the text of messageForError.
    static void showInfoWithError(const base::Error& error);
    static void showErrorWithError(const base::Error& error);
    // What every screen shows for an error: its failure reason, or, for an error without one, the
    // general "网络异常，请稍后再试"; never a domain or a code.
    static std::string messageForError(const base::Error& error);
    static void dismiss();
    // Hides a spinner, leaving a mark up: for when the work it waits for will never report back.
    static void dismissSpinner();

    // How long a mark with this text stays up.
    static base::TimeInterval displayDuration(const std::string& text);
    // The overlay while it is on a window.
    static std::shared_ptr<HubView> visibleHub();

    HubHelper() = default;

  private:
    void present(HubStyle style, const std::string& text, bool hidesBySelf);
    void hide();
    void cancelAutoHide();

    std::shared_ptr<HubView> view_;
    base::RunLoop::TaskId autoHide_ = 0;
    // Counts shows, so that a fade-out that ends after a newer show leaves the overlay up.
    uint64_t generation_ = 0;
};

}  // namespace tvk
