/*
 * Builds a share target button: make constructs it and runs setup, which adds a centred label, a
 * centred image view and a tap recognizer. The tap handler calls tapGestureHandle, which runs
 * touchedBlock with the button.
 */
#include "shell/ShareButtonView.h"

#include "platform/ui/TapGestureRecognizer.h"

namespace tvk {

std::shared_ptr<ShareButtonView> ShareButtonView::make(const gfx::Rect& frame) {
    auto button = std::make_shared<ShareButtonView>(frame);
    // A button built through the plain constructor has no subviews until setup is called.
    button->setup();
    return button;
}

void ShareButtonView::setup() {
    label_ = ui::Label::make();
    label_->setBackgroundColor(std::nullopt);
    label_->setFont(gfx::Font::systemFont(13));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);

    imageView_ = ui::ImageView::make();
    imageView_->setContentMode(ui::ContentMode::Center);
    addSubview(imageView_);

    auto tap = ui::TapGestureRecognizer::make();
    tap->addTarget(this, [this](ui::GestureRecognizer&) { tapGestureHandle(); });
    addGestureRecognizer(tap);
}

void ShareButtonView::tapGestureHandle() {
    // Held while the block runs: the block closes the picker that owns this button.
    auto keep = sharedView();
    if (touchedBlock) touchedBlock(*this);
}

}  // namespace tvk
