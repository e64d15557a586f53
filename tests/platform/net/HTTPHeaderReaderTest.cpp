#include "platform/net/HTTPHeaderReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HTTPHeaderReaderTest, ReadsTheFinalBlockAndOnlyLengthsThatAreNumbers) {
    const struct {
        const char* name;
        std::vector<const char*> lines;
        int status;
        int64_t length;
    } cases[] = {
        {"plain", {"HTTP/1.1 200 OK\r\n", "Content-Length: 42\r\n", "\r\n"}, 200, 42},
        {"after an interim block", {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "\r\n"}, 404, -1},
        {"HTTP/2 with a trailing space", {"HTTP/2 204 \r\n", "content-length:0\r\n", "\r\n"}, 204, 0},
        {"a length past any file", {"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999999\r\n", "\r\n"}, 200, -1},
        {"a negative length", {"HTTP/1.1 200 OK\r\n", "Content-Length: -5\r\n", "\r\n"}, 200, -1},
        {"a length with words after it", {"HTTP/1.1 200 OK\r\n", "Content-Length: 12abc\r\n", "\r\n"}, 200, -1},
    };
    for (const auto& c : cases) {
        net::HTTPHeaderReader reader("http://127.0.0.1/");
        for (const char* line : c.lines) reader.readLine(line);
        ASSERT_TRUE(reader.response()) << c.name;
        EXPECT_EQ(reader.response()->statusCode, c.status) << c.name;
        EXPECT_EQ(reader.response()->expectedContentLength, c.length) << c.name;
        EXPECT_EQ(reader.response()->url, "http://127.0.0.1/") << c.name;
    }
}

TEST(HTTPHeaderReaderTest, NothingIsAnsweredBeforeAFinalBlockEnds) {
    net::HTTPHeaderReader reader("http://127.0.0.1/");
    for (const char* line : {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "X-Name:  Value \r\n"}) {
        reader.readLine(line);
        EXPECT_FALSE(reader.response()) << line;
    }
    reader.readLine("\r\n");
    ASSERT_TRUE(reader.response());
    EXPECT_EQ(reader.response()->headers.at("x-name"), "Value");
}

}  // namespace
