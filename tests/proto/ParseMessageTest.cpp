#include <string>

#include "proto/Article.pb.h"
#include "proto/GlobalInfo.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/ParseMessage.h"
#include "proto/Shopping.pb.h"
#include "proto/User.pb.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::string_literals;

class ParseMessageTest : public testsupport::TestEnvironment {};

TEST_F(ParseMessageTest, BytesThatAreNotAMessageGiveNothing) {
    const std::string cases[] = {
        "\xff"s,  // a tag that never ends
        "\x08"s,  // a number cut off
        "\x0a\x05"
        "ab"s,        // text shorter than its length
        "\x0c"s,      // a group end that no group started
        "\x0f\x00"s,  // wire type 7 does not exist
    };
    for (const auto& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_FALSE(parseMessage<PBArticleList>(bytes));
        EXPECT_FALSE(parseMessage<PBUser>(bytes));
    }
}

TEST_F(ParseMessageTest, EmptyBytesGiveAnEmptyMessage) {
    auto list = parseMessage<PBShoppingOrderList>("");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->orderarray_size(), 0);
    auto detail = parseMessage<PBShoppingItemDetailInfo>("");
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->has_moreinfo());
    EXPECT_FALSE(detail->has_orderinfo());
}

TEST_F(ParseMessageTest, AnotherMessagesBytesParseWithTheFieldsUnset) {
    PBArticleSharedShortURL link;
    link.set_url("http://t.example/a");
    // Field 1 is text here but a number in a category: the parse keeps it aside, unread.
    auto category = parseMessage<PBArticleCategory>(link.SerializePartialAsString());
    ASSERT_TRUE(category);
    EXPECT_FALSE(category->has_id_p());
    EXPECT_EQ(category->id_p(), 0);
}

// Bytes as the server writes them, encoded by hand: field numbers and wire types must match its schema.
TEST_F(ParseMessageTest, ReadsAMemberRecordAsTheServerEncodesIt) {
    const std::string bytes =
        "\x08\x07"s  // uid 7
        "\x12\x03"
        "Ann"s                   // nickname
        "\x55\x00\x00\x60\x40"s  // balance 3.5 as a 32-bit float
        "\x80\x01\x04"s          // yesterdayinviteAmount (16) 4
        "\x98\x01\x01"s;         // didFollowWechat (19) true
    auto user = parseMessage<PBUser>(bytes);
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->IsInitialized());
    EXPECT_EQ(user->uid(), 7);
    EXPECT_EQ(user->nickname(), "Ann");
    EXPECT_FLOAT_EQ(user->balance(), 3.5f);
    EXPECT_EQ(user->yesterdayinviteamount(), 4);
    EXPECT_TRUE(user->didfollowwechat());
    EXPECT_EQ(user->dailyincome(), 0.0f);
    EXPECT_TRUE(user->avatarurl().empty());
}

TEST_F(ParseMessageTest, RequestsCarryOnlyTheFieldsThatWereSet) {
    PBUserTokenParams loggedOut;
    loggedOut.set_uid(0);
    EXPECT_EQ(loggedOut.SerializePartialAsString(), "\x08\x00"s);

    PBGetHongBaosParams waves;
    waves.set_pushtime(1500);
    EXPECT_EQ(waves.SerializePartialAsString(), "\x08\xdc\x0b"s);

    PBUserShoppingItemParams detail;
    detail.set_idx(3);
    EXPECT_EQ(detail.SerializePartialAsString(), "\x10\x03"s);
}

TEST_F(ParseMessageTest, MissingEmbeddedMessagesReadAsEmptyOnes) {
    PBConfig config;
    config.mutable_viewconfig()->set_abouturl("http://a.example/about");
    auto parsed = parseMessage<PBConfig>(config.SerializePartialAsString());
    ASSERT_TRUE(parsed);
    EXPECT_FALSE(parsed->has_adconfig());
    EXPECT_FALSE(parsed->adconfig().displayallad());
    EXPECT_FALSE(parsed->hongbaoconfig().didopengroup2());
    EXPECT_EQ(parsed->viewconfig().abouturl(), "http://a.example/about");
}

}  // namespace
