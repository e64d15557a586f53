#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/RunLoop.h"
#include "platform/base/Types.h"

namespace testsupport {

// 2026-03-15 10:00:00 in Asia/Shanghai, where tests pin the device time zone.
inline constexpr base::TimeInterval kTestStartTime = 1773540000.0;

// Every test fixture derives from this: a temporary app home, the manual clock on the main loop,
// the time zone pinned, and every singleton reset before and after.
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
