/*
 * Renders view trees to images through ViewRenderer and checks the resulting pixels: backgrounds,
 * rounded corners, borders, clipping, alpha, hidden views, animations, labels, text fields, image
 * views, custom drawRect, table separators and window frames. Each test builds subviews under the
 * fixture's white 100 by 100 point root, takes a snapshot at scale 2 and probes it in point
 * coordinates through the PixelProbes helpers at, expectColor and inkBounds. Several tests change
 * a tree and snapshot it again, so they also check that nothing from an earlier picture or layout
 * carries into the next one. samePixels backs the tests that demand pixel-exact equality between
 * two renderings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/gfx/ImageCodec.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using testsupport::at;
using testsupport::expectColor;
using testsupport::inkBounds;
using testsupport::isDark;
using ui::View;
using ui::ViewRenderer;

class ViewRendererTest : public testsupport::TestEnvironment {
  protected:
    // Root of every scene; at scale 2 it snapshots to 200 by 200 pixels, as the width check in the
    // first test expects.
    std::shared_ptr<View> root_ = View::make({0, 0, 100, 100});

    void SetUp() override {
        // The base SetUp runs first so the environment is ready before the root is styled.
        TestEnvironment::SetUp();
        root_->setBackgroundColor(Color::white());
    }
    // Scale 2 makes one point two pixels wide, so a probe at a quarter-point offset such as y
    // 29.75 lands in the last pixel row of a point.
    gfx::Image snapshot() { return ViewRenderer::snapshot(*root_, 2); }
};

// The card spans 10..90 by 10..70, and its child at card-local (60,40) covers 70..110 by 50..90.
// So (80,60) lies in both, while (85,75) lies below the card's bottom edge and must be clipped.
// The 2-point border covers y 10..12 and 68..70, so (40,10.5) and (72,69.2) hit it, and (12,12)
// falls in the cut-away 20-point corner.
TEST_F(ViewRendererTest, SceneOfBackgroundsCornersBordersClippingAndAlpha) {
    auto card = View::make({10, 10, 80, 60});
    card->setBackgroundColor(Color::red());
    card->layer().cornerRadius = 20;
    card->layer().borderWidth = 2;
    card->layer().borderColor = Color::blue();
    card->setClipsToBounds(true);
    auto overflowing = View::make({60, 40, 40, 40});
    overflowing->setBackgroundColor(Color::green());
    card->addSubview(overflowing);
    // Black at alpha 0.5 over white is expected to blend to 128 grey across y 80..100.
    auto shade = View::make({0, 80, 100, 20});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.5);
    // It would blacken the whole scene if drawn, so every white probe also shows that hidden views
    // are skipped.
    auto hidden = View::make({0, 0, 100, 100});
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    // Not clipping: its child shows outside it.
    auto loose = View::make({90, 0, 5, 5});
    // The child sits at loose-local y 5, below its 5-point-tall parent, giving the root area
    // 90..95 by 5..8 where (92,6) probes.
    auto outside = View::make({0, 5, 5, 3});
    outside->setBackgroundColor(Color::green());
    loose->addSubview(outside);
    for (const auto& v : {card, shade, hidden, loose}) root_->addSubview(v);

    const gfx::Image image = snapshot();
    EXPECT_EQ(image.pixelWidth(), 200);
    struct Probe {
        double x, y;
        Color expected;
        const char* where;
    };
    const Probe probes[] = {
        {40, 40, Color::red(), "card"},
        {12, 12, Color::white(), "cut corner"},
        {40, 10.5, Color::blue(), "border"},
        {80, 60, Color::green(), "child inside the card"},
        {72, 69.2, Color::blue(), "border over the child"},
        {85, 75, Color::white(), "child clipped by the card"},
        {50, 90, Color::rgb255(128, 128, 128), "half-transparent shade"},
        {92, 6, Color::green(), "child of a view that does not clip"},
    };
    for (const auto& p : probes) expectColor(at(image, p.x, p.y), p.expected, p.where);
    ui::writeScreenshot(*root_, "view-scene");
}

TEST_F(ViewRendererTest, RunningAnimationsDrawTheirPresentationValues) {
    auto box = View::make({0, 0, 20, 20});
    box->setBackgroundColor(Color::red());
    root_->addSubview(box);
    // The frame change inside the animation block moves the box's x from 0 to 80 over one second.
    // Halfway through, the snapshot must show the in-flight presentation position, strictly
    // between the two ends, with the width still 20.
    View::animateWithDuration(1, [&] { box->setFrame({80, 0, 20, 20}); });
    runFor(0.5);
    const gfx::Image middle = snapshot();
    const auto red = inkBounds(middle, [](Color c) { return c.r > 0.9 && c.g < 0.1; });
    ASSERT_TRUE(red);
    EXPECT_GT(red->minX(), 0);
    EXPECT_LT(red->minX(), 80);
    EXPECT_NEAR(red->width(), 20, 0.5);
    // After a further second the animation has finished, so the box covers 80..100 and (90,10) is
    // red.
    runFor(1);
    expectColor(at(snapshot(), 90, 10), Color::red(), "at the end");
}

TEST_F(ViewRendererTest, LabelTextIsDrawnInsideItsBoundsAndAligned) {
    auto label = ui::Label::make({10, 20, 80, 30});
    label->setText("分享");
    label->setFont(gfx::Font::systemFont(16));
    label->setTextAlignment(gfx::TextAlignment::Center);
    root_->addSubview(label);
    const auto ink = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(ink);
    EXPECT_TRUE((gfx::Rect{10, 20, 80, 30}).contains(*ink));
    // Centred both ways: equal margins within a point.
    EXPECT_NEAR(ink->minX() - 10, 90 - ink->maxX(), 1.0);
    EXPECT_NEAR(ink->minY() - 20, 50 - ink->maxY(), 2.0);
}

TEST_F(ViewRendererTest, LabelSizedToFitShowsAllOfItsWrappedText) {
    auto label = ui::Label::make({10, 10, 80, 0});
    label->setText("分享文章，朋友阅读后即可赚钱");
    label->setFont(gfx::Font::systemFont(16));
    label->setNumberOfLines(0);
    // With zero lines, sizeToFit is expected to grow the zero-height frame until it holds every
    // wrapped line, so no ink falls outside the fitted frame.
    label->sizeToFit();
    root_->addSubview(label);
    const gfx::Rect fitted = label->frame();
    const auto ink = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(ink);
    EXPECT_TRUE(fitted.contains(*ink));

    // With room to spare the text draws no larger: nothing was cut off.
    label->setFrame({10, 10, fitted.width(), fitted.height() + 40});
    const auto roomy = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(roomy);
    EXPECT_NEAR(roomy->width(), ink->width(), 0.5);
    EXPECT_NEAR(roomy->height(), ink->height(), 0.5);
    // More than 32 points of ink at a 16-point font means the text spans more than two font
    // heights, so it wrapped.
    EXPECT_GT(ink->height(), 2 * 16) << "the text wraps to several lines";
}

TEST_F(ViewRendererTest, TextFieldShowsPlaceholderInGreyUntilItHasText) {
    auto field = ui::TextField::make({10, 10, 80, 30});
    field->setPlaceholder("请输入");
    root_->addSubview(field);
    // Grey here means opaque, near-neutral (red within 0.02 of blue) and with red between 0.6 and
    // 0.85, so neither the white background nor dark text matches.
    auto greyInk = [](Color c) { return c.a > 0.9 && c.r < 0.85 && std::abs(c.r - c.b) < 0.02 && c.r > 0.6; };
    EXPECT_TRUE(inkBounds(snapshot(), greyInk));
    // While only the placeholder shows, no dark ink may appear.
    EXPECT_FALSE(inkBounds(snapshot(), isDark));

    field->setText("abc");
    const auto ink = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(ink);
    EXPECT_TRUE((gfx::Rect{10, 10, 80, 30}).contains(*ink));
}

TEST_F(ViewRendererTest, ImageViewsPlaceTheirPictureByContentMode) {
    // A 4 by 2 red picture fitted into 40 by 40 scales by min(40/4, 40/2)=10 to 40 by 20. Centred
    // vertically, that leaves (40-20)/2=10 points above and below, hence minY 10, height 20 and
    // width 40.
    gfx::Image pixels(4, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) pixels.setPixel(x, y, Color::red());
    }
    auto imageView = ui::ImageView::make({0, 0, 40, 40});
    imageView->setImage(ui::Image(pixels));
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    root_->addSubview(imageView);
    const auto red = inkBounds(snapshot(), [](Color c) { return c.r > 0.9 && c.g < 0.1; });
    ASSERT_TRUE(red);
    EXPECT_NEAR(red->minY(), 10, 0.5);
    EXPECT_NEAR(red->height(), 20, 0.5);
    EXPECT_NEAR(red->width(), 40, 0.5);
}

// Custom view whose drawRect fills a 5 by 5 square at its own origin in the canvas ViewRenderer
// reports as current, and draws nothing when none is.
class Drawing : public View {
  public:
    using View::View;
    void drawRect(const gfx::Rect& rect) override {
        if (auto* canvas = ViewRenderer::currentCanvas()) canvas->fill(gfx::Rect{0, 0, 5, 5}, Color::blue());
    }
};

TEST_F(ViewRendererTest, DrawRectDrawsIntoTheCurrentCanvasInBoundsCoordinates) {
    // Placed at (50,50), the bounds-relative square should appear at 50..55, so (52,52) is blue
    // and (48,48) stays white.
    root_->addSubview(std::make_shared<Drawing>(gfx::Rect{50, 50, 10, 10}));
    expectColor(at(snapshot(), 52, 52), Color::blue(), "drawn");
    expectColor(at(snapshot(), 48, 48), Color::white(), "outside");
    // Once the snapshots have returned, no canvas is current.
    EXPECT_EQ(ViewRenderer::currentCanvas(), nullptr);
}

TEST_F(ViewRendererTest, WindowSnapshotIsAtScreenScale) {
    auto window = ui::Window::make();
    window->setBackgroundColor(Color::white());
    const gfx::Image image = ViewRenderer::snapshot(*window);
    // Without an explicit scale the snapshot uses scale 2, so 750 by 1334 pixels corresponds to a
    // 375 by 667 point window.
    EXPECT_EQ(image.pixelWidth(), 750);
    EXPECT_EQ(image.pixelHeight(), 1334);
    EXPECT_EQ(image.scale(), 2);
}

// Data source with one section of three rows, each cell dequeued under the "Cell" identifier the
// test registers.
class ThreeRows : public ui::TableViewDataSource {
  public:
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t,
                                                             const ui::IndexPath& ip) override {
        return t.dequeueReusableCell("Cell", ip);
    }
};

TEST_F(ViewRendererTest, TableSeparatorsLieUnderEachCellFromTheInset) {
    auto rows = std::make_shared<ThreeRows>();
    auto table = ui::TableView::make({0, 0, 100, 100});
    table->registerCellClass<ui::TableViewCell>("Cell");
    // Rows 30 points tall put a separator along the bottom of each row at y 30, 60 and 90. Probes
    // at 29.75, 59.75 and 89.75 hit the last pixel row of each, and x 10 falls inside the 15-point
    // left inset.
    table->setRowHeight(30);
    table->setSeparatorColor(Color::red());
    table->setSeparatorInset({0, 15, 0, 0});
    table->setDataSource(rows);
    root_->addSubview(table);
    table->reloadData();
    const gfx::Image image = snapshot();
    expectColor(at(image, 50, 29.75), Color::red(), "under the first row");
    expectColor(at(image, 50, 89.75), Color::red(), "under the third row");
    expectColor(at(image, 10, 29.75), Color::white(), "inside the left inset");
    expectColor(at(image, 50, 15), Color::white(), "inside a row");

    // A cell's own inset wins over the table's.
    auto second = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(second);
    // Inset 70 applies to row 1 only, so its separator at y 60 starts at x 70: x 50 turns white
    // and x 80 stays red, while row 2 keeps the table's 15.
    second->setSeparatorInset(gfx::EdgeInsets{0, 70, 0, 0});
    const gfx::Image own = snapshot();
    expectColor(at(own, 50, 59.75), Color::white(), "inside the cell's own inset");
    expectColor(at(own, 80, 59.75), Color::red(), "beyond the cell's own inset");
    expectColor(at(own, 50, 89.75), Color::red(), "the next row keeps the table's");

    // Style None is expected to remove every separator.
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    expectColor(at(snapshot(), 50, 29.75), Color::white(), "no separators");
}

// Equal only when both sizes match and every one of the width*height pixels compares equal. The
// size_t cast makes the count multiply in size_t, not int.
bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    return std::equal(a.pixels(), a.pixels() + size_t(a.pixelWidth()) * a.pixelHeight(), b.pixels());
}

// A label keeps its text's layout between frames: after each change it draws exactly what a new label
// set up the same way draws, and drawn again unchanged it gives the same pixels.
TEST_F(ViewRendererTest, LabelsDrawnAgainShowEachChangeAsANewLabelWould) {
    using Setup = std::function<void(ui::Label&)>;
    // Baseline setup every case starts from, applied both to the reused label and to the fresh
    // one.
    const Setup start = [](ui::Label& l) {
        l.setFrame({5, 5, 90, 40});
        l.setText("分享文章赚钱");
        l.setFont(gfx::Font::systemFont(14));
        l.setNumberOfLines(2);
    };
    struct Change {
        const char* what;
        Setup apply;
    };
    // Each change alters one property that affects layout or drawing. The width, lines and
    // line-break cases narrow the frame to 50 or 40 points, so the text must wrap or truncate
    // differently.
    const Change changes[] = {
        {"text", [](ui::Label& l) { l.setText("邀请好友一起赚"); }},
        {"font", [](ui::Label& l) { l.setFont(gfx::Font::boldSystemFont(16)); }},
        {"width",
         [](ui::Label& l) {
             l.setFrame({5, 5, 50, 40});
         }},
        {"colour", [](ui::Label& l) { l.setTextColor(Color::red()); }},
        {"alignment", [](ui::Label& l) { l.setTextAlignment(gfx::TextAlignment::Right); }},
        {"lines",
         [](ui::Label& l) {
             l.setFrame({5, 5, 40, 40});
             l.setNumberOfLines(1);
         }},
        {"line break",
         [](ui::Label& l) {
             l.setFrame({5, 5, 40, 40});
             l.setLineBreakMode(gfx::LineBreakMode::TruncateHead);
         }},
        {"highlight",
         [](ui::Label& l) {
             l.setHighlightedTextColor(Color::blue());
             l.setHighlighted(true);
         }},
        {"styled text",
         [](ui::Label& l) {
             gfx::AttributedString styled("分享");
             styled.append({"文章", gfx::Font::systemFont(18), Color::red()});
             l.setAttributedText(styled);
         }},
        {"insets",
         [](ui::Label& l) {
             l.setContentInsets({0, 20, 0, 0});
         }},
    };
    for (const auto& change : changes) {
        auto label = ui::Label::make();
        start(*label);
        root_->addSubview(label);
        const gfx::Image before = snapshot();
        // Two snapshots of an unchanged label must match pixel for pixel.
        EXPECT_TRUE(samePixels(snapshot(), before)) << change.what << ": drawn again";
        change.apply(*label);
        const gfx::Image after = snapshot();
        // The label is removed before the fresh one goes in, so the next snapshot shows only the
        // fresh label.
        label->removeFromSuperview();

        auto fresh = ui::Label::make();
        start(*fresh);
        change.apply(*fresh);
        root_->addSubview(fresh);
        // First checks that the change altered some pixels, then that the reused label matches one
        // configured from scratch.
        EXPECT_FALSE(samePixels(after, before)) << change.what << ": change not drawn";
        EXPECT_TRUE(samePixels(after, snapshot())) << change.what << ": differs from a new label";
        fresh->removeFromSuperview();
    }
}

// Snapshot buffers are reused without clearing: whatever the last picture left, every pixel is set.
TEST_F(ViewRendererTest, SnapshotsSetEveryPixelWhateverThePreviousPictureLeft) {
    struct Case {
        const char* what;
        std::optional<Color> background;  // of the view itself
        std::optional<Color> cover;       // of a child spanning the view
        double width;                     // points; 300.25 leaves a part-covered pixel column at @2x
        bool opaque;
        Color corner, middle;
    };
    const Color clear = Color::clear(), black = Color::black(), white = Color::white();
    const Case cases[] = {
        {"no background", {}, {}, 300, false, clear, clear},
        {"no background, opaque picture", {}, {}, 300, true, black, black},
        {"own background", white, {}, 300, false, white, white},
        {"see-through background",
         Color::white(1, 0.5),
         {},
         300,
         false,
         Color::white(1, 0.5),
         Color::white(1, 0.5)},
        {"child spans the view", {}, Color::blue(), 300, true, Color::blue(), Color::blue()},
        {"child spans a part-pixel width", {}, Color::blue(), 300.25, false, Color::blue(), Color::blue()},
    };
    // A red view at the matching width is snapshotted before each case, so the buffer about to be
    // reused still holds red, and any pixel the next snapshot fails to set would read red.
    auto smudge = View::make({0, 0, 300, 300});
    smudge->setBackgroundColor(Color::red());
    auto wideSmudge = View::make({0, 0, 300.25, 300});
    wideSmudge->setBackgroundColor(Color::red());
    for (const auto& c : cases) {
        ViewRenderer::snapshot(c.width == 300 ? *smudge : *wideSmudge, 2);
        auto view = View::make({0, 0, c.width, 300});
        view->setBackgroundColor(c.background);
        if (c.cover) {
            // The cover overhangs each edge by one point so it spans the whole view, including the
            // part-covered last column when the width is 300.25 (600.5 pixels).
            auto cover = View::make({-1, -1, c.width + 2, 302});
            cover->setBackgroundColor(c.cover);
            view->addSubview(cover);
        }
        // With opaque set and nothing drawn the expected result is black, not clear. The
        // see-through case expects its half-alpha white unchanged by the red left behind.
        const gfx::Image image = ViewRenderer::snapshot(*view, 2, c.opaque);
        expectColor(image.pixelAt(0, 0), c.corner, c.what);
        expectColor(at(image, 150, 150), c.middle, c.what);
        // The bottom-right pixel (last column, row 599 of 600) is where the part-pixel width
        // leaves a partly covered column.
        expectColor(image.pixelAt(image.pixelWidth() - 1, 599), c.corner, c.what);
    }
}

// The desktop window draws every frame on one canvas: a frame over the last one is the window's snapshot.
TEST_F(ViewRendererTest, RenderingOverAnOldFrameGivesTheSnapshot) {
    // The window gets no background colour, so once the page is hidden the opaque render is
    // expected to show black.
    auto window = ui::Window::make({0, 0, 200, 300});
    auto page = View::make({0, 0, 200, 300});
    page->setBackgroundColor(Color::white());
    auto label = ui::Label::make({10, 10, 180, 30});
    label->setText("收入明细");
    page->addSubview(label);
    window->addSubview(page);
    // The canvas starts unfilled and is painted red before each frame, so anything a render fails
    // to overwrite stays visible.
    gfx::Canvas canvas({200, 300}, 2, gfx::Canvas::Start::Unfilled);
    // Shown, hidden, then shown again, with the label text changed each time, so each frame
    // differs from the one before.
    for (bool pageShown : {true, false, true}) {
        page->setHidden(!pageShown);
        label->setText(pageShown ? "收入明细" : "提现");
        canvas.fillAll(Color::red());
        ViewRenderer::render(canvas, *window, true);
        const gfx::Image frame = canvas.makeImage();
        // The frame rendered over the red canvas must equal a fresh opaque snapshot at the same
        // scale.
        EXPECT_TRUE(samePixels(frame, ViewRenderer::snapshot(*window, 2, true)));
        expectColor(at(frame, 100, 290), pageShown ? Color::white() : Color::black(), "page or black");
    }
}

}  // namespace
