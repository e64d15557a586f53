// Cold start of the app to the first drawn frame of the tab frame, from a warm home (a later run, the
// configuration cached), beside the bare start of a trivial SDL and Cairo program; both in a window of
// SDL's dummy driver, so no display is needed. Prints the ratio at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::map<std::string, double> meanSeconds;

// Runs the program to its end; its run time in seconds, or a negative value when it failed.
double runProgram(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void measure(benchmark::State& state, const std::string& name, const std::vector<std::string>& command) {
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const double seconds = runProgram(command);
        if (seconds < 0) {
            state.SkipWithError((name + " failed").c_str());
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        ++runs;
    }
    if (runs) meanSeconds[name] = total / runs;
}

void BM_BareFrame(benchmark::State& state) { measure(state, "bare", {BARE_FRAME_PATH}); }

void BM_AppColdStartToTabFrame(benchmark::State& state) {
    measure(state, "app", {TOVIKA_APP_PATH, "--exit-after-first-frame", "--scale", "1"});
}

BENCHMARK(BM_BareFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AppColdStartToTabFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // A warm home: one earlier run showed the welcome pages; no network is reached (port 9 is closed).
    const auto home = std::filesystem::temp_directory_path() / ("tovika-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("TOVIKA_HOME", home.c_str(), 1);
    setenv("TOVIKA_API_BASE_URL", "http://127.0.0.1:9/", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (runProgram({TOVIKA_APP_PATH, "--exit-after-first-frame", "--headless"}) < 0 ||
        runProgram({TOVIKA_APP_PATH, "--exit-after-first-frame", "--headless"}) < 0) {
        std::fprintf(stderr, "the app did not start\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(home);

    if (meanSeconds.count("bare") && meanSeconds.count("app")) {
        const double bare = meanSeconds["bare"] * 1000, app = meanSeconds["app"] * 1000;
        std::printf("cold start to the tab frame: %.1f ms; bare SDL/Cairo frame: %.1f ms; ratio %.2f\n", app,
                    bare, app / bare);
    }
    return 0;
}
