#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace testsupport {

// What the text machinery does on threads other than the one that made the recording, seen at the
// libraries' doors: the texts it hands Pango to lay out, and its reads of the process's locale. This
// test program puts its own pango_layout_set_text and setlocale in front of the libraries' ones, which
// they then call. One recording at a time.
class OffThreadTextCalls {
  public:
    OffThreadTextCalls();
    ~OffThreadTextCalls();
    OffThreadTextCalls(const OffThreadTextCalls&) = delete;
    OffThreadTextCalls& operator=(const OffThreadTextCalls&) = delete;

    // Pango's own texts among them (the samples it measures fonts with).
    std::vector<std::string> laidOutTexts() const;
    // How many times the text was laid out.
    size_t laidOutCount(const std::string& text) const;
    size_t localeReads() const;
    // Waits until the text was laid out that many times; false when that did not come within a minute
    // of the recording's start (a guard against a hang: the work ends long before).
    bool waitForText(const std::string& text, size_t count) const;

  private:
    std::chrono::steady_clock::time_point deadline_ =
        std::chrono::steady_clock::now() + std::chrono::minutes(1);
};

}  // namespace testsupport
