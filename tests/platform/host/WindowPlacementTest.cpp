#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/host/WindowPlacement.h"

namespace {

using host::kTitleBarHeight;
using host::placeWindow;

const gfx::Size kPoints{375, 667};

// Whether a window at the scale, with its title bar, fits the area.
bool fits(double scale, const gfx::Rect& usable) {
    return std::round(kPoints.width * scale) <= usable.width() &&
           std::round(kPoints.height * scale) + kTitleBarHeight <= usable.height();
}

// At every scale a person might ask for, on displays of 1280 x 1024 and 1920 x 1080 (one with a panel
// along its top): the window and its title bar lie wholly in the usable area; a scale that fits is kept,
// one that does not is lowered to the largest in hundredths that fits.
TEST(WindowPlacementTest, TheWindowOpensWhollyOnTheDisplayAtTheLargestScaleThatFits) {
    const std::vector<gfx::Rect> displays{{0, 0, 1280, 1024}, {0, 0, 1920, 1080}, {0, 32, 1920, 1048}};
    for (const gfx::Rect& usable : displays) {
        for (double asked = 0; asked <= 4; asked += 0.25) {
            SCOPED_TRACE(::testing::Message() << usable.width() << "x" << usable.height() << "+"
                                              << usable.minY() << " at scale " << asked);
            const host::WindowPlacement place = placeWindow(kPoints, asked, usable);
            const gfx::Rect& frame = place.frame;
            EXPECT_GE(frame.minX(), usable.minX());
            EXPECT_LE(frame.maxX(), usable.maxX());
            EXPECT_GE(frame.minY() - kTitleBarHeight, usable.minY()) << "the title bar on screen";
            EXPECT_LE(frame.maxY(), usable.maxY());
            EXPECT_EQ(frame.width(), std::round(kPoints.width * place.scale));
            EXPECT_EQ(frame.height(), std::round(kPoints.height * place.scale));
            EXPECT_TRUE(fits(place.scale, usable));
            if (asked == 0) {
                EXPECT_FALSE(place.lowered);
                EXPECT_LE(place.scale, 2) << "never larger than the picture is drawn";
                EXPECT_TRUE(place.scale == 2 || !fits(place.scale + 0.01, usable)) << "as large as fits";
            } else if (fits(asked, usable)) {
                EXPECT_FALSE(place.lowered);
                EXPECT_EQ(place.scale, asked);
            } else {
                EXPECT_TRUE(place.lowered);
                EXPECT_LT(place.scale, asked);
                EXPECT_FALSE(fits(place.scale + 0.01, usable)) << "the largest that fits";
            }
        }
    }
}

// What the person met: the README's @2x on a 1280 x 1024 display opened 750 x 1334 at y = -155.
TEST(WindowPlacementTest, ScaleTwoOnA1280By1024DisplayIsLoweredAndCentred) {
    const host::WindowPlacement place = placeWindow(kPoints, 2, {0, 0, 1280, 1024});
    EXPECT_TRUE(place.lowered);
    EXPECT_DOUBLE_EQ(place.scale, 1.47);
    EXPECT_EQ(place.frame, (gfx::Rect{364, 42, 551, 980}));
    const host::WindowPlacement fitting = placeWindow(kPoints, 1, {0, 0, 1280, 1024});
    EXPECT_FALSE(fitting.lowered);
    EXPECT_EQ(fitting.frame, (gfx::Rect{452, 198, 375, 667})) << "centred, title bar included";
}

}  // namespace
