// A plain 64×64 picture asked for 0.5 s after N large progressive photos (50 MP, colour at full
// resolution, about 290 MiB of coefficients each), from the network and from the
// disk cache: the seconds until each shows. With "freed", the photos' views go at 0.7 s. One round each;
// between rounds the decoders are left to settle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/DecoderMemory.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

testsupport::TestServer* server = nullptr;

fs::path workFolder() { return fs::temp_directory_path() / "tovika-bench-pictures-beside-photos"; }

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_PlainPictureBesidePhotos(benchmark::State& state) {
    const int photos = int(state.range(0));
    const bool freed = state.range(1) != 0;
    static int round = 0;
    auto& loop = base::RunLoop::main();
    auto& loader = gfx::ImageLoader::shared();
    const base::Bytes plain = *gfx::encodePNG(gfx::Image(64, 64));
    double fromNetwork = 0, fromDisk = 0;
    for (auto _ : state) {
        const std::string prefix = "r" + std::to_string(++round) + "/";
        const std::string cached = server->url(prefix + "cached.png");
        gfx::ImageCache::shared()->storeImage(gfx::Image(64, 64), cached, plain);
        gfx::ImageCache::shared()->finishWrites();
        gfx::ImageCache::shared()->clearMemory();
        server->answer(prefix + "plain.png", testsupport::Reply::raw(plain));

        std::vector<std::shared_ptr<int>> views;
        const auto start = Clock::now();
        for (int i = 0; i < photos; ++i) {
            views.push_back(std::make_shared<int>());
            // The same file under addresses of their own.
            loader.loadImage(views.back(), server->url("photo.jpg?" + prefix + std::to_string(i)),
                             [](auto) {});
        }
        loop.runUntil([&] { return since(start) >= 0.5; }, 1);
        const auto asked = Clock::now();
        double network = -1, disk = -1;
        loader.loadImage(server->url(prefix + "plain.png"), [&](auto) { network = since(asked); });
        loader.loadImage(cached, [&](auto) { disk = since(asked); });
        loop.runUntil(
            [&] {
                if (freed && !views.empty() && since(start) >= 0.7) views.clear();
                return network >= 0 && disk >= 0;
            },
            600);
        fromNetwork = network;
        fromDisk = disk;
        state.SetIterationTime(network);

        state.PauseTiming();
        views.clear();
        // Settled: no decode holds or waits for the coefficients' memory for a whole second.
        auto quiet = Clock::now();
        loop.runUntil(
            [&] {
                auto& memory = gfx::DecoderMemory::shared();
                if (memory.inUse() > 0 || memory.waiting() > 0) quiet = Clock::now();
                return since(quiet) >= 1;
            },
            900);
        state.ResumeTiming();
    }
    state.counters["network_s"] = fromNetwork;
    state.counters["disk_s"] = fromDisk;
}
// photos, their views freed at 0.7 s
BENCHMARK(BM_PlainPictureBesidePhotos)
    ->Args({12, 0})
    ->Args({12, 1})
    ->Args({160, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::useAppHome(workFolder());
    base::RunLoop::main().bindToCurrentThread();
    testsupport::TestServer theServer;
    server = &theServer;
    // Smooth, as a photo of sky and wall: little data for its size, as the camera's own was.
    constexpr int kSide = 7071;
    std::vector<uint8_t> row(size_t(kSide) * 3);
    const base::Bytes photo = testsupport::makeJpeg(
        {kSide, kSide, 3, JCS_RGB},
        [](jpeg_compress_struct& cinfo) {
            jpeg_set_quality(&cinfo, 85, TRUE);
            cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
            jpeg_simple_progression(&cinfo);
        },
        [&](int y) {
            for (int x = 0; x < kSide; ++x) {
                row[size_t(x) * 3] = uint8_t(x * 255 / kSide);
                row[size_t(x) * 3 + 1] = uint8_t(y * 255 / kSide);
                row[size_t(x) * 3 + 2] = uint8_t((x + y) * 127 / kSide);
            }
            return row.data();
        });
    std::fprintf(stderr, "photo: %zu bytes\n", photo.size());
    theServer.answer("photo.jpg", testsupport::Reply::raw(photo));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
