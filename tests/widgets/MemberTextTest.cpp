/*
 * Checks that member names, including ones led by right-to-left override or isolate marks, go into
 * labels and attributed lines without reordering the text around them. The first test draws each
 * name into a label with setMemberText, finds its ink edges with inkEdges, and compares its fitted
 * width with that of a label holding the bare name. The second marks a name's range inside a
 * longer line with markMemberText and reads the laid-out visual lines.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestEnvironment.h"
#include "widgets/MemberText.h"

namespace tvk {
namespace {

class MemberTextTest : public testsupport::TestEnvironment {};

// RLO is the right-to-left override mark and PDI the pop directional isolate mark, both written as
// UTF-8; the cases put them in front of names to test direction handling.
const std::string RLO = "\u202E", PDI = "\u2069";

// Left and right edges, in points, of the ink of a label drawn black on white; both -1 without ink.
std::pair<double, double> inkEdges(ui::Label& label) {
    label.setBackgroundColor(gfx::Color::white());
    label.setTextColor(gfx::Color::black());
    // Snapshot at scale 2, so each point spans two pixels; the pixel edges are halved back to
    // points on return.
    const gfx::Image image = ui::ViewRenderer::snapshot(label, 2, true);
    int from = image.pixelWidth(), to = -1;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            // Because the text is black on white, a red channel under 0.5 counts as ink.
            if (image.pixelAt(x, y).r < 0.5) from = std::min(from, x), to = std::max(to, x);
        }
    }
    // The right edge is exclusive: a last ink pixel at x = 9 gives (9 + 1) / 2 = 5.0 points.
    return to < 0 ? std::pair{-1.0, -1.0} : std::pair{from / 2.0, (to + 1) / 2.0};
}

TEST_F(MemberTextTest, ANameAloneInALabelKeepsToItsLeftEdgeWhateverItsDirection) {
    const std::string longName = "小悦X读者小悦X读者小悦X读者小悦X读者";
    const std::string cases[] = {
        "小悦", RLO + "小悦", PDI + RLO + "小悦", "\u0633\u0627\u0645", RLO + longName, "",
    };
    for (const auto& name : cases) {
        SCOPED_TRACE(name);
        auto label = ui::Label::make({0, 0, 200, 24});
        label->setFont(gfx::Font::systemFont(16));
        setMemberText(*label, name);
        EXPECT_EQ(label->text(), name) << "the label keeps the member's text";
        const auto [left, right] = inkEdges(*label);
        // An empty name draws no ink, so inkEdges reports -1 and there is no edge or width to
        // compare.
        if (name.empty()) {
            EXPECT_EQ(left, -1);
            continue;
        }
        // Ink starting within 3 points of the left shows the name stays left-aligned even when a
        // mark makes it right-to-left.
        EXPECT_LT(left, 3);
        EXPECT_LE(right, 200);
        // The marks around the name take no room.
        auto plain = ui::Label::make({0, 0, 200, 24});
        plain->setFont(gfx::Font::systemFont(16));
        plain->setText(name);
        EXPECT_EQ(label->sizeThatFits({200, 24}).width, plain->sizeThatFits({200, 24}).width);
    }
}

TEST_F(MemberTextTest, AMarkedNameInALineOrdersOnlyItself) {
    gfx::AttributedString line("奖励", {gfx::Font::systemFont(15)});
    const std::string name = RLO + "小悦";
    line.append(gfx::AttributedString(name + "领取了红包0.15元"));
    // The offset 2 counts the two characters of the prefix, so the marked run starts right after
    // it; the line is then split into prefix, isolated name and trailing text.
    markMemberText(line, 2, name);
    ASSERT_EQ(line.runs().size(), 3u);
    EXPECT_TRUE(line.runs()[1].isolated);
    EXPECT_EQ(line.runs()[1].text, name);
    EXPECT_FALSE(line.runs()[2].isolated);
    EXPECT_EQ(line.string(), "奖励" + name + "领取了红包0.15元");
    std::string drawn;
    for (const auto& l : gfx::TextLayout(line).visualLines()) drawn += l;
    // The reversed pair shows that the override reordered the name, while the trailing text keeps
    // its stored order, so the override's effect ended with the isolated run.
    EXPECT_NE(drawn.find("悦小"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("领取了红包0.15元"), std::string::npos) << drawn;
}

}  // namespace
}  // namespace tvk
