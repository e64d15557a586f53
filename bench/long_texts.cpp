// Long texts from outside, each beside an ordinary one doing the same work: a label with unlimited
// lines laying out a hostile text (a 64 KiB word, a megabyte of one letter, 100,000 embedding controls,
// 100,000 marks on one letter, chains of 100,000 characters joined by ZWJ) beside a 2,000-character
// announcement; the update alert's message of 160 KiB fitted and drawn; and a one-line field holding a
// megabyte: a click in it, typing at its end and in its middle, and drawing it, beside the same on a
// field of one line's text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/AttributedString.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Driver.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/RepeatedText.h"

namespace {

using testsupport::repeated;

std::string hostileText(int which) {
    switch (which) {
        case 0: {
            std::string word;
            for (size_t i = 0; word.size() < 64 * 1024; ++i) word += char('a' + i % 26);
            return word;
        }
        case 1:
            return std::string(1'000'000, 'a');
        case 2:
            return repeated("\u202Ba\u202Aa", 100'000);
        case 3: {
            std::string marked = "a";
            marked += repeated("\u0301", 100'000);
            return marked;
        }
        case 4:
            return repeated("文\u200D", 100'000);
        case 5:
            return repeated("a\u200D", 100'000);
        default:
            return repeated("\U0001F468\u200D", 100'000);
    }
}

const char* kHostileNames[] = {"64 KiB word",
                               "1 MB of one letter",
                               "100,000 RLE/LRE pairs around letters",
                               "100,000 marks on one letter",
                               "100,000 ideographs joined by ZWJ",
                               "100,000 letters joined by ZWJ",
                               "100,000 emoji joined by ZWJ"};

gfx::TextAttributes labelAttributes() {
    return {gfx::Font::systemFont(14), gfx::Color::black(), gfx::ParagraphStyle{}};
}

// Laying out a text in a 300 pt wide label with unlimited lines, as measuring and drawing it do.
void BM_UnlimitedLabel_Project(benchmark::State& state) {
    const gfx::AttributedString text(hostileText(int(state.range(0))), labelAttributes());
    state.SetLabel(kHostileNames[state.range(0)]);
    for (auto _ : state) {
        gfx::TextLayout layout(text, {}, 300);
        benchmark::DoNotOptimize(layout.size());
    }
}
BENCHMARK(BM_UnlimitedLabel_Project)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnlimitedLabel_Bare(benchmark::State& state) {
    const gfx::AttributedString text(repeated("系统公告：请及时更新到最新版本。", 125), labelAttributes());
    for (auto _ : state) {
        gfx::TextLayout layout(text, {}, 300);
        benchmark::DoNotOptimize(layout.size());
    }
}
BENCHMARK(BM_UnlimitedLabel_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

// The update alert's message label: styled as the alert styles it, fitted to its width and drawn.
void BM_UpdateAlertMessage(benchmark::State& state) {
    std::string message = "发现新版本，更新内容如下：\n";
    const size_t size = size_t(state.range(0));
    for (int i = 1; message.size() < size; ++i)
        message += std::to_string(i) + ". 修复了若干问题，优化了阅读与分享的体验。\n";
    gfx::ParagraphStyle paragraph;
    paragraph.lineSpacing = 10;
    const gfx::AttributedString text(message, {gfx::Font::systemFont(14), gfx::Color::black(), paragraph});
    for (auto _ : state) {
        auto label = ui::Label::make({0, 0, 275, 70});
        label->setNumberOfLines(0);
        label->setAttributedText(text);
        const gfx::Size fitted = label->sizeThatFits({275, 0});
        label->setFrame({0, 0, 275, std::min(fitted.height, 547.0)});
        gfx::Image drawn = ui::ViewRenderer::snapshot(*label, 2);
        benchmark::DoNotOptimize(drawn.pixels());
    }
}
BENCHMARK(BM_UpdateAlertMessage)->Arg(1024)->Arg(160 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// A focused one-line field in a phone-sized window, holding a megabyte (range 1) or one line (0).
struct FieldScene {
    std::shared_ptr<ui::Window> window = ui::Window::make({0, 0, 375, 667});
    std::shared_ptr<ui::TextField> field = ui::TextField::make({15, 100, 345, 44});
    ui::Driver driver{window};

    explicit FieldScene(bool long_) {
        window->addSubview(field);
        window->makeKeyAndVisible();
        std::string text = long_ ? repeated("悦读达人", 1'000'000 / 12) : "悦读达人";
        field->setText(text + "abcdefg Q");
        field->becomeFirstResponder();
        window->layoutIfNeeded();
    }
};

void BM_FieldClick(benchmark::State& state) {
    FieldScene scene(state.range(0) == 1);
    double x = 40;
    for (auto _ : state) {
        scene.driver.tapAt({x, 122});
        scene.window->layoutIfNeeded();
        x = x == 40 ? 300 : 40;
    }
    state.SetLabel(state.range(0) ? "1 MB" : "one line");
}
BENCHMARK(BM_FieldClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One character typed and taken back, at the end or in the middle.
void BM_FieldType(benchmark::State& state) {
    FieldScene scene(state.range(0) == 1);
    const bool middle = state.range(1) == 1;
    const std::string& text = scene.field->text();
    const size_t at = middle ? text.size() / 2 / 12 * 12 : text.size();
    scene.field->setSelectedRange({at, 0});
    for (auto _ : state) {
        scene.driver.typeText("好");
        scene.window->layoutIfNeeded();
        scene.driver.deleteBackward();
        scene.window->layoutIfNeeded();
    }
    state.SetLabel(std::string(state.range(0) ? "1 MB" : "one line") + (middle ? ", middle" : ", end"));
}
BENCHMARK(BM_FieldType)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame of the window after the caret moved.
void BM_FieldDraw(benchmark::State& state) {
    FieldScene scene(state.range(0) == 1);
    const size_t end = scene.field->text().size();
    bool atEnd = true;
    for (auto _ : state) {
        scene.field->setSelectedRange({atEnd ? end : end - 1, 0});
        scene.window->layoutIfNeeded();
        gfx::Image frame = ui::ViewRenderer::snapshot(*scene.window, 2);
        benchmark::DoNotOptimize(frame.pixels());
        atEnd = !atEnd;
    }
    state.SetLabel(state.range(0) ? "1 MB" : "one line");
}
BENCHMARK(BM_FieldDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
