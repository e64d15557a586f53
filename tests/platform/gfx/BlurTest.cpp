#include <gtest/gtest.h>

#include "platform/gfx/Blur.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using gfx::Image;

class BlurTest : public testsupport::TestEnvironment {};

Image filled(int w, int h, Color c, double scale = 1) {
    Image image(w, h, scale);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.setPixel(x, y, c);
    }
    return image;
}

TEST_F(BlurTest, BoxSizeFollowsTheRadiusAndIsOdd) {
    struct Case {
        double pixelRadius;
        int box;
    };
    // Radius 3 at screen scale 2 (the popup background) and at scale 1.
    const Case cases[] = {{6, 11}, {3, 7}, {1.5, 3}, {0.1, 1}};
    for (const auto& c : cases) EXPECT_EQ(gfx::blurBoxSize(c.pixelRadius), c.box) << c.pixelRadius;
}

TEST_F(BlurTest, ThreeBoxPassesSpreadALineByThreeTimesTheHalfBox) {
    // A one-pixel white column on black; box 3 three times spreads it 3 pixels to each side.
    Image image = filled(21, 5, Color::black());
    for (int y = 0; y < 5; ++y) image.setPixel(10, y, Color::white());
    const Image blurred = gfx::applyBlur(image, 1.5, std::nullopt, 1);
    ASSERT_EQ(blurred.pixelWidth(), 21);
    EXPECT_NEAR(blurred.pixelAt(10, 2).r, 7.0 / 27, 2.0 / 255);
    EXPECT_NEAR(blurred.pixelAt(9, 2).r, 6.0 / 27, 2.0 / 255);
    EXPECT_NEAR(blurred.pixelAt(7, 2).r, 1.0 / 27, 2.0 / 255);
    EXPECT_EQ(blurred.pixelAt(6, 2).r, 0);
    EXPECT_EQ(blurred.pixelAt(14, 2).r, 0);
    EXPECT_EQ(blurred.pixelAt(10, 2).a, 1);

    // The same radius on a scale-2 image is twice as many pixels.
    const Image doubled = gfx::applyBlur(image.withScale(2), 1.5, std::nullopt, 1);
    EXPECT_GT(doubled.pixelAt(5, 2).r, 0);
}

TEST_F(BlurTest, TintCoversAndSaturationPushesColoursFromGrey) {
    // Grey has no colour to saturate: only the popup's tint (white 0.4 at alpha 0.6) shows.
    const Image grey = gfx::applyBlur(filled(8, 8, Color::white(0.5, 1), 2), 3, Color::white(0.4, 0.6), 1.8);
    EXPECT_NEAR(grey.pixelAt(4, 4).r, 0.5 * 0.4 + 0.4 * 0.6, 2.0 / 255);
    EXPECT_EQ(grey.scale(), 2);

    const Image coloured = gfx::applyBlur(filled(8, 8, Color::rgb(0.6, 0.4, 0.4)), 0, std::nullopt, 1.8);
    const double luma = 0.2126 * 0.6 + 0.7152 * 0.4 + 0.0722 * 0.4;
    EXPECT_NEAR(coloured.pixelAt(4, 4).r, luma + 1.8 * (0.6 - luma), 2.0 / 255);
    EXPECT_NEAR(coloured.pixelAt(4, 4).g, luma + 1.8 * (0.4 - luma), 2.0 / 255);
}

TEST_F(BlurTest, ScreenSizedSnapshotBlursWhole) {
    // A 750 × 1334 picture with a hard edge comes back the same size with the edge softened.
    Image screen = filled(750, 1334, Color::white());
    for (int y = 0; y < 667; ++y) {
        for (int x = 0; x < 750; ++x) screen.setPixel(x, y, Color::black());
    }
    const Image blurred = gfx::applyBlur(screen.withScale(2), 3, Color::white(0.4, 0.6), 1.8);
    EXPECT_EQ(blurred.pixelWidth(), 750);
    EXPECT_EQ(blurred.pixelHeight(), 1334);
    const double black = blurred.pixelAt(300, 100).r, white = blurred.pixelAt(300, 1200).r;
    const double edge = blurred.pixelAt(300, 667).r;
    EXPECT_LT(black, edge);
    EXPECT_LT(edge, white);
}

}  // namespace
