/*
 * Drives net::HTTPHeaderReader line by line and checks the response it offers. The reader answers
 * through response() only once a final head's empty line is read; interim heads such as 100
 * Continue are passed over. The later table uses readAll, which feeds each line with a request
 * number raised at every kNextRequest marker. A head counts as the answer only when it belongs to
 * the last request, and lines after that head are reported as AfterHead rather than starting a new
 * head.
 */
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
        // The length is -1 when it is absent, negative, too large or followed by other text; for
        // example, 23 nines exceed int64_t.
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
    // A fresh reader is used for each case, since a reader keeps what its earlier lines set.
    for (const auto& c : cases) {
        net::HTTPHeaderReader reader("http://127.0.0.1/");
        for (const char* line : c.lines) reader.readLine(line);
        ASSERT_TRUE(reader.response()) << c.name;
        EXPECT_EQ(reader.response()->statusCode, c.status) << c.name;
        EXPECT_EQ(reader.response()->expectedContentLength, c.length) << c.name;
        // The URL given to the constructor is reported as the response's URL.
        EXPECT_EQ(reader.response()->url, "http://127.0.0.1/") << c.name;
    }
}

TEST(HTTPHeaderReaderTest, NothingIsAnsweredBeforeAFinalBlockEnds) {
    net::HTTPHeaderReader reader("http://127.0.0.1/");
    // Neither the ended 100 block nor the final head's first lines yield a response.
    for (const char* line :
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "X-Name:  Value \r\n"}) {
        reader.readLine(line);
        EXPECT_FALSE(reader.response()) << line;
    }
    reader.readLine("\r\n");
    ASSERT_TRUE(reader.response());
    // Names are lowercased and values trimmed, so "  Value " reads as "Value".
    EXPECT_EQ(reader.response()->headers.at("x-name"), "Value");
}

}  // namespace

namespace {

// Where the client sends another request (the one through a proxy's tunnel, a redirect followed).
constexpr const char* kNextRequest = "<next request>";

// The lines read in order; how many came after the head.
size_t readAll(net::HTTPHeaderReader& reader, const std::vector<const char*>& lines) {
    // Numbering starts at 1 and rises by one at each marker; the marker itself is never handed to
    // the reader.
    uint64_t request = 1;
    size_t afterHead = 0;
    for (const char* line : lines) {
        if (std::string(line) == kNextRequest) {
            ++request;
            continue;
        }
        // The comparison gives 0 or 1, so each AfterHead line adds one.
        afterHead += reader.readLine(line, request) == net::HTTPHeaderReader::Line::AfterHead;
    }
    return afterHead;
}

}  // namespace

// Each request is answered by a head of its own: a proxy's reply to CONNECT, interim heads and a followed
// redirect's head come before the answer's. Every line after the last request's final head (a stray empty
// line, trailer fields, even one that reads as a status line) is after it: counted, never starting a head
// of its own, and leaving the final response as its head ended it.
TEST(HTTPHeaderReaderTest, EachRequestIsAnsweredByItsOwnHeadAndWhatFollowsTheLastIsAfterIt) {
    using Headers = std::map<std::string, std::string>;
    const struct {
        const char* name;
        std::vector<const char*> lines;
        int status;
        int64_t length;
        Headers headers;
        // This counts the lines the reader reported as coming after the last request's final head.
        size_t afterHead;
    } cases[] = {
        {"one block and a stray line",
         {"HTTP/1.1 200 OK\r\n", "Content-Length: 5\r\n", "X-Name: a\r\n", "\r\n", "\r\n"},
         200,
         5,
         {{"content-length", "5"}, {"x-name", "a"}},
         1},
        {"an interim block, the final one, and a stray line",
         {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "Content-Length: 3\r\n", "\r\n",
          "\r\n"},
         200,
         3,
         {{"content-length", "3"}},
         1},
        {"a redirect block, a stray line, then the final block",
         {"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "\r\n", kNextRequest, "HTTP/1.1 200 OK\r\n",
          "X-Name: b\r\n", "\r\n"},
         200,
         -1,
         {{"x-name", "b"}},
         1},
        {"a redirect block, the final block, and two stray lines",
         {"HTTP/1.1 301 Moved\r\n", "Location: /c\r\n", "\r\n", kNextRequest, "HTTP/1.1 404 Not Found\r\n",
          "X-Name: c\r\n", "\r\n", "\r\n", "\r\n"},
         404,
         -1,
         {{"x-name", "c"}},
         2},
        {"trailer fields after the final block",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n", "X-Checksum: 1\r\n", "\r\n"},
         200,
         -1,
         {{"transfer-encoding", "chunked"}},
         2},
        {"a proxy's tunnel, then a 404",
         {"HTTP/1.1 200 Connection established\r\n", "Proxy-Agent: p\r\n", "\r\n", kNextRequest,
          "HTTP/1.1 404 Not Found\r\n", "X-Name: real\r\n", "\r\n"},
         404,
         -1,
         {{"x-name", "real"}},
         0},
        {"a proxy's tunnel, early hints, then a 302",
         {"HTTP/1.1 200 Connection established\r\n", "\r\n", kNextRequest, "HTTP/1.1 103 Early Hints\r\n",
          "Link: </a.css>\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n"},
         302,
         -1,
         {{"location", "/b"}},
         0},
        {"trailer fields after the answer's head",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "\r\n", "X-Checksum: 1\r\n",
          "X-Signature: 2\r\n", "\r\n"},
         200,
         -1,
         {{"transfer-encoding", "chunked"}},
         3},
        {"trailer lines that read as a head",
         {"HTTP/1.1 200 OK\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "X-Name: trailer\r\n", "\r\n"},
         200,
         -1,
         {},
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        net::HTTPHeaderReader reader("http://127.0.0.1/a");
        // In "a proxy's tunnel, then a 404", the 200 ends request 1's head and the 404 is request
        // 2's final head with nothing after it, so the count is 0. In "trailer lines that read as
        // a head", the status line, field and empty line all follow the 200's head, so the count
        // is 3 and the status stays 200.
        EXPECT_EQ(readAll(reader, c.lines), c.afterHead);
        ASSERT_TRUE(reader.response());
        EXPECT_EQ(reader.response()->statusCode, c.status);
        EXPECT_EQ(reader.response()->expectedContentLength, c.length);
        // The whole map is compared, so fields of earlier heads, such as the proxy's or a
        // redirect's Location, must not appear in the answer's.
        EXPECT_EQ(reader.response()->headers, c.headers);
        // The response keeps the constructor's URL even after a redirect's Location.
        EXPECT_EQ(reader.response()->url, "http://127.0.0.1/a");
    }
}
