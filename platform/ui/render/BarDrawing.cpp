/*
 * Draws the items and backgrounds of navigation bars, toolbars and tab bars, and measures bar
 * button items for layout. drawBarItemView is the entry point for each item view: it picks item,
 * back-button or tab drawing by the view's kind, and takes the default item colour from the bar
 * the view sits in, which is its superview. barButtonItemWidth and drawItem share itemTitle,
 * itemFont and textAttributes, so an item is measured with the same title and font it is drawn
 * with. The bar fills, hairlines and navigation title are drawn by separate functions, one per bar
 * type.
 */
#include <algorithm>
#include <cmath>

#include "platform/ui/BarItemView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/render/DrawingSupport.h"
#include "platform/ui/render/KindDrawing.h"

namespace ui::render {
namespace {

// Side of the square in which a system item without a word is both measured and drawn.
constexpr double kGlyphSize = 22;
// The back title starts right of the chevron.
constexpr double kBackTitleLeft = 24;
// Fill for Black-style bars that set no bar tint of their own.
constexpr gfx::Color kBlackBarFill = gfx::Color::rgb255(24, 24, 24);
constexpr gfx::Font kItemFont = gfx::Font::systemFont(17);
// Used for Done-style items and the Done system item, unless the item's attributes set a font.
constexpr gfx::Font kDoneFont = gfx::Font::systemFont(17, gfx::FontWeight::Semibold);

// System items with a word; the others show a drawn glyph.
std::string systemTitle(BarButtonSystemItem item) {
    // Six system items have a fixed word. Every other item returns an empty string, which
    // barButtonItemWidth and drawItem read as the signal to use a glyph instead.
    switch (item) {
        case BarButtonSystemItem::Done:
            return "完成";
        case BarButtonSystemItem::Cancel:
            return "取消";
        case BarButtonSystemItem::Edit:
            return "编辑";
        case BarButtonSystemItem::Save:
            return "存储";
        case BarButtonSystemItem::Undo:
            return "撤销";
        case BarButtonSystemItem::Redo:
            return "重做";
        default:
            return {};
    }
}

// A disabled item's own look where it has one, the normal look for the rest.
BarItemTextAttributes textAttributes(const BarItem& item, ControlState state) {
    // Starts from the normal attributes and overlays only what the given state sets. For example,
    // a disabled look that sets only a colour keeps the normal font. The normal state itself needs
    // no merge.
    BarItemTextAttributes attributes = item.titleTextAttributes(ControlStateNormal);
    if (state == ControlStateNormal) return attributes;
    const BarItemTextAttributes special = item.titleTextAttributes(state);
    if (special.font) attributes.font = special.font;
    if (special.color) attributes.color = special.color;
    return attributes;
}

// Spaces have no content: they take no width of their own unless the item sets one, and they draw
// nothing.
bool isSpace(const BarButtonItem& item) {
    return item.systemItem() == BarButtonSystemItem::FlexibleSpace ||
           item.systemItem() == BarButtonSystemItem::FixedSpace;
}

std::string itemTitle(const BarButtonItem& item) { return barButtonItemTitle(item); }

// The font set for the item's current state wins (disabled when not enabled). Only without one
// does the style or system item choose between the two fixed fonts.
gfx::Font itemFont(const BarButtonItem& item) {
    const auto attributes =
        textAttributes(item, item.isEnabled() ? ControlStateNormal : ControlStateDisabled);
    if (attributes.font) return *attributes.font;
    const bool done =
        item.style() == BarButtonItemStyle::Done || item.systemItem() == BarButtonSystemItem::Done;
    return done ? kDoneFont : kItemFont;
}

}  // namespace

// A set system item overrides the title. For a system item without a word this gives an empty
// string, even if a title is set.
std::string barButtonItemTitle(const BarButtonItem& item) {
    return item.systemItem() ? systemTitle(*item.systemItem()) : item.title();
}

// Checks run in priority order: a positive explicit width, then the custom view's width, then 0
// for spaces, then the system item's word or glyph, then the image width, and last the title's
// text width.
double barButtonItemWidth(const BarButtonItem& item) {
    if (item.width() > 0) return item.width();
    if (item.customView()) return item.customView()->bounds().width();
    if (isSpace(item)) return 0;
    if (item.systemItem()) {
        const std::string title = itemTitle(item);
        // For example, the Add system item has no word, so it measures kGlyphSize, 22. Done
        // measures its word in the Semibold font.
        return title.empty() ? kGlyphSize : textLineSize(title, itemFont(item)).width;
    }
    if (item.image()) return item.image()->size().width;
    return textLineSize(item.title(), itemFont(item)).width;
}

namespace {

// The glyphs of the system items without a word, drawn in a square of kGlyphSize.
void drawSystemGlyph(gfx::Canvas& canvas, BarButtonSystemItem item, const gfx::Rect& r, gfx::Color color) {
    // Each shape is placed by fractions of the side s from the top-left corner. Only r's width is
    // used, so r must be square.
    const double x = r.minX(), y = r.minY(), s = r.width();
    gfx::Path path;
    switch (item) {
        case BarButtonSystemItem::Add:
            path.moveTo({x + s / 2, y + 2});
            path.lineTo({x + s / 2, y + s - 2});
            path.moveTo({x + 2, y + s / 2});
            path.lineTo({x + s - 2, y + s / 2});
            break;
        case BarButtonSystemItem::Action:
            // An open box with an arrow leaving it upwards.
            path.moveTo({x + s * 0.35, y + s * 0.4});
            path.lineTo({x + s * 0.15, y + s * 0.4});
            path.lineTo({x + s * 0.15, y + s});
            path.lineTo({x + s * 0.85, y + s});
            path.lineTo({x + s * 0.85, y + s * 0.4});
            path.lineTo({x + s * 0.65, y + s * 0.4});
            path.moveTo({x + s / 2, y + s * 0.65});
            path.lineTo({x + s / 2, y});
            path.moveTo({x + s * 0.3, y + s * 0.2});
            path.lineTo({x + s / 2, y});
            path.lineTo({x + s * 0.7, y + s * 0.2});
            break;
        case BarButtonSystemItem::Search:
            path.addEllipse({x + 2, y + 2, s * 0.6, s * 0.6});
            path.moveTo({x + 2 + s * 0.52, y + 2 + s * 0.52});
            path.lineTo({x + s - 2, y + s - 2});
            break;
        default:
            // System items without a word and without a shape of their own get a plain rounded
            // square, inset 3 on each side.
            path.addRoundedRect(r.insetBy(3, 3), 3);
            break;
    }
    // Every glyph is stroked at width 1.5, never filled.
    canvas.stroke(path, color, 1.5);
}

// One item in its slot of the bar, vertically centred.
void drawItem(gfx::Canvas& canvas, const BarButtonItem& item, const gfx::Rect& slot, gfx::Color barTint) {
    // Items with a custom view, and spaces, only take up room in the bar; nothing is painted for
    // them here.
    if (item.customView() || isSpace(item)) return;
    const auto attributes =
        textAttributes(item, item.isEnabled() ? ControlStateNormal : ControlStateDisabled);
    // Colour precedence: the state's attribute colour, then the item's tint, then the bar's items
    // tint.
    gfx::Color color = attributes.color.value_or(item.tintColor().value_or(barTint));
    // A disabled item without a disabled colour of its own is dimmed to 35% of its alpha, so an
    // opaque tint becomes alpha 0.35. A disabled colour the item sets is drawn as given.
    if (!item.isEnabled() && !item.titleTextAttributes(ControlStateDisabled).color) {
        color = color.withAlpha(color.a * 0.35);
    }
    const std::string title = itemTitle(item);
    // There are three cases: a glyph for a system item without a word, a tinted template image for
    // a non-system item with an image, and text for everything else. A system item with a word
    // therefore ignores any image.
    if (item.systemItem() && title.empty()) {
        drawSystemGlyph(canvas, *item.systemItem(),
                        {slot.midX() - kGlyphSize / 2, slot.midY() - kGlyphSize / 2, kGlyphSize, kGlyphSize},
                        color);
    } else if (!item.systemItem() && item.image()) {
        const gfx::Size size = item.image()->size();
        drawTemplatePicture(
            canvas, *item.image(),
            {slot.midX() - size.width / 2, slot.midY() - size.height / 2, size.width, size.height}, color);
    } else {
        drawTextLine(canvas, title, itemFont(item), color, slot);
    }
}

// A bar tint always beats the style's fill.
gfx::Color barFill(const std::optional<gfx::Color>& barTint, BarStyle style) {
    if (barTint) return *barTint;
    return style == BarStyle::Black ? kBlackBarFill : kBarFill;
}

// The platform's back chevron and the title of the screen below.
void drawBackButton(gfx::Canvas& canvas, const BarItemView& view, gfx::Color tint) {
    // The chevron spans x+9 to x+18 and is 20 tall, centred vertically. Its stroke width is 3.
    const gfx::Rect b = view.bounds();
    const double midY = b.midY();
    gfx::Path chevron;
    chevron.moveTo({b.minX() + 18, midY - 10});
    chevron.lineTo({b.minX() + 9, midY});
    chevron.lineTo({b.minX() + 18, midY + 10});
    canvas.stroke(chevron, tint, 3);
    // The class-wide adjustment moves only the title; the chevron stays put.
    const gfx::Point shift = BarButtonItem::backButtonTitlePositionAdjustment();
    // The title box starts kBackTitleLeft in, and its width loses kBackTitleLeft but not the
    // horizontal shift.
    drawTextLine(
        canvas, view.shownTitle(), kItemFont, tint,
        {b.minX() + kBackTitleLeft + shift.x, b.minY() + shift.y, b.width() - kBackTitleLeft, b.height()},
        gfx::TextAlignment::Left);
}

// One tab: its image and title, in the tint while selected, and its badge.
void drawTab(gfx::Canvas& canvas, const BarItemView& view, const TabBar& bar) {
    // A tab view whose index is past the bar's items draws nothing, so no out-of-range item is
    // read.
    if (view.index() >= bar.items().size()) return;
    const TabBarItem& item = *bar.items()[view.index()];
    const bool selected = bar.selectedIndex() == view.index();
    const gfx::Rect cell = view.bounds();
    // While a tab is selected, the selected-state font and colour overlay the normal ones.
    const auto attributes = textAttributes(item, selected ? ControlStateSelected : ControlStateNormal);
    // The disabled alpha is set to 0.4 outright, not scaled from the colour's alpha.
    gfx::Color color = selected ? effectiveTint(bar) : kInactiveGray;
    if (!item.isEnabled()) color = color.withAlpha(0.4);
    // The selected image is used only when the tab is selected and an image is set; otherwise the
    // plain image is used.
    const auto& image = selected && item.selectedImage() ? item.selectedImage() : item.image();
    // Without an image, this zero-size rect at the top centre still anchors the badge, whose left
    // edge then lands 6 left of the cell's middle.
    gfx::Rect imageRect{cell.midX(), cell.minY() + 5, 0, 0};
    if (image) {
        const gfx::Size size = image->size();
        imageRect = {cell.midX() - size.width / 2, cell.minY() + 5, size.width, size.height};
        drawTemplatePicture(canvas, *image, imageRect, color);
    }
    // The title sits in a 14-tall band ending 2 above the cell's bottom.
    const gfx::Rect titleRect{cell.minX() + 2, cell.maxY() - 16, cell.width() - 4, 14};
    drawTextLine(canvas, item.title(), attributes.font.value_or(gfx::Font::systemFont(10)),
                 attributes.color.value_or(color), titleRect);
    if (const auto& badge = item.badgeValue()) {
        const gfx::Font font = gfx::Font::systemFont(13);
        // The badge is never narrower than it is tall, so short values give a circle. For example,
        // a digit 6 wide gives 16, which is raised to 18.
        const double h = 18, w = std::max(h, textLineSize(*badge, font).width + 10);
        // The badge starts 6 inside the image's right edge, so it overlaps the image's top-right
        // corner.
        const gfx::Rect r{imageRect.maxX() - 6, cell.minY() + 2, w, h};
        canvas.fill(gfx::Path::roundedRect(r, h / 2), kDestructiveRed);
        drawTextLine(canvas, *badge, font, gfx::Color::white(), r);
    }
}

// The colour of a bar's items where they set none.
gfx::Color barItemsTint(const View* bar) {
    // A navigation bar's own tint is used first. Without one, a Black bar uses white, and any
    // other bar uses its effective tint.
    if (auto* nav = dynamic_cast<const NavigationBar*>(bar)) {
        return nav->tintColor().value_or(nav->barStyle() == BarStyle::Black ? gfx::Color::white()
                                                                            : effectiveTint(*nav));
    }
    // A toolbar uses white only when it is Black-style and sets no tint; every other toolbar uses
    // its effective tint.
    if (auto* toolbar = dynamic_cast<const Toolbar*>(bar)) {
        return toolbar->barStyle() == BarStyle::Black && !toolbar->tintColor() ? gfx::Color::white()
                                                                               : effectiveTint(*toolbar);
    }
    // Any other bar, a tab bar for instance, uses its effective tint. A view with no superview
    // falls back to system blue.
    return bar ? effectiveTint(*bar) : kSystemBlue;
}

}  // namespace

// The title's part is capped at a third of the bar's width. For example, a 200-wide title on a 320
// bar gives 24 + 106.7 = 130.7.
double backButtonWidth(const std::string& title, double barWidth) {
    return kBackTitleLeft + std::min(textLineSize(title, kItemFont).width, barWidth / 3);
}

// The item view's superview is taken as its bar; it decides the default colour and, for tabs,
// whether anything is drawn.
void drawBarItemView(gfx::Canvas& canvas, const BarItemView& view) {
    const View* bar = view.superview();
    switch (view.kind()) {
        case BarItemView::Kind::Item:
            if (view.item()) drawItem(canvas, *view.item(), view.bounds(), barItemsTint(bar));
            break;
        case BarItemView::Kind::Back:
            drawBackButton(canvas, view, barItemsTint(bar));
            break;
        case BarItemView::Kind::Tab:
            // A tab view outside a TabBar draws nothing.
            if (auto* tabs = dynamic_cast<const TabBar*>(bar)) drawTab(canvas, view, *tabs);
            break;
    }
}

void drawNavigationBarFill(gfx::Canvas& canvas, const NavigationBar& bar) {
    const auto& background = bar.backgroundView();
    // A background image set on the bar replaces the fill, even a fully transparent one.
    if (background->isHidden() || background->alpha() <= 0 || background->image()) return;
    // The fill reaches up under the status bar with the background view.
    canvas.fill(background->frame(), barFill(bar.barTintColor(), bar.barStyle()));
}

void drawNavigationBarTitle(gfx::Canvas& canvas, const NavigationBar& bar) {
    // A missing top item, or one with its own title view, leaves the text title undrawn.
    const NavigationItem* top = bar.topItem();
    if (!top || top->titleView()) return;
    const gfx::Rect b = bar.bounds();
    // The title area gives the left and right x limits that the bar's items leave free.
    const double left = bar.titleArea().first, right = bar.titleArea().second;
    // The title is centred on the bar, moved aside (and cut) where the items leave no room.
    const double free = std::max(0.0, right - left);
    const BarItemTextAttributes& attributes = bar.titleTextAttributes();
    const gfx::Font font = attributes.font.value_or(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
    const gfx::Color color = attributes.color.value_or(
        bar.barStyle() == BarStyle::Black ? gfx::Color::white() : gfx::Color::black());
    const std::string title = bar.displayedTitle();
    // For example, take a 320-wide bar (midX 160) and a title 100 wide. With the area 80..300 it
    // is centred at x 110. With 150..300 the clamp pushes it to 150. With 150..200 it is cut to 50
    // wide at x 150.
    const double width = std::min(free, textLineSize(title, font).width);
    // Taking max(left, right - width) keeps the clamp's lower bound at or below its upper bound
    // even when the free room is zero.
    const double x = std::clamp(b.midX() - width / 2, left, std::max(left, right - width));
    drawTextLine(canvas, title, font, color, {x, b.minY(), width, b.height()});
}

void drawTabBar(gfx::Canvas& canvas, const TabBar& bar) {
    const gfx::Rect b = bar.bounds();
    // A tab bar ignores bar style: without a bar tint it always takes the default fill.
    canvas.fill(b, barFill(bar.barTintColor(), BarStyle::Default));
    // A half-point hairline along the top edge separates the bar from the content above it.
    canvas.fill(gfx::Rect{b.minX(), b.minY(), b.width(), 0.5}, kHairline);
}

// Unlike the tab bar, the toolbar's fill follows its bar style when no bar tint is set.
void drawToolbar(gfx::Canvas& canvas, const Toolbar& bar) {
    const gfx::Rect b = bar.bounds();
    canvas.fill(b, barFill(bar.barTintColor(), bar.barStyle()));
    canvas.fill(gfx::Rect{b.minX(), b.minY(), b.width(), 0.5}, kHairline);
}

}  // namespace ui::render
