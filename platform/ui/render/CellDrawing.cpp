/*
 * Draws the parts of a table cell that come from its state rather than from its subviews: the grey
 * selection fill, and the accessory placed kAccessoryMargin in from the right edge. The two are
 * separate calls and share no state. The checkmark and the detail button take the cell's effective
 * tint; the chevrons are always grey.
 */
#include "platform/ui/TableViewCell.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui::render {
namespace {

constexpr gfx::Color kSelectedCellFill = gfx::Color::rgb255(217, 217, 217);
constexpr gfx::Color kChevronGray = gfx::Color::rgb255(199, 199, 204);
constexpr double kAccessoryMargin = 15;

// A chevron pointing right whose right end is at x, centred on midY.
void drawChevron(gfx::Canvas& canvas, double x, double midY, gfx::Color color) {
    gfx::Path chevron;
    chevron.moveTo({x - 7, midY - 6.5});
    chevron.lineTo({x, midY});
    chevron.lineTo({x - 7, midY + 6.5});
    canvas.stroke(chevron, color, 2);
}

}  // namespace

void drawCellSelection(gfx::Canvas& canvas, const TableViewCell& cell) {
    // The fill shows while the cell is selected or highlighted, unless its selection style is
    // None.
    if (!cell.isSelected() && !cell.isHighlighted()) return;
    if (cell.selectionStyle() == TableViewCellSelectionStyle::None) return;
    canvas.fill(cell.bounds(), kSelectedCellFill);
}

void drawCellAccessory(gfx::Canvas& canvas, const TableViewCell& cell) {
    const gfx::Rect b = cell.bounds();
    // Every accessory is right-aligned to this x.
    const double right = b.maxX() - kAccessoryMargin;
    const double midY = b.midY();
    switch (cell.accessoryType()) {
        case TableViewCellAccessoryType::None:
            return;
        case TableViewCellAccessoryType::DisclosureIndicator:
            drawChevron(canvas, right, midY, kChevronGray);
            return;
        case TableViewCellAccessoryType::Checkmark: {
            gfx::Path check;
            check.moveTo({right - 14, midY});
            check.lineTo({right - 9, midY + 5});
            check.lineTo({right, midY - 6});
            canvas.stroke(check, effectiveTint(cell), 2);
            return;
        }
        case TableViewCellAccessoryType::DetailDisclosureButton: {
            const gfx::Color tint = effectiveTint(cell);
            drawChevron(canvas, right, midY, kChevronGray);
            // The circle's right edge is 17 left of the chevron's tip, which leaves a 10 gap to
            // the chevron's left end at right - 7.
            const gfx::Rect circle{right - 17 - 22, midY - 11, 22, 22};
            canvas.stroke(gfx::Path::ellipse(circle.insetBy(0.5, 0.5)), tint, 1);
            drawTextLine(canvas, "i", gfx::Font::systemFont(15, gfx::FontWeight::Semibold), tint, circle);
            return;
        }
    }
}

}  // namespace ui::render
