#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/base/Date.h"
#include "platform/base/PropertyList.h"
#include "platform/base/PropertyListBounds.h"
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

Bytes repeated(std::string_view text, size_t times) {
    Bytes out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

Bytes xmlPlist(std::string_view prolog, std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Bytes(prolog) + "<plist version=\"1.0\">" +
           Bytes(body) + "</plist>";
}

// `depth` arrays, each opened by `opener`, closed by "</array>".
Bytes arraysOpenedBy(std::string_view opener, size_t depth) {
    return repeated(opener, depth) + repeated("</array>", depth);
}

constexpr size_t kPastDepth = base::kPropertyListMaxDepth + 44;

// Closers that are not markup (300 of them hid a plist 300,000 deep, which libplist could not free).
TEST(HostilePropertyListTest, ClosersThatAreNotMarkupHideNoDepth) {
    const struct {
        const char* name;
        std::string_view opener;
        // What stands before the plist element, given the depth.
        Bytes (*prolog)(size_t depth);
        bool wellFormed;
    } cases[] = {
        {"in an instruction", "<array><?pi </array> ?>", [](size_t) { return Bytes(); }, true},
        {"in a comment", "<array><!-- </array> -->", [](size_t) { return Bytes(); }, true},
        {"in character data", "<array><string><![CDATA[</array>]]></string>", [](size_t) { return Bytes(); },
         true},
        {"in a double-quoted attribute value", "<array a=\"</array>\">", [](size_t) { return Bytes(); },
         false},
        {"in a single-quoted attribute value", "<array a='</array>'>", [](size_t) { return Bytes(); }, false},
        {"in an entity of the document type", "<array>",
         [](size_t depth) {
             return "<!DOCTYPE plist [ <!ENTITY c \"" + repeated("</array>", depth) + "\"> ]>";
         },
         true},
        {"in a comment of the document type", "<array>",
         [](size_t depth) { return "<!DOCTYPE plist [ <!-- " + repeated("</array>", depth) + " --> ]>"; },
         true},
    };
    for (const auto& c : cases) {
        const Bytes deep = xmlPlist(c.prolog(kPastDepth), arraysOpenedBy(c.opener, kPastDepth));
        EXPECT_FALSE(base::xmlPropertyListWithinBounds(deep)) << c.name;
        // The same shape a few levels deep is an ordinary list, unless XML forbids it.
        const Bytes shallow = xmlPlist(c.prolog(3), arraysOpenedBy(c.opener, 3));
        EXPECT_EQ(base::xmlPropertyListWithinBounds(shallow), c.wellFormed) << c.name;
        EXPECT_EQ(base::parsePropertyList(shallow).has_value(), c.wellFormed) << c.name;
    }
}

// libplist reads these as structure where XML reads text, so what XML hides could be any depth.
TEST(HostilePropertyListTest, MarkupThatLibplistReadsOtherwiseIsRefused) {
    const Bytes deep = arraysOpenedBy("<array>", kPastDepth);
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        // libplist ends "<?>" at once; XML reads to the next "?>".
        {"an instruction without a target", xmlPlist("", "<array><?>" + deep + "<?x?></array>")},
        // libplist ends the internal subset at the quoted "]" and takes the first plist after it.
        {"a ']' in a single-quoted literal of the document type",
         xmlPlist("<!DOCTYPE plist [ <!ENTITY a ']><plist>" + deep + "</plist>'> ]>", "<true/>")},
        // libplist quotes from the '"' on, so the comment's text becomes markup.
        {"a '\"' in a single-quoted attribute value",
         xmlPlist("", "<array a='\"'><!-- \">" + deep + "<true z=\" -->\"/></array>")},
    };
    for (const auto& c : cases) EXPECT_FALSE(base::xmlPropertyListWithinBounds(c.data)) << c.name;
}

TEST(HostilePropertyListTest, XMLDepthIsThatOfOpenElements) {
    const Bytes leaf = "<string>x</string><array/><dict/>";
    const Bytes atBound = repeated("<array>", base::kPropertyListMaxDepth) + leaf +
                          repeated("</array>", base::kPropertyListMaxDepth);
    EXPECT_TRUE(base::xmlPropertyListWithinBounds(xmlPlist("", atBound)));
    EXPECT_FALSE(base::xmlPropertyListWithinBounds(xmlPlist("", "<array>" + atBound + "</array>")));
}

TEST(HostilePropertyListTest, XMLObjectsAreCountedAsBinaryOnesAre) {
    EXPECT_FALSE(base::xmlPropertyListWithinBounds(
        xmlPlist("", "<array>" + repeated("<true/>", base::kPropertyListMaxObjects) + "</array>")));
    EXPECT_FALSE(base::xmlPropertyListWithinBounds(xmlPlist(
        "", "<dict>" + repeated("<key>k</key><array/>", base::kPropertyListMaxObjects / 2) + "</dict>")));
    EXPECT_TRUE(base::xmlPropertyListWithinBounds(
        xmlPlist("", "<array>" + repeated("<true/>", base::kPropertyListMaxObjects - 2) + "</array>")));
}

// What cannot be read to its end is not measured, so it is not passed on.
TEST(HostilePropertyListTest, XMLThatDoesNotEndIsRefused) {
    const char* cases[] = {
        "<plist><array><!-- </array></plist>",
        "<plist><array><?pi </array></plist>",
        "<plist><array><string><![CDATA[</string></array></plist>",
        "<!DOCTYPE plist [ <!ENTITY a \"x\"> <plist><array/></plist>",
        "<plist><array a=\"></array></plist>",
        "<plist><array></dict></plist>",
        "<plist><array><array></array></plist>",
        "<plist><array/></plist></array>",
        "<plist><array/></plist><plist><array/></plist>",
        "<plist><array></array x></plist>",
        "<plist><array a></array></plist>",
        "<plist><array>< array/></array></plist>",
        "",
    };
    for (const char* c : cases) EXPECT_FALSE(base::xmlPropertyListWithinBounds(c)) << c;
}

TEST(HostilePropertyListTest, OrdinaryXMLMarkupIsRead) {
    const char* cases[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist "
        "version=\"1.0\">\n<dict>\n\t<key>a</key>\n"
        "\t<string>x &lt;y&gt; &amp; z</string>\n</dict>\n</plist>\n",
        "<plist version='1.0'><array a=\"x>y\" b = 'z'><!----><string>1 > 0</string></array ></plist>",
        "<!-- before --><?pi x?><plist><array><array /></array></plist><!-- after -->\n",
        "<array><string><![CDATA[<array>]]></string></array>",
    };
    for (const char* c : cases) {
        EXPECT_TRUE(base::xmlPropertyListWithinBounds(c)) << c;
        EXPECT_TRUE(base::parsePropertyList(c)) << c;
    }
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
