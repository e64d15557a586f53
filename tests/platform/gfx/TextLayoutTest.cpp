#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Screenshot.h"
#include "platform/gfx/TextLayout.h"
#include "tests/platform/gfx/OffThreadTextCalls.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::AttributedString;
using gfx::Font;
using gfx::ParagraphStyle;
using gfx::TextAttributes;
using gfx::TextLayout;
using testsupport::repeated;

class TextLayoutTest : public testsupport::TestEnvironment {};

struct Ink {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    bool empty() const { return maxX < minX; }
};

// Bounds in points of every pixel that is not white.
Ink inkOf(const gfx::Image& image) {
    Ink ink;
    const double s = image.scale();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const gfx::Color c = image.pixelAt(x, y);
            if (c.r > 0.8 && c.g > 0.8 && c.b > 0.8) continue;
            ink.minX = std::min(ink.minX, x / s), ink.maxX = std::max(ink.maxX, (x + 1) / s);
            ink.minY = std::min(ink.minY, y / s), ink.maxY = std::max(ink.maxY, (y + 1) / s);
        }
    }
    return ink;
}

TextAttributes attributes(double size, double lineSpacing = 0) {
    ParagraphStyle style;
    style.lineSpacing = lineSpacing;
    return {Font::systemFont(size), gfx::Color::black(), style};
}

TEST_F(TextLayoutTest, MeasuredBoxHoldsTheDrawnInk) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        double lineSpacing;
        int minLines;
    };
    const Case cases[] = {
        {"latin one line", "Hello, world", 0, 0, 1},
        {"cjk one line", "你好，世界", 0, 0, 1},
        {"latin wrapped", "The quick brown fox jumps over the lazy dog", 90, 0, 3},
        {"cjk wrapped", "分享文章赚取收益每天都有新内容", 70, 0, 3},
        {"wrapped with line spacing", "分享文章 share articles 赚取收益 and earn", 80, 10, 3},
    };
    const double margin = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout(AttributedString(c.text, attributes(16, c.lineSpacing)), {}, c.width);
        const gfx::Size size = layout.size();
        EXPECT_GE(layout.lineCount(), c.minLines);
        if (c.width > 0) {
            EXPECT_LE(size.width, c.width);
        }

        gfx::Canvas canvas({size.width + 2 * margin, size.height + 2 * margin}, 2);
        canvas.fill(gfx::Rect{0, 0, canvas.size().width, canvas.size().height}, gfx::Color::white());
        layout.draw(canvas, {margin, margin});
        const gfx::Image drawn = canvas.makeImage();
        gfx::writeScreenshot(drawn, std::string("text-") + c.name);
        const Ink ink = inkOf(drawn);
        ASSERT_FALSE(ink.empty());
        // Inside the measured box (half a point of anti-aliasing aside) ...
        EXPECT_GE(ink.minX, margin - 0.5);
        EXPECT_GE(ink.minY, margin - 0.5);
        EXPECT_LE(ink.maxX, margin + size.width + 0.5);
        EXPECT_LE(ink.maxY, margin + size.height + 0.5);
        // ... and filling it: the box is not a loose guess.
        EXPECT_GT(ink.maxX - ink.minX, size.width - 8);
        EXPECT_GT(ink.maxY - ink.minY, size.height - 16 * 0.7);
    }
}

TEST_F(TextLayoutTest, CjkTextIsSetInTheFullWidthFace) {
    // Five ideographs (the comma included) are five ems wide.
    const TextLayout cjk(AttributedString("你好，世界", attributes(20)));
    EXPECT_NEAR(cjk.size().width, 100, 1);
    const TextLayout narrow(AttributedString("iiiii", attributes(20)));
    const TextLayout wide(AttributedString("WWWWW", attributes(20)));
    EXPECT_LT(narrow.size().width, wide.size().width);
}

TEST_F(TextLayoutTest, ARunKeptTogetherWrapsWhole) {
    const TextAttributes plain = attributes(15);
    TextAttributes kept = plain;
    kept.keepTogether = true;
    const AttributedString lead("领取了红包", plain);
    // Wide enough for the lead and the amount's digits, not for its unit: a break may fall before 元.
    const double width = TextLayout(AttributedString("领取了红包0.88", plain)).size().width + 1;
    for (bool together : {false, true}) {
        AttributedString text = lead;
        text.append(gfx::TextRun::make("0.88元", together ? kept : plain));
        const TextLayout layout(text, {}, width);
        ASSERT_EQ(layout.lineCount(), 2) << together;
        const double lead15 = TextLayout(lead).size().width;
        if (together) {
            EXPECT_NEAR(layout.lines()[0].rect.size.width, lead15, 0.5) << "the amount moves whole";
        } else {
            EXPECT_GT(layout.lines()[0].rect.size.width, lead15 + 5) << "the digits stay, the unit moves";
        }
    }
}

TEST_F(TextLayoutTest, LineSpacingAndMultipleGrowTheHeight) {
    const char* text = "第一行\n第二行\n第三行";
    const double plain = TextLayout(AttributedString(text, attributes(15))).size().height;
    const double spaced = TextLayout(AttributedString(text, attributes(15, 10))).size().height;
    EXPECT_NEAR(spaced - plain, 20, 0.01);

    TextAttributes doubled = attributes(15);
    doubled.paragraphStyle->lineHeightMultiple = 2;
    EXPECT_NEAR(TextLayout(AttributedString(text, doubled)).size().height, 2 * plain, 0.01);
    EXPECT_NEAR(plain, 3 * gfx::fontMetrics(Font::systemFont(15)).lineHeight, 0.01);
}

TEST_F(TextLayoutTest, MaxLinesCutsAndTruncates) {
    TextAttributes tail = attributes(15);
    tail.paragraphStyle->lineBreakMode = gfx::LineBreakMode::TruncateTail;
    const AttributedString text("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", tail);
    const TextLayout all(text, {}, 100);
    const TextLayout two(text, {}, 100, 2);
    EXPECT_GT(all.lineCount(), 2);
    EXPECT_FALSE(all.isTruncated());
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_TRUE(two.isTruncated());
    EXPECT_NEAR(two.size().height, 2 * gfx::fontMetrics(Font::systemFont(15)).lineHeight, 0.01);
}

TEST_F(TextLayoutTest, ALineLongerThanAnyScreenIsCutBeforeItIsLaidOut) {
    // A page title of a million characters, of which a screen shows a few dozen.
    const std::string title(1'000'000, 'x');
    for (auto mode : {gfx::LineBreakMode::TruncateTail, gfx::LineBreakMode::TruncateHead,
                      gfx::LineBreakMode::TruncateMiddle}) {
        TextAttributes line = attributes(17);
        line.paragraphStyle->lineBreakMode = mode;
        const AttributedString text(title, line);
        const TextLayout measured(text, {}, 0, 1);
        EXPECT_LT(measured.size().width, 100'000);
        EXPECT_TRUE(measured.isTruncated());
        const TextLayout fitted(text, {}, 300, 1);
        EXPECT_TRUE(fitted.isTruncated());
        EXPECT_LE(fitted.size().width, 300);
    }
}

// Ink in the top `height` points of a layout drawn in a `width` wide canvas.
Ink inkOfTop(const TextLayout& layout, double width, double height) {
    gfx::Canvas canvas({width, height}, 1);
    canvas.fill(gfx::Rect{0, 0, width, height}, gfx::Color::white());
    layout.draw(canvas, {0, 0});
    return inkOf(canvas.makeImage());
}

TEST_F(TextLayoutTest, UnlimitedLinesLayOutAtMostTheCharactersCapOfAnyText) {
    std::string word;
    for (size_t i = 0; word.size() < 64 * 1024; ++i) word += char('a' + i % 26);
    struct Case {
        const char* name;
        std::string text;
        bool fillsLines;  // breaks inside at the edge, as the phone breaks a word too long for a line
    };
    const Case cases[] = {
        {"a 64 KiB word", word, true},
        {"a megabyte of one letter", std::string(1'000'000, 'a'), true},
        {"100,000 embedding controls around letters", repeated("\u202Ba\u202Aa", 100'000), false},
        {"100,000 marks on one letter", std::string("a") + repeated("\u0301", 100'000), false},
        {"100,000 short lines", repeated("第\n", 100'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout(AttributedString(c.text, attributes(14)), {}, 300);
        EXPECT_TRUE(layout.isTruncated());
        ASSERT_GE(layout.lineCount(), 1);
        // 16,384 characters at most, line feeds among them, besides the breaks opened in long words, and
        // 1,024 lines between line feeds: untouched, the letters alone would fill tens of thousands of
        // lines.
        size_t shown = 0;
        for (std::string line : layout.visualLines()) {
            for (size_t at; (at = line.find("\u200B")) != std::string::npos;) line.erase(at, 3);
            shown +=
                size_t(std::count_if(line.begin(), line.end(), [](char b) { return (b & 0xC0) != 0x80; }));
        }
        EXPECT_LE(shown, 16'384u + 1);
        EXPECT_LE(layout.lineCount(), 1'024);
        EXPECT_LE(layout.size().width, 300);
        if (c.fillsLines) {
            EXPECT_GT(layout.lines()[0].rect.size.width, 280);
            EXPECT_GT(layout.lines()[1].rect.size.width, 280);
        }
        const Ink ink = inkOfTop(layout, 300, 40);
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.minX, 5) << "the first character shows at the start";
    }
}

TEST_F(TextLayoutTest, AnOrdinaryLongTextIsLaidOutWholeAndOnlyALongerOneIsCut) {
    // The longest ordinary text: an announcement of 2,000 characters, more than a screen holds.
    const std::string announcement = repeated("系统公告：请及时更新到最新版本。", 125);
    const TextLayout whole(AttributedString(announcement, attributes(14)), {}, 300);
    EXPECT_FALSE(whole.isTruncated());
    EXPECT_GE(whole.lineCount(), 2000 / 22);

    // A changelog of 300 short lines, which a view that scrolls shows to its last.
    std::string changelog = "发现新版本，更新内容如下：";
    for (int i = 1; i <= 300; ++i) changelog += "\n" + std::to_string(i) + ". 修复了若干问题。";
    const TextLayout lines(AttributedString(changelog, attributes(14, 10)), {}, 300);
    EXPECT_FALSE(lines.isTruncated());
    EXPECT_EQ(lines.lineCount(), 301);
    EXPECT_EQ(lines.visualLines().back(), "300. 修复了若干问题。");

    const TextLayout cut(AttributedString(repeated(announcement, 20), attributes(14)), {}, 300);
    EXPECT_TRUE(cut.isTruncated());
    EXPECT_GT(cut.lineCount(), whole.lineCount());

    // Words, marks and controls in ordinary numbers are left as they are.
    const std::string accented = repeated("e\u0301\u0323 word ", 100);
    const TextLayout marked(AttributedString(accented, attributes(14)), {}, 300);
    EXPECT_FALSE(marked.isTruncated());
    const std::string names = repeated("\u2068\u202E名字\u202C\u2069领取了红包 ", 16);  // 64 controls
    const TextLayout isolated(AttributedString(names, attributes(14)), {}, 300);
    EXPECT_FALSE(isolated.isTruncated());
}

// A long paragraph of Chinese, which has no spaces, breaks its lines as a short one does all through:
// never before a comma or a full stop, which close what comes before them.
TEST_F(TextLayoutTest, ALongParagraphWithoutSpacesNeverStartsALineWithAComma) {
    const std::string closing[] = {"，", "。", "：", "、", "！", "？", "）", "》"};
    for (const std::string& paragraph :
         {repeated("系统公告：请及时更新到最新版本。", 125),
          "【开业大酬宾】" + repeated("新店开张，全场五折，欢迎光临。", 200)}) {
        for (const double width : {300.0, 260.0}) {
            SCOPED_TRACE(width);
            const TextLayout layout(AttributedString(paragraph, attributes(14)), {}, width);
            const std::vector<std::string> lines = layout.visualLines();
            ASSERT_GT(lines.size(), 20u);
            for (size_t i = 1; i < lines.size(); ++i) {
                std::string line = lines[i];
                if (line.starts_with("\u200B")) line.erase(0, 3);
                for (const std::string& c : closing)
                    EXPECT_FALSE(line.starts_with(c)) << "line " << i << ": " << line;
            }
        }
    }
}

// Each bound on what a layout is given admits a text right at it whole and cuts one that passes it: the
// marks on one character, the direction controls in one line, and the characters and lines in all.
TEST_F(TextLayoutTest, EachBoundAdmitsATextAtItAndCutsOnePastIt) {
    const std::string mark = "\u0301";
    // Four controls round each name: sixteen names are 64 controls in the line.
    const std::string names = repeated("\u2068\u202E名字\u202C\u2069领取了红包 ", 16);
    struct Case {
        const char* name;
        std::string atBound;
        std::string past;
        double width;
    };
    const Case cases[] = {
        {"16 marks on one letter", "a" + repeated(mark, 16) + " word", "a" + repeated(mark, 17) + " word",
         300},
        {"64 direction controls in one line", names, names + "\u2068名字", 300},
        // Whatever the view: one that scrolls shows all the text holds.
        {"16,384 characters", repeated("汉", 16'384), repeated("汉", 16'385), 300},
        {"1,024 lines", repeated("汉\n", 1'023) + "汉", repeated("汉\n", 1'024) + "汉", 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(TextLayout(AttributedString(c.atBound, attributes(14)), {}, c.width).isTruncated());
        EXPECT_TRUE(TextLayout(AttributedString(c.past, attributes(14)), {}, c.width).isTruncated());
    }
}

// The lines of a layout as one text, without the breaks it opened.
std::string shownWithoutOpenedBreaks(const TextLayout& layout) {
    std::string shown;
    for (const auto& line : layout.visualLines()) shown += line;
    for (size_t at; (at = shown.find("\u200B")) != std::string::npos;) shown.erase(at, 3);
    return shown;
}

// An unbroken run of 256 code points, a long token, reaches Pango as it is; past that, breaks are only
// opened in it, before each character, and every character shows, the lines filling the view.
TEST_F(TextLayoutTest, ARunLongerThanTheLongestUnbrokenOneOpensToBreaks) {
    for (const size_t length : {size_t{256}, size_t{257}, size_t{1000}}) {
        SCOPED_TRACE(length);
        std::string word;
        while (word.size() < length) word += char('a' + word.size() % 26);
        const TextLayout layout(AttributedString(word, attributes(14)), {}, 300);
        EXPECT_FALSE(layout.isTruncated());
        EXPECT_EQ(shownWithoutOpenedBreaks(layout), word);
        std::string shown;
        for (const auto& line : layout.visualLines()) shown += line;
        if (length == 256) {
            EXPECT_EQ(shown, word);
        } else if (length == 257) {
            EXPECT_EQ(shown, word.substr(0, 256) + "\u200B" + word.substr(256));
        }
        EXPECT_LE(layout.work().longestUnbrokenRun, 257u);
        for (int i = 1; i + 1 < layout.lineCount(); ++i)
            EXPECT_GT(layout.lines()[i].rect.size.width, 280) << i;
    }
}

// Thai has no spaces between its words, and a paragraph of it breaks its lines between words all
// through, as Pango breaks it, as Hindi breaks at its spaces: no break is opened in either.
TEST_F(TextLayoutTest, AParagraphOfAScriptWithoutSpacesBreaksBetweenItsWords) {
    const std::string thai = repeated(
                                 "ขอบคุณที่ใช้บริการของเรากรุณาอัปเดตแอปพลิเคชันเป็นเวอร์ชันล่าสุด"
                                 "เพื่อประสบการณ์การอ่านที่ดียิ่งขึ้นแชร์บทความให้เพื่อนของคุณและรับรางวัลทุกวัน",
                                 4) +
                             "ขอให้มีความสุขกับการอ่านทุกวันนะครับ";  // 604 characters
    const std::string hindi =
        repeated("कृपया पढ़ने और साझा करने के बेहतर अनुभव के लिए ऐप को नवीनतम संस्करण में अपडेट करें। ", 8);
    for (const std::string& paragraph : {thai, hindi}) {
        const TextLayout layout(AttributedString(paragraph, attributes(14)), {}, 300);
        EXPECT_FALSE(layout.isTruncated());
        EXPECT_GT(layout.lineCount(), 10);
        for (const auto& line : layout.visualLines())
            EXPECT_EQ(line.find("\u200B"), std::string::npos) << line;
        EXPECT_LT(layout.work().longestUnbrokenRun, 64u);
    }
}

// Characters joined by ZWJ are one as far as the longest emoji sequence goes and no further: a chain of
// 100,000 costs Pango what a few screens of letters cost, and shows from its start.
TEST_F(TextLayoutTest, AChainJoinedByZwjIsCountedCutAndBrokenAsLettersAre) {
    const std::pair<const char*, std::string> chains[] = {
        {"ideographs", repeated("文\u200D", 100'000)},
        {"letters", repeated("a\u200D", 100'000)},
        {"emoji", repeated("\U0001F468\u200D", 100'000)},
    };
    for (const auto& [name, chain] : chains) {
        SCOPED_TRACE(name);
        const TextLayout layout(AttributedString(chain, attributes(14)), {}, 300);
        EXPECT_TRUE(layout.isTruncated());
        // The characters a screen shows, each with a break opened before it.
        EXPECT_LT(layout.work().codePoints, 2 * 16'384);
        EXPECT_LE(layout.work().longestUnbrokenRun, 256u + 10);
        EXPECT_GT(layout.lineCount(), 20);
        EXPECT_LE(layout.size().width, 300);
        const Ink ink = inkOfTop(layout, 300, 40);
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.minX, 5) << "the first character shows at the start";
    }
}

// Real emoji sequences stay whole, even where breaks are opened in a long unbroken run (one joined to
// them by a word joiner): a family of four, seven code points, and a kiss of two people of given skin
// tones, ten, the longest there are.
TEST_F(TextLayoutTest, AnEmojiSequenceIsNeverBrokenInside) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    const std::string kiss =
        "\U0001F469\U0001F3FB\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468\U0001F3FC";
    for (const std::string& sequence : {family, kiss}) {
        const std::string text = std::string(300, 'x') + "\u2060" + repeated(sequence, 40);
        const TextLayout layout(AttributedString(text, attributes(14)), {}, 300);
        EXPECT_FALSE(layout.isTruncated());
        std::string shown;
        for (const auto& line : layout.visualLines()) {
            shown += line;
            // Lines end between sequences.
            std::string emoji = line;
            for (const char* other : {"x", "\u200B", "\u2060"})
                for (size_t at; (at = emoji.find(other)) != std::string::npos;)
                    emoji.erase(at, strlen(other));
            EXPECT_EQ(emoji.size() % sequence.size(), 0u) << line;
        }
        // Breaks opened before each letter past the 256th, the joiner and the first sequence only.
        EXPECT_EQ(shown, std::string(256, 'x') + repeated("\u200Bx", 44) + "\u200B\u2060\u200B" +
                             repeated(sequence, 40));
    }
}

// A line is cut before it could be wider than Pango can measure: at 2,000 points it has room for 62
// characters four ems wide, and shows that many whatever their width, and no more.
TEST_F(TextLayoutTest, ALineIsCutBeforeItIsWiderThanPangoCanMeasure) {
    const double em = 2000;
    for (const size_t count : {size_t{62}, size_t{63}, size_t{5000}}) {
        SCOPED_TRACE(count);
        const TextLayout layout(AttributedString(repeated("汉", count), attributes(em)));
        ASSERT_EQ(layout.lineCount(), 1);
        EXPECT_EQ(layout.isTruncated(), count > 62);
        EXPECT_NEAR(layout.size().width, 62 * em, em / 2);
    }
}

TEST_F(TextLayoutTest, ATextWiderThanPangoCanMeasureShowsCut) {
    // 200,000 ideographs at 17 points are 3.4 million points wide: past Pango's integer units.
    const AttributedString text(repeated("汉", 200'000), attributes(17));
    for (double width : {0.0, 3e6}) {
        SCOPED_TRACE(width);
        const TextLayout layout(text, {}, width);
        ASSERT_EQ(layout.lineCount(), 1);
        EXPECT_TRUE(layout.isTruncated());
        EXPECT_GT(layout.size().width, 10'000);
        EXPECT_LT(layout.size().width, 2e6);
        EXPECT_GT(layout.size().height, 17);
        const Ink ink = inkOfTop(layout, 300, 40);
        ASSERT_FALSE(ink.empty());
        EXPECT_GT(ink.maxX, 290) << "the line is drawn across the view";
    }
}

TEST_F(TextLayoutTest, StyledRunsTakeTheirOwnFontAndColour) {
    AttributedString styled;
    styled.append({"佣金￥", Font::systemFont(12), gfx::Color::red()});
    styled.append({"18", Font::systemFont(18), gfx::Color::blue()});
    const TextLayout layout(styled);
    EXPECT_GT(layout.size().height, gfx::fontMetrics(Font::systemFont(12)).lineHeight);

    gfx::Canvas canvas(layout.size(), 2);
    layout.draw(canvas, {0, 0});
    const gfx::Image image = canvas.makeImage();
    bool red = false, blue = false;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const gfx::Color c = image.pixelAt(x, y);
            if (c.a > 0.9 && c.r > 0.9 && c.b < 0.1) red = true;
            if (c.a > 0.9 && c.b > 0.9 && c.r < 0.1) blue = true;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

// Prepares the fonts with each of a few texts, lays the sample out on this thread meanwhile, waits for
// the preparations and ends the program: with 0 when each text (made valid UTF-8; an empty one has
// nothing to lay out) was laid out in each font off this thread and the sample kept its size.
[[noreturn]] void warmUpWithTextsAndExit() {
    const AttributedString sample("阅读 08:26");
    const gfx::Size before = TextLayout(sample, attributes(15)).size();
    const std::vector<Font> fonts = {Font::systemFont(15), Font::boldSystemFont(15),
                                     Font::systemFont(15, gfx::FontWeight::Semibold)};
    struct Case {
        const char* text;
        const char* laidOut;  // nothing: nothing to lay out
    };
    const Case cases[] = {{"阅读 08:26", "阅读 08:26"},
                          {"08:26", "08:26"},
                          {"", nullptr},
                          {"\xff\xfe not UTF-8", "\uFFFD\uFFFD not UTF-8"}};
    testsupport::OffThreadTextCalls calls;
    for (const Case& c : cases) gfx::prepareFonts(fonts, 2, c.text);
    // Laid out on this thread while they warm up, as at start-up: the same as before.
    bool same = true;
    for (int i = 0; i < 20; ++i) same = same && TextLayout(sample, attributes(15)).size() == before;
    for (const Case& c : cases) {
        if (c.laidOut) calls.waitForText(c.laidOut, fonts.size());
    }
    gfx::stopPreparingFonts();
    bool each = true;
    for (const Case& c : cases) {
        if (c.laidOut) each = each && calls.laidOutCount(c.laidOut) == fonts.size();
    }
    each = each && calls.laidOutCount("") == 0;
    if (!each || !same) {
        std::fprintf(stderr, "sizes %s; laid out:", same ? "kept" : "changed");
        for (const auto& text : calls.laidOutTexts()) std::fprintf(stderr, " [%s]", text.c_str());
        std::fprintf(stderr, "\n");
        std::exit(1);
    }
    std::fprintf(stderr, "warmed up\n");
    std::exit(0);
}

// The fonts warm up with the caller's text, whatever it is, off the caller's thread, while the caller's
// own layouts come out as before. In a program of its own, which waits for the preparations at its end,
// so that none outlives the test.
TEST_F(TextLayoutTest, FontsWarmUpWithTheCallersTextWhateverItIs) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(warmUpWithTextsAndExit(), ::testing::ExitedWithCode(0), "^warmed up\n");
}

TEST_F(TextLayoutTest, EmptyTextHasNoSize) {
    const TextLayout layout{AttributedString()};
    EXPECT_EQ(layout.size(), gfx::Size{});
    EXPECT_EQ(layout.lineCount(), 0);
    EXPECT_EQ(layout.work().codePoints, 0u);
}

TEST_F(TextLayoutTest, FontMetricsAreOrdered) {
    const auto m = gfx::fontMetrics(Font::systemFont(20));
    EXPECT_GT(m.capHeight, m.xHeight);
    EXPECT_GT(m.ascender, m.capHeight);
    EXPECT_GE(m.lineHeight, m.ascender + m.descender - 0.01);
    EXPECT_LT(gfx::fontMetrics(Font::systemFont(10)).lineHeight, m.lineHeight);
}

// The pixels of a layout drawn on white at @2x.
gfx::Image drawn(const TextLayout& layout) {
    gfx::Canvas canvas({120, 60}, 2);
    canvas.fill(gfx::Rect{0, 0, 120, 60}, gfx::Color::white());
    layout.draw(canvas, {0, 0});
    return canvas.takeImage();
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    return std::equal(a.pixels(), a.pixels() + size_t(a.pixelWidth()) * a.pixelHeight(), b.pixels());
}

// After each change the cached layout is the one a fresh layout of the same input gives.
TEST_F(TextLayoutTest, CachedLayoutsFollowEveryChangeOfTheirInput) {
    struct Input {
        AttributedString text;
        TextAttributes defaults;
        double width;
        int maxLines;
    };
    const TextAttributes base = attributes(16);
    TextAttributes red = base;
    red.color = gfx::Color::red();
    TextAttributes centred = base;
    centred.paragraphStyle->alignment = gfx::TextAlignment::Center;
    const AttributedString text("分享文章赚钱 share");
    const Input inputs[] = {
        {text, base, 100, 0},
        {text, base, 100, 0},  // unchanged
        {AttributedString("邀请好友"), base, 100, 0},
        {AttributedString("邀请好友"), attributes(20), 100, 0},
        {AttributedString("邀请好友"), red, 100, 0},
        {text, red, 60, 0},
        {text, red, 60, 1},
        {text, centred, 100, 1},
        {AttributedString("邀请好友", TextAttributes{Font::boldSystemFont(14), {}, {}}), centred, 100, 1},
        {text, centred, 100, 1},  // back to one before
        {text, base, 100, 0},     // back to the first
        // Measured without a width, then drawn in one: a line that fits is the same line.
        {AttributedString("邀请好友"), base, 0, 1},
        {AttributedString("邀请好友"), base, 100, 1},
        {AttributedString("邀请好友"), base, 30, 1},
        {AttributedString("邀请好友"), centred, 0, 1},
        {AttributedString("邀请好友"), centred, 100, 1},
        {AttributedString("שלום עולם"), base, 0, 1},
        {AttributedString("שלום עולם"), base, 100, 1},
        {AttributedString("邀请\n好友"), base, 0, 1},
        {AttributedString("邀请\n好友"), base, 100, 1},
    };
    // One kept layout, as a view keeps; and a few, so that earlier inputs are found again.
    for (size_t capacity : {1, 3}) {
        gfx::TextLayoutCache cache(capacity);
        for (size_t i = 0; i < std::size(inputs); ++i) {
            const Input& in = inputs[i];
            const TextLayout& layout = cache.layout(in.text, in.defaults, in.width, in.maxLines);
            const TextLayout fresh(in.text, in.defaults, in.width, in.maxLines);
            EXPECT_EQ(layout.size(), fresh.size()) << "input " << i << ", capacity " << capacity;
            EXPECT_EQ(layout.lineCount(), fresh.lineCount()) << "input " << i << ", capacity " << capacity;
            EXPECT_TRUE(samePixels(drawn(layout), drawn(fresh)))
                << "input " << i << ", capacity " << capacity;
        }
    }
}

// At the program's end a font preparation still running is stopped and waited for, so the exit's
// clean-ups of Pango and HarfBuzz never free what it reads; the program then ends cleanly.
TEST_F(TextLayoutTest, StoppingFontPreparationLetsTheProgramEndCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gfx::prepareFonts({Font::systemFont(13), Font::boldSystemFont(17), Font::systemFont(21)}, 2,
                              "文字 12:34");
            gfx::stopPreparingFonts();
            std::fprintf(stderr, "stopped\n");
            std::exit(0);
        },
        // The leak checker may list the suppressions it used after the line.
        ::testing::ExitedWithCode(0), "^stopped\n");
}

// A window's toolkit sets the process's locale as it opens (for its input method), while the fonts are
// prepared beside it. Setting it races with any read on another thread, so the text machinery reads it
// on the caller's thread, before the preparation starts: the preparation itself never reads it.
TEST_F(TextLayoutTest, TheLocaleMayBeSetWhileFontsArePrepared) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::OffThreadTextCalls calls;
            gfx::prepareFonts({Font::systemFont(13)}, 2, "文字 12:34");
            std::setlocale(LC_ALL, "C.UTF-8");
            const bool prepared = calls.waitForText("文字 12:34", 1);
            gfx::stopPreparingFonts();
            std::setlocale(LC_ALL, "C");
            std::fprintf(stderr, "prepared %d, locale reads beside it: %zu\n", prepared, calls.localeReads());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^prepared 1, locale reads beside it: 0\n");
}

}  // namespace
