// Scrolling an article list of 200 rows at @2x: each frame moves the list, lays out the rows that come
// into view and draws the screen through the view renderer; beside it, Cairo and Pango alone draw the
// same rows. Prints the first frame (in fresh processes, and in fresh processes that drew an earlier
// screen's text first, as an app does before it shows a list) and the median later frame of each, and
// the ratios.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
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
// Fresh processes per side: enough that the median holds while other work shares the machine.
constexpr int kFirstFrameRounds = 15;
// What a screen drawn before the list shows (the tab bar's titles and the clock), at the list's two text
// sizes: an app shows its list after such a screen, with its text machinery up and its own rows new.
constexpr const char* kEarlierScreenText = "首页 赚钱 邀请 文章 08:26";
constexpr double kEarlierScreenSizes[] = {16, 12};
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
    static void drawEarlierScreen() {
        gfx::Canvas canvas({kScreen.width, 100}, kScale);
        for (double size : kEarlierScreenSizes) {
            gfx::TextLayout(gfx::AttributedString(kEarlierScreenText, {.font = gfx::Font::systemFont(size)}))
                .draw(canvas, {});
        }
    }
    void frame() {
        offset = offset + kStep > table->contentSize().height - kScreen.height ? 0 : offset + kStep;
        table->setContentOffset({0, offset});
        benchmark::DoNotOptimize(ui::ViewRenderer::snapshot(*window, kScale, true));
    }
};

// The same rows drawn with Cairo and Pango alone: backgrounds, titles, info texts, covers and lines.
struct BareScene {
    std::vector<PBArticle> articles = makeArticles();
    std::vector<double> tops;
    double offset = 0;
    cairo_surface_t* placeholder = cairo_image_surface_create_from_png(
        (std::string(config::kResourcesDir) + "/pic_placeholder@2x.png").c_str());
    PangoContext* context = newContext();
    PangoFontDescription* titleFont = font(16);
    PangoFontDescription* infoFont = font(12);
    // Kept from frame to frame, as a renderer keeps its buffer.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.width* kScale),
                                   static_cast<int>(kScreen.height* kScale));

    // One for the process, as a program keeps its fonts.
    static PangoFontMap* fontMap() {
        static PangoFontMap* fonts = pango_cairo_font_map_new();
        return fonts;
    }

    static PangoContext* newContext() {
        PangoContext* made = pango_font_map_create_context(fontMap());
        pango_context_set_language(made, pango_language_from_string("zh-cn"));
        return made;
    }

    static void drawEarlierScreen() {
        cairo_surface_t* earlier = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, static_cast<int>(kScreen.width * kScale), static_cast<int>(100 * kScale));
        cairo_t* cr = cairo_create(earlier);
        cairo_scale(cr, kScale, kScale);
        PangoContext* earlierContext = newContext();
        for (double size : kEarlierScreenSizes) {
            PangoFontDescription* fd = font(size);
            text(earlierContext, cr, kEarlierScreenText, fd, 0, 0, 0);
            pango_font_description_free(fd);
        }
        g_object_unref(earlierContext);
        cairo_destroy(cr);
        cairo_surface_destroy(earlier);
    }

    static PangoFontDescription* font(double size) {
        PangoFontDescription* fd = pango_font_description_from_string("Noto Sans CJK SC");
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        return fd;
    }

    BareScene() {
        double y = 0;
        for (const auto& a : articles) {
            tops.push_back(y);
            y += tvk::ArticleCellMixins::cellHeightForArticle(a);
        }
        tops.push_back(y);
    }
    ~BareScene() {
        pango_font_description_free(titleFont);
        pango_font_description_free(infoFont);
        g_object_unref(context);
        cairo_surface_destroy(placeholder);
        cairo_surface_destroy(surface);
    }

    static void text(PangoContext* context, cairo_t* cr, const std::string& text, PangoFontDescription* fd,
                     double gray, double x, double y, double width = -1, int lines = 1) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, fd);
        if (width > 0) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_height(layout, -lines);
            pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        }
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        cairo_set_source_rgb(cr, gray, gray, gray);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }

    void picture(cairo_t* cr, double x, double y, double w, double h) {
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, w / cairo_image_surface_get_width(placeholder),
                    h / cairo_image_surface_get_height(placeholder));
        cairo_set_source_surface(cr, placeholder, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    void frame() {
        offset = offset + kStep > tops.back() - kScreen.height ? 0 : offset + kStep;
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        const double w = kScreen.width;
        for (size_t i = 0; i < articles.size(); ++i) {
            const double top = tops[i] - offset;
            const double h = tops[i + 1] - tops[i];
            if (top + h < 0) continue;
            if (top > kScreen.height) break;
            const PBArticle& a = articles[i];
            const bool three = !a.coverurl3().empty();
            text(context, cr, a.title(), titleFont, 0, 10, top + 8, three ? w - 20 : w - 135, three ? 1 : 2);
            if (three) {
                const double cw = (w - 30) / 3;
                for (int c = 0; c < 3; ++c) picture(cr, 10 + c * (cw + 5), top + 38, cw, 84);
            } else {
                picture(cr, w - 115, top + 10, 105, 70);
            }
            const double infoY = top + (three ? 130 : 64);
            text(context, cr, tvk::descString(a), infoFont, 0.5, 10, infoY);
            text(context, cr, tvk::timeString(a), infoFont, 0.5, 110, infoY);
            cairo_set_source_rgb(cr, 0.83, 0.83, 0.83);
            cairo_rectangle(cr, 10, top + h - 0.5, w - 20, 0.5);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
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

// The first frame in a fresh process: the scene made (rows, fonts, pictures) and drawn once, in this
// thread's time. Forked before anything of the kind is loaded in this process; with an earlier screen,
// that screen's text is drawn first, untimed.
template <class Scene>
double firstFrameMs(bool afterEarlierScreen) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (afterEarlierScreen) Scene::drawEarlierScreen();
        const double start = threadMs();
        Scene scene;
        scene.frame();
        const double ms = threadMs() - start;
        (void)!::write(out[1], &ms, sizeof ms);
        ::_exit(0);
    }
    ::close(out[1]);
    double ms = -1;
    if (::read(out[0], &ms, sizeof ms) != sizeof ms) ms = -1;
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return ms;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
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
    bench::useAppHome(home);
    base::RunLoop::main().bindToCurrentThread();
    ui::Screen::main().setScale(kScale);

    benchmark::Initialize(&argc, argv);
    // First frames before anything else runs here, so each child starts as cold as a new process can.
    std::vector<double> listFirst, bareFirst, listAfter, bareAfter;
    for (int round = 0; round < kFirstFrameRounds; ++round) {
        listFirst.push_back(firstFrameMs<ListScene>(false));
        bareFirst.push_back(firstFrameMs<BareScene>(false));
        listAfter.push_back(firstFrameMs<ListScene>(true));
        bareAfter.push_back(firstFrameMs<BareScene>(true));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ListScene list;
    BareScene bare;
    const double listMs = medianFrameMs(list, 300);
    const double bareMs = medianFrameMs(bare, 300);
    const double listFirstMs = median(listFirst);
    const double bareFirstMs = median(bareFirst);
    const double listAfterMs = median(listAfter);
    const double bareAfterMs = median(bareAfter);
    std::printf(
        "article list of %d rows at @2x (thread time, medians)\n"
        "  first frame, fresh process        %6.2f ms (budget 8.3 ms, %s); bare Cairo+Pango %6.2f ms; ratio %.2fx\n"
        "  first frame, after a first screen %6.2f ms (budget 8.3 ms, %s); bare Cairo+Pango %6.2f ms; ratio %.2fx\n"
        "  later frames                      %6.2f ms; bare Cairo+Pango %6.2f ms; ratio %.2fx\n",
        kRows, listFirstMs, listFirstMs <= 8.3 ? "within" : "over", bareFirstMs, listFirstMs / bareFirstMs,
        listAfterMs, listAfterMs <= 8.3 ? "within" : "over", bareAfterMs, listAfterMs / bareAfterMs, listMs,
        bareMs, listMs / bareMs);
    std::filesystem::remove_all(home);
    return 0;
}
