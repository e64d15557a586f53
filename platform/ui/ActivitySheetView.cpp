/*
 * Builds the share sheet's views once from the controller's items and activities, then lays them
 * out from the bottom up on every pass. Taps go back to the controller through a raw pointer, so
 * the controller must outlive this view. An activity row calls performActivity with the type at
 * its tag, while both the dimming and the cancel button call cancel.
 */
#include "platform/ui/ActivitySheetView.h"

#include <algorithm>

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/render/DrawingSupport.h"

namespace ui {
namespace {

constexpr double kMargin = render::kSheetMargin;
constexpr double kRowHeight = render::kSheetRowHeight;
constexpr double kPreviewHeight = 76;
constexpr double kPictureSide = 56;

}  // namespace

ActivitySheetView::ActivitySheetView(ActivityViewController& sheet, const gfx::Rect& frame)
    : View(frame), sheet_(&sheet) {
    // Grows with its superview, so the dimming keeps covering it.
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    dimming_->setBackgroundColor(render::kDialogDimming);
    dimming_->addTarget(this, &ActivitySheetView::cancelTapped, ControlEventTouchUpInside);
    addSubview(dimming_);
    for (const auto& box : {box_, cancelBox_}) {
        box->layer().cornerRadius = render::kDialogCornerRadius;
        box->setClipsToBounds(true);
        addSubview(box);
    }
    box_->setBackgroundColor(render::kDialogFill);
    cancelBox_->setBackgroundColor(gfx::Color::white());

    // The first image item that has an image becomes the picture. The link shows the first
    // non-image item with non-empty text, because an empty text leaves the label open to the next
    // item.
    for (const auto& item : sheet.activityItems()) {
        if (item.kind == ActivityItem::Kind::Image && item.image && !picture_->image())
            picture_->setImage(item.image);
        if (item.kind != ActivityItem::Kind::Image && link_->text().empty()) link_->setText(item.text);
    }
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setClipsToBounds(true);
    picture_->layer().cornerRadius = 4;
    link_->setFont(gfx::Font::systemFont(13));
    link_->setTextColor(render::kInactiveGray);
    link_->setNumberOfLines(2);
    link_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    box_->addSubview(picture_);
    box_->addSubview(link_);

    const auto activities = sheet.activities();
    for (size_t i = 0; i < activities.size(); ++i) {
        auto button = Button::make();
        // The tag is the activity's index, which activityTapped maps back to an activity.
        button->setTag(static_cast<int>(i));
        button->setTitle(activities[i].title, ControlStateNormal);
        button->titleLabel()->setFont(gfx::Font::systemFont(20));
        button->addTarget(this, &ActivitySheetView::activityTapped, ControlEventTouchUpInside);
        box_->addSubview(button);
        activityButtons_.push_back(button);
    }
    cancel_->setTitle("取消", ControlStateNormal);
    cancel_->titleLabel()->setFont(gfx::Font::systemFont(20, gfx::FontWeight::Semibold));
    cancel_->setCancelControl(true);
    cancel_->addTarget(this, &ActivitySheetView::cancelTapped, ControlEventTouchUpInside);
    cancelBox_->addSubview(cancel_);
}

void ActivitySheetView::activityTapped(Control& sender) {
    const auto activities = sheet_->activities();
    const auto index = static_cast<size_t>(sender.tag());
    // Activities are read again at tap time; a tag outside the current list does nothing.
    if (index < activities.size()) sheet_->performActivity(activities[index].type);
}

void ActivitySheetView::cancelTapped(Control&) { sheet_->cancel(); }

void ActivitySheetView::layoutSubviews() {
    const gfx::Size screen = bounds().size;
    const double width = screen.width - 2 * kMargin;
    const gfx::Color tint = render::effectiveTint(*this);
    dimming_->setFrame(bounds());

    double bottom = screen.height - kMargin;
    // The cancel box sits one margin above the bottom edge, and the main box sits one margin above
    // it.
    cancelBox_->setFrame({kMargin, bottom - kRowHeight, width, kRowHeight});
    cancel_->setFrame({0, 0, width, kRowHeight});
    cancel_->setTitleColor(tint, ControlStateNormal);
    bottom -= kRowHeight + kMargin;

    // The height is the preview strip plus one row per activity: with three activities, 76 + 3 ×
    // kRowHeight.
    const double boxHeight = kPreviewHeight + activityButtons_.size() * kRowHeight;
    box_->setFrame({kMargin, bottom - boxHeight, width, boxHeight});
    const bool hasPicture = picture_->image().has_value();
    picture_->setHidden(!hasPicture);
    // The picture is centred in the preview strip, (76 − 56) / 2 = 10 from its top.
    picture_->setFrame({16, (kPreviewHeight - kPictureSide) / 2, kPictureSide, kPictureSide});
    // With a picture the link starts at 16 + 56 + 12 = 84, otherwise at 16. Either way it keeps 16
    // clear on the right.
    const double linkX = hasPicture ? 16 + kPictureSide + 12 : 16;
    link_->setFrame({linkX, 8, width - linkX - 16, kPreviewHeight - 16});

    // Hairlines are rebuilt on every pass, so the old ones are removed first or they would pile
    // up.
    for (auto& line : hairlines_) line->removeFromSuperview();
    hairlines_.clear();
    // One device pixel thick: 0.5 at a scale of 2.
    const double hairline = 1 / Screen::main().scale();
    double y = kPreviewHeight;
    for (auto& button : activityButtons_) {
        auto line = View::make({0, y, width, hairline});
        line->setBackgroundColor(render::kDialogHairline);
        line->setUserInteractionEnabled(false);
        box_->addSubview(line);
        hairlines_.push_back(line);
        button->setFrame({0, y, width, kRowHeight});
        // The tint is read again on each pass, so the titles follow a changed tint.
        button->setTitleColor(tint, ControlStateNormal);
        y += kRowHeight;
    }
}

}  // namespace ui
