#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program the test runs: its standard input and output are pipes to the test, its errors go to the
// test's own. Ended (SIGTERM) and reaped when the object goes.
class ChildProgram {
  public:
    ChildProgram(const std::string& path, const std::vector<std::string>& args,
                 const std::map<std::string, std::string>& environment = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next output line, or nothing when none comes within the seconds (or the output ends).
    std::optional<std::string> readLine(double seconds);
    bool writeLine(const std::string& line);
    // Sends the line and reads the answer line.
    std::optional<std::string> ask(const std::string& line, double seconds);
    // The exit status once the program has ended within the seconds; nothing otherwise.
    std::optional<int> waitForExit(double seconds);

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace testsupport
