/*
 * Builds a grid tile: a white button with an inset rounded box behind its title, a hidden delete
 * badge on that box, and three gesture recognizers that all feed one handler. That handler passes
 * each gesture to the delegate. setActive shows or hides the badge. setFirstButton restyles the
 * title and removes the badge and all gestures.
 */
#include "articles/screens/MXMenuItem.h"

#include "widgets/AppColor.h"

namespace tvk {

std::shared_ptr<MXMenuItem> MXMenuItem::make(const gfx::Rect& frame) {
    return std::make_shared<MXMenuItem>(frame);
}

MXMenuItem::MXMenuItem(const gfx::Rect& frame) : ui::Button(frame) {
    setBackgroundColor(gfx::Color::white());
    titleLabel()->setFont(gfx::Font::systemFont(13));

    // The box is inset by kBorderInset on every side, so a 68x40 frame gives a box at (6,6,56,28);
    // flexible width and height keep that inset when the tile is resized.
    const gfx::Rect inner{kBorderInset, kBorderInset, frame.size.width - 2 * kBorderInset,
                          frame.size.height - 2 * kBorderInset};
    borderView_ = ui::View::make(inner);
    borderView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    borderView_->setBackgroundColor(gfx::Color::white());
    borderView_->layer().cornerRadius = 4;
    borderView_->layer().borderWidth = 0.5;
    // Behind the title.
    insertSubview(borderView_, 0);

    // At (-7,-7) the 16-point badge hangs past the box's top-left corner; a radius of half its
    // size, with clipping, makes it round.
    deleteButton_ = ui::Button::make({-7, -7, kDeleteButtonSize, kDeleteButtonSize});
    deleteButton_->layer().cornerRadius = kDeleteButtonSize / 2;
    deleteButton_->layer().masksToBounds = true;
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(this, &MXMenuItem::deleteButtonTouched, ui::ControlEventTouchUpInside);
    borderView_->addSubview(deleteButton_);

    // All three recognizers share one handler, and gestureRecognizerHandle tells them apart by
    // address.
    auto handler = [this](ui::GestureRecognizer& r) { gestureRecognizerHandle(r); };
    tapGesture_ = ui::TapGestureRecognizer::make();
    tapGesture_->addTarget(this, handler);
    longGesture_ = ui::LongPressGestureRecognizer::make();
    longGesture_->addTarget(this, handler);
    panGesture_ = ui::PanGestureRecognizer::make();
    panGesture_->addTarget(this, handler);
    // Only an active tile can be dragged; the press that made it active may go straight on to drag it.
    panGesture_->shouldBegin = [this](ui::GestureRecognizer&) { return active_; };
    // Only the long press may run alongside the pan; a tap does not.
    panGesture_->shouldRecognizeSimultaneously = [this](ui::GestureRecognizer&, ui::GestureRecognizer& other) {
        return &other == longGesture_.get();
    };
    addGestureRecognizer(tapGesture_);
    addGestureRecognizer(longGesture_);
    addGestureRecognizer(panGesture_);
}

void MXMenuItem::setActive(bool active) {
    active_ = active;
    // The null check is needed because setFirstButton drops the badge; on the first tile this only
    // records the flag.
    if (deleteButton_) deleteButton_->setHidden(!active);
}

void MXMenuItem::setFirstButton() {
    firstButton_ = true;
    setTitleColor(colorWithHexString("#FF8000"), ui::ControlStateNormal);
    titleLabel()->setFont(gfx::Font::systemFont(14));
    // The recognizers come off the view before their pointers are reset; after that the getters
    // return null and gestureRecognizerHandle matches none of them.
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    for (auto* r : {static_cast<ui::GestureRecognizer*>(tapGesture_.get()),
                    static_cast<ui::GestureRecognizer*>(longGesture_.get()),
                    static_cast<ui::GestureRecognizer*>(panGesture_.get())}) {
        removeGestureRecognizer(r);
    }
    tapGesture_.reset();
    longGesture_.reset();
    panGesture_.reset();
}

void MXMenuItem::gestureRecognizerHandle(ui::GestureRecognizer& recognizer) {
    // Without a delegate every gesture is dropped; the grid clears this link when it lets go of
    // the tile.
    if (!delegate_) return;
    if (&recognizer == tapGesture_.get()) {
        delegate_->menuItemDidRespondTapGesture(*this, recognizer);
    } else if (&recognizer == longGesture_.get()) {
        delegate_->menuItemDidRespondLongGesture(*this, recognizer);
    } else if (&recognizer == panGesture_.get() && active_) {
        delegate_->menuItemDidRespondPanGesture(*this, *panGesture_);
    }
}

void MXMenuItem::deleteButtonTouched() {
    if (delegate_) delegate_->menuItemDeleteButtonDidTouched(*this);
}

}  // namespace tvk
