// Scrolling an article list of 200 rows at @2x: each frame moves the list, lays out the rows that come
// into view and draws the screen through the view renderer; beside it, the bare renderer draws the same
// rows straight onto a canvas. Prints the median frame of each and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "articles/ArticleDisplayTexts.h"
#include "articles/screens/ArticleCellMixins.h"
#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kRows = 200;
constexpr double kStep = 23;  // points the list moves per frame
constexpr double kScale = 2;
const gfx::Size kScreen{375, 667};

std::vector<PBArticle> makeArticles() {
    std::vector<PBArticle> articles;
    for (int i = 0; i < kRows; ++i) {
        PBArticle a;
        a.set_id_p(i + 1);
        a.set_title("第" + std::to_string(i + 1) +
                    "篇：城市公园的樱花开成一片粉色的海，周末去哪儿看花最合适");
        a.set_readnum(1000 + i * 37);
        a.set_time(1773500000 - i * 600);
        if (i % 4 == 1) a.set_coverurl3("-");
        articles.push_back(a);
    }
    return articles;
}

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    explicit Rows(std::vector<PBArticle> articles) : articles_(std::move(articles)) {}
    int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(articles_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& path) override {
        return tvk::ArticleCellMixins::tableView(table, articles_[static_cast<size_t>(path.row)]);
    }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return tvk::ArticleCellMixins::cellHeightForArticle(articles_[static_cast<size_t>(path.row)]);
    }

  private:
    std::vector<PBArticle> articles_;
};

struct ListScene {
    std::shared_ptr<ui::Window> window = ui::Window::make({{0, 0}, kScreen});
    std::shared_ptr<ui::TableView> table =
        ui::TableView::make({{0, 0}, kScreen}, ui::TableViewStyle::Grouped);
    std::shared_ptr<Rows> rows = std::make_shared<Rows>(makeArticles());
    double offset = 0;

    ListScene() {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tvk::ArticleCellMixins::registerArticleCells(*table);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    void frame() {
        offset = offset + kStep > table->contentSize().height - kScreen.height ? 0 : offset + kStep;
        table->setContentOffset({0, offset});
        benchmark::DoNotOptimize(ui::ViewRenderer::snapshot(*window, kScale, true));
    }
};

// The same rows drawn straight: backgrounds, titles, info texts, covers and lines.
struct BareScene {
    std::vector<PBArticle> articles = makeArticles();
    std::vector<double> tops;
    double offset = 0;
    gfx::Image placeholder = ui::Image::imageNamed("pic_placeholder").value_or(ui::Image()).pixels();

    BareScene() {
        double y = 0;
        for (const auto& a : articles) {
            tops.push_back(y);
            y += tvk::ArticleCellMixins::cellHeightForArticle(a);
        }
        tops.push_back(y);
    }
    void frame() {
        offset = offset + kStep > tops.back() - kScreen.height ? 0 : offset + kStep;
        gfx::Canvas canvas(kScreen, kScale);
        canvas.fill({{0, 0}, kScreen}, gfx::Color::white());
        const gfx::TextAttributes title{gfx::Font::systemFont(16), gfx::Color::black(), {}};
        const gfx::TextAttributes info{gfx::Font::systemFont(12), gfx::Color::gray(), {}};
        for (size_t i = 0; i < articles.size(); ++i) {
            const double top = tops[i] - offset;
            const double h = tops[i + 1] - tops[i];
            if (top + h < 0) continue;
            if (top > kScreen.height) break;
            const PBArticle& a = articles[i];
            const bool three = !a.coverurl3().empty();
            const double w = kScreen.width;
            gfx::TextLayout(gfx::AttributedString(a.title(), title), title, three ? w - 20 : w - 135,
                            three ? 1 : 2)
                .draw(canvas, {10, top + 8});
            if (three) {
                const double cw = (w - 30) / 3;
                for (int c = 0; c < 3; ++c)
                    canvas.drawImage(placeholder, {10 + c * (cw + 5), top + 38, cw, 84});
            } else {
                canvas.drawImage(placeholder, {w - 115, top + 10, 105, 70});
            }
            const double infoY = top + (three ? 130 : 64);
            gfx::TextLayout(gfx::AttributedString(tvk::descString(a), info), info).draw(canvas, {10, infoY});
            gfx::TextLayout(gfx::AttributedString(tvk::timeString(a), info), info).draw(canvas, {110, infoY});
            canvas.fill({10, top + h - 0.5, w - 20, 0.5}, gfx::Color::lightGray());
        }
        benchmark::DoNotOptimize(canvas.makeImage());
    }
};

// The time this thread spent, so that other work on a shared machine does not count.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <class Scene>
double medianFrameMs(Scene& scene, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const double start = threadMs();
        scene.frame();
        times.push_back(threadMs() - start);
    }
    std::nth_element(times.begin(), times.begin() + frames / 2, times.end());
    return times[static_cast<size_t>(frames / 2)];
}

void BM_ArticleListFrame(benchmark::State& state) {
    ListScene scene;
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_ArticleListFrame)->Unit(benchmark::kMillisecond);

void BM_BareRowsFrame(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_BareRowsFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A home of its own, so the read marks the cells look up start empty.
    const auto home = std::filesystem::temp_directory_path() / ("tovika-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("TOVIKA_HOME", home.c_str(), 1);
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
    base::RunLoop::main().bindToCurrentThread();
    ui::Screen::main().setScale(kScale);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ListScene list;
    BareScene bare;
    const double listMs = medianFrameMs(list, 300);
    const double bareMs = medianFrameMs(bare, 300);
    std::printf(
        "article list of %d rows, median frame at @2x (thread time): %.2f ms (budget 8.3 ms, %s); "
        "bare rows %.2f ms; ratio %.2f\n",
        kRows, listMs, listMs < 8.3 ? "within" : "over", bareMs, listMs / bareMs);
    std::filesystem::remove_all(home);
    return 0;
}
