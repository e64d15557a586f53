/*
 * Runs a program with its standard input and output on two pipes, so a test can send it command
 * lines and read back its answer lines. The constructor spawns it and keeps the parent's ends of
 * the pipes. readLine buffers the output and hands it out as whole lines, and ask pairs one write
 * with one read. waitForExit reaps the child once and keeps the status. The destructor closes the
 * input first, then ends and reaps a child that has not been reaped yet.
 */
#include "tests/app/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The time left to the deadline, floored at 0, since a negative timeout would make poll wait
// forever.
int remainingMilliseconds(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProgram::ChildProgram(const std::string& path, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& environment) {
    int in[2], out[2];
    // O_CLOEXEC keeps the pipes out of the child, apart from the copies dup2 makes onto its
    // standard input and output.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    // Inherited entries that the map names are dropped and the map's entries are added after them,
    // so a name given in the map replaces the inherited one instead of appearing twice.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!environment.contains(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
    std::vector<char*> envp, argv{const_cast<char*>(path.c_str())};
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    // Once the spawn is done, the parent closes the child's pipe ends too; otherwise reading out_
    // would never see end of file after the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
}

ChildProgram::~ChildProgram() {
    if (in_ >= 0) ::close(in_);
    // A set status_ means the child was already reaped. Otherwise it gets SIGTERM, then up to 5
    // seconds to end, then SIGKILL.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGTERM);
        if (!waitForExit(5)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    if (out_ >= 0) ::close(out_);
}

std::optional<std::string> ChildProgram::readLine(double seconds) {
    // One deadline covers every poll, so a 20-second read that gets a chunk after 5 seconds leaves
    // 15 for the next poll.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, remainingMilliseconds(deadline)) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

bool ChildProgram::writeLine(const std::string& line) {
    const std::string data = line + "\n";
    return in_ >= 0 && ::write(in_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
}

std::optional<std::string> ChildProgram::ask(const std::string& line, double seconds) {
    if (!writeLine(line)) return std::nullopt;
    return readLine(seconds);
}

std::optional<int> ChildProgram::waitForExit(double seconds) {
    if (status_) return status_;
    if (pid_ <= 0) return std::nullopt;
    // The process descriptor becomes readable when the program ends.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd < 0) return std::nullopt;
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = ::poll(&p, 1, static_cast<int>(seconds * 1000)) > 0;
    ::close(pidfd);
    int status = 0;
    if (!ended || ::waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    // A child ended by a signal gives 128 plus the signal's number, as shells report it, so
    // SIGTERM gives 143.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
}

}  // namespace testsupport
