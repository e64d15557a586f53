/*
 * Checks attributedStringFromHTML with one fixed set of options. It covers how markup becomes
 * lines and single spaces, how the defaults hold until bold or font tags override them, and that
 * style, script, image and frame content leave no text. It also checks that very deep nesting
 * neither kills a child process with tight limits nor loses the text read before it.
 */
#include <gtest/gtest.h>

#include "platform/gfx/HTMLReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using gfx::HTMLReaderOptions;
using testsupport::repeated;

class HTMLReaderTest : public testsupport::TestEnvironment {
  protected:
    // Font size 15, the gray default color and a line height multiple of 2, as
    // DefaultsApplyAndMarkupOverridesThem reads them back.
    const HTMLReaderOptions options{15, *Color::fromHexString("#666666"), 2};
};

TEST_F(HTMLReaderTest, BlocksAndBreaksBecomeLines) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Both </br> and <br> break a line, runs of spaces, tabs and newlines fold into one space
    // trimmed at the ends, and a block's end starts a new line before the text after it.
    const Case cases[] = {
        {"一行</br><br>二行", "一行\n\n二行"},
        {"<p>first</p><p>second</p>", "first\nsecond"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"  many   spaces\n and\tlines  ", "many spaces and lines"},
        {"<div>block <b>bold</b> text</div>tail", "block bold text\ntail"},
        {"无", "无"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(attributedStringFromHTML(c.html, options).string(), c.text) << c.html;
}

TEST_F(HTMLReaderTest, DefaultsApplyAndMarkupOverridesThem) {
    const auto styled =
        attributedStringFromHTML("plain <b>bold</b> <font color=\"#FF8000\">orange</font>", options);
    ASSERT_EQ(styled.string(), "plain bold orange");
    const auto plain = styled.attributesAt(0);
    EXPECT_EQ(plain.font, gfx::Font::systemFont(15));
    EXPECT_EQ(plain.color, Color::rgb255(0x66, 0x66, 0x66));
    ASSERT_TRUE(plain.paragraphStyle);
    EXPECT_EQ(plain.paragraphStyle->lineHeightMultiple, 2);
    // Offsets into "plain bold orange": 6 is the b of bold after the six characters of "plain ",
    // and 11 is the o of orange.
    EXPECT_EQ(styled.attributesAt(6).font, gfx::Font::boldSystemFont(15));
    EXPECT_EQ(styled.attributesAt(6).color, plain.color);
    EXPECT_EQ(styled.attributesAt(11).color, Color::rgb255(255, 128, 0));
    EXPECT_EQ(styled.attributesAt(11).font, gfx::Font::systemFont(15));
}

TEST_F(HTMLReaderTest, ScriptsStylesAndImagesAreDropped) {
    const auto styled = attributedStringFromHTML(
        "<style>p{color:red}</style><script>alert(1)</script>text<img src=\"http://127.0.0.1:1/x.png\">"
        "<iframe src=\"http://127.0.0.1:1/\">frame</iframe> end",
        options);
    EXPECT_EQ(styled.string(), "text end");
}

TEST_F(HTMLReaderTest, DeepNestingStaysWithinSmallStackAndLinearMemory) {
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"blocks", repeated("<div>", 20000) + "deep"},
        {"formatting in blocks", repeated("<div><b>", 20000) + "deep"},
        {"fonts", repeated("<font color=red>", 20000) + "deep"},
    };
    for (const auto& c : cases) {
        // The parse runs in a child process with the limits 1 << 20 and 256L << 20, so exhausting
        // them shows as an unclean exit here instead of ending the test run.
        const auto end =
            testsupport::runInChild([&] { attributedStringFromHTML(c.html, options); }, 1 << 20, 256L << 20);
        EXPECT_TRUE(end.exitedCleanly()) << c.name << ": exit " << end.exitCode << " signal " << end.signal;
    }
}

TEST_F(HTMLReaderTest, TextBeforeAnOverlyDeepNestingIsKept) {
    // Twenty thousand divs drop the text inside them but keep what came before, while fifty are
    // still read through.
    const auto styled = attributedStringFromHTML("<p>intro</p>" + repeated("<div>", 20000) + "deep", options);
    EXPECT_EQ(styled.string(), "intro");
    EXPECT_EQ(attributedStringFromHTML(repeated("<div>", 50) + "fifty deep", options).string(), "fifty deep");
}

}  // namespace
