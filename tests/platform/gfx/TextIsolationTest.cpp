#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/TextIsolation.h"
#include "platform/gfx/TextLayout.h"
#include "tests/support/DrawnText.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::AttributedString;
using gfx::TextAttributes;
using gfx::TextLayout;
using gfx::TextRun;
using testsupport::drawnLines;
using testsupport::drawnText;
using testsupport::repeated;

class TextIsolationTest : public testsupport::TestEnvironment {};

// The controls, spelt as bytes so that they can be read in the cases.
const std::string LRE = "\u202A", RLE = "\u202B", PDF = "\u202C", LRO = "\u202D", RLO = "\u202E";
const std::string LRI = "\u2066", RLI = "\u2067", FSI = "\u2068", PDI = "\u2069";

TEST_F(TextIsolationTest, WrapsTheTextAndClosesWhatItLeavesOpen) {
    struct Case {
        const char* name;
        std::string text;
        std::string isolated;
    };
    const Case cases[] = {
        {"plain", "小明", FSI + "小明" + PDI},
        {"empty", "", FSI + PDI},
        {"override left open", RLO + "小明", FSI + RLO + "小明" + PDF + PDI},
        {"override closed by the text", RLO + "小明" + PDF + "!", FSI + RLO + "小明" + PDF + "!" + PDI},
        {"isolate left open", RLI + "ab", FSI + RLI + "ab" + PDI + PDI},
        {"nested, closed innermost first", RLE + LRI + LRO + "x",
         FSI + RLE + LRI + LRO + "x" + PDF + PDI + PDF + PDI},
        // A PDI ends the isolate it belongs to and the embeddings inside that isolate.
        {"isolate closing its embeddings", RLI + RLO + "x" + PDI + "y",
         FSI + RLI + RLO + "x" + PDI + "y" + PDI},
        // A PDF cannot reach out of an isolate.
        {"PDF inside an isolate", RLE + RLI + PDF + "x", FSI + RLE + RLI + PDF + "x" + PDI + PDF + PDI},
        {"stray PDF", PDF + "x", FSI + PDF + "x" + PDI},
        // Kept, it would end the wrapping isolate and let the override after it out.
        {"stray PDI", PDI + RLO + "小明", FSI + RLO + "小明" + PDF + PDI},
        {"stray PDI after a closed isolate", LRI + PDI + PDI + "x", FSI + LRI + PDI + "x" + PDI},
        {"malformed bytes pass", "a\xff" + RLO, FSI + "a\xff" + RLO + PDF + PDI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gfx::isolatedText(c.text), c.isolated);
    }
}

TEST_F(TextIsolationTest, ManyControlsAreClosedOneForOne) {
    // Deeper than the 125 levels the algorithm keeps: the overflowing ones are closed too.
    const int n = 100000;
    const std::string isolated = gfx::isolatedText(repeated(RLO, n) + repeated(LRI, 2));
    EXPECT_EQ(isolated, FSI + repeated(RLO, n) + repeated(LRI, 2) + PDI + PDI + repeated(PDF, n) + PDI);
}

// A receipt line as the red-packet chat draws it: a rank word, the receiver's name, the app's words and the
// amount, the name marked as isolated.
AttributedString receiptLine(const std::string& name, bool isolated = true) {
    const TextAttributes plain{gfx::Font::systemFont(15)};
    TextAttributes outside = plain;
    outside.isolated = isolated;
    AttributedString line("幸运星", plain);
    line.append(TextRun::make(name, outside));
    line.append(TextRun::make("领取了红包", plain));
    line.append(TextRun::make("0.15元", plain));
    return line;
}

TEST_F(TextIsolationTest, ANameNeverReordersTheWordsAndAmountAroundIt) {
    struct Case {
        const char* name;
        std::string nickname;
        std::string drawnName;  // as a reader sees it, left to right
    };
    const Case cases[] = {
        {"plain", "小明", "小明"},
        {"right-to-left override", RLO + "小明", "明小"},
        {"right-to-left embedding", RLE + "ab", "ab"},
        {"left-to-right override", LRO + "ab", "ab"},
        {"open right-to-left isolate", RLI + "ab", "ab"},
        {"stray PDI before an override", PDI + RLO + "小明", "明小"},
        {"many overrides", repeated(RLO, 200) + "小明", "明小"},
        {"Arabic letters", "\u0633\u0627\u0645", "\u0645\u0627\u0633"},
        {"Arabic letters and digits", "\u0633\u0627\u0645 12", "12 \u0645\u0627\u0633"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout(receiptLine(c.nickname));
        ASSERT_EQ(layout.lineCount(), 1);
        const std::string drawn = drawnText(layout);
        EXPECT_EQ(drawn, "幸运星" + c.drawnName + "领取了红包0.15元");
    }
}

TEST_F(TextIsolationTest, WrappedAndCutLinesKeepTheAmountInOrder) {
    const std::string name = RLO + repeated("小悦X读者", 6);
    // Wrapped over lines, and cut in the middle when it has two lines only.
    for (int maxLines : {0, 2}) {
        SCOPED_TRACE(maxLines);
        AttributedString line = receiptLine(name);
        gfx::ParagraphStyle style;
        style.lineBreakMode = gfx::LineBreakMode::TruncateMiddle;
        line.addAttributes({.paragraphStyle = style});
        const TextLayout layout(line, {}, 200, maxLines);
        ASSERT_GE(layout.lineCount(), 2);
        const std::string last = drawnLines(layout).back();
        EXPECT_EQ(last.substr(last.size() - std::string("0.15元").size()), "0.15元") << last;
        EXPECT_EQ(drawnLines(layout).front().rfind("幸运星", 0), 0u);
    }
}

TEST_F(TextIsolationTest, ANamesOwnPDICannotLetItOut) {
    // Outside an isolate, right-to-left letters would take the amount that follows them into their run
    // and draw it before the name.
    const TextAttributes plain{gfx::Font::systemFont(15)};
    TextAttributes outside = plain;
    outside.isolated = true;
    AttributedString line("奖励", plain);
    line.append(TextRun::make(PDI + "\u0633\u0627\u0645", outside));
    line.append(TextRun::make(" 12元", plain));
    const TextLayout layout(line);
    EXPECT_EQ(drawnText(layout), "奖励\u0645\u0627\u0633 12元");
}

TEST_F(TextIsolationTest, ALineThatStartsWithANameTakesItsDirectionFromItsOwnWords) {
    const std::string arabic = "\u0633\u0627\u0645", drawnArabic = "\u0645\u0627\u0633";
    struct Case {
        const char* name;
        std::string nickname;
        std::string words;
        std::string drawn;
        bool leftToRight;
    };
    const Case cases[] = {
        {"right-to-left name, own words", arabic, "领取了红包0.15元", drawnArabic + "领取了红包0.15元", true},
        {"override, own words", RLO + "小明", "领取了红包0.15元", "明小领取了红包0.15元", true},
        {"right-to-left name, digits only", arabic, " 12", drawnArabic + " 12", true},
        {"name alone", arabic, "", drawnArabic, true},
        {"left-to-right name, right-to-left words", "ab", " " + arabic, drawnArabic + " ab", false},
        {"own words on the next line", arabic, "\n" + arabic, drawnArabic + drawnArabic, true},
    };
    const TextAttributes plain{gfx::Font::systemFont(15)};
    TextAttributes outside = plain;
    outside.isolated = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttributedString line(c.nickname, outside);
        line.append(TextRun::make(c.words, plain));
        const TextLayout layout(line, {}, 300);
        EXPECT_EQ(drawnText(layout), c.drawn);
        // A left-to-right line starts at the left edge; a right-to-left one ends at the right edge.
        const gfx::Rect first = layout.lines()[0].rect;
        if (c.leftToRight) {
            EXPECT_EQ(first.minX(), 0);
        } else {
            EXPECT_NEAR(first.maxX(), 300, 0.01);
        }
    }
}

TEST_F(TextIsolationTest, UnmarkedTextKeepsItsOwnControls) {
    // Only runs marked as isolated are wrapped: an override the app's own text carries still works.
    const TextLayout layout(receiptLine(RLO + "小明", false));
    EXPECT_EQ(drawnText(layout), "幸运星元51.0包红了取领明小");
}

}  // namespace
