/*
 * Checks digest against fixed lowercase hex values for MD5 and SHA-256, including empty input and
 * input with an embedded NUL byte. The hexOf helper turns the raw digest bytes into hex for
 * comparison.
 */
#include <gtest/gtest.h>

#include "platform/base/Digest.h"

namespace base {
namespace {

// Writes two digits per byte, high nibble first. For example, byte 0x9F becomes "9f".
std::string hexOf(const Bytes& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 0xF];
    }
    return out;
}

// Stored file names and keys are made from these digests: they must never change.
TEST(DigestTest, KnownDigests) {
    struct Case {
        DigestKind kind;
        std::string data, digest;
    };
    const Case cases[] = {
        {DigestKind::MD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {DigestKind::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {DigestKind::MD5, std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
        {DigestKind::SHA256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {DigestKind::SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    // The failing input is streamed into the message, so a failure shows which case it was.
    for (const auto& c : cases) EXPECT_EQ(hexOf(digest(c.kind, c.data)), c.digest) << c.data;
}

}  // namespace
}  // namespace base
