/*
 * Builds native advertisement views. The video and web views only hold their record. NativeAdView
 * adds the host's parts as subviews and fills its labels from a record.
 */
#include "platform/sdk/NativeAdView.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"

namespace sdk {

std::shared_ptr<NativeAdVideoView> NativeAdVideoView::make(const gfx::Rect& frame, NativeAdRecordPtr record) {
    return std::make_shared<NativeAdVideoView>(frame, std::move(record));
}

std::shared_ptr<NativeAdWebView> NativeAdWebView::make(const gfx::Rect& frame, NativeAdRecordPtr record) {
    return std::make_shared<NativeAdWebView>(frame, std::move(record));
}

std::shared_ptr<NativeAdView> NativeAdView::make(const gfx::Rect& frame, Parts parts) {
    return std::make_shared<NativeAdView>(frame, std::move(parts));
}

NativeAdView::NativeAdView(const gfx::Rect& frame, Parts parts) : View(frame), parts_(std::move(parts)) {
    // Parts are added in this fixed order, web page and media first and labels last; missing parts
    // are skipped.
    std::shared_ptr<ui::View> ordered[] = {parts_.web,   parts_.mainImage, parts_.video,    parts_.icon,
                                           parts_.title, parts_.text,      parts_.brandName};
    for (auto& part : ordered) {
        if (part) addSubview(part);
    }
}

ui::Image NativeAdView::largePlayImage() {
    constexpr double kSide = 120;
    gfx::Canvas canvas({kSide, kSide}, 2);
    // On a 120 by 120 canvas this draws a half-transparent black circle, then a white triangle
    // through (48, 36), (86.4, 60) and (48, 84).
    canvas.fill(gfx::Path::ellipse({0, 0, kSide, kSide}), gfx::Color::rgba(0, 0, 0, 0.5));
    gfx::Path triangle;
    triangle.moveTo({kSide * 0.4, kSide * 0.3});
    triangle.lineTo({kSide * 0.72, kSide * 0.5});
    triangle.lineTo({kSide * 0.4, kSide * 0.7});
    triangle.close();
    canvas.fill(triangle, gfx::Color::white());
    return ui::Image(canvas.makeImage());
}

bool NativeAdView::loadAndDisplay(NativeAdRecordPtr record) {
    // A null record returns false and keeps the previous record.
    if (!record) return false;
    record_ = std::move(record);
    if (parts_.title) parts_.title->setText(record_->title);
    if (parts_.text) parts_.text->setText(record_->text);
    // Only the labels are filled here. The result is true when a title, text, web or video part
    // exists, so a view with just an icon and main image returns false, though it still keeps the
    // record.
    return parts_.title || parts_.text || parts_.web || parts_.video;
}

}  // namespace sdk
