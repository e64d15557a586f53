#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

// A binary property list of the given objects (object 0 on top), with four-byte offsets and references.
Bytes binaryPlistOf(const std::vector<Bytes>& objects) {
    auto bigEndian = [](uint64_t v, int width) {
        Bytes out(width, '\0');
        for (int i = width - 1; i >= 0; --i, v >>= 8) out[i] = static_cast<char>(v & 0xFF);
        return out;
    };
    Bytes out = "bplist00";
    std::vector<size_t> offsets;
    for (const auto& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const size_t table = out.size();
    for (size_t offset : offsets) out += bigEndian(offset, 4);
    return out + std::string(6, '\0') + "\x04\x04" + bigEndian(objects.size(), 8) + bigEndian(0, 8) +
           bigEndian(table, 8);
}

// An array object holding the given four-byte references.
Bytes arrayObject(const std::vector<uint32_t>& refs) {
    Bytes out = refs.size() < 15 ? Bytes(1, static_cast<char>(0xA0 | refs.size())) : Bytes("\xAF\x12");
    if (refs.size() >= 15) {
        for (int shift : {24, 16, 8, 0}) out += static_cast<char>((refs.size() >> shift) & 0xFF);
    }
    for (uint32_t r : refs) {
        for (int shift : {24, 16, 8, 0}) out += static_cast<char>((r >> shift) & 0xFF);
    }
    return out;
}

// Arrays each holding the next `width` times, ending in an empty one: `levels` deep, width^levels
// objects once every reference is a copy.
Bytes chainedArrays(uint32_t levels, size_t width) {
    std::vector<Bytes> objects;
    for (uint32_t i = 0; i < levels; ++i) objects.push_back(arrayObject(std::vector<uint32_t>(width, i + 1)));
    objects.push_back(arrayObject({}));
    return binaryPlistOf(objects);
}

// One array of `count` references to a single integer.
Bytes flatArray(uint32_t count) {
    return binaryPlistOf({arrayObject(std::vector<uint32_t>(count, 1)), Bytes("\x10\x07")});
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
        {"XML arrays nested 100,000 deep", nestedXMLArrays(100000)},
        {"binary arrays nested 100,000 deep", chainedArrays(100000, 1)},
        {"shared references doubling 60 times", chainedArrays(60, 2)},
        {"an array holding itself", binaryPlistOf({arrayObject({0})})},
        {"a reference past the last object", binaryPlistOf({arrayObject({5})})},
        {"an offset table past the end", binaryPlistOf({arrayObject({})}).substr(0, 20) + Bytes(32, '\xFF')},
    };
    for (const auto& c : cases) EXPECT_FALSE(base::parsePropertyList(c.data)) << c.name;
}

TEST(HostilePropertyListTest, ReadsTheSameShapesWithinBounds) {
    auto plain = base::parsePropertyList(binaryDictOfUTF16(u"键", u"值x"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(*plain == base::Value(base::ValueDict{{"键", "值x"}}));
    EXPECT_TRUE(base::parsePropertyList(nestedXMLArrays(100)));
    EXPECT_TRUE(base::parsePropertyList(chainedArrays(100, 1)));
    // Shared, but no more objects than a real list holds.
    EXPECT_TRUE(base::parsePropertyList(chainedArrays(12, 2)));
    // Read in one pass: by index this took minutes.
    auto flat = base::parsePropertyList(flatArray(200000));
    ASSERT_TRUE(flat && flat->array());
    EXPECT_EQ(flat->array()->size(), 200000u);
    EXPECT_TRUE(flat->array()->back() == base::Value(7));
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
