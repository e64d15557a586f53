#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/gfx/ImageCodec.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestEnvironment.h"

namespace {

class JpegScansTest : public testsupport::TestEnvironment {};

constexpr int kSide = 2048;
constexpr uint8_t kGrey = 120;

// A progressive grey picture of one shade, by libjpeg's own progression or by the scans given.
base::Bytes makeProgressiveJpeg(const std::vector<jpeg_scan_info>& script = {}) {
    const std::vector<uint8_t> row(kSide, kGrey);
    return testsupport::makeJpeg(
        {kSide, kSide, 1, JCS_GRAYSCALE},
        [&](jpeg_compress_struct& cinfo) {
            jpeg_simple_progression(&cinfo);
            if (!script.empty()) {
                cinfo.scan_info = script.data();
                cinfo.num_scans = int(script.size());
            }
        },
        [&](int) { return row.data(); });
}

// Each scan of a JPEG with the tables written just before it: from the end of what came before (the
// frame header or the earlier scan) to the end of its coded data.
std::vector<base::Bytes> scansOf(const base::Bytes& jpeg) {
    std::vector<base::Bytes> scans;
    size_t pos = 2, start = 2;
    while (pos + 4 <= jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) {
        const uint8_t marker = uint8_t(jpeg[pos + 1]);
        const size_t end = pos + 2 + (size_t(uint8_t(jpeg[pos + 2])) << 8 | uint8_t(jpeg[pos + 3]));
        if (marker == 0xC2) start = end;
        if (marker != 0xDA) {
            pos = end;
            continue;
        }
        // Coded data ends at the first marker that is neither a stuffed byte nor a restart.
        pos = end;
        while (pos + 1 < jpeg.size() && !(uint8_t(jpeg[pos]) == 0xFF && uint8_t(jpeg[pos + 1]) != 0 &&
                                          (uint8_t(jpeg[pos + 1]) & 0xF8) != 0xD0))
            ++pos;
        scans.push_back(jpeg.substr(start, pos - start));
        start = pos;
    }
    return scans;
}

// The file with one of its scans said again, times over, before its end.
base::Bytes withScanRepeated(const base::Bytes& jpeg, size_t scan, int times) {
    const base::Bytes repeated = scansOf(jpeg).at(scan);
    base::Bytes out = jpeg.substr(0, jpeg.size() - 2);
    for (int i = 0; i < times; ++i) out += repeated;
    return out + "\xFF\xD9";
}

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The deepest progression there is (every coefficient sent bit plane by bit plane, as deep as an 8-bit
// encoder goes) still decodes; a file repeating one of its scans is refused after little work, whether
// the scan covers the whole block or a few coefficients of it. Unbounded, a thousand repeats of a
// 33-byte scan took seconds here, tens of thousands minutes.
TEST_F(JpegScansTest, ScansThatOnlyRepeatThemselvesAreRefusedQuickly) {
    std::vector<jpeg_scan_info> deepest;
    for (int first : {0, 1}) {
        const int last = first == 0 ? 0 : 63;
        deepest.push_back({1, {0}, first, last, 0, 10});
        for (int bit = 10; bit > 0; --bit) deepest.push_back({1, {0}, first, last, bit, bit - 1});
    }
    const base::Bytes plain = makeProgressiveJpeg();
    // libjpeg's progression for grey: the DC, the AC in two bands, refined twice.
    ASSERT_EQ(scansOf(plain).size(), 6u);
    struct Case {
        const char* name;
        base::Bytes data;
        bool decodes;
    };
    const Case cases[] = {
        {"libjpeg's progression", plain, true},
        {"the deepest progression", makeProgressiveJpeg(deepest), true},
        {"the last refinement repeated", withScanRepeated(plain, 5, 1000), false},
        {"five coefficients repeated", withScanRepeated(plain, 1, 1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int side : {0, 750}) {
            SCOPED_TRACE(side ? "reduced" : "whole");
            const double started = threadSeconds();
            const auto image = side ? gfx::decodeImageThumbnail(c.data, side) : gfx::decodeImage(c.data);
            const double seconds = threadSeconds() - started;
            // A generous ceiling on the refusals, which take well under a tenth of it; a real picture of this
            // size may take longer to decode under a sanitizer.
            if (!c.decodes) {
                EXPECT_LT(seconds, 1.0);
            }
            ASSERT_EQ(bool(image), c.decodes);
            if (!image) continue;
            EXPECT_EQ(image->pixelWidth(), side ? side : kSide);
            EXPECT_EQ(image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 3),
                      gfx::Color::rgb255(kGrey, kGrey, kGrey));
        }
    }
}

}  // namespace
