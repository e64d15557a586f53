#pragma once

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

// How a forked child ended.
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

// Runs work in a forked child on a thread with a small stack, so deep recursion or a crash ends
// only the child. The child exits 2 when its resident memory grew by more than maxGrowthBytes.
inline ChildEnd runInChild(std::function<void()> work, size_t stackBytes, long maxGrowthBytes) {
    const pid_t pid = fork();
    if (pid != 0) return waitForChild(pid);
    auto peak = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss * 1024L;
    };
    const long before = peak();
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
    _exit(peak() - before > maxGrowthBytes ? 2 : 0);
}

}  // namespace testsupport
