#include <gtest/gtest.h>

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
    std::shared_ptr<View> root_ = View::make({0, 0, 100, 100});

    void SetUp() override {
        TestEnvironment::SetUp();
        root_->setBackgroundColor(Color::white());
    }
    gfx::Image snapshot() { return ViewRenderer::snapshot(*root_, 2); }
};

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
    auto shade = View::make({0, 80, 100, 20});
    shade->setBackgroundColor(Color::black());
    shade->setAlpha(0.5);
    auto hidden = View::make({0, 0, 100, 100});
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    // Not clipping: its child shows outside it.
    auto loose = View::make({90, 0, 5, 5});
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
    View::animateWithDuration(1, [&] { box->setFrame({80, 0, 20, 20}); });
    runFor(0.5);
    const gfx::Image middle = snapshot();
    const auto red = inkBounds(middle, [](Color c) { return c.r > 0.9 && c.g < 0.1; });
    ASSERT_TRUE(red);
    EXPECT_GT(red->minX(), 0);
    EXPECT_LT(red->minX(), 80);
    EXPECT_NEAR(red->width(), 20, 0.5);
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
    EXPECT_GT(ink->height(), 2 * 16) << "the text wraps to several lines";
}

TEST_F(ViewRendererTest, TextFieldShowsPlaceholderInGreyUntilItHasText) {
    auto field = ui::TextField::make({10, 10, 80, 30});
    field->setPlaceholder("请输入");
    root_->addSubview(field);
    auto greyInk = [](Color c) { return c.a > 0.9 && c.r < 0.85 && std::abs(c.r - c.b) < 0.02 && c.r > 0.6; };
    EXPECT_TRUE(inkBounds(snapshot(), greyInk));
    EXPECT_FALSE(inkBounds(snapshot(), isDark));

    field->setText("abc");
    const auto ink = inkBounds(snapshot(), isDark);
    ASSERT_TRUE(ink);
    EXPECT_TRUE((gfx::Rect{10, 10, 80, 30}).contains(*ink));
}

TEST_F(ViewRendererTest, ImageViewsPlaceTheirPictureByContentMode) {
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

class Drawing : public View {
  public:
    using View::View;
    void drawRect(const gfx::Rect& rect) override {
        if (auto* canvas = ViewRenderer::currentCanvas()) canvas->fill(gfx::Rect{0, 0, 5, 5}, Color::blue());
    }
};

TEST_F(ViewRendererTest, DrawRectDrawsIntoTheCurrentCanvasInBoundsCoordinates) {
    root_->addSubview(std::make_shared<Drawing>(gfx::Rect{50, 50, 10, 10}));
    expectColor(at(snapshot(), 52, 52), Color::blue(), "drawn");
    expectColor(at(snapshot(), 48, 48), Color::white(), "outside");
    EXPECT_EQ(ViewRenderer::currentCanvas(), nullptr);
}

TEST_F(ViewRendererTest, WindowSnapshotIsAtScreenScale) {
    auto window = ui::Window::make();
    window->setBackgroundColor(Color::white());
    const gfx::Image image = ViewRenderer::snapshot(*window);
    EXPECT_EQ(image.pixelWidth(), 750);
    EXPECT_EQ(image.pixelHeight(), 1334);
    EXPECT_EQ(image.scale(), 2);
}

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

    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    expectColor(at(snapshot(), 50, 29.75), Color::white(), "no separators");
}

}  // namespace
