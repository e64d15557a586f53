// Editing text at a caret or over a selection, one whole character at a time.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/TextBoundaries.h"
#include "platform/ui/KeyCommands.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/render/DrawingSupport.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

using ui::TextRange;

// The platform blue of the caret.
bool isBlue(gfx::Color c) { return c.a > 0.9 && c.b > 0.8 && c.r < 0.3 && c.g < 0.6 && c.g > 0.3; }

// Puts a rounded-border field in the driver's window and taps it, so each test begins with the
// field focused.
class TextEditingTest : public testsupport::WindowDriverTest {
  protected:
    void SetUp() override {
        WindowDriverTest::SetUp();
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        driver->tap(field.get());
    }

    // Initialised as a member, so it exists before SetUp adds it to the window.
    std::shared_ptr<ui::TextField> field = ui::TextField::make({20, 100, 300, 40});
};

TEST_F(TextEditingTest, TypingAndBackspaceWorkAtTheCaretAndOverTheSelection) {
    struct Case {
        const char* what;
        std::string text;
        // Ranges are a location and a length in UTF-8 bytes. For example, two 3-byte ideographs
        // end at 6, and typing X over {3, 6} in four of them replaces the middle two and leaves
        // the caret at 3 + 1 = 4.
        TextRange selection;
        std::string typed;  // empty: one backspace
        std::string expected;
        TextRange caret;
    };
    // Each of these is one character made of several code points, so backspace and selection must
    // treat each one as a whole.
    const std::string flag = "🇨🇳", thumbs = "👍🏽", accented = "e\u0301";
    const std::vector<Case> cases{
        {"type at the end", "分享", {6, 0}, "文章", "分享文章", {12, 0}},
        {"type in the middle", "分享", {3, 0}, "好", "分好享", {6, 0}},
        {"type over a selection", "分享文章", {3, 6}, "X", "分X章", {4, 0}},
        {"backspace takes a whole flag", "a" + flag + "b", {1 + flag.size(), 0}, "", "ab", {1, 0}},
        {"backspace takes an emoji with its skin tone", thumbs + "!", {thumbs.size(), 0}, "", "!", {0, 0}},
        {"backspace takes a letter with its accent",
         "x" + accented,
         {1 + accented.size(), 0},
         "",
         "x",
         {1, 0}},
        {"backspace removes the selection", "分享文章", {0, 6}, "", "文章", {0, 0}},
        {"backspace at the start does nothing", "分享", {0, 0}, "", "分享", {0, 0}},
        {"a selection inside a flag takes all of it", flag + flag, {2, 3}, "", flag, {0, 0}},
    };
    // Each case sets text and selection afresh. A selection that starts or ends inside a flag,
    // like {2, 3} in the first of two, widens to the whole flag.
    for (const auto& c : cases) {
        field->setText(c.text);
        field->setSelectedRange(c.selection);
        if (c.typed.empty()) {
            driver->deleteBackward();
        } else {
            driver->typeText(c.typed);
        }
        EXPECT_EQ(field->text(), c.expected) << c.what;
        EXPECT_EQ(field->selectedRange(), c.caret) << c.what;
    }
}

TEST_F(TextEditingTest, TheDelegateIsAskedAboutTheRangeAtTheCaret) {
    std::vector<std::pair<TextRange, std::string>> asked;
    // The handler records each edit's range and replacement and refuses only the replacement no.
    field->shouldChangeCharacters = [&](ui::TextField&, TextRange range, const std::string& replacement) {
        asked.emplace_back(range, replacement);
        return replacement != "no";
    };
    field->setText("abcd");
    field->setSelectedRange({1, 2});
    // This edit is refused, so the text stays and the next typing still replaces {1, 2}.
    driver->typeText("no");
    EXPECT_EQ(field->text(), "abcd");
    driver->typeText("X");
    EXPECT_EQ(field->text(), "aXd");
    driver->deleteBackward();
    EXPECT_EQ(field->text(), "ad");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].first, (TextRange{1, 2}));
    // After X the caret sits at byte 2, so backspace asks about {1, 1}, which is the X.
    EXPECT_EQ(asked[2].first, (TextRange{1, 1}));
}

TEST_F(TextEditingTest, AMegabyteOfLinesPastedIntoAOneLineFieldIsOneLineAndDraws) {
    std::string lines;
    while (lines.size() < (1u << 20)) lines += "悦读达人\r\n";
    ASSERT_TRUE(field->becomeFirstResponder());
    ui::Pasteboard::general().setString(lines);
    ASSERT_TRUE(ui::keys::paste());
    EXPECT_EQ(field->text().find_first_of("\r\n"), std::string::npos);
    // Each line is four 3-byte ideographs plus CR LF, 14 bytes, and it becomes 13 bytes, so the
    // length scales by 13/14.
    EXPECT_EQ(field->text().size(), lines.size() / 14 * 13) << "each CR LF is one space";
    // A positive caret height shows the field still lays out a caret for this text.
    EXPECT_GT(field->caretRect().size.height, 0);
    window->layoutIfNeeded();
    EXPECT_GT(ui::ViewRenderer::snapshot(*window).pixelWidth(), 0) << "the field still draws";
}

TEST_F(TextEditingTest, TheEndOfAMegabyteFieldIsDrawnWhereTheCaretIsAndTakesClicks) {
    window->setBackgroundColor(gfx::Color::white());
    std::string text;
    while (text.size() < 1'000'000) text += "悦读达人";
    // Nine ASCII bytes after the ideographs, then eight typed underscores, make the 17 extra bytes
    // checked below.
    field->setText(text + "abcdefg Q");
    field->setSelectedRange({field->text().size(), 0});
    // Typed at the end: marks drawn low on the line, where the ideographs before them reach high.
    driver->typeText("________");
    ASSERT_EQ(field->text().size(), text.size() + 17);
    window->layoutIfNeeded();
    const gfx::Rect area = field->convertRectToView(field->textRect(), nullptr);
    const gfx::Rect caret = field->convertRectToView(field->caretRect(), nullptr);
    // The caret must lie within the text rect, allowing one point past its right edge.
    EXPECT_GT(caret.minX(), area.minX());
    EXPECT_LE(caret.maxX(), area.maxX() + 1);
    const double typed = ui::render::textLineSize("________", field->font()).width;
    const gfx::Image drawn = ui::ViewRenderer::snapshot(*window, 2);
    auto dark = [](gfx::Color c) { return c.a > 0.5 && c.r < 0.6 && c.g < 0.6 && c.b < 0.6; };
    // The probe area covers the typed underscores' width just before the caret, inset one point on
    // each side.
    const gfx::Rect beforeCaret{caret.minX() - typed + 1, area.minY(), typed - 2, area.height()};
    const auto ink = testsupport::inkBounds(drawn, dark, beforeCaret);
    ASSERT_TRUE(ink) << "the typed characters are drawn before the caret";
    EXPECT_GT(ink->minY(), area.midY()) << "and nothing taller than them";
    EXPECT_TRUE(ui::writeScreenshot(*window, "text-field-megabyte-end"));

    // A click between the last two typed characters puts the caret there; one at the start of the
    // field, among what shows there.
    driver->tapAt({caret.midX() - typed / 8, area.midY()});
    // One underscore's width left of the caret is the boundary before the last typed character,
    // one byte before the end.
    EXPECT_EQ(field->selectedRange(), (TextRange{field->text().size() - 1, 0}));
    driver->tapAt({area.minX() + 1, area.midY()});
    // The field shows the end of its text, so a tap at its left edge lands within the last
    // thousand bytes of the ideographs, not at the start of the text.
    EXPECT_GT(field->selectedRange().location, text.size() - 1000);
    EXPECT_LT(field->selectedRange().location, text.size());
}

TEST_F(TextEditingTest, AOneLineFieldTakesLineBreaksAsSpacesAndATextViewKeepsThem) {
    struct Break {
        const char* what;
        std::string text;
    };
    const std::vector<Break> breaks{
        {"LF", "\n"},
        {"CR", "\r"},
        {"CR LF, one break", "\r\n"},
        {"line separator", "\u2028"},
        {"paragraph separator", "\u2029"},
        {"next line", "\u0085"},
        {"vertical tab", "\v"},
        {"form feed", "\f"},
    };
    // Each way text comes in: the clipboard, the keyboard, an input method's composing then its commit.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> ways{
        {"pasted",
         [](const std::string& text) {
             ui::Pasteboard::general().setString(text);
             ui::keys::paste();
         }},
        {"typed", [&](const std::string& text) { driver->typeText(text); }},
        {"composed",
         [](const std::string& text) {
             // Marked text goes to whichever responder is focused, either the field or the text
             // view.
             auto* input = dynamic_cast<ui::TextInput*>(ui::Responder::firstResponder().get());
             input->setMarkedText(text);
             input->unmarkText();
         }},
    };
    auto view = ui::TextView::make({20, 200, 300, 100});
    window->addSubview(view);
    std::string asked;
    field->shouldChangeCharacters = [&](ui::TextField&, TextRange, const std::string& replacement) {
        asked = replacement;
        return true;
    };
    for (const auto& [way, enter] : ways) {
        for (const auto& b : breaks) {
            // Each break appears twice, once after each pair of ideographs.
            const std::string pasted = "悦读" + b.text + "达人" + b.text;
            ASSERT_TRUE(field->becomeFirstResponder());
            // Clearing the text and asked before each entry keeps one case's result from showing
            // in the next.
            field->setText("");
            asked.clear();
            enter(pasted);
            // Every kind of break, including the Unicode separators, vertical tab and form feed,
            // turns into one space in the field.
            EXPECT_EQ(field->text(), "悦读 达人 ") << way << " " << b.what;
            if (std::string(way) != "composed") {  // composing goes in unasked
                EXPECT_EQ(asked, "悦读 达人 ") << way << " " << b.what << ": the delegate sees what goes in";
            }

            ASSERT_TRUE(view->becomeFirstResponder());
            view->setText("");
            enter(pasted);
            EXPECT_EQ(view->text(), pasted) << way << " " << b.what << ": a text view keeps it";
        }
    }
}

TEST_F(TextEditingTest, ArrowsStepOverWholeCharactersAndSecureTextShowsOneBulletEach) {
    const std::string flag = "🇨🇳";
    field->setText("a" + flag + "b");
    // From the end of the 10-byte text, one step left passes b and the next passes the 8-byte
    // flag, reaching byte 1.
    field->moveCaret(ui::CaretMove::Left);
    field->moveCaret(ui::CaretMove::Left);
    EXPECT_EQ(field->selectedRange(), (TextRange{1, 0}));
    field->moveCaret(ui::CaretMove::Right);
    EXPECT_EQ(field->selectedRange(), (TextRange{1 + flag.size(), 0}));
    field->selectAll();
    EXPECT_EQ(field->selectedRange(), (TextRange{0, field->text().size()}));
    field->setSecureTextEntry(true);
    // Secure entry shows one bullet per whole character, three here, not one per byte or code
    // point.
    EXPECT_EQ(field->shownText(), "•••");
}

TEST_F(TextEditingTest, TheFocusedFieldDrawsItsCaretWhereTheCaretIs) {
    window->setBackgroundColor(gfx::Color::white());
    field->setText("分享文章");
    // Returns the horizontal centre of blue ink inside the field's frame, or -1 when no caret is
    // drawn.
    auto caretX = [&] {
        auto ink = testsupport::inkBounds(ui::ViewRenderer::snapshot(*window, 1), isBlue,
                                          gfx::Rect{20, 100, 300, 40});
        return ink ? ink->midX() : -1.0;
    };
    const double atEnd = caretX();
    field->setSelectedRange({3, 0});
    const double afterFirst = caretX();
    EXPECT_GT(afterFirst, 20);
    // afterFirst is 3 bytes in, after one ideograph; the end is after four.
    EXPECT_GT(atEnd, afterFirst + 30) << "three characters further right";
    EXPECT_TRUE(ui::writeScreenshot(*window, "text-field-caret"));
}

TEST_F(TextEditingTest, ATapInTheFocusedFieldPutsTheCaretAtTheNearestWholeCharacter) {
    struct Case {
        const char* what;
        std::string text;
        bool secure;
        gfx::TextAlignment alignment;
        double intoCharacter;  // where in the third character the tap lands, 0 to 1
        size_t caret;          // characters before the caret
    };
    const std::string flag = "🇨🇳";
    const std::vector<Case> cases{
        {"early in a Chinese character", "分享文章", false, gfx::TextAlignment::Natural, 0.3, 2},
        {"late in it", "分享文章", false, gfx::TextAlignment::Natural, 0.7, 3},
        {"centred text", "分享文章", false, gfx::TextAlignment::Center, 0.7, 3},
        {"a flag is one character", "ab" + flag + "cd", false, gfx::TextAlignment::Natural, 0.6, 3},
        {"secure text by its bullets", "secret", true, gfx::TextAlignment::Natural, 0.7, 3},
    };
    for (const auto& c : cases) {
        field->setSecureTextEntry(c.secure);
        field->setTextAlignment(c.alignment);
        field->setText(c.text);
        window->layoutIfNeeded();
        // These are the byte offsets where each character starts; entries 2 and 3 bound the third
        // character, and shownWidthTo measures what is displayed, which is bullets for secure
        // text.
        const auto boundaries = gfx::graphemeBoundaries(c.text);
        const double from = field->shownWidthTo(boundaries[2]), to = field->shownWidthTo(boundaries[3]);
        // At 0.3 of the third character the tap is nearer its start, giving caret 2; at 0.7 it is
        // nearer its end, giving caret 3.
        const double x = field->textOriginX() + from + (to - from) * c.intoCharacter;
        driver->pump(1);  // taps a second apart: none is the last one's double tap
        driver->tapAt(field->convertPointToView({x, 20}, nullptr));
        EXPECT_EQ(field->selectedRange(), (TextRange{boundaries[c.caret], 0})) << c.what;
    }
}

TEST_F(TextEditingTest, AFingersDoubleTapSelectsTheWordAndATripleTapTheLine) {
    field->setText("share the article");
    window->layoutIfNeeded();
    const gfx::Point inThe = field->convertPointToView(
        {field->textOriginX() + (field->shownWidthTo(7) + field->shownWidthTo(8)) / 2, 20}, nullptr);
    // The point lies midway across bytes 7 to 8, the h of the.
    driver->tapAt(inThe);
    EXPECT_EQ(field->selectedRange(), (TextRange{7, 0})) << "the first tap places the caret";
    driver->tapAt(inThe);
    // A quick second tap widens the selection to the word, bytes 6 to 9, and a third widens it to
    // all 17 bytes.
    EXPECT_EQ(field->selectedRange(), (TextRange{6, 3}));
    EXPECT_EQ(field->selectedText(), "the");
    driver->tapAt(inThe);
    EXPECT_EQ(field->selectedRange(), (TextRange{0, 17}));
    driver->pump(1);
    driver->tapAt(inThe);
    EXPECT_EQ(field->selectedRange().length, 0u) << "a tap a second later is a caret again";
    driver->typeText("x");
    // Typing replaced no selection and only added one byte to the 17.
    EXPECT_EQ(field->text().size(), 18u);
}

TEST_F(TextEditingTest, HomeAndEndKeepToTheCaretsLineInATextView) {
    auto view = ui::TextView::make({20, 200, 300, 100});
    window->addSubview(view);
    view->setText("一行\n第二行\n三");
    // The second line starts at byte 7 and ends before its newline at byte 16; second + 3 falls
    // after its first ideograph.
    const size_t second = std::string("一行\n").size(), secondEnd = std::string("一行\n第二行").size();
    view->setSelectedRange({second + 3, 0});
    view->moveCaret(ui::CaretMove::LineStart);
    EXPECT_EQ(view->selectedRange(), (TextRange{second, 0}));
    view->moveCaret(ui::CaretMove::LineEnd, true);
    EXPECT_EQ(view->selectedRange(), (TextRange{second, secondEnd - second})) << "Shift+End: the line";
    view->moveCaret(ui::CaretMove::LineEnd);
    // Moving right from the second line's end crosses the newline, so the next LineEnd reaches the
    // end of the last line.
    view->moveCaret(ui::CaretMove::Right);
    view->moveCaret(ui::CaretMove::LineEnd);
    EXPECT_EQ(view->selectedRange(), (TextRange{view->text().size(), 0})) << "the last line";
}

}  // namespace
