/*
 * Checks the graphics value types against worked cases: parsing hex colours, rectangle set
 * operations and insets, transforms composed in both orders and inverted, and styled text measured
 * in UTF-16 units and split into attributed runs.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/base/Utf8.h"
#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::AffineTransform;
using gfx::AttributedString;
using gfx::Color;
using gfx::Point;
using gfx::Rect;

class ValueTypesTest : public testsupport::TestEnvironment {};

TEST_F(ValueTypesTest, HexColoursReadSixDigitsWithOptionalPrefix) {
    const Color orange = Color::rgb255(255, 128, 0);
    // Both prefix forms are accepted in either case, and surrounding whitespace is trimmed; "0X#"
    // reads but "#0X" below does not, so the 0X prefix must come first.
    const char* same[] = {"#FF8000", "ff8000", "0XFF8000", "0xff8000", " #ff8000\n", "0X#FF8000"};
    for (const char* text : same) EXPECT_EQ(Color::fromHexString(text), orange) << text;

    // Exactly six digits are needed: three or seven are refused, as are empty and blank text.
    const char* none[] = {"#FFF", "FF80001", "#FF80001", "", "   ", "#0XFF8000"};
    for (const char* text : none) EXPECT_FALSE(Color::fromHexString(text)) << text;

    // A pair reads its leading hex digits only.
    EXPECT_EQ(Color::fromHexString("#GG8000"), Color::rgb255(0, 128, 0));
    // In "8G" only the 8 is read, giving 8 rather than 0x80.
    EXPECT_EQ(Color::fromHexString("#8G8000"), Color::rgb255(8, 128, 0));
    EXPECT_EQ(Color::fromHexString("#333333")->a, 1);
}

TEST_F(ValueTypesTest, RectSetOperationsAndInsets) {
    const Rect a{0, 0, 100, 50};
    // The overlap runs over x 50..100 and y 25..50, hence width 50 and height 25.
    EXPECT_EQ(a.intersection({50, 25, 100, 100}), (Rect{50, 25, 50, 25}));
    EXPECT_TRUE(a.intersection({100, 0, 10, 10}).isEmpty()) << "edges touching do not overlap";
    EXPECT_EQ(a.unionWith({150, 0, 10, 10}), (Rect{0, 0, 160, 50}));
    // The inset reads as top 5, left 10, bottom 15, right 20: x 0+10, y 0+5, width 100-10-20 = 70,
    // height 50-5-15 = 30.
    EXPECT_EQ(a.inset({5, 10, 15, 20}), (Rect{10, 5, 70, 30}));
    EXPECT_TRUE(a.contains(Point{0, 0}));
    // The max edge lies outside: x 100 is past a rect spanning 0 up to 100.
    EXPECT_FALSE(a.contains(Point{100, 10}));
    // A negative size reads standardised.
    const Rect flipped{100, 50, -100, -50};
    EXPECT_EQ(flipped.minX(), 0);
    EXPECT_EQ(flipped.width(), 100);
    EXPECT_TRUE(flipped.contains(Point{10, 10}));
}

TEST_F(ValueTypesTest, TransformsComposeInOrderAndInvert) {
    // Scale, then move: the move is not scaled.
    const AffineTransform t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 20));
    // (1,1) is scaled to (2,3), then moved by (10,20).
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    // translated() puts the move first, as drawing code writes it.
    EXPECT_EQ(AffineTransform::scale(2, 3).translated(10, 20).apply(Point{1, 1}), (Point{22, 63}));

    const AffineTransform turn = AffineTransform::rotation(std::numbers::pi / 2);
    const Point p = turn.apply(Point{1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    const Point back = t.inverted().apply(t.apply(Point{7, -3}));
    EXPECT_NEAR(back.x, 7, 1e-12);
    EXPECT_NEAR(back.y, -3, 1e-12);
    const AffineTransform singular = AffineTransform::scale(0, 1);
    EXPECT_FALSE(singular.isInvertible());
    // Inverting a singular transform gives it back unchanged rather than failing.
    EXPECT_EQ(singular.inverted(), singular);
}

TEST_F(ValueTypesTest, StyledTextCountsUtf16UnitsAndStylesRanges) {
    AttributedString text("a中😀b", {gfx::Font::systemFont(12)});
    // a, 中 and b are one unit each and the emoji is two, a surrogate pair.
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(base::utf16Length("\xFF"), 1u) << "a malformed byte counts as one";

    // Start 1 and length 3 in UTF-16 units, which splits the text into three runs.
    text.addAttributes({std::nullopt, Color::red()}, 1, 3);  // 中 and the emoji
    ASSERT_EQ(text.runs().size(), 3u);
    EXPECT_EQ(text.runs()[0].text, "a");
    EXPECT_EQ(text.runs()[1].text, "中😀");
    EXPECT_EQ(text.runs()[2].text, "b");
    EXPECT_EQ(text.string(), "a中😀b");
    EXPECT_EQ(text.attributesAt(2).color, Color::red());
    EXPECT_EQ(text.attributesAt(2).font, gfx::Font::systemFont(12)) << "unset fields keep the run's own";
    EXPECT_FALSE(text.attributesAt(4).color);
    EXPECT_EQ(text.attributesAt(99).font, gfx::Font::systemFont(12));

    // Ranges past the end are cut; empty runs vanish.
    text.addAttributes({gfx::Font::boldSystemFont(12)}, 4, 100);
    EXPECT_EQ(text.runs().back().font, gfx::Font::boldSystemFont(12));
    AttributedString empty;
    empty.append(gfx::TextRun{""});
    EXPECT_TRUE(empty.runs().empty());
    EXPECT_TRUE(empty.empty());
}

}  // namespace
