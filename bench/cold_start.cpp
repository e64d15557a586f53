// Cold start of the app to its first drawn frame of the tab frame (until it says so on its output), from a
// fresh home each time (a first run: nothing cached, nothing stored), beside the start of a bare SDL, Cairo
// and Pango program that draws one frame with a line of text. Both open a window of SDL's dummy driver, so no
// display is needed. The rounds interleave the two in random order, so a busy spell of the shared machine
// falls on both; the medians and their ratio are printed. Times are never checked.
//   bench_cold_start [--rounds N]   (other arguments are ignored)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program to its end; the milliseconds until it said "first frame" on its output, or a negative
// value when it never did or failed. What it does after that frame (its exit) is not counted.
double millisecondsToFirstFrame(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    // Lines before it (anything else the program prints) are passed over.
    std::string line;
    bool said = false;
    char c = 0;
    while (!said && read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        said = line == "first frame";
        line.clear();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const bool ok = said && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ok ? ms : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    // No network is reached (port 9 is closed); no display is needed.
    setenv("TOVIKA_API_BASE_URL", "http://127.0.0.1:9/", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const fs::path work = fs::temp_directory_path() / ("tovika-cold-" + std::to_string(getpid()));

    const std::vector<std::string> app = {TOVIKA_APP_PATH, "--exit-after-first-frame", "--scale", "1"};
    const std::vector<std::string> bare = {BARE_FRAME_PATH};
    std::vector<double> appTimes, bareTimes;
    std::mt19937 random(std::random_device{}());
    // One untimed run of each first, so both find the program files and the font cache in memory.
    for (int round = 0; round <= rounds; ++round) {
        const fs::path home = work / std::to_string(round);
        fs::create_directories(home);
        setenv("TOVIKA_HOME", home.c_str(), 1);
        const bool appFirst = random() % 2;
        double appMs = 0, bareMs = 0;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == appFirst) {
                appMs = millisecondsToFirstFrame(app);
            } else {
                bareMs = millisecondsToFirstFrame(bare);
            }
        }
        std::error_code ec;
        fs::remove_all(home, ec);
        if (appMs < 0 || bareMs < 0) {
            std::fprintf(stderr, "%s did not start\n", appMs < 0 ? "the app" : "the bare program");
            return 1;
        }
        if (round == 0) continue;
        appTimes.push_back(appMs);
        bareTimes.push_back(bareMs);
    }
    std::error_code ec;
    fs::remove_all(work, ec);

    const double appMedian = median(appTimes), bareMedian = median(bareTimes);
    std::printf("cold start to the first frame, fresh home, median of %d interleaved rounds:\n", rounds);
    std::printf(
        "  app %.1f ms (fastest %.1f); bare SDL + Cairo + Pango line of text %.1f ms (fastest %.1f)\n",
        appMedian, *std::min_element(appTimes.begin(), appTimes.end()), bareMedian,
        *std::min_element(bareTimes.begin(), bareTimes.end()));
    std::printf("ColdStart                    %8.2fx\n", appMedian / bareMedian);
    return 0;
}
