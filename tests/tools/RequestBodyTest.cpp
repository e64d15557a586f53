/*
 * Checks that RequestBody, built from a request head and a bound of 100 bytes, reports the body's
 * state and length from its framing. Each case is fed once whole and once a byte at a time, and
 * both runs must end with the same state and the same length. The framings covered are no framing,
 * a length and chunks, each also with bounds and bad input.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/loopback_http/RequestBody.h"

namespace {

using loopback::RequestBody;
using State = RequestBody::State;

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The fields must each end in CR LF; the last CR LF here is the empty line that ends the head.
std::string head(const std::string& fields) { return "POST /x HTTP/1.1\r\nHost: h\r\n" + fields + "\r\n"; }

// Where a body ends, fed whole and a byte at a time: the same either way, and the bytes after it are
// not the body's.
TEST(RequestBodyTest, FindsTheEndOfTheBodyByItsFraming) {
    struct Case {
        const char* name;
        std::string fields;
        std::string bytes;
        State state;
        size_t length;
    };
    // Chunk sizes are hex (4 and 5, the second with an extension), ending with the last chunk
    // "0\r\n" but not the empty line after it. So "chunks not ended" is Incomplete, the empty line
    // adds 2, and a trailer adds 12: "X-Sum: 1\r\n" is 10 bytes, plus the final "\r\n".
    const std::string chunks = "4\r\nWiki\r\n5;name=value\r\npedia\r\n0\r\n";
    // The bound applies to framed bytes: in the later-chunk case two 38-byte chunks and a 4-byte
    // size line make 80, yet the three payloads total only 96. Hex 65 is 101, past the bound after
    // its 4-byte size line.
    const Case cases[] = {
        {"no framing", "", "GET /next", State::Complete, 0},
        {"a length", "Content-Length: 5\r\n", "helloGET", State::Complete, 5},
        {"a length of zero", "content-length:0\r\n", "", State::Complete, 0},
        {"part of a length", "Content-Length: 10\r\n", "hello", State::Incomplete, 5},
        {"chunks", "Transfer-Encoding: chunked\r\n", chunks + "\r\nGET", State::Complete, chunks.size() + 2},
        {"chunks and a trailer", "Transfer-Encoding: Chunked\r\n", chunks + "X-Sum: 1\r\n\r\n",
         State::Complete, chunks.size() + 12},
        {"chunks not ended", "Transfer-Encoding: chunked\r\n", chunks, State::Incomplete, chunks.size()},
        {"a length beyond the bound", "Content-Length: 101\r\n", "", State::TooLarge, 0},
        {"a chunk beyond the bound", "Transfer-Encoding: chunked\r\n", "65\r\n", State::TooLarge, 4},
        {"a later chunk that would pass the bound", "Transfer-Encoding: chunked\r\n",
         "20\r\n" + std::string(32, 'x') + "\r\n20\r\n" + std::string(32, 'x') + "\r\n20\r\n",
         State::TooLarge, 80},
        {"small chunks growing past the bound", "Transfer-Encoding: chunked\r\n", repeated("1\r\nx\r\n", 20),
         State::TooLarge, 100},
        {"a length that is no number", "Content-Length: 5x\r\n", "hello", State::Malformed, 0},
        {"a negative length", "Content-Length: -1\r\n", "", State::Malformed, 0},
        {"another encoding", "Transfer-Encoding: gzip\r\n", "", State::Malformed, 0},
        {"a chunk size that is no number", "Transfer-Encoding: chunked\r\n", "zz\r\n", State::Malformed, 1},
        {"a chunk without its line end", "Transfer-Encoding: chunked\r\n", "2\r\nabX", State::Malformed, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestBody whole(head(c.fields), 100);
        EXPECT_EQ(whole.add(c.bytes), c.state);
        EXPECT_EQ(whole.length(), c.length);
        RequestBody bytewise(head(c.fields), 100);
        // add's return is ignored here; only the state after the last byte is compared.
        for (char byte : c.bytes) bytewise.add(std::string_view(&byte, 1));
        EXPECT_EQ(bytewise.state(), c.state);
        EXPECT_EQ(bytewise.length(), c.length);
    }
}

}  // namespace
