/*
 * Tests `idCardPhotoJPEG`, which turns a photo into JPEG bytes within a byte bound or gives
 * nothing. A photo within the bound comes out byte for byte as its plain quality 0.6 encode.
 * Beyond it, the photo is scaled down with its shape kept and drawn upright, to a size that fits
 * but is not far smaller than needed. An empty image or a bound no JPEG can meet gives nothing.
 */
#include <gtest/gtest.h>

#include <random>

#include "accounts/IdCardPhotoJPEG.h"
#include "platform/gfx/ImageCodec.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::idCardPhotoJPEG;

class IdCardPhotoJPEGTest : public testsupport::TestEnvironment {};

// Noise does not compress: its JPEG grows with its pixels.
gfx::Image noise(int width, int height, gfx::ImageOrientation orientation = gfx::ImageOrientation::Up) {
    gfx::Image image(width, height, 1, orientation);
    // The fixed seed 7 gives the same noise on each run; each pixel is opaque with 24 random
    // colour bits.
    std::mt19937 random(7);
    uint32_t* pixels = image.mutablePixels();
    for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF000000u | (random() & 0xFFFFFFu);
    return image;
}

TEST_F(IdCardPhotoJPEGTest, APhotoBeyondTheBoundIsScaledDownToFitWithItsShapeKept) {
    const gfx::Image photo = noise(400, 300);
    const auto full = gfx::encodeJPEG(photo, 0.6);
    ASSERT_TRUE(full);
    // The 400 × 300 noise must exceed 40,000 bytes at quality 0.6, so that the bounds below force
    // real scaling.
    ASSERT_GT(full->size(), 40'000u);
    struct Case {
        const char* what;
        gfx::Image photo;
        size_t largestBytes;
        double aspect;
    };
    // The third photo is 400 × 300 tagged `Right`; a 3 : 4 result shows it was turned before
    // encoding.
    const Case cases[] = {
        {"a tenth of its bytes", photo, full->size() / 10, 4.0 / 3},
        {"just below its bytes", photo, full->size() - 1, 4.0 / 3},
        {"turned by its orientation", noise(400, 300, gfx::ImageOrientation::Right), full->size() / 4, 3.0 / 4},
    };
    for (const auto& c : cases) {
        const auto jpeg = idCardPhotoJPEG(c.photo, c.largestBytes);
        ASSERT_TRUE(jpeg) << c.what;
        EXPECT_LE(jpeg->size(), c.largestBytes) << c.what;
        // Scaled noise is smoother and packs tighter, so only far too small counts.
        EXPECT_GT(jpeg->size(), c.largestBytes / 4) << c.what << ": not shrunk far beyond the need";
        const auto sent = gfx::decodeImage(*jpeg);
        ASSERT_TRUE(sent) << c.what;
        EXPECT_EQ(sent->orientation(), gfx::ImageOrientation::Up) << c.what;
        EXPECT_NEAR(static_cast<double>(sent->pixelWidth()) / sent->pixelHeight(), c.aspect, 0.02) << c.what;
    }
}

TEST_F(IdCardPhotoJPEGTest, APhotoWithinTheBoundIsSentAsItIs) {
    const gfx::Image photo = noise(120, 80);
    // Called with one argument, the default bound lets 120 × 80 noise through unchanged; a 10-byte
    // bound gives nothing.
    EXPECT_EQ(idCardPhotoJPEG(photo), gfx::encodeJPEG(photo, 0.6));
    EXPECT_FALSE(idCardPhotoJPEG(photo, 10)) << "smaller than any JPEG";
    EXPECT_FALSE(idCardPhotoJPEG(gfx::Image()));
}

}  // namespace
