#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

using gfx::Color;
using gfx::Image;

class ImageThumbnailTest : public testsupport::TestEnvironment {};

using testsupport::colourAt;
using testsupport::deflated;
using testsupport::kBlue;
using testsupport::kRed;
using testsupport::makeCutProgressiveJpeg;
using testsupport::makeJpeg;
using testsupport::makePng;
using testsupport::pngChunk;
using testsupport::pngWithChunks;

int appendGif(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<base::Bytes*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), size_t(length));
    return length;
}

// Over the palette red, blue, grey; an interlaced one's rows are written in the order of its passes.
base::Bytes makeGif(int width, int height, bool interlaced) {
    base::Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, appendGif, &error);
    const GifColorType colours[4] = {{255, 0, 0}, {0, 0, 255}, {128, 128, 128}, {0, 0, 0}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, width, height, 2, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    auto put = [&](int y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* c = colourAt(x, y, width);
            line[size_t(x)] = c == kRed ? 0 : c == kBlue ? 1 : 2;
        }
        EGifPutLine(gif, line.data(), width);
    };
    if (interlaced) {
        const int offsets[] = {0, 4, 2, 1}, jumps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = offsets[pass]; y < height; y += jumps[pass]) put(y);
        }
    } else {
        for (int y = 0; y < height; ++y) put(y);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

void expectNear(Color actual, Color expected, double tolerance, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << where;
}

// An interlaced picture arrives in passes over the whole of it: reduced as it comes, it gives the same
// thumbnail as the picture stored row by row, pixel for pixel, whatever its size against the passes.
TEST_F(ImageThumbnailTest, InterlacedPicturesGiveTheSameThumbnailAsPlainOnes) {
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 3}, {5, 9}, {9, 5}, {40, 17}, {333, 71}, {1000, 3}};
    for (auto [width, height] : sizes) {
        for (int side : {1, 4, 20, 100}) {
            SCOPED_TRACE(::testing::Message() << width << " × " << height << ", side " << side);
            const auto plainPng = gfx::decodeImageThumbnail(makePng(width, height, false), side);
            const auto interlacedPng = gfx::decodeImageThumbnail(makePng(width, height, true), side);
            const auto plainGif = gfx::decodeImageThumbnail(makeGif(width, height, false), side);
            const auto interlacedGif = gfx::decodeImageThumbnail(makeGif(width, height, true), side);
            ASSERT_TRUE(plainPng && interlacedPng && plainGif && interlacedGif);
            for (const Image* image : {&*interlacedPng, &*plainGif, &*interlacedGif}) {
                ASSERT_EQ(image->pixelWidth(), plainPng->pixelWidth());
                ASSERT_EQ(image->pixelHeight(), plainPng->pixelHeight());
                EXPECT_TRUE(std::equal(image->pixels(),
                                       image->pixels() + size_t(image->pixelWidth()) * image->pixelHeight(),
                                       plainPng->pixels()));
            }
        }
    }
    // At full size the thumbnail is the picture itself.
    const auto whole = gfx::decodeImageThumbnail(makePng(9, 5, true), 100);
    ASSERT_TRUE(whole);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            const uint8_t* c = colourAt(x, y, 9);
            EXPECT_EQ(whole->pixelAt(x, y), Color::rgb255(c[0], c[1], c[2])) << x << ", " << y;
        }
    }
}

// Peak growth of resident memory while work runs, in a forked child whose high-water mark is first
// brought down to what it holds.
long peakGrowthInChild(const std::function<void()>& work) {
    auto statusField = [](const char* name) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(name, 0) == 0) return std::stol(line.substr(std::string(name).size())) * 1024;
        }
        return -1L;
    };
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusField("VmRSS:");
        work();
        const long growth = statusField("VmHWM:") - before;
        (void)!::write(fds[1], &growth, sizeof growth);
        _exit(0);
    }
    ::close(fds[1]);
    long growth = -1;
    if (::read(fds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(fds[0]);
    EXPECT_TRUE(testsupport::waitForChild(pid).exitedCleanly());
    return growth;
}

// A thumbnail of a large picture, of every format and layout, never holds the picture whole: the
// interlaced PNGs and the GIFs here were decoded at full size, 100 to 200 MB each, from files of a few
// hundred KB.
TEST_F(ImageThumbnailTest, AThumbnailsDecodeKeepsItsMemoryNearTheThumbnail) {
    constexpr int kSide = 180;  // the photo picker's tiles on a phone-sized window
    constexpr long kBound = 40L << 20;
    struct Case {
        const char* name;
        std::function<base::Bytes()> make;
    };
    const Case cases[] = {
        {"interlaced wide PNG", [] { return makePng(160000, 80, true); }},
        {"interlaced square PNG", [] { return makePng(3600, 3600, true); }},
        {"wide GIF", [] { return makeGif(65535, 200, false); }},
        {"interlaced square GIF", [] { return makeGif(5000, 5000, true); }},
        {"wide JPEG", [] { return makeJpeg(65500, 200, false); }},
        {"progressive JPEG", [] { return makeJpeg(2400, 1800, true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Bytes data = c.make();
        const long growth = peakGrowthInChild([&] {
            const auto thumbnail = gfx::decodeImageThumbnail(data, kSide);
            if (!thumbnail) _exit(3);
        });
        ASSERT_GE(growth, 0) << "no thumbnail";
        EXPECT_LT(growth, kBound) << growth / 1024 << " KiB";

        const auto thumbnail = gfx::decodeImageThumbnail(data, kSide);
        ASSERT_TRUE(thumbnail);
        const int w = thumbnail->pixelWidth(), h = thumbnail->pixelHeight();
        EXPECT_LE(std::max(w, h), 4 * kSide);
        EXPECT_LE(std::min(w, h), kSide);
        // The grid averages into both halves alike.
        expectNear(thumbnail->pixelAt(w / 8, h / 2), Color::rgb255(223, 32, 32), 0.08, "left");
        expectNear(thumbnail->pixelAt(w - 1 - w / 8, h / 2), Color::rgb255(32, 32, 223), 0.08, "right");
    }
}

// A picture from the network is decoded as a screen shows it: a file of a few hundred KB, or a cut one of
// 2 KB, claiming 7,071² pixels cost about 390 MB decoded whole (its pixels, a PNG's copy of them
// besides); reduced as it is read it costs a few MB, and keeps its shape and colours.
TEST_F(ImageThumbnailTest, APictureFromTheNetworkCostsWhatTheScreenShows) {
    constexpr int kSide = 7071;
    // A baseline JPEG whose frame claims the whole height and whose data stops after its first rows.
    auto cutJpeg = [] {
        base::Bytes jpeg = makeJpeg(kSide, 16, false);
        const size_t frame = jpeg.find("\xFF\xC0");
        jpeg[frame + 5] = char(kSide >> 8), jpeg[frame + 6] = char(kSide & 0xFF);
        return jpeg.substr(0, 2048);
    };
    struct Case {
        const char* name;
        base::Bytes data;
        int width, height;  // reduced
        bool looksRight;    // else shows what the cut file had
    };
    const Case cases[] = {
        {"PNG", makePng(kSide, kSide, false), 750, 750, true},
        {"wide GIF", makeGif(kSide, kSide / 2, false), 1500, 750, true},
        {"cut JPEG", cutJpeg(), 750, 750, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long growth = peakGrowthInChild([&] {
            if (!gfx::ImageLoader::decodeToShow(c.data)) _exit(3);
        });
        ASSERT_GE(growth, 0) << "no picture";
        EXPECT_LT(growth, 40L << 20) << growth / 1024 << " KiB";

        const auto picture = gfx::ImageLoader::decodeToShow(c.data);
        ASSERT_TRUE(picture);
        const int w = picture->pixelWidth(), h = picture->pixelHeight();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        if (!c.looksRight) continue;
        expectNear(picture->pixelAt(w / 8, h / 2), Color::rgb255(223, 32, 32), 0.08, "left");
        expectNear(picture->pixelAt(w - 1 - w / 8, h / 2), Color::rgb255(32, 32, 223), 0.08, "right");
    }
}

// A progressive JPEG's decoder keeps every coefficient of the whole picture, whatever size it decodes at.
// The photos cameras and editors write show as any other, up to the pixel bound: colour at half size or
// at full resolution. Only a picture past what one decode may hold (four colour components at full
// resolution over the whole pixel bound) is refused, before its coefficients are taken.
TEST_F(ImageThumbnailTest, ProgressivePhotosShowUpToThePixelBound) {
    struct Case {
        const char* name;
        std::function<base::Bytes()> make;
        int width, height;  // as shown; 0 for refused
        bool looksRight;    // else shows the grey the cut file had
    };
    const Case cases[] = {
        {"4:2:0, 5000 × 3500", [] { return makeJpeg(5000, 3500, true); }, 1071, 750, true},
        {"4:2:0, 6000 × 4000", [] { return makeJpeg(6000, 4000, true); }, 1125, 750, true},
        {"4:4:4, 4000 × 3000", [] { return makeJpeg(4000, 3000, true, true); }, 1000, 750, true},
        {"4:4:4, 4032 × 3024", [] { return makeJpeg(4032, 3024, true, true); }, 1000, 750, true},
        {"4:4:4 at the pixel bound", [] { return makeCutProgressiveJpeg(7071, 7071, 3); }, 750, 750, false},
        {"4:4:4 at the pixel bound, its costliest shape",
         [] { return makeCutProgressiveJpeg(769, 65019, 3); }, 36, 3000, false},
        // 4 × 512 × 1,156 blocks: what one decode may hold, to the byte.
        {"CMYK 4:4:4 at the bound of one decode", [] { return makeCutProgressiveJpeg(4096, 9248, 4); }, 750,
         1693, false},
        {"CMYK 4:4:4 a row of blocks past it", [] { return makeCutProgressiveJpeg(4096, 9256, 4); }, 0, 0,
         false},
        {"CMYK 4:4:4 at the pixel bound", [] { return makeCutProgressiveJpeg(7071, 7071, 4); }, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Bytes data = c.make();
        const bool shows = c.width > 0;
        const long growth = peakGrowthInChild([&] {
            if (bool(gfx::ImageLoader::decodeToShow(data)) != shows) _exit(3);
        });
        ASSERT_GE(growth, 0) << (shows ? "no picture" : "a picture past the bound showed");
        // A refusal takes nothing of the coefficients it would need.
        EXPECT_LT(size_t(growth), shows ? gfx::DecoderMemory::kOneDecodeBytes + (40u << 20) : 16u << 20)
            << growth / 1024 << " KiB";
        if (!shows) continue;
        const auto picture = gfx::ImageLoader::decodeToShow(data);
        ASSERT_TRUE(picture);
        const int w = picture->pixelWidth(), h = picture->pixelHeight();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        if (!c.looksRight) continue;
        // Full-resolution colour rings more at the grid's edges at this quality, and the clipped rings
        // darken the mean a little.
        expectNear(picture->pixelAt(w / 8, h / 2), Color::rgb255(223, 32, 32), 0.15, "left");
        expectNear(picture->pixelAt(w - 1 - w / 8, h / 2), Color::rgb255(32, 32, 223), 0.15, "right");
    }
}

// Decodes on several threads hold no more coefficients together than the shared total: one that finds
// them held waits for them, and shows once they are given back, rather than fail.
TEST_F(ImageThumbnailTest, AProgressivePhotoWaitsForCoefficientsOthersHold) {
    const base::Bytes data = makeJpeg(1200, 900, true, true);
    auto& memory = gfx::DecoderMemory::shared();
    auto others = std::make_unique<gfx::DecoderMemory::Hold>();
    ASSERT_TRUE(others->take(memory, gfx::DecoderMemory::kTotalBytes - (1u << 20)));
    std::optional<Image> picture;
    std::atomic<bool> ended = false;
    std::thread decoding([&] {
        picture = gfx::ImageLoader::decodeToShow(data);
        ended = true;
    });
    while (memory.waiting() == 0 && !ended) std::this_thread::yield();
    EXPECT_FALSE(ended) << "decoded beside the others' coefficients";
    others.reset();
    decoding.join();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), 1000);
    EXPECT_EQ(memory.inUse(), 0u);
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Nothing but the pixels and their transparency is read from a PNG, so what else a file holds costs
// neither time nor memory: a thousand compressed texts held a thread for 16 s, whether the picture was
// shown reduced, whole or only measured, and stored suggested palettes cost twice their size beside the
// picture. A picture with the few texts an editor writes shows as ever.
TEST_F(ImageThumbnailTest, TextsAndOtherChunksBesideThePixelsCostNothing) {
    constexpr int kWidth = 300, kHeight = 200;
    auto texts = [] {
        // Each says 8 MiB of nothing, past what libpng inflates of one chunk, in 8 KB.
        const base::Bytes chunk =
            pngChunk("zTXt", base::Bytes("Comment\0\0", 9) + deflated(base::Bytes(8u << 20, ' ')));
        base::Bytes chunks;
        for (int i = 0; i < 990; ++i) chunks += chunk;
        return pngWithChunks(kWidth, kHeight, chunks);
    };
    auto palettesAndPrivateChunks = [] {
        // A palette named "p" of 8-bit entries: red, green, blue, alpha and a two-byte frequency each.
        const base::Bytes palette =
            pngChunk("sPLT", base::Bytes("p\0\x08", 3) + base::Bytes(6 * 174762, 'x'));
        const base::Bytes privateChunk = pngChunk("prIv", base::Bytes(1u << 20, 'x'));
        base::Bytes chunks;
        for (int i = 0; i < 60; ++i) chunks += i % 2 ? palette : privateChunk;
        return pngWithChunks(kWidth, kHeight, chunks);
    };
    auto editorsTexts = [] {
        return pngWithChunks(
            kWidth, kHeight,
            pngChunk("tEXt", base::Bytes("Software\0Paint", 14)) +
                pngChunk("zTXt", base::Bytes("Comment\0\0", 9) + deflated("a picture of two halves")) +
                pngChunk("iTXt", base::Bytes("Title\0\0\0en\0\0Halves", 19)) +
                pngChunk("pHYs", base::Bytes("\0\0\x0b\x13\0\0\x0b\x13\x01", 9)));
    };
    struct Case {
        const char* name;
        std::function<base::Bytes()> make;
    };
    const Case cases[] = {
        {"990 compressed texts", texts},
        {"60 MB of suggested palettes and private chunks", palettesAndPrivateChunks},
        {"an editor's texts", editorsTexts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const base::Bytes data = c.make();
        const std::function<std::optional<Image>()> ways[] = {
            [&] { return gfx::ImageLoader::decodeToShow(data); },
            [&] { return gfx::decodeImage(data); },
            [&] {
                const auto size = gfx::readPNGSize(data);
                return size ? std::optional(Image(size->width, size->height)) : std::nullopt;
            },
        };
        for (const auto& way : ways) {
            const long growth = peakGrowthInChild([&] {
                if (!way()) _exit(3);
            });
            ASSERT_GE(growth, 0) << "no picture";
            EXPECT_LT(growth, 4L << 20) << growth / 1024 << " KiB";
            // A generous ceiling: reading past them takes a few milliseconds, inflating them 16 s.
            const double started = threadSeconds();
            const auto picture = way();
            EXPECT_LT(threadSeconds() - started, 1.0);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixelWidth(), kWidth);
            EXPECT_EQ(picture->pixelHeight(), kHeight);
        }
        const auto picture = gfx::decodeImage(data);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelAt(1, 1), Color::rgb255(255, 0, 0));
        EXPECT_EQ(picture->pixelAt(kWidth - 2, 1), Color::rgb255(0, 0, 255));
    }
}

// Passing over what else a PNG holds keeps its transparency: a colour its tRNS chunk names comes clear,
// beside texts, whichever way the picture is read.
TEST_F(ImageThumbnailTest, APngsTransparencyIsReadBesideTheChunksPassedOver) {
    constexpr int kWidth = 30, kHeight = 20;
    // Red, as 16-bit red, green and blue, is the transparent colour.
    const base::Bytes data = pngWithChunks(kWidth, kHeight,
                                           pngChunk("tEXt", base::Bytes("Software\0Paint", 14)) +
                                               pngChunk("tRNS", base::Bytes("\0\xff\0\0\0\0", 6)));
    const std::pair<const char*, std::optional<Image>> ways[] = {
        {"shown", gfx::ImageLoader::decodeToShow(data)},
        {"whole", gfx::decodeImage(data)},
    };
    for (const auto& [way, picture] : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelAt(1, 1), Color::clear());
        EXPECT_EQ(picture->pixelAt(kWidth - 2, 1), Color::rgb255(0, 0, 255));
    }
}

}  // namespace
