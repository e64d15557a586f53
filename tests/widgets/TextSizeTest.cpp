/*
 * Pins down mx_textSizeWithAttributes against gfx::TextLayout for 15-point system text. oneLine
 * gives the size of one unwrapped line. The cases show that the measure splits text at newlines,
 * counts each line as whole rows of that height when it is wider than the width, adds line spacing
 * between rows, and adds one extra point of height. A width of zero or less turns wrapping off.
 */
#include <gtest/gtest.h>

#include "platform/gfx/TextLayout.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/TextSize.h"

namespace tvk {
namespace {

using testsupport::repeated;

class TextSizeTest : public testsupport::TestEnvironment {
  protected:
    const gfx::TextAttributes attributes{gfx::Font::systemFont(15)};

    gfx::Size oneLine(const std::string& text) const {
        // Laid out with no width limit, so text without a newline stays on one row.
        return gfx::TextLayout(gfx::AttributedString(text, attributes)).size();
    }
};

TEST_F(TextSizeTest, LinesWithoutWidthAddUpTheirHeightsPlusOne) {
    const gfx::Size shortLine = oneLine("短的");
    const gfx::Size longLine = oneLine("长一些的一行文字");
    // Zero and negative widths both mean no wrapping, and the widest line gives the width.
    for (double width : {0.0, -5.0}) {
        const gfx::Size size = mx_textSizeWithAttributes("短的\n长一些的一行文字", attributes, width);
        EXPECT_DOUBLE_EQ(size.width, longLine.width);
        // The lines' own heights are summed, plus one point.
        EXPECT_DOUBLE_EQ(size.height, shortLine.height + longLine.height + 1);
    }
}

TEST_F(TextSizeTest, LinesWiderThanTheWidthCountWholeRowsPlusOne) {
    const std::string text = "分享文章赚取收益每天都有新内容";
    const gfx::Size line = oneLine(text);
    struct Case {
        double width;
        int rows;
    };
    // Exactly as wide counts as two rows.
    const Case cases[] = {{line.width * 2, 1}, {line.width, 2}, {line.width / 2.5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const gfx::Size size = mx_textSizeWithAttributes(text, attributes, c.width);
        // The width is capped at the given width when that is narrower; at line.width / 2.5 the
        // text needs 2.5 rows, which count as 3.
        EXPECT_DOUBLE_EQ(size.width, std::min(line.width, c.width));
        EXPECT_DOUBLE_EQ(size.height, line.height * c.rows + 1);
    }
}

TEST_F(TextSizeTest, LineSpacingGoesBetweenEveryTwoRows) {
    gfx::ParagraphStyle spaced;
    spaced.lineSpacing = 10;
    const gfx::TextAttributes withSpacing{gfx::Font::systemFont(15), std::nullopt, spaced};
    const std::string text = "分享文章赚取收益每天都有新内容";
    const gfx::Size line = oneLine(text);
    struct Case {
        const char* what;
        std::string text;
        double width;
        double height;
    };
    // With 10 points of spacing, three rows have 2 gaps (20), two lines have 1 (10), and two lines
    // of two rows have 3 (30).
    const Case cases[] = {
        {"one row", text, 0, line.height + 1},
        {"three wrapped rows", text, line.width / 2.5, line.height * 3 + 20 + 1},
        {"two lines", text + "\n" + text, 0, line.height * 2 + 10 + 1},
        {"two lines of two rows", text + "\n" + text, line.width, line.height * 4 + 30 + 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(mx_textSizeWithAttributes(c.text, withSpacing, c.width).height, c.height) << c.what;
    }
}

TEST_F(TextSizeTest, EmptyLinesAddNoHeight) {
    // Empty text measures no width and one point of height; a trailing newline adds nothing.
    EXPECT_EQ(mx_textSizeWithAttributes("", attributes, 100), (gfx::Size{0, 1}));
    const gfx::Size one = mx_textSizeWithAttributes("文字", attributes, 0);
    EXPECT_EQ(mx_textSizeWithAttributes("文字\n", attributes, 0), one);
}

// A label sized with the measure draws all it was sized for, however long the text: a line longer than
// one laid out unwrapped holds, and a text past what a label lays out, measure what the label draws.
TEST_F(TextSizeTest, ALongTextMeasuresAsTallAsALabelDrawsIt) {
    const double line = oneLine("汉").height;
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a paragraph of 10,000 characters", repeated("汉", 10'000)},
        {"100,000 short lines", repeated("第\n", 100'000)},
        {"a notice of 100 lines", repeated("提现说明：每周一处理\n", 99) + "提现说明：每周一处理"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra point is taken off before comparing, and measured and drawn heights may differ
        // by up to one line.
        const double measured = mx_textSizeWithAttributes(c.text, attributes, 300).height - 1;
        const double drawn =
            gfx::TextLayout(gfx::AttributedString(c.text, attributes), {}, 300).size().height;
        EXPECT_NEAR(measured, drawn, line);
    }
}

TEST_F(TextSizeTest, BiggerFontsMeasureBigger) {
    const gfx::Size small = mx_textSizeWithAttributes("Share 分享", {gfx::Font::systemFont(12)}, 0);
    const gfx::Size big = mx_textSizeWithAttributes("Share 分享", {gfx::Font::boldSystemFont(24)}, 0);
    // Doubling the font size from 12 to 24 must grow both width and height by more than 1.8 times.
    EXPECT_GT(big.width, small.width * 1.8);
    EXPECT_GT(big.height, small.height * 1.8);
}

}  // namespace
}  // namespace tvk
