/*
 * Pins the exact wire text for fixed inputs and keys, so any change to the scrambler, the key byte
 * after it or the 64-character Base64 lines shows up here. Each case is checked three ways. The
 * first is the two-step path: encodeBytes, append the key, then base64EncodedLines64. The second
 * is the one-pass encodeWireBody. The third is the way back through strict Base64 with
 * decodeRandBytes, or through decodeWireBody, once the line breaks are removed.
 */
#include <gtest/gtest.h>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "core/net/WireBody.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class WireBytesTest : public testsupport::TestEnvironment {};

// Bytes 0, 7, 14, ... as many as asked: every bit pattern class, no runs.
base::Bytes fixedInput(size_t size) {
    base::Bytes out(size, '\0');
    // Multiplying by 7 and keeping the low byte gives 0, 7, ..., 252, and then 259 & 0xFF = 3, so
    // no two neighbours are equal.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7) & 0xFF);
    return out;
}

// A request body as it goes on the wire for a fixed key, and back.
TEST_F(WireBytesTest, FixedKeysGiveTheSameBodyBytes) {
    struct Case {
        size_t size;
        uint8_t key;
        const char* wire;
    };
    const Case cases[] = {
        {1, 0, "WgA="},
        {2, 9, "cl0J"},
        {3, 10, "WhDNCg=="},
        {11, 126, "az7eZ0Y06b8Zyy1+"},
        {47, 3, "jib6fiXzWGsv/MhsoDBbuQItaUYCsm7KkX/E59MIXPgUjNcljlkd0pY+0kYN6zAD"},
        {48, 77, "Odd8TwvgpBDMVH+dJgF1qv5Wiu61Q+j7v2w4nDCg6wmSvfk2ciL+eiHPVHcj+Mxo\r\nTQ=="},
        {100, 200,
         "WhDNmz3XQQjoTRxal9VDnRtOrvfWhFkviVvdhBS5iM4jac8BlzraY0II5aMVzylw\r\n"
         "gCUEcq/9W3Xjtkbv/rxxN+EzpewMkbDmO3En+X8i8ltqIP3LbacxWLgdLGpHBbNt\r\n"
         "y55+x8g="},
    };
    for (const auto& c : cases) {
        base::Bytes scrambled = encodeBytes(fixedInput(c.size), c.key);
        // The key travels as the last byte, after the scrambled data, and decodeRandBytes gets the
        // plain bytes back from that alone.
        scrambled.push_back(static_cast<char>(c.key));
        // A 48-byte input plus its key makes 49 bytes, which is 68 Base64 characters, so the text
        // breaks after the 64th. A 47-byte input makes exactly 64 characters and has no break.
        EXPECT_EQ(base64EncodedLines64(scrambled), c.wire) << c.size << " bytes, key " << int(c.key);
        EXPECT_EQ(encodeWireBody(fixedInput(c.size), c.key), c.wire)
            << c.size << " bytes, key " << int(c.key);
        // Answers come as one unbroken line.
        std::string line = c.wire;
        // Strict decoding refuses CR and LF, so the breaks are removed before decoding.
        for (size_t at; (at = line.find("\r\n")) != std::string::npos;) line.erase(at, 2);
        auto back = base64DecodeStrict(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(decodeRandBytes(*back), fixedInput(c.size));
        EXPECT_EQ(decodeWireBody(line), fixedInput(c.size));
    }
}

}  // namespace
}  // namespace tvk
