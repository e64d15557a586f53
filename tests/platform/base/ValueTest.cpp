/*
 * Covers the dynamic Value type and the helpers around it. Its typed readers give nothing when the
 * value is of another kind. It also covers errors carried inside values, printf-style formatting
 * with %@ for objects, and date formatting in the device time zone. The rest are binary property
 * list round trips and reading the main bundle's info dictionary. The date case relies on the
 * fixed clock and zone of the test environment.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Bundle.h"
#include "platform/base/Date.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Value.h"
#include "tests/support/TestEnvironment.h"

namespace {

using base::Value;

class ValueTest : public testsupport::TestEnvironment {};

TEST_F(ValueTest, TypedReadersGiveNothingForAnotherKind) {
    Value text("12");
    Value bytes = Value::bytes("12");
    Value number(12);
    EXPECT_EQ(*text.text(), "12");
    // Text and bytes are separate kinds even with equal contents. Neither reader answers for the
    // other, and the two values compare unequal.
    EXPECT_EQ(text.bytesValue(), nullptr);
    EXPECT_EQ(*bytes.bytesValue(), "12");
    EXPECT_EQ(bytes.text(), nullptr);
    EXPECT_FALSE(text == bytes);
    EXPECT_EQ(number.intValue(), 12);
    EXPECT_EQ(number.numberValue(), 12.0);
    // A boolean is not read as an int.
    EXPECT_FALSE(Value(true).intValue());
    // Dictionary keys may be integers. Indexing a value that is not a dictionary gives a null
    // Value rather than failing.
    EXPECT_TRUE(Value(base::ValueDict{{7, "seven"}})[7] == Value("seven"));
    EXPECT_TRUE(Value("x")["missing"].isNull());
}

TEST_F(ValueTest, ErrorTravelsInAValue) {
    auto e = base::Error::make("接口错误", -4001, "登录失效");
    Value v(base::ValueDict{{"error", e}});
    ASSERT_NE(v["error"].error(), nullptr);
    EXPECT_EQ(*v["error"].error(), e);
}

TEST_F(ValueTest, FormatTakesObjectPlaceholders) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {base::format("%@_%d", std::string("key"), 12), "key_12"},
        {base::format("%@__%d", "info", 0), "info__0"},
        {base::format("%g", 12.5), "12.5"},
        {base::format("%g", 1234567.0), "1.23457e+06"},
        {base::format("%.2f KB", 1.536), "1.54 KB"},
        {base::format("100%%"), "100%"},
        {base::format("%@%@", std::string("http://h/"), std::string("user/login")), "http://h/user/login"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(ValueTest, DatesFormatInTheDeviceTimeZone) {
    base::Date d = base::dateFromLocalComponents(2026, 3, 5, 9, 7, 3);
    EXPECT_EQ(base::formatDate(d, "yyyy-MM-dd HH:mm:ss"), "2026-03-05 09:07:03");
    EXPECT_EQ(base::formatDate(d, "yy-MM-dd"), "26-03-05");
    EXPECT_EQ(base::formatDate(d, "M/d H:m"), "3/5 9:7");
    EXPECT_EQ(base::formatDate(d, "MM'月'dd'日'"), "03月05日");
    // Shanghai is UTC+8 all year.
    EXPECT_EQ(base::formatDate(base::Date{0}, "yyyy-MM-dd HH:mm"), "1970-01-01 08:00");
    // now comes from the fixed clock of the test environment, so its local components are known in
    // advance.
    auto c = base::localComponents(base::Date::now());
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.hour, 10);
}

TEST_F(ValueTest, PropertyListRoundTrip) {
    // The array mixes text, int, double, bool and bytes containing a NUL. For == to hold after the
    // round trip, every element must keep its kind through the binary encoding.
    Value v(base::ValueDict{{"object", base::ValueArray{"热门", 3, 2.5, true, Value::bytes(std::string("\0\1", 2))}}});
    auto data = base::binaryPropertyList(v);
    ASSERT_TRUE(data);
    auto back = base::parsePropertyList(*data);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == v);
    // Input that is not a property list gives an empty result rather than a partial value.
    EXPECT_FALSE(base::parsePropertyList("not a plist"));
}

TEST_F(ValueTest, BundleReadsTheInfoDictionary) {
    const auto& bundle = base::Bundle::main();
    EXPECT_TRUE(bundle.shortVersion());
    EXPECT_TRUE(bundle.identifier());
    // A resource can be named with its extension passed separately or included in the name.
    EXPECT_TRUE(bundle.pathForResource("Info", "plist"));
    EXPECT_TRUE(bundle.pathForResource("Info.plist"));
    // A name that climbs out of the bundle with ".." is refused rather than resolved.
    EXPECT_FALSE(bundle.pathForResource("../CMakeLists.txt"));
    EXPECT_FALSE(bundle.pathForResource("missing", "png"));
}

}  // namespace
