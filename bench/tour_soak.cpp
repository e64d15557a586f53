// A long session: the app walks every screen of the tour ten times (headless, against the sample server
// on 127.0.0.1, from a fresh home) and prints its resident size after each round. A screen that leaves
// something behind shows as growth from round to round; the heap columns tell blocks still in use from
// freed blocks the allocator holds on to. Not a timed test: it prints, it never fails on a size.
//   bench_tour_soak [ROUNDS]
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/host/Host.h"
#include "shell/AppDelegate.h"
#include "shell/Tour.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The sample server as a child process, so its memory is not counted with the app's.
class SampleServer {
  public:
    SampleServer() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(SAMPLE_SERVER_PATH), const_cast<char*>("--port"),
                        const_cast<char*>("0"), nullptr};
        if (posix_spawn(&pid_, SAMPLE_SERVER_PATH, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Its first line names its address.
        std::string line;
        char c = 0;
        while (pid_ > 0 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string prefix = "listening on ";
        if (line.rfind(prefix, 0) == 0) baseUrl_ = line.substr(prefix.size());
    }
    ~SampleServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const std::string& baseUrl() const { return baseUrl_; }

  private:
    pid_t pid_ = -1;
    std::string baseUrl_;
};

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    }
    return 0;
}

// What the allocator holds: live blocks, freed blocks it keeps, and large blocks mapped on their own.
struct HeapFigures {
    double liveMiB, freeHeldMiB, mappedMiB;
};

HeapFigures heapFigures() {
    const struct mallinfo2 info = mallinfo2();
    constexpr double MiB = 1 << 20;
    return {double(info.uordblks) / MiB, double(info.fordblks) / MiB, double(info.hblkhd) / MiB};
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    SampleServer server;
    if (server.baseUrl().empty()) {
        std::fprintf(stderr, "the sample server did not start\n");
        return 1;
    }
    const fs::path work = fs::temp_directory_path() / ("tovika-soak-" + std::to_string(getpid()));
    setenv("TOVIKA_API_BASE_URL", server.baseUrl().c_str(), 1);
    bench::useAppHome(work / "home");

    host::HostOptions options;
    options.afterLaunch = [&] {
        if (!base::RunLoop::main().runUntil(tvk::tabFrameShown, 15)) {
            std::fprintf(stderr, "the tab frame did not show\n");
            return 1;
        }
        std::printf("round  screens  resident MiB  vs round 1   heap live  heap free  heap mapped\n");
        std::printf("%5s  %7s  %12.1f\n", "start", "", residentMiB());
        const tvk::Tour tour = tvk::appTour();
        double first = 0;
        for (int round = 1; round <= rounds; ++round) {
            // Each round's screenshots replace the last round's.
            const int shown = tvk::walkTour(tour, work / "shots", nullptr);
            const double resident = residentMiB();
            if (round == 1) first = resident;
            const HeapFigures heap = heapFigures();
            std::printf("%5d  %3d/%-3zu  %12.1f  %+9.1f%%  %9.1f  %9.1f  %11.1f\n", round, shown, tour.stops().size(),
                        resident, (resident / first - 1) * 100, heap.liveMiB, heap.freeHeldMiB, heap.mappedMiB);
            std::fflush(stdout);
        }
        return 0;
    };
    const int status = host::runHeadless(std::make_shared<tvk::AppDelegate>(), options);
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(work, ec);
    return status;
}
