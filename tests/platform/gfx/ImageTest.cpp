/*
 * Tests the gfx image type and its codecs: orientation fixing, pixel sharing between copies, kept
 * derived copies, where large pixel buffers are allocated, cropping and fitting, PNG/JPEG/GIF
 * round trips, thumbnails and refusal of oversized pictures. Small pictures are written as letter
 * grids: fromGrid turns a slash-separated string into an image through letterColor, and toGrid
 * reads pixels back into letters, so expected results read as strings. GIF inputs are built in
 * memory with giflib's encoder, which hands its output to appendBytes and so into the base::Bytes
 * passed as user data. Each test builds its own inputs and shares no state with the others.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/ImageCodec.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using gfx::Image;
using gfx::ImageOrientation;

class ImageTest : public testsupport::TestEnvironment {};

// Six distinct colours, one per letter, so a grid of letters describes an image.
Color letterColor(char c) {
    switch (c) {
        case 'A':
            return Color::rgb255(255, 0, 0);
        case 'B':
            return Color::rgb255(0, 255, 0);
        case 'C':
            return Color::rgb255(0, 0, 255);
        case 'D':
            return Color::rgb255(255, 255, 0);
        case 'E':
            return Color::rgb255(0, 255, 255);
        case 'F':
            return Color::rgb255(255, 0, 255);
        default:
            // Any other character, '/' included, gives clear; clear matches none of the six
            // letters, so toGrid reads such a pixel back as '?'.
            return Color::clear();
    }
}

// "ABC/DEF" is an image of 3 × 2 pixels.
Image fromGrid(const std::string& grid, ImageOrientation o = ImageOrientation::Up) {
    std::vector<std::string> rows;
    size_t start = 0;
    // For "ABC/DEF" the loop finds the slash at 3 and pushes "ABC", then start becomes 4; no slash
    // remains, so the line after the loop pushes the last row "DEF".
    for (size_t slash; (slash = grid.find('/', start)) != std::string::npos; start = slash + 1) {
        rows.push_back(grid.substr(start, slash - start));
    }
    rows.push_back(grid.substr(start));
    // Width comes from the first row, so rows are expected to be of equal length; the image is
    // made at scale 1 with the asked orientation tag.
    Image image(int(rows[0].size()), int(rows.size()), 1, o);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) image.setPixel(int(x), int(y), letterColor(rows[y][x]));
    }
    return image;
}

std::string toGrid(const Image& image) {
    std::string out;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        if (y) out += '/';
        for (int x = 0; x < image.pixelWidth(); ++x) {
            char found = '?';
            // Comparison is exact, so toGrid is used only where pixels come back unchanged; the
            // letters' colours are distinct, so at most one matches.
            for (char c : std::string("ABCDEF")) {
                if (image.pixelAt(x, y) == letterColor(c)) found = c;
            }
            out += found;
        }
    }
    return out;
}

TEST_F(ImageTest, OrientationFixesTurnEachOfTheEightUpright) {
    struct Case {
        ImageOrientation orientation;
        const char* upright;
    };
    const Case cases[] = {
        {ImageOrientation::Up, "ABC/DEF"},
        {ImageOrientation::UpMirrored, "CBA/FED"},
        {ImageOrientation::Down, "FED/CBA"},
        {ImageOrientation::DownMirrored, "DEF/ABC"},
        {ImageOrientation::Right, "DA/EB/FC"},
        {ImageOrientation::Left, "CF/BE/AD"},
        {ImageOrientation::LeftMirrored, "AD/BE/CF"},
        {ImageOrientation::RightMirrored, "FC/EB/DA"},
    };
    for (const auto& c : cases) {
        // Failures are labelled with the orientation's integer value.
        SCOPED_TRACE(int(c.orientation));
        const Image stored = fromGrid("ABC/DEF", c.orientation);
        const Image upright = gfx::fixOrientation(stored);
        // For Right, stored "ABC/DEF" stands upright as "DA/EB/FC": 3 × 2 becomes 2 × 3 and the
        // first row reads the stored left column from bottom to top.
        EXPECT_EQ(toGrid(upright), c.upright);
        EXPECT_EQ(upright.orientation(), ImageOrientation::Up);
        // size() is already in upright terms for a tagged image, so turning the pixels leaves it
        // unchanged.
        EXPECT_EQ(upright.size(), stored.size());
    }
}

TEST_F(ImageTest, UprightImageComesBackUnchangedAndScaleIsKept) {
    const Image up = fromGrid("AB/CD");
    // An image already upright is returned as is, sharing its pixels rather than copying them.
    EXPECT_TRUE(gfx::fixOrientation(up).sharesPixelsWith(up));

    // A right-turned photo at scale 2 keeps its resolution once upright.
    const Image photo = Image(4000, 3000, 2, ImageOrientation::Right);
    // size() swaps the sides for a quarter turn and divides by the scale: 3000 / 2 = 1500 wide,
    // 4000 / 2 = 2000 high.
    EXPECT_EQ(photo.size(), (gfx::Size{1500, 2000}));
    const Image fixed = gfx::fixOrientation(photo);
    EXPECT_EQ(fixed.pixelWidth(), 3000);
    EXPECT_EQ(fixed.pixelHeight(), 4000);
    EXPECT_EQ(fixed.scale(), 2);
}

// Copies share one pixel buffer; the first write through either copy gives the writer its own
// buffer and leaves the other unchanged.
TEST_F(ImageTest, CopiesShareUntilOneWrites) {
    Image a = fromGrid("AB");
    Image b = a;
    EXPECT_TRUE(a.sharesPixelsWith(b));
    b.setPixel(0, 0, letterColor('F'));
    EXPECT_EQ(toGrid(a), "AB");
    EXPECT_EQ(toGrid(b), "FB");
}

TEST_F(ImageTest, AKeptCopyIsMadeOnceForThePixelsUntilTheyChange) {
    int made = 0;
    // The counter records each call, so the test sees when keptCopy calls make rather than reusing
    // its earlier result.
    auto make = [&made] {
        ++made;
        return fromGrid("C");
    };
    Image picture = fromGrid("AB");
    const Image copy = picture;
    EXPECT_EQ(toGrid(picture.keptCopy(make)), "C");
    EXPECT_EQ(toGrid(copy.keptCopy(make)), "C");
    // picture and copy share pixels, so the second keptCopy reuses the first result: one call.
    EXPECT_EQ(made, 1) << "images sharing the pixels share the copy";
    picture.withOrientation(ImageOrientation::Right).keptCopy(make);
    picture.withScale(2).keptCopy(make);
    // withOrientation and withScale each cost one more call, so the kept result depends on
    // orientation and scale as well as on the pixels.
    EXPECT_EQ(made, 3) << "shown otherwise, the pixels need a copy of their own";

    Image alone = fromGrid("AB");
    alone.keptCopy(make);
    alone.setPixel(0, 0, letterColor('F'));
    alone.keptCopy(make);
    // The first call on a fresh image makes 4; setPixel discards the kept copy, so the next call
    // makes 5.
    EXPECT_EQ(made, 5) << "written pixels drop their copy";
}

// Once a large block has been freed, the allocator serves blocks of that size from its heap, where a
// freed picture leaves a hole that smaller blocks allocated after it pin: a session visiting screens
// kept growing. Pictures are kept out of the heap.
TEST_F(ImageTest, LargePicturesTakeNothingFromTheHeap) {
    {
        // 16 << 20 is 16 MiB; the write through a volatile pointer keeps the block from being
        // optimised away, and it is freed at the end of the scope before the measurement starts.
        auto answer = std::make_unique<char[]>(16 << 20);
        volatile char* touched = answer.get();
        touched[0] = 1;
    }
    // In mallinfo2, uordblks counts heap bytes in use and hblkhd bytes in blocks malloc maps on
    // its own, so their sum covers both ways malloc can serve a block.
    const struct mallinfo2 before = mallinfo2();
    Image picture(1213, 977);  // a size no other test keeps a spare buffer of
    // Writing the last pixel makes sure the whole buffer exists and is reachable.
    picture.setPixel(1212, 976, letterColor('A'));
    const struct mallinfo2 during = mallinfo2();
    // The picture has 1213 × 977 ≈ 1.18 M pixels, so with at least one byte a pixel malloc's
    // totals must grow by less than 1 MiB only if the pixels come from neither of its sources.
    EXPECT_LT(during.uordblks + during.hblkhd, before.uordblks + before.hblkhd + (1u << 20));
    EXPECT_EQ(picture.pixelAt(1212, 976), letterColor('A'));
    EXPECT_EQ(picture.pixelAt(0, 0), Color::clear());
}

TEST_F(ImageTest, CropCutsToThePixelRectangleAndTheImage) {
    const Image image = fromGrid("ABC/DEF");
    // Rectangles are x, y, width, height in pixels: columns 1–2 of both rows give "BC/EF".
    EXPECT_EQ(toGrid(gfx::crop(image, {1, 0, 2, 2})), "BC/EF");
    // A rectangle running past the image is clipped to it, leaving only the bottom-right pixel;
    // one starting at x = 3, the image's width, leaves nothing and gives a null image.
    EXPECT_EQ(toGrid(gfx::crop(image, {2, 1, 5, 5})), "F");
    EXPECT_TRUE(gfx::crop(image, {3, 0, 1, 1}).isNull());
}

TEST_F(ImageTest, ScaleToSizeCentresTheFittedPicture) {
    Image wide(200, 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) wide.setPixel(x, y, Color::red());
    }
    // A 2:1 picture fitted into 100 × 100 becomes 100 × 50, centred with 25 clear rows above
    // (0–24) and below (75–99); the four checks sit on those borders.
    const Image fitted = gfx::scaleToSize(wide, {100, 100});
    ASSERT_EQ(fitted.pixelWidth(), 100);
    ASSERT_EQ(fitted.pixelHeight(), 100);
    EXPECT_EQ(fitted.scale(), 1);
    EXPECT_EQ(fitted.pixelAt(50, 24), Color::clear());
    EXPECT_EQ(fitted.pixelAt(0, 25), Color::red());
    EXPECT_EQ(fitted.pixelAt(99, 74), Color::red());
    EXPECT_EQ(fitted.pixelAt(50, 75), Color::clear());
}

TEST_F(ImageTest, ColorImageIsOnePixelOfTheColour) {
    const Image image = Image::withColor(Color::rgb255(255, 128, 0));
    EXPECT_EQ(image.size(), (gfx::Size{1, 1}));
    EXPECT_EQ(image.pixelAt(0, 0), Color::rgb255(255, 128, 0));
}

// Tolerances are in channel units, where 2.0 / 255 allows two 8-bit steps; each failure message
// shows both colours.
void expectNear(Color a, Color b, double tolerance) {
    EXPECT_NEAR(a.r, b.r, tolerance) << a.description() << " vs " << b.description();
    EXPECT_NEAR(a.g, b.g, tolerance) << a.description() << " vs " << b.description();
    EXPECT_NEAR(a.b, b.b, tolerance) << a.description() << " vs " << b.description();
    EXPECT_NEAR(a.a, b.a, tolerance) << a.description() << " vs " << b.description();
}

// Four flat quadrants: big enough for JPEG blocks to stay flat inside.
Image quadrants(ImageOrientation o = ImageOrientation::Up) {
    Image image(32, 16, 1, o);
    for (int y = 0; y < 16; ++y) {
        // The index (y / 8) * 2 + x / 16 picks a 16 × 8 quadrant: top-left A, top-right B,
        // bottom-left D, bottom-right E; for example x = 27, y = 12 gives 3, E.
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, letterColor("ABDE"[(y / 8) * 2 + x / 16]));
    }
    return image;
}

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndTransparency) {
    Image image = quadrants();
    // A half-transparent pixel and a fully clear one check that alpha survives the round trip.
    image.setPixel(1, 1, Color::rgba(0.2, 0.4, 0.6, 0.5));
    image.setPixel(2, 1, Color::clear());
    const auto png = gfx::encodePNG(image);
    ASSERT_TRUE(png);
    EXPECT_EQ(gfx::detectImageFormat(*png), gfx::ImageFormat::PNG);
    // The second argument sets the decoded image's scale; the pixel size stays 32 × 16.
    const auto back = gfx::decodeImage(*png, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scale(), 2);
    ASSERT_EQ(back->pixelWidth(), 32);
    ASSERT_EQ(back->pixelHeight(), 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) expectNear(back->pixelAt(x, y), image.pixelAt(x, y), 2.0 / 255);
    }
}

TEST_F(ImageTest, JpegRoundTripKeepsColoursWithinCompressionError) {
    for (double quality : {0.9, 0.5}) {
        const auto jpeg = gfx::encodeJPEG(quadrants(), quality);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(gfx::detectImageFormat(*jpeg), gfx::ImageFormat::JPEG);
        const auto back = gfx::decodeImage(*jpeg);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->orientation(), ImageOrientation::Up);
        // Each sample lies well inside its quadrant, away from the edges where compression blurs
        // colours.
        for (auto [x, y] : {std::pair{4, 4}, {27, 4}, {4, 12}, {27, 12}}) {
            expectNear(back->pixelAt(x, y), quadrants().pixelAt(x, y), 0.1);
        }
    }
    // Lower quality, fewer bytes.
    EXPECT_LT(gfx::encodeJPEG(quadrants(), 0.1)->size(), gfx::encodeJPEG(quadrants(), 1.0)->size());
}

TEST_F(ImageTest, EncodingWritesUprightPixels) {
    const auto png = gfx::encodePNG(fromGrid("ABC/DEF", ImageOrientation::Right));
    ASSERT_TRUE(png);
    // The PNG holds the pixels already turned, so decoding gives the same grid fixOrientation
    // gives for Right, tagged Up.
    EXPECT_EQ(toGrid(*gfx::decodeImage(*png)), "DA/EB/FC");
}

// An APP1 segment holding only the EXIF orientation, inserted after the JPEG start marker.
base::Bytes withExifOrientation(const base::Bytes& jpeg, int orientation) {
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                             std::string("\x12\x01\x03\0\x01\0\0\0", 8) + char(orientation) +
                             std::string("\0\0\0", 3) + std::string("\0\0\0\0", 4);
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The segment length is big-endian and counts its own two bytes along with the payload.
    const size_t length = payload.size() + 2;
    const std::string segment = std::string("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + payload;
    // The first two bytes of a JPEG are its start marker; the new segment goes straight after
    // them.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

TEST_F(ImageTest, JpegCarriesItsExifOrientation) {
    const auto jpeg = gfx::encodeJPEG(quadrants(), 0.9);
    ASSERT_TRUE(jpeg);
    const auto right = gfx::decodeImage(withExifOrientation(*jpeg, 6));
    ASSERT_TRUE(right);
    EXPECT_EQ(right->orientation(), ImageOrientation::Right);
    // The stored 32 × 16 picture reports 16 × 32 once tagged Right.
    EXPECT_EQ(right->size(), (gfx::Size{16, 32}));
    // Upright, the former left column (A over D) is the top row, D first.
    const Image upright = gfx::fixOrientation(*right);
    expectNear(upright.pixelAt(4, 2), letterColor('D'), 0.1);
    expectNear(upright.pixelAt(12, 2), letterColor('A'), 0.1);

    EXPECT_EQ(gfx::decodeImage(withExifOrientation(*jpeg, 3))->orientation(), ImageOrientation::Down);
    // An orientation value outside the known ones is read as Up rather than failing the decode.
    EXPECT_EQ(gfx::decodeImage(withExifOrientation(*jpeg, 42))->orientation(), ImageOrientation::Up);
}

TEST_F(ImageTest, ThumbnailsHaveTheAskedShorterSideAndStandUpright) {
    // Resized to 1600 × 800, the picture is large enough for a thumbnail to shrink it.
    const Image photo = gfx::resize(quadrants(), 1600, 800);
    struct Case {
        const char* name;
        base::Bytes data;
        gfx::Size size;
        char topLeft;
    };
    const Case cases[] = {
        {"large JPEG", *gfx::encodeJPEG(photo, 0.8), {200, 100}, 'A'},
        {"large PNG", *gfx::encodePNG(photo), {200, 100}, 'A'},
        {"smaller than asked", *gfx::encodeJPEG(quadrants(), 0.8), {32, 16}, 'A'},
        {"turned by its EXIF", withExifOrientation(*gfx::encodeJPEG(photo, 0.8), 6), {100, 200}, 'D'},
    };
    for (const auto& c : cases) {
        // The shorter side is asked to be 100: 1600 × 800 gives 200 × 100, a 32 × 16 picture is
        // kept at its own size, and an EXIF-turned one comes upright at 100 × 200 with the former
        // bottom-left D at its top left.
        const auto thumbnail = gfx::decodeImageThumbnail(c.data, 100);
        ASSERT_TRUE(thumbnail) << c.name;
        EXPECT_EQ(thumbnail->orientation(), ImageOrientation::Up) << c.name;
        EXPECT_EQ(thumbnail->size(), c.size) << c.name;
        expectNear(thumbnail->pixelAt(3, 3), letterColor(c.topLeft), 0.1);
    }
    EXPECT_FALSE(gfx::decodeImageThumbnail("not a picture", 100));
}

TEST_F(ImageTest, BrokenOrUnknownDataDecodesToNothing) {
    const base::Bytes png = *gfx::encodePNG(quadrants());
    const base::Bytes jpeg = *gfx::encodeJPEG(quadrants(), 0.8);
    const base::Bytes cases[] = {"", "hello", png.substr(0, 40), jpeg.substr(0, 30), "GIF89a\x01"};
    for (const auto& data : cases) {
        // Empty, unrecognised and truncated data (a PNG cut at 40 bytes, a JPEG at 30, a GIF
        // header alone) must fail in both decoders; the stream shows the case's length.
        EXPECT_FALSE(gfx::decodeImage(data)) << data.size();
        EXPECT_TRUE(gfx::decodeImageFrames(data).empty()) << data.size();
    }
    // A default-constructed image is null and cannot be encoded.
    EXPECT_FALSE(gfx::encodePNG(Image{}));
    EXPECT_FALSE(gfx::encodeJPEG(Image{}, 1));
}

}  // namespace

namespace {

// giflib's output callback: it appends to the base::Bytes given to EGifOpen and returns the full
// length to report every byte written.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<base::Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size_t(length));
    return length;
}

// One frame of a single row: left and width place it on the screen, line holds palette indices,
// and delay (in hundredths of a second), disposal and transparent index go into its graphics
// control block.
struct GifFrame {
    int left, width;
    std::vector<GifPixelType> line;
    int delay;
    int disposal;
    int transparent;
};

// A one-row animated GIF over the palette red, green, blue, black.
base::Bytes makeGif(int width, const std::vector<GifFrame>& frames, int screenHeight = 1) {
    base::Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    // Graphics control extensions need the GIF89 format, which this call selects.
    EGifSetGifVersion(gif, true);
    const GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EGifPutScreenDesc(gif, width, screenHeight, 8, 0, map);
    for (const auto& f : frames) {
        // The fields are, in order, disposal mode, user input flag, delay and transparent index.
        GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        EGifPutImageDesc(gif, f.left, 0, f.width, 1, false, nullptr);
        // The row is copied because EGifPutLine takes a non-const pointer.
        std::vector<GifPixelType> line = f.line;
        EGifPutLine(gif, line.data(), f.width);
    }
    EGifCloseFile(gif, &error);
    // The colour map is freed only after the file has been closed.
    GifFreeMapObject(map);
    return out;
}

TEST_F(ImageTest, GifFramesAreComposedWithTransparencyAndDisposal) {
    const base::Bytes gif = makeGif(3, {
                                           {0, 3, {0, 1, 0}, 20, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR},
                                           // Index 3 is see-through here: the red below stays.
                                           {1, 2, {2, 3}, 0, DISPOSE_BACKGROUND, 3},
                                           // The frame before cleared its own rectangle.
                                           {0, 1, {1}, 5, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR},
                                       });
    EXPECT_EQ(gfx::detectImageFormat(gif), gfx::ImageFormat::GIF);
    const auto frames = gfx::decodeImageFrames(gif, 2);
    ASSERT_EQ(frames.size(), 3u);
    // Frame 0 writes red, green, red; frame 1 paints position 1 blue and leaves position 2
    // see-through over red, giving "ACA".
    EXPECT_EQ(toGrid(frames[0].image), "ABA");
    EXPECT_EQ(toGrid(frames[1].image), "ACA");
    // Frame 1 was disposed to background, so its pixels 1–2 become clear, and frame 2 paints only
    // position 0 green.
    EXPECT_EQ(frames[2].image.pixelAt(0, 0), letterColor('B'));
    EXPECT_EQ(frames[2].image.pixelAt(1, 0), Color::clear());
    EXPECT_EQ(frames[2].image.pixelAt(2, 0), Color::clear());
    EXPECT_DOUBLE_EQ(frames[0].duration, 0.2);
    EXPECT_DOUBLE_EQ(frames[1].duration, 0.1);  // no delay given
    EXPECT_DOUBLE_EQ(frames[2].duration, 0.05);
    // Delays of 20 and 5 hundredths give 0.2 s and 0.05 s.
    EXPECT_EQ(frames[0].image.scale(), 2);
    // The still decoder gives the first frame.
    EXPECT_EQ(toGrid(*gfx::decodeImage(gif)), "ABA");
}

TEST_F(ImageTest, ThumbnailsOfVeryWideOrTallPicturesAreBoundedOnBothSides) {
    // Pictures of a few rows (small files: a PNG of 1 px rows compresses well) whose shorter side is
    // under the asked one came back whole, wider than anything can draw.
    auto red = [](int width, int height) {
        Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.setPixel(x, y, letterColor('A'));
        }
        return image;
    };
    struct Case {
        const char* name;
        base::Bytes data;
    };
    const Case cases[] = {
        {"wide PNG", *gfx::encodePNG(red(40000, 2))},
        {"tall PNG", *gfx::encodePNG(red(2, 40000))},
        {"panorama PNG", *gfx::encodePNG(red(3000, 120))},
        {"wide JPEG", *gfx::encodeJPEG(red(40000, 16), 0.8)},
        {"wide GIF", makeGif(40000, {{0, 40000, std::vector<GifPixelType>(40000, 0), 0, DISPOSAL_UNSPECIFIED,
                                      NO_TRANSPARENT_COLOR}})},
    };
    constexpr int kSide = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thumbnail = gfx::decodeImageThumbnail(c.data, kSide);
        ASSERT_TRUE(thumbnail);
        // Both sides are bounded: 40000 × 2 scaled to a shorter side of 100 would be 2 M pixels
        // long, and a 3000 × 120 panorama would be 2500, so the longer side is capped at 400 while
        // the shorter stays at least 1.
        const int shorter = std::min(thumbnail->pixelWidth(), thumbnail->pixelHeight());
        const int longer = std::max(thumbnail->pixelWidth(), thumbnail->pixelHeight());
        EXPECT_GE(shorter, 1);
        EXPECT_LE(shorter, kSide);
        EXPECT_LE(longer, 4 * kSide);
        expectNear(thumbnail->pixelAt(0, 0), letterColor('A'), 0.1);
    }
}

TEST_F(ImageTest, PicturesClaimingAHugeSizeAreRefused) {
    // 65535 × 65535 pixels would be 17 GB.
    const base::Bytes gif =
        makeGif(65535, {{0, 1, {0}, 0, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR}}, 65535);
    // Both decoders must refuse the claimed size rather than decode anything.
    EXPECT_TRUE(gfx::decodeImageFrames(gif).empty());
    EXPECT_FALSE(gfx::decodeImage(gif));
}

}  // namespace

namespace {

// One frame of one colour (palette index 1, green) at a place in a screen.
base::Bytes makeFrameGif(int screenWidth, int screenHeight, int left, int top, int width, int height) {
    base::Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendBytes, &error);
    const GifColorType colors[2] = {{255, 0, 0}, {0, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colors);
    // A colour resolution of 1 bit matches the two-entry palette.
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 1, 0, map);
    EGifPutImageDesc(gif, left, top, width, height, false, nullptr);
    std::vector<GifPixelType> line(size_t(width), 1);
    for (int y = 0; y < height; ++y) EGifPutLine(gif, line.data(), width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

TEST_F(ImageTest, AGifsFramesTogetherStayWithinThePixelBound) {
    // A screen of 16 M pixels and frames of one pixel each: a few bytes a frame, a screen of pixels
    // decoded for each.
    base::Bytes gif;
    {
        // Twelve frames of one pixel each on a 4000 × 4000 screen, each composed into a full 16
        // M-pixel image when decoded.
        std::vector<GifFrame> frames(12, {0, 1, {1}, 0, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR});
        gif = makeGif(4000, frames, 4000);
    }
    const auto frames = gfx::decodeImageFrames(gif);
    ASSERT_FALSE(frames.empty());
    // 50 M / 16 M allows at most three decoded frames, so the decoder must stop early while still
    // returning the frames it has.
    EXPECT_LE(frames.size() * 4000 * 4000, 50'000'000u);
}

TEST_F(ImageTest, GifFramesAreClippedToTheScreen) {
    // A 4 × 4 frame at (1, 1) on a 2 × 2 screen overlaps it only at pixel (1, 1).
    const auto frames = gfx::decodeImageFrames(makeFrameGif(2, 2, 1, 1, 4, 4));
    ASSERT_EQ(frames.size(), 1u);
    const gfx::Image& image = frames[0].image;
    ASSERT_EQ(image.pixelWidth(), 2);
    ASSERT_EQ(image.pixelHeight(), 2);
    EXPECT_EQ(image.pixelAt(1, 1), letterColor('B'));
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}}) EXPECT_EQ(image.pixelAt(x, y), Color::clear());
}

TEST_F(ImageTest, AGifFrameFarLargerThanItsScreenIsRefusedBeforeItIsRead) {
    // A 1 × 1 screen with a two-colour table, then a 65535 × 32767 frame whose data stops at once.
    base::Bytes gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    gif += base::Bytes("\xFF\x00\x00\x00\xFF\x00", 6);
    gif += base::Bytes(",\x00\x00\x00\x00\xFF\xFF\xFF\x7F\x00", 10);
    gif += base::Bytes("\x02\x02\x44\x01\x00;", 6);
    // Both the frame decoder and the still decoder must give nothing for this input.
    EXPECT_TRUE(gfx::decodeImageFrames(gif).empty());
    EXPECT_FALSE(gfx::decodeImage(gif));
}

}  // namespace
