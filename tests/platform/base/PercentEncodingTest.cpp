/*
 * Checks two things about percent encoding. Decoding reverses encoding for arbitrary bytes, with
 * or without "/" left unescaped. Decoding yields nullopt whenever a "%" is not followed by two hex
 * digits.
 */
#include <gtest/gtest.h>

#include "platform/base/PercentEncoding.h"

namespace {

TEST(PercentEncodingTest, DecodesWhatItEncodesAndRefusesStrayPercents) {
    const struct {
        std::string text;
        std::optional<std::string> decoded;
    } cases[] = {
        {"", ""},
        {"plain/path", "plain/path"},
        {"%E5%9B%BE%20a%2fb", "图 a/b"},
        {"%00", std::string(1, '\0')},
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"a%2", std::nullopt},
    };
    // "%00" must decode to a single zero byte rather than end the string. "%2f" shows that
    // lowercase hex is accepted.
    for (const auto& c : cases) EXPECT_EQ(base::percentDecoded(c.text), c.decoded) << c.text;

    for (const std::string& text : {std::string("a b#c%d?e"), std::string("图/片"), std::string("\0\xff", 2)}) {
        EXPECT_EQ(base::percentDecoded(base::percentEncoded(text)), text);
        // The second argument names characters to leave unescaped. Decoding restores the original
        // text either way, including NUL and 0xFF bytes.
        EXPECT_EQ(base::percentDecoded(base::percentEncoded(text, "/")), text);
    }
}

}  // namespace
