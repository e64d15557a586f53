/*
 * Draws through the Cairo-backed Canvas and checks the resulting pixels. It covers clipping,
 * stroking, transparency layers, fill rules, transforms, nine-part stretching, pictures too large
 * for Cairo, and buffers or scaled copies reused between drawings. Probes are given in points,
 * converted through the image's scale, and allowed a small per-channel tolerance. Screenshots are
 * written as PNGs only into the configured folder, under rewritten names. makeImage leaves the
 * canvas drawable and the image separate from it, while takeImage moves the pixels out and leaves
 * the canvas empty.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/Screenshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Canvas;
using gfx::Color;
using gfx::Image;
using gfx::Path;
using gfx::Rect;

class CanvasTest : public testsupport::TestEnvironment {};

// The colour at a point (in points) of a canvas image.
Color at(const Image& image, double x, double y) {
    // Points are multiplied by the scale and truncated to a pixel, so (50, 40) at scale 2 is pixel
    // (100, 80).
    return image.pixelAt(int(x * image.scale()), int(y * image.scale()));
}

void expectColor(Color actual, Color expected, const char* where) {
    // Each channel, alpha included, may differ by less than three 8-bit steps.
    const double tolerance = 3.0 / 255;
    EXPECT_TRUE(std::abs(actual.r - expected.r) < tolerance && std::abs(actual.g - expected.g) < tolerance &&
                std::abs(actual.b - expected.b) < tolerance && std::abs(actual.a - expected.a) < tolerance)
        << where << ": " << actual.description() << " expected " << expected.description();
}

TEST_F(CanvasTest, SceneWithRoundedClipAndBorderHasExpectedPixels) {
    // The size is in points, so scale 2 gives a buffer 200 pixels wide.
    Canvas canvas({100, 100}, 2);
    EXPECT_EQ(canvas.pixelWidth(), 200);
    canvas.fill(Rect{0, 0, 100, 100}, Color::white());
    const Rect card{10, 10, 80, 60};
    // save and restore bound the clip, so the stroke and the layer drawn afterwards are not cut to
    // the card.
    canvas.save();
    canvas.clip(Path::roundedRect(card, 20));
    canvas.fill(card, Color::red());
    canvas.restore();
    // Inset by half the 2-point line width, with the radius reduced by the same amount. The stroke
    // therefore covers 10 to 12 points along each straight side, on the card's own edge.
    canvas.stroke(Path::roundedRect(card.insetBy(1, 1), 19), Color::blue(), 2);
    // A half-transparent layer of black over the white margin.
    canvas.beginTransparencyLayer(0.5);
    canvas.fill(Rect{0, 80, 100, 20}, Color::black());
    canvas.endTransparencyLayer();
    const Image image = canvas.makeImage();

    struct Probe {
        double x, y;
        Color expected;
        const char* where;
    };
    // (12, 12) lies about 25 points from the corner arc's centre at (30, 30), beyond the 20-point
    // radius. Neither the red fill nor the stroke reaches it.
    const Probe probes[] = {
        {50, 40, Color::red(), "inside the card"},
        {12, 12, Color::white(), "cut corner"},
        {87, 67, Color::white(), "cut opposite corner"},
        {50, 10.5, Color::blue(), "top border"},
        {10.5, 40, Color::blue(), "left border"},
        {50, 13, Color::red(), "just inside the border"},
        {95, 40, Color::white(), "outside the card"},
        {50, 90, Color::rgb255(128, 128, 128), "half-transparent layer"},
    };
    for (const auto& p : probes) expectColor(at(image, p.x, p.y), p.expected, p.where);

    // For a person to look at, and it reads back as drawn.
    const auto path = gfx::writeScreenshot(image, "canvas-scene");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), gfx::screenshotFolder());
    const auto back = gfx::decodeImage(*base::readWholeFile(*path));
    ASSERT_TRUE(back);
    expectColor(at(back->withScale(2), 50, 40), Color::red(), "screenshot");
}

TEST_F(CanvasTest, ScreenshotNamesStayInTheirFolder) {
    const auto path = gfx::writeScreenshot(Image::withColor(Color::red()), "../../etc/x");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), gfx::screenshotFolder());
    // Slashes and the leading dot become underscores and .png is appended, so the file lands
    // directly in the screenshot folder.
    EXPECT_EQ(path->filename(), "_._.._etc_x.png");
    // Not a picture for anyone to look at.
    EXPECT_TRUE(std::filesystem::remove(*path));
    // An empty name writes nothing.
    EXPECT_FALSE(gfx::writeScreenshot(Image::withColor(Color::red()), ""));
}

TEST_F(CanvasTest, ScreenshotsGoToTheFolderTheirTakerSets) {
    const auto folder = home() / "shots";
    gfx::setScreenshotFolder(folder);
    const auto path = gfx::writeScreenshot(Image::withColor(Color::red()), "set");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, folder / "set.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(*path));
    // None set: nothing is written anywhere.
    gfx::setScreenshotFolder({});
    EXPECT_FALSE(gfx::writeScreenshot(Image::withColor(Color::red()), "unset"));
}

TEST_F(CanvasTest, FillRulesDecideWhetherNestedShapesLeaveAHole) {
    Path nested = Path::rect({0, 0, 40, 40});
    // The inner square lies inside the outer one. Even-odd leaves it empty, while non-zero fills
    // it, because both rectangles wind the same way.
    nested.addRect({10, 10, 20, 20});
    for (auto [rule, hole] :
         {std::pair{gfx::FillRule::EvenOdd, Color::clear()}, {gfx::FillRule::NonZero, Color::red()}}) {
        Canvas canvas({40, 40});
        canvas.fill(nested, Color::red(), rule);
        const Image image = canvas.makeImage();
        expectColor(at(image, 5, 5), Color::red(), "ring");
        expectColor(at(image, 20, 20), hole, "middle");
    }
}

TEST_F(CanvasTest, TransformsMoveAndTurnWhatIsDrawn) {
    Canvas canvas({40, 40}, 2);
    // Translating by 40 and then turning a quarter turn maps (x, y) to (40 - y, x). The 30 × 10
    // bar therefore covers x 30 to 40 and y 0 to 30 in points.
    canvas.translate(40, 0);
    canvas.rotate(std::numbers::pi / 2);  // x now runs down, y runs left
    canvas.fill(Rect{0, 0, 30, 10}, Color::green());
    const Image image = canvas.makeImage();
    expectColor(at(image, 35, 25), Color::green(), "turned bar");
    expectColor(at(image, 5, 5), Color::clear(), "where it would be unturned");
    EXPECT_EQ(canvas.transform().tx, 40);
}

TEST_F(CanvasTest, CapInsetsKeepCornersAndStretchTheMiddle) {
    // A 6 × 6 picture: a 2-point red frame around a green middle.
    Image source(6, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool frame = x < 2 || y < 2 || x >= 4 || y >= 4;
            source.setPixel(x, y, frame ? Color::red() : Color::green());
        }
    }
    Canvas canvas({60, 20});
    // Insets of 2 keep each 2-point corner of the frame at its own size and stretch the rest over
    // 56 × 16. (3, 10) is just past the left cap, in the stretched green.
    canvas.drawImage(source, {0, 0, 60, 20}, gfx::EdgeInsets{2, 2, 2, 2});
    const Image image = canvas.makeImage();
    expectColor(at(image, 1, 1), Color::red(), "corner");
    expectColor(at(image, 58, 18), Color::red(), "far corner");
    expectColor(at(image, 30, 1), Color::red(), "stretched top edge");
    expectColor(at(image, 30, 10), Color::green(), "stretched middle");
    expectColor(at(image, 3, 10), Color::green(), "middle right after the cap");
}

// A picture of one colour, made without drawing.
Image filled(int pixelWidth, int pixelHeight, Color color) {
    // Filled with one premultiplied pixel value in a single pass, since these pictures run to
    // 70000 pixels a side.
    Image image = Image::unfilled(pixelWidth, pixelHeight);
    std::fill_n(image.mutablePixels(), size_t(pixelWidth) * pixelHeight, gfx::premultipliedPixel(color));
    return image;
}

TEST_F(CanvasTest, APictureTooLargeForCairoIsDrawnReducedAndWhatFollowsStillShows) {
    // Cairo takes no source beyond 32767 pixels a side; handed one, it drew nothing more at all.
    struct Case {
        const char* name;
        int width, height;
        gfx::EdgeInsets caps;
    };
    const Case cases[] = {
        {"wide", 40000, 2, {}},
        {"tall", 2, 40000, {}},
        {"wide, in nine parts", 70000, 4, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas({40, 40});
        // Each picture is over 32767 pixels on one side. It must show reduced, and Cairo must
        // still draw the blue square afterwards.
        canvas.drawImage(filled(c.width, c.height, Color::red()), {0, 0, 20, 20}, c.caps);
        canvas.fill(Rect{20, 20, 20, 20}, Color::blue());
        const Image image = canvas.makeImage();
        expectColor(at(image, 10, 10), Color::red(), "the picture");
        expectColor(at(image, 30, 30), Color::blue(), "drawn after it");
    }
}

TEST_F(CanvasTest, APictureTooLargeForCairoIsReducedOnceForAllItsDrawings) {
    // Reducing it went over every pixel of the picture again on every frame.
    const Image picture = filled(70000, 3, Color::red()).withOrientation(gfx::ImageOrientation::Right);
    for (int frame = 0; frame < 2; ++frame) {
        Canvas canvas({10, 40});
        canvas.drawImage(picture, {0, 0, 10, 40});
        expectColor(at(canvas.makeImage(), 5, 20), Color::red(), "the picture");
    }
    // The factory yields an empty image, so the sizes checked come from the copy kept by the two
    // draws. It is 3 wide and 70000 / 3 rounded up, 23334, tall.
    const Image kept = picture.keptCopy([] { return Image(); });
    EXPECT_EQ(kept.pixelWidth(), 3) << "upright and reduced";
    EXPECT_EQ(kept.pixelHeight(), 70000 / 3 + 1);
}

TEST_F(CanvasTest, DrawingAfterMakeImageDoesNotReachTheImage) {
    Canvas canvas({4, 4});
    canvas.fill(Rect{0, 0, 4, 4}, Color::red());
    // makeImage gives an image apart from the canvas, so the later blue fill leaves it red.
    const Image first = canvas.makeImage();
    canvas.fill(Rect{0, 0, 4, 4}, Color::blue());
    expectColor(first.pixelAt(0, 0), Color::red(), "kept");
    expectColor(canvas.makeImage().pixelAt(0, 0), Color::blue(), "new");
}

TEST_F(CanvasTest, TakenImageHoldsThePixelsAndLaterDrawingReachesNeither) {
    Canvas canvas({4, 2}, 2);
    canvas.fill(Rect{0, 0, 4, 2}, Color::red());
    // Moves out 8 × 4 pixels at scale 2. Afterwards the canvas has no pixels, and a second take
    // gives a null image.
    const Image taken = canvas.takeImage();
    EXPECT_EQ(taken.pixelWidth(), 8);
    EXPECT_EQ(taken.pixelHeight(), 4);
    EXPECT_EQ(taken.scale(), 2);
    expectColor(taken.pixelAt(7, 3), Color::red(), "taken");
    // The canvas is empty now: drawing on it is harmless and never reaches the taken pixels.
    EXPECT_EQ(canvas.pixelWidth(), 0);
    canvas.fill(Rect{0, 0, 4, 2}, Color::blue());
    canvas.fillAll(Color::green());
    expectColor(taken.pixelAt(0, 0), Color::red(), "after more drawing");
    EXPECT_TRUE(canvas.takeImage().isNull());
}

TEST_F(CanvasTest, FillAllSetsEveryPixelWhateverTheClipAndTransform) {
    const Color halfBlue = Color::blue().withAlpha(0.5);
    // The buffer starts without being cleared, so fillAll is what gives every pixel a known value.
    Canvas canvas({10, 10}, 2, Canvas::Start::Unfilled);
    canvas.fillAll(Color::red());
    canvas.translate(5, 5);
    canvas.clip(Rect{0, 0, 2, 2});
    // Set, not blended over the red.
    canvas.fillAll(halfBlue);
    const Image image = canvas.takeImage();
    // Both corners, the opposite edge and the clipped area at pixel (11, 11) all read exactly
    // halfBlue.
    for (auto [x, y] : {std::pair{0, 0}, {19, 19}, {11, 11}, {0, 19}}) {
        expectColor(image.pixelAt(x, y), halfBlue, "every pixel");
    }
}

// Large buffers are kept for the next picture of their size: a new one must not show the old pixels.
TEST_F(CanvasTest, PicturesMadeFromKeptBuffersStartAsAsked) {
    for (int round = 0; round < 3; ++round) {
        {
            // An 800 × 800 pixel picture whose buffer is released at the brace and may be handed
            // out again.
            Canvas used({400, 400}, 2);
            used.fillAll(Color::red());
            const Image dropped = used.takeImage();
        }
        // A new Image must start clear even when its buffer held red, so the test checks two
        // corners and the middle.
        const Image blank(800, 800, 2);
        EXPECT_EQ(blank.pixelAt(0, 0), Color::clear());
        EXPECT_EQ(blank.pixelAt(799, 799), Color::clear());
        EXPECT_EQ(blank.pixelAt(400, 400), Color::clear());
        // A fresh canvas must also be clear everywhere it has not drawn.
        Canvas fresh({400, 400}, 2);
        fresh.fill(Rect{0, 0, 10, 10}, Color::blue());
        const Image drawn = fresh.takeImage();
        expectColor(drawn.pixelAt(1, 1), Color::blue(), "drawn");
        EXPECT_EQ(drawn.pixelAt(799, 799), Color::clear());
    }
}

// Colours, transparency and hard edges in every part, so any change of filtering shows.
Image patterned(int width, int height) {
    Image picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Every seventh diagonal is fully transparent, and other pixels take one of five
            // alphas from 0.4 to 1.0.
            const double a = (x + y) % 7 == 0 ? 0 : 0.4 + 0.6 * ((x * 3 + y) % 5) / 4.0;
            // Red and green ramp across the picture, while blue flips between 0 and 1 for hard
            // edges.
            picture.setPixel(x, y, Color{double(x) / width, double(y) / height, double((x * y) % 2), a});
        }
    }
    return picture;
}

// The picture scaled into the rectangle by Cairo alone, as a canvas draws it where no copy is reused.
Image drawnByCairo(const Image& picture, gfx::Size size, double scale, const Rect& to, double alpha) {
    Canvas canvas(size, scale);
    cairo_t* cr = canvas.cairo();
    // Wraps the picture's pixels as an ARGB32 surface without copying them. const_cast is needed
    // because Cairo takes non-const data. The surface is destroyed before returning.
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(picture.pixels())), CAIRO_FORMAT_ARGB32,
        picture.pixelWidth(), picture.pixelHeight(), picture.stride());
    cairo_rectangle(cr, to.minX(), to.minY(), to.width(), to.height());
    cairo_clip(cr);
    cairo_translate(cr, to.minX(), to.minY());
    // Scales the whole picture onto the rectangle. PAD and GOOD are the extend and filter that the
    // canvas's own draws must match.
    cairo_scale(cr, to.width() / picture.pixelWidth(), to.height() / picture.pixelHeight());
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_surface_destroy(source);
    return canvas.takeImage();
}

// Equal sizes and byte-for-byte equal pixels, so any difference in filtering or rounding fails.
bool samePixels(const Image& a, const Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixelHeight() == b.pixelHeight() &&
           std::memcmp(a.pixels(), b.pixels(), size_t(a.stride()) * a.pixelHeight()) == 0;
}

// A picture drawn at the same size again reuses its filtered pixels; each draw must still paint exactly
// what scaling it while drawing paints, on whole pixels and off them, behind a clip and with alpha.
TEST_F(CanvasTest, APictureDrawnScaledAgainPaintsWhatScalingItWhileDrawingPaints) {
    const Image picture = patterned(60, 60);
    struct Case {
        const char* name;
        Rect rect;
        double alpha;
    } cases[] = {
        {"larger, cut by the view above", {4, -8.5, 52.5, 52.5}, 1},
        {"smaller", {3, 4, 20, 12.5}, 1},
        {"larger, half transparent", {0, 0, 45, 45}, 0.5},
        {"off whole pixels", {3.25, 4.1, 33.3, 20}, 1},
    };
    for (const auto& c : cases) {
        // The reference is drawn once per case. Draw 1 and draw 2, the second using the kept
        // scaled copy, must both match it.
        const Image expected = drawnByCairo(picture, {60, 40}, 2, c.rect, c.alpha);
        for (int draw = 1; draw <= 2; ++draw) {
            Canvas canvas({60, 40}, 2);
            canvas.drawImage(picture, c.rect, c.alpha);
            EXPECT_TRUE(samePixels(canvas.takeImage(), expected)) << c.name << ", draw " << draw;
        }
    }
}

TEST_F(CanvasTest, APictureChangedAfterBeingDrawnScaledIsDrawnAsChanged) {
    Image picture = patterned(30, 30);
    const Rect rect{0, 0, 40, 40};
    {
        Canvas canvas({40, 40}, 2);
        canvas.drawImage(picture, rect);
    }
    // Changing every pixel after a scaled draw must keep the next draw from showing a kept copy of
    // the old pattern.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) picture.setPixel(x, y, Color::red());
    }
    Canvas canvas({40, 40}, 2);
    canvas.drawImage(picture, rect);
    EXPECT_TRUE(samePixels(canvas.takeImage(), drawnByCairo(picture, {40, 40}, 2, rect, 1)));
}

}  // namespace
