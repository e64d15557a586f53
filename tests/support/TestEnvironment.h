#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/base/Types.h"

// Messages print on one line. Found by argument lookup for the generated messages, which live in the
// global namespace, this takes the place of gtest's own message printer: GCC 12 misreads that one's
// string concatenation and warns (-Wrestrict) in every optimised test that may print a message.
template <typename Message>
requires requires(const Message& m) {
    { m.ShortDebugString() } -> std::convertible_to<std::string>;
}
void PrintTo(const Message& message, std::ostream* os) { *os << '<' << message.ShortDebugString() << '>'; }

namespace testsupport {

// 2026-03-15 10:00:00 in Asia/Shanghai, where tests pin the device time zone.
inline constexpr base::TimeInterval kTestStartTime = 1773540000.0;

// Where tests keep their files: in memory when the machine has room there, else the temporary folder.
// The store syncs every write to disk, and on a busy disk those syncs alone take seconds of a run;
// the code under test is the same on either.
const std::filesystem::path& scratchFolder();

// Every test fixture derives from this: a temporary app home and temporary files in the scratch
// folder, the manual clock on the main loop, the time zone pinned, and every singleton reset before
// and after.
class TestEnvironment : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    base::RunLoop& loop() { return base::RunLoop::main(); }
    void runFor(base::TimeInterval seconds) { loop().runFor(seconds); }
    void runUntilIdle() { loop().runUntilIdle(); }
    bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10) {
        return loop().runUntil(pred, realTimeoutSeconds);
    }
    const std::filesystem::path& home() const { return home_; }

  private:
    std::filesystem::path home_;
};

}  // namespace testsupport
