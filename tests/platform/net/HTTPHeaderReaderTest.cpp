#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/net/HTTPHeaderReader.h"

namespace {

TEST(HTTPHeaderReaderTest, ReadsTheFinalBlockAndOnlyLengthsThatAreNumbers) {
    const struct {
        const char* name;
        std::vector<const char*> lines;
        int status;
        int64_t length;
    } cases[] = {
        {"plain", {"HTTP/1.1 200 OK\r\n", "Content-Length: 42\r\n", "\r\n"}, 200, 42},
        {"after an interim block",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "\r\n"},
         404,
         -1},
        {"HTTP/2 with a trailing space", {"HTTP/2 204 \r\n", "content-length:0\r\n", "\r\n"}, 204, 0},
        {"a length past any file",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 99999999999999999999999\r\n", "\r\n"},
         200,
         -1},
        {"a negative length", {"HTTP/1.1 200 OK\r\n", "Content-Length: -5\r\n", "\r\n"}, 200, -1},
        {"a length with words after it",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 12abc\r\n", "\r\n"},
         200,
         -1},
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
    for (const char* line :
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "X-Name:  Value \r\n"}) {
        reader.readLine(line);
        EXPECT_FALSE(reader.response()) << line;
    }
    reader.readLine("\r\n");
    ASSERT_TRUE(reader.response());
    EXPECT_EQ(reader.response()->headers.at("x-name"), "Value");
}

}  // namespace

// Empty lines after a block has ended (a stray CRLF, or the end of trailer fields) leave the final
// response as its block ended it.
TEST(HTTPHeaderReaderTest, TheFinalBlockOutlivesLaterEmptyLines) {
    using Headers = std::map<std::string, std::string>;
    const struct {
        const char* name;
        std::vector<const char*> lines;
        int status;
        int64_t length;
        Headers headers;
    } cases[] = {
        {"one block and a stray line",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "X-Name: a\r\n", "\r\n", "\r\n"},
         200,
         5,
         {{"content-length", "5"}, {"x-name", "a"}}},
        {"an interim block, the final one, and a stray line",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 3\r\n", "\r\n",
          "\r\n"},
         200,
         3,
         {{"content-length", "3"}}},
        {"a redirect block, a stray line, then the final block",
         {"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
          "X-Name: b\r\n", "\r\n"},
         200,
         -1,
         {{"x-name", "b"}}},
        {"a redirect block, the final block, and two stray lines",
         {"HTTP/1.1 301 Moved\r\n", "Location: /c\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "X-Name: c\r\n",
          "\r\n", "\r\n", "\r\n"},
         404,
         -1,
         {{"x-name", "c"}}},
        {"trailer fields after the final block",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n", "X-Checksum: 1\r\n", "\r\n"},
         200,
         -1,
         {{"transfer-encoding", "chunked"}}},
    };
    for (const auto& c : cases) {
        net::HTTPHeaderReader reader("http://127.0.0.1/a");
        for (const char* line : c.lines) reader.readLine(line);
        ASSERT_TRUE(reader.response()) << c.name;
        EXPECT_EQ(reader.response()->statusCode, c.status) << c.name;
        EXPECT_EQ(reader.response()->expectedContentLength, c.length) << c.name;
        EXPECT_EQ(reader.response()->headers, c.headers) << c.name;
        EXPECT_EQ(reader.response()->url, "http://127.0.0.1/a") << c.name;
    }
}
