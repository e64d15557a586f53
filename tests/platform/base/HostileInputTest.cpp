#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/base/Date.h"
#include "platform/base/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::Bytes;

// A binary property list of one dictionary {key: value}, both stored as UTF-16 strings, so that
// either may hold U+0000.
Bytes binaryDictOfUTF16(const std::u16string& key, const std::u16string& value) {
    Bytes out = "bplist00";
    auto utf16 = [&out](const std::u16string& s) {
        out += static_cast<char>(0x60 | s.size());
        for (char16_t c : s) {
            out += static_cast<char>(c >> 8);
            out += static_cast<char>(c & 0xFF);
        }
    };
    const size_t dict = out.size();
    out += "\xD1\x01\x02";
    const size_t keyAt = out.size();
    utf16(key);
    const size_t valueAt = out.size();
    utf16(value);
    const size_t table = out.size();
    for (size_t offset : {dict, keyAt, valueAt}) out += static_cast<char>(offset);
    // Trailer: offset and reference sizes of one byte, three objects, top object 0, the table.
    out += std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x03" + std::string(8, '\0') +
           std::string(7, '\0') + static_cast<char>(table);
    return out;
}

Bytes nestedXMLArrays(int depth) {
    Bytes out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) out += "<array>";
    for (int i = 0; i < depth; ++i) out += "</array>";
    return out + "</plist>";
}

TEST(HostilePropertyListTest, RefusesWhatCannotBeReadWhole) {
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"NUL in a string", binaryDictOfUTF16(u"a", std::u16string(u"x\0y", 3))},
        {"NUL in a key", binaryDictOfUTF16(std::u16string(u"a\0", 2), u"x")},
        {"arrays nested past any sane depth", nestedXMLArrays(10000)},
    };
    for (const auto& c : cases) EXPECT_FALSE(base::parsePropertyList(c.data)) << c.name;
}

TEST(HostilePropertyListTest, ReadsTheSameShapesWithinBounds) {
    auto plain = base::parsePropertyList(binaryDictOfUTF16(u"键", u"值x"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(*plain == base::Value(base::ValueDict{{"键", "值x"}}));
    EXPECT_TRUE(base::parsePropertyList(nestedXMLArrays(100)));
}

class HostileDateTest : public testsupport::TestEnvironment {};

TEST_F(HostileDateTest, DatesOutsideTheCalendarAreClampedToItsEnds) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {1e300, "9999"}, {inf, "9999"}, {-1e300, "0001"}, {-inf, "0001"}, {std::nan(""), "1970"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base::formatDate(base::Date{c.seconds}, "yyyy"), c.shown) << c.seconds;
}

}  // namespace
