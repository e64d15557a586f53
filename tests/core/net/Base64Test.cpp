/*
 * Tests the Base64 helpers used for request framing, plus partial parsing of the protobuf
 * envelopes. base64EncodedLines64 splits its output into 64-character lines with CRLF between them
 * and none at the end. base64DecodeStrict accepts only one unbroken, correctly padded string and
 * fails on anything else. The last test checks that base envelopes still serialize and parse when
 * required fields are missing.
 */
#include <gtest/gtest.h>

#include "core/net/Base64.h"
#include "proto/Base.pb.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class Base64Test : public testsupport::TestEnvironment {};

TEST_F(Base64Test, RequestFramingBreaksAt64Characters) {
    // 48 bytes make exactly 64 characters; 51 bytes make 68.
    const std::string exact = base64EncodedLines64(base::Bytes(48, 'a'));
    EXPECT_EQ(exact.size(), 64u);
    EXPECT_EQ(exact.find('\r'), std::string::npos);

    const std::string longer = base64EncodedLines64(base::Bytes(51, 'a'));
    ASSERT_EQ(longer.size(), 64u + 2 + 4);
    EXPECT_EQ(longer.substr(64, 2), "\r\n");
    // The last 4 characters encode the 3 bytes left after the first 48.
    EXPECT_EQ(longer.back(), 'h');

    const std::string twoLines = base64EncodedLines64(base::Bytes(96, 'z'));
    // 96 bytes make 128 characters: two full lines with a single break and nothing after the
    // second.
    EXPECT_EQ(twoLines.size(), 64u + 2 + 64);
}

TEST_F(Base64Test, StandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64EncodedLines64(plain), encoded);
        EXPECT_EQ(base64DecodeStrict(encoded), plain);
    }
}

TEST_F(Base64Test, EverySizeRoundTripsInLinesOf64) {
    for (size_t size = 0; size <= 200; ++size) {
        base::Bytes data(size, '\0');
        // The mix of index and size gives every length its own bytes.
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + size) & 0xFF);
        const std::string text = base64EncodedLines64(data);
        std::string line;
        size_t from = 0;
        for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) {
            EXPECT_EQ(at - from, 64u) << size;
            line += text.substr(from, at - from);
        }
        line += text.substr(from);
        EXPECT_LE(text.size() - from, 64u) << size;
        // The joined length is the padded Base64 length. For 5 bytes, (5 + 2) / 3 * 4 = 8.
        EXPECT_EQ(line.size(), (size + 2) / 3 * 4) << size;
        EXPECT_EQ(base64DecodeStrict(line), data) << size;
    }
}

TEST_F(Base64Test, StrictDecodingRefusesAnythingOutsideTheAlphabet) {
    // Line breaks, spaces, characters outside the alphabet, lengths that are not a multiple of 4,
    // padding in the wrong place and a non-ASCII byte.
    const char* bad[] = {"Zm9v\r\nZm9v", "Zm9v Zm9v", "Zm9v\n", "Zm9-", "Zm9",      "Z===",
                         "Zg==Zm9v",     "Zm=v",      "Zm9v*",  "====", "Zm9v=Zm9", "Zm9\x80"};
    for (const char* text : bad) EXPECT_FALSE(base64DecodeStrict(text)) << text;
}

TEST_F(Base64Test, EnvelopesWithoutRequiredFieldsStillTravel) {
    PBBaseParams params;
    params.set_os(1);
    params.set_buildversion(3);
    base::Bytes wire;
    // The partial forms skip required-field checks on both serializing and parsing.
    ASSERT_TRUE(params.SerializePartialToString(&wire));
    PBBaseParams back;
    ASSERT_TRUE(back.ParsePartialFromString(wire));
    EXPECT_FALSE(back.has_deviceid());
    EXPECT_FALSE(back.has_data_p());
    EXPECT_EQ(back.buildversion(), 3);

    PBBaseResponse response;
    response.set_code(1);
    ASSERT_TRUE(response.SerializePartialToString(&wire));
    PBBaseResponse parsed;
    ASSERT_TRUE(parsed.ParsePartialFromString(wire));
    EXPECT_EQ(parsed.message(), "");
    EXPECT_FALSE(parsed.has_data_p());
}

}  // namespace
}  // namespace tvk
