// A window snapshot at @2x: a screen of labels and pictures drawn through the view renderer into a
// picture handed to the caller, beside bare Cairo and Pango doing the same drawing into a fresh surface
// with text layouts made once. Prints the median of each over paired rounds and their ratio.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace {

// The @2x factor shared by both scenes and by the screen in main: the bare surface is 375 × 667
// points times 2, so 750 × 1334 pixels.
constexpr double kScale = 2;
constexpr double kWidth = 375, kHeight = 667;
// Rows follow the header directly, so row i starts at 64 + 55·i: row 0 at 64, row 3 at 229.
constexpr double kHeaderHeight = 64, kRowHeight = 55;
constexpr int kRows = 11;

// The colours are shared by both scenes so the two pictures draw the same screen.
const gfx::Color kHeaderColor = gfx::Color::rgb255(229, 57, 53);
const gfx::Color kDetailColor = gfx::Color::rgb255(153, 153, 153);
const gfx::Color kAmountColor = gfx::Color::rgb255(229, 57, 53);
const gfx::Color kLineColor = gfx::Color::rgb255(230, 230, 230);

// One row of the screen: an icon, a title, a detail line and an amount on the right.
struct RowTexts {
    std::string title, detail, amount;
};

// Both scenes take their text from here, so they lay out identical strings. The numbers come from
// the index so each row differs: for i = 2 the detail carries 1200 + 74 = 1274 and 4, and the
// amount is "+2.24" (2 % 3 = 2, 10 + 14 = 24).
std::vector<RowTexts> rowTexts() {
    std::vector<RowTexts> rows;
    for (int i = 0; i < kRows; ++i) {
        RowTexts row;
        row.title.append("分享文章得红包 第").append(std::to_string(i + 1)).append("篇");
        row.detail.append("已有").append(std::to_string(1200 + i * 37)).append("人参与 · ");
        row.detail.append(std::to_string(i + 2)).append("分钟前");
        row.amount.append("+").append(std::to_string(i % 3)).append(".").append(std::to_string(10 + i * 7));
        row.amount.append("元");
        rows.push_back(row);
    }
    return rows;
}

// An 80 × 80 pixel icon (40 points at @2x): a soft gradient.
gfx::Image makeIcon() {
    // At x = 79 red reaches 0.2 + 0.395 = 0.595; at y = 79 blue falls to 0.9 − 0.395 = 0.505.
    gfx::Image icon(80, 80, kScale);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x)
            icon.setPixel(x, y, gfx::Color::rgb(0.2 + x / 200.0, 0.5, 0.9 - y / 200.0));
    }
    return icon;
}

// Rectangles in points. The header ones are absolute; the rest are relative to a row whose origin
// row(i) gives, as a superview in ProjectScene and as a translation in BareScene.
struct Frames {
    gfx::Rect header{0, 0, kWidth, kHeaderHeight};
    gfx::Rect headerTitle{60, 20, kWidth - 120, 44};
    static gfx::Rect row(int i) { return {0, kHeaderHeight + i * kRowHeight, kWidth, kRowHeight}; }
    // Inside a row.
    gfx::Rect icon{15, 7.5, 40, 40};
    gfx::Rect title{65, 8, 190, 22};
    gfx::Rect detail{65, 31, 190, 16};
    gfx::Rect amount{265, 17, 95, 21};
    // Half a point tall at the row's bottom, so one pixel at @2x, running from 15 points in to the
    // right edge.
    gfx::Rect line{15, kRowHeight - 0.5, kWidth - 15, 0.5};
};

// The project's side: the window with its views, snapshotted as the host and the popups do.
struct ProjectScene {
    std::shared_ptr<ui::Window> window = ui::Window::make({0, 0, kWidth, kHeight});

    ProjectScene() {
        const Frames f;
        // Made once and set on every row's image view, rather than built per row.
        const ui::Image icon(makeIcon());
        window->setBackgroundColor(gfx::Color::white());
        auto header = ui::View::make(f.header);
        header->setBackgroundColor(kHeaderColor);
        auto title = ui::Label::make(f.headerTitle);
        title->setText("收入明细");
        title->setFont(gfx::Font::boldSystemFont(18));
        title->setTextColor(gfx::Color::white());
        title->setTextAlignment(gfx::TextAlignment::Center);
        header->addSubview(title);
        window->addSubview(header);
        const auto texts = rowTexts();
        for (int i = 0; i < kRows; ++i) {
            auto row = ui::View::make(Frames::row(i));
            auto iconView = ui::ImageView::make(f.icon);
            iconView->setImage(icon);
            row->addSubview(iconView);
            // Captures row by reference, so each call adds its label to the row being built in
            // this pass of the loop.
            auto addLabel = [&](const gfx::Rect& frame, const std::string& text, gfx::Font font,
                                gfx::Color color, gfx::TextAlignment alignment) {
                auto label = ui::Label::make(frame);
                label->setText(text);
                label->setFont(font);
                label->setTextColor(color);
                label->setTextAlignment(alignment);
                row->addSubview(label);
            };
            addLabel(f.title, texts[size_t(i)].title, gfx::Font::systemFont(16), gfx::Color::black(),
                     gfx::TextAlignment::Left);
            addLabel(f.detail, texts[size_t(i)].detail, gfx::Font::systemFont(12), kDetailColor,
                     gfx::TextAlignment::Left);
            addLabel(f.amount, texts[size_t(i)].amount, gfx::Font::systemFont(15), kAmountColor,
                     gfx::TextAlignment::Right);
            auto line = ui::View::make(f.line);
            line->setBackgroundColor(kLineColor);
            row->addSubview(line);
            window->addSubview(row);
        }
        // Laid out once while building, so the scene is ready before any frame is taken.
        window->layoutIfNeeded();
    }

    // Each call returns a new picture; the caller holds it and drops it.
    gfx::Image frame() { return ui::ViewRenderer::snapshot(*window, kScale, true); }
};

// The bare side: one Pango context set up as the project's text is, layouts made once, each frame a
// fresh surface filled and drawn.
struct BareScene {
    // The context and every layout are owned here and released in the destructor.
    PangoContext* context = nullptr;
    PangoLayout* headerTitle = nullptr;
    std::vector<PangoLayout*> titles, details, amounts;
    cairo_surface_t* icon = nullptr;
    // The icon surface draws straight from these pixels, so they must stay in place for as long as
    // that surface exists.
    gfx::Image iconPixels = makeIcon();

    // Mirrors a label's settings: absolute size in points times PANGO_SCALE, colour components
    // from 0–1 scaled to 0–65535 (1.0 gives 65535, 0.5 gives 32767), the frame's width as the wrap
    // limit, and height −1 with end ellipsizing to keep the text on one line. The font description
    // and attribute list are released once the layout has taken them.
    PangoLayout* layout(const std::string& text, double size, PangoWeight weight, gfx::Color color,
                        double width, PangoAlignment alignment) {
        PangoLayout* l = pango_layout_new(context);
        PangoFontDescription* fd = pango_font_description_new();
        pango_font_description_set_family(fd, gfx::kTextFamily);
        pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
        pango_font_description_set_weight(fd, weight);
        pango_layout_set_font_description(l, fd);
        pango_font_description_free(fd);
        pango_layout_set_text(l, text.c_str(), int(text.size()));
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs,
                               pango_attr_foreground_new(guint16(color.r * 65535), guint16(color.g * 65535),
                                                         guint16(color.b * 65535)));
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);
        pango_layout_set_width(l, int(width * PANGO_SCALE));
        pango_layout_set_alignment(l, alignment);
        pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(l, -1);
        return l;
    }

    BareScene() {
        // The context keeps its own reference to the font map, so the local one is dropped at
        // once.
        PangoFontMap* map = pango_cairo_font_map_new();
        context = pango_font_map_create_context(map);
        g_object_unref(map);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        pango_context_set_language(context, pango_language_from_string("zh-cn"));

        const Frames f;
        headerTitle = layout("收入明细", 18, PANGO_WEIGHT_BOLD, gfx::Color::white(), f.headerTitle.width(),
                             PANGO_ALIGN_CENTER);
        for (const auto& row : rowTexts()) {
            titles.push_back(layout(row.title, 16, PANGO_WEIGHT_NORMAL, gfx::Color::black(), f.title.width(),
                                    PANGO_ALIGN_LEFT));
            details.push_back(layout(row.detail, 12, PANGO_WEIGHT_NORMAL, kDetailColor, f.detail.width(),
                                     PANGO_ALIGN_LEFT));
            amounts.push_back(layout(row.amount, 15, PANGO_WEIGHT_NORMAL, kAmountColor, f.amount.width(),
                                     PANGO_ALIGN_RIGHT));
        }
        // Wraps iconPixels' memory, without copying, as an 80 × 80 ARGB32 surface using the
        // image's own stride.
        icon =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(iconPixels.mutablePixels()),
                                                CAIRO_FORMAT_ARGB32, 80, 80, iconPixels.stride());
    }

    // The surface is destroyed in the body, which runs before the members, so it never outlives
    // iconPixels.
    ~BareScene() {
        cairo_surface_destroy(icon);
        for (auto* list : {&titles, &details, &amounts}) {
            for (auto* l : *list) g_object_unref(l);
        }
        g_object_unref(headerTitle);
        g_object_unref(context);
    }

    // Coordinates are in points because frame scales the context before drawing.
    static void fill(cairo_t* cr, const gfx::Rect& r, gfx::Color c) {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        cairo_fill(cr);
    }

    // The layout vertically centred in the rectangle.
    static void text(cairo_t* cr, PangoLayout* layout, const gfx::Rect& r) {
        // Logical extents come in Pango units, hence the division by PANGO_SCALE: a 22-point
        // rectangle holding a 19-point layout starts 1.5 points below its top.
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        cairo_move_to(cr, r.minX(), r.minY() + (r.height() - double(logical.height) / PANGO_SCALE) / 2);
        pango_cairo_show_layout(cr, layout);
    }

    // A new 750 × 1334 surface on each call, which the caller must destroy. Drawing order: white
    // background, header, header title, then the rows.
    cairo_surface_t* frame() {
        const Frames f;
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, kScale, kScale);
        fill(cr, {0, 0, kWidth, kHeight}, gfx::Color::white());
        fill(cr, f.header, kHeaderColor);
        text(cr, headerTitle, f.headerTitle);
        for (int i = 0; i < kRows; ++i) {
            // The outer save and restore put the origin at each row's top; without the restore the
            // offsets would add up, and row 2 would land at 64 + 119 + 174.
            cairo_save(cr);
            cairo_translate(cr, 0, Frames::row(i).minY());
            cairo_save(cr);
            cairo_translate(cr, f.icon.minX(), f.icon.minY());
            // On a context scaled by 2, painting at half scale maps the icon's 80 pixels onto 40
            // points, which is 80 device pixels, one to one. The inner save keeps that scale to
            // the icon.
            cairo_scale(cr, 1 / kScale, 1 / kScale);
            cairo_set_source_surface(cr, icon, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            text(cr, titles[size_t(i)], f.title);
            text(cr, details[size_t(i)], f.detail);
            text(cr, amounts[size_t(i)], f.amount);
            fill(cr, f.line, kLineColor);
            cairo_restore(cr);
        }
        // Only the drawing context goes; the surface lives on for the caller.
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        return surface;
    }
};

// The time this thread spent, so that other work on a shared machine does not count.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 2 s and 500000 ns give 2000.5 ms.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Takes a copy, so the caller's order is kept; the vector must not be empty. For an even count it
// returns the upper middle: of 300 times, index 150, the 151st smallest.
double median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

void BM_WindowSnapshot(benchmark::State& state) {
    ProjectScene scene;
    // Each iteration's picture is dropped at once, so its release is timed along with the drawing.
    for (auto _ : state) benchmark::DoNotOptimize(scene.frame());
}
BENCHMARK(BM_WindowSnapshot)->Unit(benchmark::kMillisecond);

void BM_BareWindowDrawing(benchmark::State& state) {
    BareScene scene;
    // Destroying each surface inside the loop times its release, as the project side's picture is
    // released.
    for (auto _ : state) cairo_surface_destroy(scene.frame());
}
BENCHMARK(BM_BareWindowDrawing)->Unit(benchmark::kMillisecond);

}  // namespace

// The run loop is bound and the screen set to the same @2x factor before any scene builds a
// window.
int main(int argc, char** argv) {
    base::RunLoop::main().bindToCurrentThread();
    ui::Screen::main().setScale(kScale);
    benchmark::Initialize(&argc, argv);
    // Runs the registered benchmarks as the command line selects; the paired rounds below run
    // after them, separately.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Paired rounds: each round takes one of each, so load on the machine falls on both alike.
    ProjectScene project;
    BareScene bare;
    // Both pictures, for a person to see that the pair draws the same screen.
    if (const char* folder = std::getenv("TOVIKA_BENCH_PICTURES")) {
        const std::string base = folder;
        // The project picture is written only if encoding succeeds.
        if (auto png = gfx::encodePNG(project.frame()))
            base::writeFileAtomically(base + "/snapshot-project.png", *png);
        cairo_surface_t* surface = bare.frame();
        cairo_surface_write_to_png(surface, (base + "/snapshot-bare.png").c_str());
        cairo_surface_destroy(surface);
    }
    constexpr int kRounds = 300;
    std::vector<double> projectTimes, bareTimes;
    for (int i = 0; i < kRounds; ++i) {
        double start = threadMs();
        {
            // The inner scope releases the picture before the clock is read, so both sides' times
            // include releasing their pictures.
            gfx::Image picture = project.frame();
            benchmark::DoNotOptimize(picture.pixels());
        }
        projectTimes.push_back(threadMs() - start);
        start = threadMs();
        cairo_surface_destroy(bare.frame());
        bareTimes.push_back(threadMs() - start);
    }
    // A ratio above 1 means the project's snapshot is slower: 6.0 ms against 4.0 ms gives 1.50.
    const double projectMs = median(projectTimes), bareMs = median(bareTimes);
    std::printf(
        "window snapshot at @2x (thread time, median of %d paired rounds): %.2f ms; "
        "bare Cairo+Pango %.2f ms; ratio %.2f\n",
        kRounds, projectMs, bareMs, projectMs / bareMs);
    return 0;
}
