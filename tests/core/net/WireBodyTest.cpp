#include <gtest/gtest.h>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "core/net/WireBody.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class WireBodyTest : public testsupport::TestEnvironment {};

base::Bytes sample(size_t size, size_t seed) {
    base::Bytes data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + seed * 17) & 0xFF);
    return data;
}

std::string withoutBreaks(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 2);
    return text;
}

// The one-pass codec gives exactly what the scrambler and Base64 give one after the other, for every
// size across several lines and every key.
TEST_F(WireBodyTest, OnePassEqualsScramblerThenBase64) {
    for (size_t size = 1; size <= 200; ++size) {
        for (int key = 0; key < 256; key += (size < 20 ? 1 : 37)) {
            const base::Bytes plain = sample(size, key);
            base::Bytes scrambled = encodeBytes(plain, key);
            scrambled.push_back(static_cast<char>(key));
            const std::string wire = encodeWireBody(plain, static_cast<uint8_t>(key));
            ASSERT_EQ(wire, base64EncodedLines64(scrambled)) << size << " bytes, key " << key;
            ASSERT_EQ(decodeWireBody(withoutBreaks(wire)), plain) << size << " bytes, key " << key;
        }
    }
}

TEST_F(WireBodyTest, RandomKeysRoundTrip) {
    const base::Bytes plain = sample(500, 3);
    for (int trial = 0; trial < 20; ++trial) {
        const std::string line = withoutBreaks(encodeWireBody(plain));
        const auto scrambled = base64DecodeStrict(line);
        ASSERT_TRUE(scrambled);
        EXPECT_LT(static_cast<uint8_t>(scrambled->back()), 127);
        EXPECT_EQ(decodeWireBody(line), plain);
    }
    EXPECT_EQ(encodeWireBody(""), "");
}

// Answers it cannot read give nothing, as strict Base64 followed by the unscrambler does.
TEST_F(WireBodyTest, UnreadableAnswersGiveNothing) {
    const std::string good = withoutBreaks(encodeWireBody(sample(40, 1), 7));
    std::vector<std::string> bad = {"",          "AA==",     "QQ==", "A===", "Zm9",    "Zm9v\r\nZm9v",
                                    "Zm9v Zm9v", "Zg==Zm9v", "Zm=v", "====", "Zm9\x80"};
    // One bad character in the first, a middle and the last group.
    for (size_t at : {size_t{0}, good.size() / 2, good.size() - 1}) {
        std::string broken = good;
        broken[at] = '*';
        bad.push_back(broken);
    }
    for (const auto& text : bad) {
        const auto scrambled = base64DecodeStrict(text);
        const auto twoSteps = scrambled ? decodeRandBytes(*scrambled) : std::nullopt;
        EXPECT_FALSE(twoSteps) << text;
        EXPECT_FALSE(decodeWireBody(text)) << text;
    }
    // Two bytes are the shortest answer: one byte and its key.
    EXPECT_EQ(decodeWireBody(withoutBreaks(encodeWireBody("x", 4))), "x");
}

}  // namespace
}  // namespace tvk
