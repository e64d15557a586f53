#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/net/ScrambledCache.h"
#include "proto/Base.pb.h"
#include "tests/support/TestEnvironment.h"

namespace tvk {
namespace {

class ScrambledCacheTest : public testsupport::TestEnvironment {};

PBBaseResponse response(int code) {
    PBBaseResponse message;
    message.set_code(code);
    message.set_message("好");
    return message;
}

TEST_F(ScrambledCacheTest, MessagesAreKeptScrambledAndReadBackOneWay) {
    const PBBaseResponse stored = response(7);
    setScrambledMessage(&stored, "entry", TVKCacheTypeFile);
    const auto raw = TVKCache::dataObjectForKey("entry", TVKCacheTypeFile);
    ASSERT_TRUE(raw);
    EXPECT_NE(*raw, stored.SerializePartialAsString()) << "never in the clear";
    auto read = scrambledMessageForKey<PBBaseResponse>("entry", TVKCacheTypeFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code(), 7);

    struct Case {
        const char* what;
        std::optional<base::Value> stored;
        bool readable;
    };
    const Case cases[] = {
        {"nothing stored reads as the empty message", std::nullopt, true},
        {"bytes that do not unscramble", base::Value::bytes("\x01\x02"), false},
        {"scrambled bytes that are not the message", base::Value::bytes(*encodeRandBytes("\xff\xff\xff")),
         false},
    };
    for (const auto& c : cases) {
        TVKCache::setObject(c.stored.value_or(base::Value()), "entry", TVKCacheTypeFile);
        auto message = scrambledMessageForKey<PBBaseResponse>("entry", TVKCacheTypeFile);
        EXPECT_EQ(message.has_value(), c.readable) << c.what;
        if (message) {
            EXPECT_FALSE(message->has_code()) << c.what;
        }
    }

    const PBBaseResponse empty;
    setScrambledMessage(&stored, "entry", TVKCacheTypeFile);
    setScrambledMessage(&empty, "entry", TVKCacheTypeFile);
    EXPECT_FALSE(TVKCache::dataObjectForKey("entry", TVKCacheTypeFile)) << "an empty message removes it";
    setScrambledMessage(&stored, "entry", TVKCacheTypeFile);
    setScrambledMessage(nullptr, "entry", TVKCacheTypeFile);
    EXPECT_FALSE(TVKCache::dataObjectForKey("entry", TVKCacheTypeFile));
}

}  // namespace
}  // namespace tvk
