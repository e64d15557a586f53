#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESTSUPPORT_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESTSUPPORT_SANITIZED_HEAP 1
#endif
#endif
#ifdef TESTSUPPORT_SANITIZED_HEAP
// The sanitizers' allocator interface, declared here: GCC ships its runtimes without this header.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, size_t),
                                              void (*freed)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* block);
}
#endif

extern char** environ;

namespace testsupport {

// How a child ended.
struct ChildEnd {
    int exitCode = -1;  // -1 when a signal ended it
    int signal = 0;
    bool exitedCleanly() const { return exitCode == 0; }
};

inline ChildEnd waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
    return {WEXITSTATUS(status), 0};
}

namespace childprocess {

// Names the call of runInChild that a fresh run of the test program is for.
inline constexpr const char* kFreshRunVariable = "TOVIKA_FRESH_RUN";

// The most memory the process grew by since start(). Where a sanitizer's allocator is in place, the heap
// it hands out, counted by its hooks: its shadow and its quarantine of freed blocks are not the work's.
// Elsewhere the resident high-water mark.
class MemoryGrowth {
  public:
    void start() {
#ifdef TESTSUPPORT_SANITIZED_HEAP
        __sanitizer_install_malloc_and_free_hooks(&allocated, &freed);
#else
        before_ = residentPeak();
#endif
    }
    long peak() const {
#ifdef TESTSUPPORT_SANITIZED_HEAP
        return peak_.load();
#else
        return residentPeak() - before_;
#endif
    }

  private:
#ifdef TESTSUPPORT_SANITIZED_HEAP
    // Blocks held before start() and freed after it lower the count: a fresh run holds few.
    static void allocated(const volatile void*, size_t size) {
        const long now = held_ += long(size);
        for (long seen = peak_.load(); now > seen && !peak_.compare_exchange_weak(seen, now);) {
        }
    }
    static void freed(const volatile void* block) { held_ -= long(__sanitizer_get_allocated_size(block)); }
    static inline std::atomic<long> held_{0};
    static inline std::atomic<long> peak_{0};
#else
    static long residentPeak() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss * 1024L;
    }
    long before_ = 0;
#endif
};

// Runs work on a thread with a small stack, then ends the process: 3 when the thread could not start,
// 2 when memory grew by more than maxGrowthBytes, else 0.
[[noreturn]] inline void runAndExit(std::function<void()>& work, size_t stackBytes, long maxGrowthBytes) {
    MemoryGrowth growth;
    growth.start();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    auto run = [](void* w) -> void* {
        (*static_cast<std::function<void()>*>(w))();
        return nullptr;
    };
    if (pthread_create(&thread, &attr, run, &work) != 0) _exit(3);
    pthread_join(thread, nullptr);
    _exit(growth.peak() > maxGrowthBytes ? 2 : 0);
}

}  // namespace childprocess

// Runs work in a child on a thread with a small stack, so deep recursion, a crash or the memory it grows
// ends or measures only the child. The child is a fresh run of this test program that runs the calling
// test alone, up to this call: a fork of this process would carry the threads other tests started, and
// ThreadSanitizer lets the child of a process with threads start none. The child exits 2 when its memory
// grew by more than maxGrowthBytes. Calls within one test are told apart by their order.
inline ChildEnd runInChild(std::function<void()> work, size_t stackBytes, long maxGrowthBytes) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    static std::string countedTest;
    static int calls = 0;
    if (countedTest != name) {
        countedTest = name;
        calls = 0;
    }
    const std::string call = name + "#" + std::to_string(calls++);
    if (const char* freshRun = std::getenv(childprocess::kFreshRunVariable)) {
        if (call == freshRun) childprocess::runAndExit(work, stackBytes, maxGrowthBytes);
        // An earlier call of the test, run by a fresh run of its own.
        return {0, 0};
    }

    // Everything is made before the fork: the child of a process with threads only execs.
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string_view text(*variable);
        // Sharding or an output file would leave the test out or write over the parent's.
        if (text.starts_with("GTEST_") || text.starts_with(childprocess::kFreshRunVariable)) continue;
        environment.emplace_back(text);
    }
    environment.push_back(std::string(childprocess::kFreshRunVariable) + "=" + call);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    char* argv[] = {program.data(), filter.data(), nullptr};

    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid > 0) return waitForChild(pid);
    // Its own test report is of no use beside the parent's.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execve(program.c_str(), argv, envp.data());
    _exit(127);
}

}  // namespace testsupport
