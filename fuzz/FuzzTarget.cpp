#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/base/Date.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"

namespace {

std::filesystem::path home;

void removeHome() {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

// TOVIKA_FUZZ_SEEDS=DIR: write the target's seeds there and stop.
void writeSeedsIfAsked() {
    const char* folder = std::getenv("TOVIKA_FUZZ_SEEDS");
    if (!folder) return;
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const auto& seed : fuzz::seeds()) {
        std::ofstream(std::filesystem::path(folder) / ("seed-" + std::to_string(n++)), std::ios::binary)
            << seed;
    }
    std::exit(0);
}

// Ahead of the command line's flags, so that one given there wins.
void limitBlocks(int* argc, char*** argv) {
    const size_t limit = fuzz::largestBlock();
    if (!limit) return;
    static std::string flag = "-malloc_limit_mb=" + std::to_string((limit + (1u << 20) - 1) >> 20);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

}  // namespace

__attribute__((weak)) size_t fuzz::largestBlock() { return 0; }

// A private app home, the test time zone and the main loop on this thread, as in the tests.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    limitBlocks(argc, argv);
    // In memory where there is such a folder: every stored answer is flushed to disk.
    std::error_code ec;
    const auto parent = std::filesystem::is_directory("/dev/shm", ec)
                            ? std::filesystem::path("/dev/shm")
                            : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "tovika-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    home = pattern;
    std::atexit(removeHome);
    ::setenv("TOVIKA_HOME", home.c_str(), 1);
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
    ::setenv("TZ", "Asia/Shanghai", 1);
    base::resetTimeZone();
    base::RunLoop::main().bindToCurrentThread();
    base::RunLoop::main().useManualClock(1773540000.0);
    writeSeedsIfAsked();
    return 0;
}
