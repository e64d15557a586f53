// Pictures from the network as a screen shows them: progressive photos as cameras and editors write them,
// and a PNG of a thousand compressed texts. Each is decoded once an iteration; "shown" is 1 when a picture
// came back.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/gfx/ImageLoader.h"
#include "tests/support/PictureFiles.h"

namespace {

void decodeToShow(benchmark::State& state, const base::Bytes& data) {
    bool shown = false;
    for (auto _ : state) {
        auto picture = gfx::ImageLoader::decodeToShow(data);
        shown = picture.has_value();
        benchmark::DoNotOptimize(picture);
    }
    state.counters["shown"] = shown;
    state.counters["file_MB"] = double(data.size()) / 1e6;
}

void BM_ProgressivePhoto(benchmark::State& state) {
    const bool fullColour = state.range(2) != 0;
    static std::string made;
    static base::Bytes data;
    const std::string key = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)) + "/" +
                            std::to_string(fullColour);
    if (made != key) {
        data = testsupport::makeJpeg(int(state.range(0)), int(state.range(1)), true, fullColour);
        made = key;
    }
    decodeToShow(state, data);
}
// width, height, colour at full resolution (4:4:4) or at half size (4:2:0)
BENCHMARK(BM_ProgressivePhoto)
    ->Args({5000, 3500, 0})
    ->Args({6000, 4000, 0})
    ->Args({4000, 3000, 1})
    ->Args({4032, 3024, 1})
    ->Unit(benchmark::kMillisecond);

void BM_PngOfCompressedTexts(benchmark::State& state) {
    // 990 chunks, each saying 8 MiB of nothing in 8 KB.
    const base::Bytes chunk = testsupport::pngChunk(
        "zTXt", base::Bytes("Comment\0\0", 9) + testsupport::deflated(base::Bytes(8u << 20, ' ')));
    base::Bytes chunks;
    for (int i = 0; i < 990; ++i) chunks += chunk;
    decodeToShow(state, testsupport::pngWithChunks(1200, 900, chunks));
}
BENCHMARK(BM_PngOfCompressedTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
