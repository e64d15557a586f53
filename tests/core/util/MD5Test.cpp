/*
 * Checks the MD5 helpers. The bytes digest gives 32 upper-case hex characters for any input,
 * including zero and high bytes. The text digest gives the same result for ASCII text and gives
 * nothing for text holding any byte above 0x7F.
 */
#include <gtest/gtest.h>

#include "core/util/MD5.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class MD5Test : public testsupport::TestEnvironment {};

TEST_F(MD5Test, DigestsBytesAsUpperCaseHex) {
    struct Case {
        base::Bytes bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        // Binary bytes: a zero byte does not end the input and high bytes are taken as they are.
        {base::Bytes("\x00\xff\x80"
                     "abc",
                     6),
         "ABC7C3A20E263624B96072ACAD40B244"},
    };
    for (const auto& c : cases) EXPECT_EQ(mxc_MD5(c.bytes), c.digest) << c.bytes;
}

TEST_F(MD5Test, TextDigestIsOnlyForAscii) {
    EXPECT_EQ(mxc_MD5OfText("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(mxc_MD5OfText(""), "D41D8CD98F00B204E9800998ECF8427E");
    // The length comes from the string, not from a terminating zero, so all three bytes are
    // hashed.
    EXPECT_EQ(mxc_MD5OfText(std::string("a\0b", 3)), "70350F6027BCE3713F6B76473084309B");
    // Multi-byte characters and a lone high byte both give an empty optional, not a digest of the
    // raw bytes.
    for (const char* text : {"文章", "abc中", "caf\u00e9", "\x80", "a\u3000"}) {
        EXPECT_FALSE(mxc_MD5OfText(text)) << text;
    }
}

}  // namespace
}  // namespace tvk
