/*
 * Draws several standard controls from their current state: text views, activity-indicator spokes,
 * slider tracks and thumbs, segmented controls, page dots and picker wheels. Each function reads
 * the control's bounds and values, computes the geometry and paints it; only the picker goes
 * through const_cast, to read rows lazily. Colours a control leaves unset fall back to its
 * effective tint or fixed greys and whites. disabledOr dims disabled sliders and segmented
 * controls to 40% of their alpha.
 */
#include <algorithm>
#include <cmath>

#include "platform/gfx/TextLayout.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextView.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui::render {
namespace {

// The platform's text container leaves this much on each side of the lines.
constexpr double kLineFragmentPadding = 5;
constexpr gfx::Color kTrackGray = gfx::Color::rgb255(182, 182, 182);
constexpr double kThumbDiameter = 28;
constexpr double kPickerRowHeight = PickerView::kRowHeight;
constexpr double kPickerMargin = PickerView::kMargin;
constexpr int kPickerRowsAround = 3;

// Dimming scales the colour's own alpha, so an already faded tint fades further.
gfx::Color disabledOr(bool enabled, gfx::Color color) {
    return enabled ? color : color.withAlpha(color.a * 0.4);
}

}  // namespace

void drawTextView(gfx::Canvas& canvas, const TextView& view) {
    const gfx::AttributedString text = view.displayedText();
    if (text.empty()) return;
    const gfx::EdgeInsets& inset = view.textContainerInset();
    const gfx::Rect b = view.bounds();
    // The width excludes the insets plus 5 of line padding on each side. For example, bounds 320
    // with insets of 8 give 320 - 16 - 10 = 294. Nothing is drawn if the width is 0 or less.
    const double width = b.width() - inset.left - inset.right - 2 * kLineFragmentPadding;
    if (width <= 0) return;
    gfx::ParagraphStyle style;
    style.alignment = view.textAlignment();
    // The layout comes from the view's drawnTextLayout for this text, attributes and width.
    const gfx::TextLayout& layout =
        view.drawnTextLayout().layout(text, {view.font(), view.textColor(), style}, width);
    canvas.save();
    // Lines taller than the view are clipped to its bounds.
    canvas.clip(b);
    layout.draw(canvas, {b.minX() + inset.left + kLineFragmentPadding, b.minY() + inset.top});
    canvas.restore();
}

void drawActivityIndicator(gfx::Canvas& canvas, const ActivityIndicatorView& view) {
    const gfx::Rect b = view.bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0) return;
    // Twelve spokes; the turn moves a whole spoke at a time, the head brightest, the tail fading.
    constexpr int kSpokes = 12;
    // The head spoke is the rotation's whole twelfths of a turn. For example, a rotation of π
    // gives 6.
    const int head = int(std::floor(view.rotation() / (2 * M_PI) * kSpokes)) % kSpokes;
    const double width = std::max(1.0, radius * 0.18);
    canvas.save();
    canvas.translate(b.midX(), b.midY());
    for (int i = 0; i < kSpokes; ++i) {
        // Age 0 is the head. The alpha falls linearly from 1 down to 0.25 at age 11.
        const int age = (head - i + kSpokes) % kSpokes;
        const double alpha = 1.0 - 0.75 * age / (kSpokes - 1);
        canvas.save();
        // The -π/2 offset makes spoke 0 point straight up; each next spoke is a twelfth of a turn
        // further.
        canvas.rotate(2 * M_PI * i / kSpokes - M_PI / 2);
        // Each spoke runs from 45% of the radius out to its full length.
        const gfx::Rect spoke{radius * 0.45, -width / 2, radius * 0.55, width};
        canvas.fill(gfx::Path::roundedRect(spoke, width / 2), view.color().withAlpha(view.color().a * alpha));
        canvas.restore();
    }
    canvas.restore();
}

void drawSlider(gfx::Canvas& canvas, const Slider& slider) {
    const gfx::Rect b = slider.bounds();
    const double range = slider.maximumValue() - slider.minimumValue();
    // If the range is empty or inverted, the thumb sits at the minimum. For example, min 0, max 10
    // and value 2.5 give 0.25; on a 200-wide slider with a 28 thumb, thumbX = 14 + 0.25 × 172 =
    // 57.
    const double fraction =
        range > 0 ? std::clamp((slider.value() - slider.minimumValue()) / range, 0.0, 1.0) : 0;
    const gfx::Size thumb =
        slider.thumbImage() ? slider.thumbImage()->size() : gfx::Size{kThumbDiameter, kThumbDiameter};
    const double thumbX = b.minX() + thumb.width / 2 + fraction * std::max(0.0, b.width() - thumb.width);
    const double midY = b.midY();
    const bool enabled = slider.isEnabled();
    const gfx::Color minimum =
        disabledOr(enabled, slider.minimumTrackTintColor().value_or(effectiveTint(slider)));
    const gfx::Color maximum = disabledOr(enabled, slider.maximumTrackTintColor().value_or(kTrackGray));
    const double track = 2;
    // Both tracks run to the thumb's centre, so the thumb covers the join.
    canvas.fill(gfx::Path::roundedRect({thumbX, midY - track / 2, b.maxX() - thumbX, track}, track / 2),
                maximum);
    canvas.fill(gfx::Path::roundedRect({b.minX(), midY - track / 2, thumbX - b.minX(), track}, track / 2),
                minimum);
    const gfx::Rect thumbRect{thumbX - thumb.width / 2, midY - thumb.height / 2, thumb.width, thumb.height};
    if (slider.thumbImage()) {
        drawPicture(canvas, *slider.thumbImage(), thumbRect);
        return;
    }
    // A white knob with a soft grey edge in place of its shadow.
    canvas.fill(gfx::Path::ellipse(thumbRect.insetBy(-0.5, -0.5).offset(0, 1)),
                gfx::Color::black().withAlpha(0.15));
    canvas.fill(gfx::Path::ellipse(thumbRect), gfx::Color::white());
    canvas.stroke(gfx::Path::ellipse(thumbRect.insetBy(0.25, 0.25)), gfx::Color::black().withAlpha(0.12),
                  0.5);
}

void drawSegmentedControl(gfx::Canvas& canvas, const SegmentedControl& control) {
    const gfx::Rect b = control.bounds();
    const size_t count = control.numberOfSegments();
    if (count == 0 || b.width() <= 0) return;
    const gfx::Color tint = disabledOr(control.isEnabled(), effectiveTint(control));
    const gfx::Rect outline = b.insetBy(0.5, 0.5);
    const double radius = 4;
    // All segments get equal widths, whatever their titles.
    const double segment = b.width() / double(count);
    const int selected = control.selectedSegmentIndex();
    const gfx::Font font = gfx::Font::systemFont(13);
    // An index outside the segments (for example negative) fills nothing. The fill is clipped to
    // the rounded outline so the end segments keep their corners.
    if (selected >= 0 && size_t(selected) < count) {
        canvas.save();
        canvas.clip(gfx::Path::roundedRect(outline, radius));
        canvas.fill(gfx::Rect{b.minX() + segment * selected, b.minY(), segment, b.height()}, tint);
        canvas.restore();
    }
    // A 1-wide divider is centred on each inner boundary; there are count - 1 of them.
    for (size_t i = 1; i < count; ++i) {
        canvas.fill(gfx::Rect{b.minX() + segment * double(i) - 0.5, b.minY(), 1, b.height()}, tint);
    }
    canvas.stroke(gfx::Path::roundedRect(outline, radius), tint, 1);
    for (size_t i = 0; i < count; ++i) {
        const gfx::Rect cell{b.minX() + segment * double(i), b.minY(), segment, b.height()};
        // The selected title is white so it stays readable on the tint fill.
        const gfx::Color color = int(i) == selected ? gfx::Color::white() : tint;
        drawTextLine(canvas, control.titleForSegment(i), font, color, cell.insetBy(4, 0));
    }
}

void drawPageControl(gfx::Canvas& canvas, const PageControl& control) {
    if (!control.showsDots()) return;
    const gfx::Rect b = control.bounds();
    const int pages = control.numberOfPages();
    constexpr double kDot = 7, kPitch = 16;
    // The total width comes from the control's own sizeForNumberOfPages, so the dots are centred
    // as the control measures them. Each dot starts kPitch after the one before.
    const double total = control.sizeForNumberOfPages(pages).width;
    double x = b.midX() - total / 2;
    const gfx::Color others = control.pageIndicatorTintColor().value_or(gfx::Color::white(1, 0.3));
    const gfx::Color current = control.currentPageIndicatorTintColor().value_or(gfx::Color::white());
    for (int page = 0; page < pages; ++page, x += kPitch) {
        canvas.fill(gfx::Path::ellipse({x, b.midY() - kDot / 2, kDot, kDot}),
                    page == control.currentPage() ? current : others);
    }
}

void drawPickerView(gfx::Canvas& canvas, const PickerView& view) {
    // Counts and titles are read lazily from the data source, which is not a change of the view's look.
    auto& picker = const_cast<PickerView&>(view);
    const gfx::Rect b = picker.bounds();
    const int components = picker.numberOfComponents();
    if (components <= 0 || b.width() <= 0) return;
    const double margin = kPickerMargin;
    // The columns share the width left inside the margins equally.
    const double column = (b.width() - 2 * margin) / components;
    const double midY = b.midY();
    canvas.save();
    canvas.clip(b);
    // The selection band across every column.
    const double hairline = 1 / canvas.scale();
    const gfx::Color band = gfx::Color::white(0.8, 1);
    canvas.fill(gfx::Rect{b.minX(), midY - kPickerRowHeight / 2, b.width(), hairline}, band);
    canvas.fill(gfx::Rect{b.minX(), midY + kPickerRowHeight / 2 - hairline, b.width(), hairline}, band);
    for (int c = 0; c < components; ++c) {
        const int selected = picker.selectedRowInComponent(c);
        // A component with no selected row draws no titles.
        if (selected < 0) continue;
        const int rows = picker.numberOfRowsInComponent(c);
        const double x = b.minX() + margin + column * c;
        // Up to three rows are drawn on each side of the selected one; rows past either end are
        // skipped.
        for (int k = -kPickerRowsAround; k <= kPickerRowsAround; ++k) {
            const int row = selected + k;
            if (row < 0 || row >= rows) continue;
            // Rows further from the band look turned away: smaller and paler.
            const double away = std::abs(k);
            // For example, at k = ±2 the font is 17 and the alpha 0.6; the selected row is 21 and
            // black.
            const gfx::Font font = gfx::Font::systemFont(k == 0 ? 21 : 21 - 2 * away);
            const gfx::Color color = k == 0 ? gfx::Color::black() : gfx::Color::white(0.55, 1 - 0.2 * away);
            const gfx::Rect cell{x, midY + k * kPickerRowHeight - kPickerRowHeight / 2, column,
                                 kPickerRowHeight};
            drawTextLine(canvas, picker.titleForRow(row, c), font, color, cell.insetBy(2, 0));
        }
    }
    canvas.restore();
}

}  // namespace ui::render
