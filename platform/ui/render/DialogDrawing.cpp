/*
 * Draws the alerts and action sheets currently shown over a window, on top of one dimming layer.
 * drawShownDialogs gathers ButtonDialog::shownDialogs and keeps only the sheets that belong to
 * this window. It then fills the dimming once and draws the dialogs in list order, so later ones
 * cover earlier ones. Alerts are centred boxes sized from their wrapped title and message; sheets
 * stack up from the bottom margin, with the cancel button lowest. All button text uses the
 * window's tint, or system blue without one.
 */
#include <algorithm>

#include "platform/gfx/TextLayout.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui::render {
namespace {

constexpr gfx::Color kDimming = gfx::Color::rgba(0, 0, 0, 0.4);
constexpr gfx::Color kDialogFill = gfx::Color::white(0.97, 1);
constexpr gfx::Color kDialogHairline = gfx::Color::white(0.8, 1);
constexpr double kAlertWidth = 270;
constexpr double kAlertButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kSheetMargin = 8;

struct TextBlock {
    gfx::TextLayout layout;
    double height;
};

TextBlock centredBlock(const std::string& text, gfx::Font font, gfx::Color color, double width) {
    gfx::ParagraphStyle style;
    style.alignment = gfx::TextAlignment::Center;
    gfx::TextLayout layout(gfx::AttributedString(text), {font, color, style}, width);
    // Empty text gets height 0, so a missing title or message adds no blank line.
    const double height = text.empty() ? 0 : layout.size().height;
    return {std::move(layout), height};
}

// Side by side for exactly two buttons (in index order, the cancel button first as the alert keeps
// it); stacked otherwise, the cancel button at the bottom.
void drawAlert(gfx::Canvas& canvas, const AlertView& alert, gfx::Size screen, gfx::Color tint) {
    // 16 margin on each side of the text.
    const double textWidth = kAlertWidth - 32;
    const TextBlock title = centredBlock(alert.title(), gfx::Font::systemFont(17, gfx::FontWeight::Semibold),
                                         gfx::Color::black(), textWidth);
    const TextBlock message =
        centredBlock(alert.message(), gfx::Font::systemFont(13), gfx::Color::black(), textWidth);
    const int count = alert.numberOfButtons();
    const bool sideBySide = count == 2;
    // The 4-point gap appears only when both a title and a message are present.
    const double gap = title.height > 0 && message.height > 0 ? 4 : 0;
    // Two side-by-side buttons take one row; otherwise each button takes its own row. For example,
    // three buttons give 132.
    const double buttonsHeight = count == 0 ? 0 : (sideBySide ? 1 : count) * kAlertButtonHeight;
    // A message too long for the screen is cut at the box's edge (the platform scrolls it).
    const double roomForMessage = std::max(0.0, screen.height - 40 - buttonsHeight - 40 - title.height - gap);
    const double messageHeight = std::min(message.height, roomForMessage);
    // 20 of padding above the title and below the message.
    const double textHeight = 20 + title.height + gap + messageHeight + 20;
    const gfx::Rect box{(screen.width - kAlertWidth) / 2, (screen.height - textHeight - buttonsHeight) / 2,
                        kAlertWidth, textHeight + buttonsHeight};
    canvas.fill(gfx::Path::roundedRect(box, 13), kDialogFill);
    title.layout.draw(canvas, {box.minX() + 16, box.minY() + 20});
    const gfx::Rect messageRect{box.minX() + 16, box.minY() + 20 + title.height + gap, textWidth,
                                messageHeight};
    canvas.save();
    canvas.clip(messageRect);
    message.layout.draw(canvas, messageRect.origin);
    canvas.restore();

    // Side by side, the buttons keep index order. Stacked, the others keep index order and a
    // cancel index within range is moved to the end, so it is drawn last at the bottom.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (sideBySide || i != alert.cancelButtonIndex()) order.push_back(i);
    }
    if (!sideBySide && alert.cancelButtonIndex() >= 0 && alert.cancelButtonIndex() < count) {
        order.push_back(alert.cancelButtonIndex());
    }
    const double hairline = 1 / canvas.scale();
    const double top = box.minY() + textHeight;
    for (size_t k = 0; k < order.size(); ++k) {
        const int index = order[k];
        const gfx::Rect slot =
            sideBySide ? gfx::Rect{box.minX() + k * kAlertWidth / 2, top, kAlertWidth / 2, kAlertButtonHeight}
                       : gfx::Rect{box.minX(), top + k * kAlertButtonHeight, kAlertWidth, kAlertButtonHeight};
        // Each button has a hairline above it; the right-hand button of a pair also has one down
        // its left edge.
        canvas.fill(gfx::Rect{slot.minX(), slot.minY(), slot.width(), hairline}, kDialogHairline);
        if (sideBySide && k == 1)
            canvas.fill(gfx::Rect{slot.minX(), slot.minY(), hairline, slot.height()}, kDialogHairline);
        // The cancel button's title is Semibold; the others use the regular weight.
        const gfx::Font font = index == alert.cancelButtonIndex()
                                   ? gfx::Font::systemFont(17, gfx::FontWeight::Semibold)
                                   : gfx::Font::systemFont(17);
        drawTextLine(canvas, alert.buttonTitleAtIndex(index), font, tint, slot.insetBy(8, 0));
    }
}

// A group of rows from the bottom of the screen: the title and the buttons in index order, the
// cancel button apart below them.
void drawSheet(gfx::Canvas& canvas, const ActionSheet& sheet, gfx::Size screen, gfx::Color tint) {
    const double width = screen.width - 2 * kSheetMargin;
    const double x = kSheetMargin;
    const int count = sheet.numberOfButtons();
    // A cancel index at or beyond the button count is treated as no cancel button.
    const int cancel = sheet.cancelButtonIndex() < count ? sheet.cancelButtonIndex() : -1;
    const gfx::Font font = gfx::Font::systemFont(20);
    const double hairline = 1 / canvas.scale();
    // bottom moves upward as each part is placed.
    double bottom = screen.height - kSheetMargin;
    if (cancel >= 0) {
        const gfx::Rect r{x, bottom - kSheetButtonHeight, width, kSheetButtonHeight};
        canvas.fill(gfx::Path::roundedRect(r, 13), gfx::Color::white());
        drawTextLine(canvas, sheet.buttonTitleAtIndex(cancel),
                     gfx::Font::systemFont(20, gfx::FontWeight::Semibold), tint, r.insetBy(8, 0));
        // The main group sits one margin above the cancel button.
        bottom = r.minY() - kSheetMargin;
    }
    const TextBlock title = centredBlock(sheet.title(), gfx::Font::systemFont(13), kInactiveGray, width - 32);
    // The 28 adds 14 above the title and 14 below it.
    const double titleHeight = title.height > 0 ? title.height + 28 : 0;
    const int rows = count - (cancel >= 0 ? 1 : 0);
    const double groupHeight = titleHeight + rows * kSheetButtonHeight;
    // With no title and no buttons besides cancel, no group is drawn.
    if (groupHeight <= 0) return;
    const gfx::Rect group{x, bottom - groupHeight, width, groupHeight};
    canvas.fill(gfx::Path::roundedRect(group, 13), kDialogFill);
    if (titleHeight > 0) title.layout.draw(canvas, {x + 16, group.minY() + 14});
    double y = group.minY() + titleHeight;
    for (int i = 0; i < count; ++i) {
        if (i == cancel) continue;
        // A row at the very top of the group, which happens only when there is no title, gets no
        // hairline above it.
        if (y > group.minY()) canvas.fill(gfx::Rect{x, y, width, hairline}, kDialogHairline);
        const gfx::Color color = i == sheet.destructiveButtonIndex() ? kDestructiveRed : tint;
        drawTextLine(canvas, sheet.buttonTitleAtIndex(i), font, color,
                     {x + 8, y, width - 16, kSheetButtonHeight});
        y += kSheetButtonHeight;
    }
}

}  // namespace

void drawShownDialogs(gfx::Canvas& canvas, const Window& window) {
    std::vector<std::shared_ptr<ButtonDialog>> dialogs;
    for (auto& dialog : ButtonDialog::shownDialogs()) {
        // A sheet belongs to the window of the view it was shown in.
        if (auto* sheet = dynamic_cast<ActionSheet*>(dialog.get())) {
            const View* in = sheet->shownInView();
            // A sheet is kept when it has no shown-in view, or when that view is this window or
            // lies in it. Alerts are always kept.
            if (in && in->window() != &window && in != &window) continue;
        }
        dialogs.push_back(dialog);
    }
    if (dialogs.empty()) return;
    const gfx::Size screen = window.bounds().size;
    // The dimming covers the window's whole bounds once, under all the dialogs.
    canvas.fill(gfx::Rect{{0, 0}, screen}, kDimming);
    const gfx::Color tint = window.tintColor().value_or(kSystemBlue);
    for (const auto& dialog : dialogs) {
        if (auto* alert = dynamic_cast<const AlertView*>(dialog.get())) {
            drawAlert(canvas, *alert, screen, tint);
        } else if (auto* sheet = dynamic_cast<const ActionSheet*>(dialog.get())) {
            drawSheet(canvas, *sheet, screen, tint);
        }
    }
}

}  // namespace ui::render
