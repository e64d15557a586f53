#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace tvk {

// The identity-card form: the name row, the card photo row, the review state row and the submit button.
// Fields take touches and the button shows only while the state lets the member change the card.
class IDCardView : public ui::View {
  public:
    static constexpr const char* kClassName = "IDCardView";
    // The form's height at any width.
    static constexpr double kHeight = 450;

    // What a review state shows.
    struct StatusDisplay {
        std::string icon;
        std::string text;
        std::string color;
        bool editable = false;
    };
    static StatusDisplay displayForStatus(int status);

    using ui::View::View;

    // The view from its interface file.
    static std::shared_ptr<IDCardView> load();

    ui::TextField* nameField() const { return nameField_.lock().get(); }
    ui::Button* cardImageButton() const { return cardImageButton_.lock().get(); }
    ui::Button* doneButton() const { return doneButton_.lock().get(); }
    ui::ImageView* statusImageView() const { return statusImageView_.lock().get(); }
    ui::Label* statusLabel() const { return statusLabel_.lock().get(); }
    // The form's rows, top to bottom.
    const std::vector<std::weak_ptr<ui::View>>& sviews() const { return sviews_; }

    int status() const { return status_; }
    void setStatus(int status);

    void awakeFromNib() override;
    void layoutSubviews() override;
    void touchesEnded(const ui::Touches& touches) override;

  private:
    friend struct IDCardViewNib;

    std::weak_ptr<ui::TextField> nameField_;
    std::weak_ptr<ui::Button> cardImageButton_;
    std::weak_ptr<ui::Button> doneButton_;
    std::weak_ptr<ui::ImageView> statusImageView_;
    std::weak_ptr<ui::Label> statusLabel_;
    std::vector<std::weak_ptr<ui::View>> sviews_;
    // Labels of the rows, placed by layoutSubviews.
    std::weak_ptr<ui::Label> photoTitleLabel_;
    std::weak_ptr<ui::Label> photoHintLabel_;
    std::weak_ptr<ui::Label> statusTitleLabel_;
    int status_ = 0;
};

}  // namespace tvk
