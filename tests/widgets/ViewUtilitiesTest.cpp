/*
 * Covers small view helpers and table update helpers: hex colour parsing and the named app
 * colours, corner radius, loading a view from a registered nib, hiding a navigation bar's
 * hairline, sizing labels to their text, limiting text field length without cutting characters,
 * left margins, image orientation and fitting, and reloading, moving and scrolling table rows. The
 * table tests share a Rows data source that tags each cell with its row value and counts
 * cellForRowAtIndexPath calls, so a test can tell which cells were rebuilt and in what order they
 * show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/AppColor.h"
#include "widgets/ImageUtilities.h"
#include "widgets/LabelSizing.h"
#include "widgets/TableViewUpdates.h"
#include "widgets/TextFieldUtilities.h"
#include "widgets/TextSize.h"
#include "widgets/ViewUtilities.h"

namespace tvk {
namespace {

class ViewUtilitiesTest : public testsupport::TestEnvironment {};

TEST_F(ViewUtilitiesTest, ColorsFromHexText) {
    struct Case {
        const char* text;
        gfx::Color color;
    };
    // Leading spaces, a 0x or 0X prefix, a # after that prefix and trailing whitespace are all
    // accepted; anything other than six digits gives clear.
    const Case cases[] = {
        {"#FF8000", gfx::Color::rgb255(255, 128, 0)},
        {" 0xff8000\n", gfx::Color::rgb255(255, 128, 0)},
        {"0X#333333", gfx::Color::rgb255(0x33, 0x33, 0x33)},
        {"eeeeee", gfx::Color::rgb255(0xee, 0xee, 0xee)},
        // A pair read from its leading hex digits.
        {"#G18000", gfx::Color::rgb255(0, 128, 0)},
        {"#1G8000", gfx::Color::rgb255(1, 128, 0)},
        {"#FFF", gfx::Color::clear()},
        {"#FF80001", gfx::Color::clear()},
        {"", gfx::Color::clear()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colorWithHexString(c.text), c.color);
    }
    // The named colours equal the hex texts above: FF8000, eeeeee and 333333.
    EXPECT_EQ(tabBarTintColor(), gfx::Color::rgb255(0xFF, 0x80, 0x00));
    EXPECT_EQ(lightLightGrayColor(), gfx::Color::rgb255(0xee, 0xee, 0xee));
    EXPECT_EQ(lessBlackColor(), gfx::Color::rgb255(0x33, 0x33, 0x33));
}

TEST_F(ViewUtilitiesTest, RadiusClipsAndSetsBorderAndShadowPath) {
    auto view = ui::View::make({10, 10, 80, 40});
    view->layer().borderWidth = 3;
    // A radius alone clips, clears any existing border to width 0 and clear colour, and sets the
    // shadow path to the bounds rect.
    mxc_setRadius(*view, 6);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->layer().cornerRadius, 6);
    EXPECT_EQ(view->layer().borderWidth, 0);
    EXPECT_EQ(view->layer().borderColor, gfx::Color::clear());
    EXPECT_EQ(view->layer().shadowPath, gfx::Path::rect({0, 0, 80, 40}));

    // Passing a width and colour sets the border along with the radius.
    mxc_setRadius(*view, 4, 1, gfx::Color::red());
    EXPECT_EQ(view->layer().borderWidth, 1);
    EXPECT_EQ(view->layer().borderColor, gfx::Color::red());
}

class SampleHeaderView : public ui::View {
  public:
    // The nib is looked up under this class name.
    static constexpr const char* kClassName = "SampleHeaderView";
    void awakeFromNib() override { awoke = true; }
    bool awoke = false;
};

class MissingView : public ui::View {
  public:
    static constexpr const char* kClassName = "MissingView";
};

TEST_F(ViewUtilitiesTest, XibViewIsTheFirstTopLevelViewOfTheClass) {
    auto header = std::make_shared<SampleHeaderView>();
    // The nib yields a plain view, then header, then another SampleHeaderView; xibView must return
    // header, the first of its class, already awoken.
    ui::Nib::registerNib("SampleHeaderView", [header](ui::Responder*) {
        return std::vector<std::shared_ptr<ui::View>>{ui::View::make(), header,
                                                      std::make_shared<SampleHeaderView>()};
    });
    auto loaded = xibView<SampleHeaderView>();
    EXPECT_EQ(loaded, header);
    EXPECT_TRUE(loaded->awoke);
    // No nib is registered under MissingView, so the result is null.
    EXPECT_FALSE(xibView<MissingView>());
}

TEST_F(ViewUtilitiesTest, HideBottomLineHidesTheBarsHairline) {
    ui::NavigationBar bar;
    hideBottomLine(bar);
    EXPECT_TRUE(bar.hairlineView()->isHidden());
    // Only the hairline is hidden; the bar's background stays visible.
    EXPECT_FALSE(bar.backgroundView()->isHidden());
}

TEST_F(ViewUtilitiesTest, LabelSizedToItsTextKeepsOriginAndFollowsAHeightConstraint) {
    auto label = ui::Label::make({5, 7, 120, 10});
    label->setFont(gfx::Font::systemFont(15));
    label->setNumberOfLines(0);
    label->setText("分享文章赚取收益每天都有新内容可以阅读");
    auto height = ui::LayoutConstraint::make(ui::LayoutConstraint::Attribute::Height, 10);
    label->addConstraint(height);
    // Attributes of the first character, used to measure the height the label should get.
    const gfx::TextAttributes attributes = label->displayedText().attributesAt(0);

    const double at80 = mx_textSizeWithAttributes(label->text(), attributes, 80).height;
    mx_sizeToFitWithTextWidth(*label, 80);
    // Sizing to width 80 keeps the origin at (5, 7) and writes the same height into the height
    // constraint.
    EXPECT_EQ(label->frame(), (gfx::Rect{5, 7, 80, at80}));
    EXPECT_DOUBLE_EQ(height->constant(), at80);

    // Width 0 keeps the frame width; the minimum height wins when larger.
    mx_sizeToFitWithTextWidth(*label, 0, at80 + 50);
    EXPECT_EQ(label->frame(), (gfx::Rect{5, 7, 80, at80 + 50}));
    // A minimum of 1 is below the text height, so the text height wins.
    mx_sizeToFitWithTextWidth(*label, 0, 1);
    EXPECT_DOUBLE_EQ(label->frame().height(), at80);

    auto empty = ui::Label::make({1, 2, 30, 40});
    // A label with no text keeps its frame unchanged.
    mx_sizeToFitWithTextWidth(*empty, 100);
    EXPECT_EQ(empty->frame(), (gfx::Rect{1, 2, 30, 40}));
}

TEST_F(ViewUtilitiesTest, LengthLimitNeverCutsAComposedCharacter) {
    struct Case {
        const char* text;
        size_t limit;
        const char* expected;
    };
    // The limit counts UTF-16 units, and a composed character the limit cuts into is kept whole: a
    // skin-toned emoji, a letter with a combining accent, a joined family and a flag pair each
    // survive entire.
    const Case cases[] = {
        {"abcdef", 3, "abc"},
        {"abc", 5, "abc"},
        {"分享文章", 2, "分享"},
        {"ab😀c", 2, "ab"},
        // The limit falls inside the emoji's two units: the emoji stays whole.
        {"ab😀c", 3, "ab😀"},
        {"a👍🏻b", 2, "a👍🏻"},
        {"ae\u0301x", 2, "ae\u0301"},
        {"a👨‍👩‍👧z", 2, "a👨‍👩‍👧"},
        {"🇨🇳🇨🇳", 1, "🇨🇳"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto field = std::make_shared<ui::TextField>();
        field->setText(c.text);
        limitedLength(*field, c.limit);
        EXPECT_EQ(field->text(), c.expected);
    }

    auto composing = std::make_shared<ui::TextField>();
    composing->setText("abcdef");
    composing->setMarkedText("zh");
    const std::string before = composing->text();
    limitedLength(*composing, 2);
    EXPECT_EQ(composing->text(), before) << "composing input is left alone";
}

TEST_F(ViewUtilitiesTest, LeftMarginIsAClearAlwaysShownView) {
    auto field = std::make_shared<ui::TextField>(gfx::Rect{0, 0, 200, 40});
    setLeftMargin(*field, 12);
    ASSERT_TRUE(field->leftView());
    EXPECT_EQ(field->leftView()->frame().width(), 12);
    // The margin view is always shown, whatever the editing state.
    EXPECT_EQ(field->leftViewMode(), ui::TextFieldViewMode::Always);
}

TEST_F(ViewUtilitiesTest, UprightAndFittedImages) {
    gfx::Image stored(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) stored.setPixel(x, y, gfx::Color::blue());
    stored.setPixel(0, 0, gfx::Color::red());
    // A 4 by 2 stored image tagged as rotated Right; upright, it becomes 2 by 4 pixels with the
    // same point size.
    const ui::Image rotated(stored.withOrientation(gfx::ImageOrientation::Right));
    const ui::Image upright = fixOrientation(rotated);
    EXPECT_EQ(upright.pixels().orientation(), gfx::ImageOrientation::Up);
    EXPECT_EQ(upright.pixels().pixelWidth(), 2);
    EXPECT_EQ(upright.pixels().pixelHeight(), 4);
    EXPECT_EQ(upright.size(), rotated.size());
    // Turned upright, the first stored pixel ends at the top right.
    EXPECT_EQ(upright.pixels().pixelAt(1, 0), gfx::Color::red());

    const ui::Image already(stored);
    // An image that is already upright comes back sharing its pixels.
    EXPECT_TRUE(fixOrientation(already).pixels().sharesPixelsWith(stored));

    // Fitting keeps the aspect ratio and centres the image vertically in a 10 by 10 canvas at
    // scale 1.
    const ui::Image fitted = scaleToSize(already, {10, 10});
    EXPECT_EQ(fitted.pixels().pixelWidth(), 10);
    EXPECT_EQ(fitted.pixels().pixelHeight(), 10);
    EXPECT_EQ(fitted.scale(), 1);
    // 4 x 2 fits as 10 x 5, starting at y = 2 (2.5 truncated).
    EXPECT_TRUE(fitted.pixels().pixelAt(5, 0).isClear());
    // Row 3 falls inside the drawn band, which runs from y = 2 to 6; row 8 lies below it.
    EXPECT_FALSE(fitted.pixels().pixelAt(5, 3).isClear());
    EXPECT_TRUE(fitted.pixels().pixelAt(5, 8).isClear());
}

// Rows identified by their cells' tags; counts how often cells were asked for.
class Rows : public ui::TableViewDataSource {
  public:
    explicit Rows(std::vector<int> rows) : rows(std::move(rows)) {}
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             const ui::IndexPath& ip) override {
        ++asked;
        auto cell = std::make_shared<ui::TableViewCell>();
        // The row's value becomes the cell's tag, which is how visibleTags reads the rows back.
        cell->setTag(rows[ip.row]);
        return cell;
    }
    std::vector<int> rows;
    int asked = 0;
};

class TableViewUpdatesTest : public testsupport::TestEnvironment {
  protected:
    void show(std::vector<int> rowTags) {
        rows = std::make_shared<Rows>(std::move(rowTags));
        table->setDataSource(rows);
        table->layoutIfNeeded();
        // Layout has already asked for cells, so the count is reset to measure only what the
        // helper asks for.
        rows->asked = 0;
    }
    std::vector<int> visibleTags() {
        std::vector<int> tags;
        for (auto& ip : table->indexPathsForVisibleRows())
            tags.push_back(table->cellForRowAtIndexPath(ip)->tag());
        return tags;
    }

    std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 200});
    std::shared_ptr<Rows> rows;
};

TEST_F(TableViewUpdatesTest, ReloadVisibleRowsAsksForThemAgainWithAnimationsBackOn) {
    show({1, 2, 3});
    rows->rows = {4, 5, 6};
    // The row values changed without telling the table; reloading the visible rows asks the source
    // for all three again.
    mxc_reloadVisibleRows(*table);
    table->layoutIfNeeded();
    EXPECT_EQ(rows->asked, 3);
    EXPECT_EQ(visibleTags(), (std::vector<int>{4, 5, 6}));
    // Animations are back on afterwards, and the table reports no update error.
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
    EXPECT_FALSE(table->lastUpdateError());

    show({});
    // With no rows, nothing is visible, so no cell is requested.
    mxc_reloadVisibleRows(*table);
    EXPECT_EQ(rows->asked, 0);
}

TEST_F(TableViewUpdatesTest, MoveRowReordersAndRedraws) {
    show({1, 2, 3});
    // The source is updated first to match the move of row 2 to row 0, so the table's update finds
    // no mismatch.
    rows->rows = {3, 1, 2};
    mxc_moveRow(*table, {0, 2}, {0, 0});
    table->layoutIfNeeded();
    EXPECT_FALSE(table->lastUpdateError());
    EXPECT_EQ(visibleTags(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
}

TEST_F(TableViewUpdatesTest, ScrollToBottomRunsLaterOnTheMainQueue) {
    std::vector<int> many;
    for (int i = 0; i < 30; ++i) many.push_back(i);
    show(many);
    mxc_scrollToBottom(*table, false);
    // The scroll is posted to the main queue: right after the call the offset is still 0.
    EXPECT_EQ(table->contentOffset().y, 0);
    runUntilIdle();
    table->layoutIfNeeded();
    const auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back().row, 29);
    const gfx::Rect last = table->rectForRowAtIndexPath({0, 29});
    // After the queued scroll, the last row's bottom lines up with the bottom of the visible area.
    EXPECT_DOUBLE_EQ(table->contentOffset().y + table->bounds().height(), last.maxY());

    // An empty table, or one freed before the queue runs, is left alone.
    show({});
    mxc_scrollToBottom(*table, true);
    // Freed before the posted scroll runs; running the queue afterwards must leave the freed table
    // alone.
    table.reset();
    runUntilIdle();
}

}  // namespace
}  // namespace tvk
