/*
 * Tests the table-based byte scrambler. encodeBytes and decodeBytes combine each byte with an
 * entry of config::kDataEncryptTable, chosen by the key and the byte's position. The random-key
 * variants append the key as one last byte, so decodeRandBytes can reverse the encoding. The tests
 * check round trips, the wrap-around of keys and positions, and what short or empty buffers give.
 */
#include <gtest/gtest.h>

#include <random>

#include "config/BuildConfig.h"
#include "core/net/DataEncrypt.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class DataEncryptTest : public testsupport::TestEnvironment {};

// Takes the low byte of each draw from a seeded generator, so every run sees the same data.
base::Bytes randomBytes(size_t n, std::mt19937& rng) {
    base::Bytes b(n, '\0');
    for (char& c : b) c = static_cast<char>(rng() & 0xFF);
    return b;
}

TEST_F(DataEncryptTest, RandomKeyRoundTripsAnyPayload) {
    std::mt19937 rng(7);
    for (size_t n : {1u, 2u, 9u, 10u, 11u, 64u, 1000u}) {
        for (int trial = 0; trial < 20; ++trial) {
            const base::Bytes input = randomBytes(n, rng);
            const base::Bytes copy = input;
            auto scrambled = encodeRandBytes(input);
            ASSERT_TRUE(scrambled);
            EXPECT_EQ(input, copy);  // the input is never changed
            // One extra byte: the random key, kept below 127.
            ASSERT_EQ(scrambled->size(), n + 1);
            EXPECT_LT(static_cast<uint8_t>(scrambled->back()), 127);
            EXPECT_EQ(decodeRandBytes(*scrambled), input);
        }
    }
}

TEST_F(DataEncryptTest, KeysWrapAroundTheTable) {
    const base::Bytes input("0123456789abcdefghij");
    // Keys that differ by a multiple of 10 encode the same way, for example 253 mod 10 = 3.
    EXPECT_EQ(encodeBytes(input, 3), encodeBytes(input, 13));
    EXPECT_EQ(encodeBytes(input, 3), encodeBytes(input, 253));
    EXPECT_EQ(encodeBytes(input, 0), encodeBytes(input, 10));
    EXPECT_NE(encodeBytes(input, 0), encodeBytes(input, 1));

    // Byte 10 uses the same table entry as byte 0.
    const base::Bytes zeros(11, '\0');
    const base::Bytes out = encodeBytes(zeros, 4);
    // Position 10 uses the same entry as position 0. A zero byte encodes to the entry itself, so
    // the output shows it directly.
    EXPECT_EQ(out[0], out[10]);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), config::kDataEncryptTable[4]);

    EXPECT_EQ(decodeBytes(encodeBytes(input, 77), 77), input);
}

TEST_F(DataEncryptTest, EmptyAndShortBuffersGiveNothing) {
    EXPECT_EQ(encodeBytes("", 5), "");
    EXPECT_FALSE(encodeRandBytes(""));
    EXPECT_FALSE(decodeRandBytes(""));
    // Needs at least one payload byte in front of the key byte.
    EXPECT_FALSE(decodeRandBytes("x"));
    auto one = decodeRandBytes(std::string("\x41\x03", 2));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);
    // Every key byte is accepted on the way back, not only 0-126.
    const base::Bytes withHighKey = encodeBytes("hello", 200) + static_cast<char>(200);
    EXPECT_EQ(decodeRandBytes(withHighKey), "hello");
}

}  // namespace
}  // namespace tvk
