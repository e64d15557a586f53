#include <gtest/gtest.h>

#include <stdexcept>

#include "core/net/NetDataParser.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::NetDataParser;

class NetDataParserTest : public testsupport::TestEnvironment {};

TEST_F(NetDataParserTest, AThrowingStepBecomesTheServerErrorAndStopsThere) {
    EXPECT_EQ(NetDataParser::parseDataSafety(nullptr), std::nullopt);

    int steps = 0;
    EXPECT_EQ(NetDataParser::parseDataSafety([&] { ++steps; }), std::nullopt);

    const auto error = NetDataParser::parseDataSafety([&] {
        ++steps;
        throw std::out_of_range("index 3 of 2");
        ++steps;
    });
    EXPECT_EQ(error, base::Error::make("服务器异常", -1, "服务器异常，请稍后再试"));
    EXPECT_EQ(steps, 2) << "what ran before the throw stays done";
}

}  // namespace
