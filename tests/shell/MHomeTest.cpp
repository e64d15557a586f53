/*
 * Tests MHome: parseHomeInfo turns an optional home answer into sections, getHomeInfo fetches one,
 * and homeInfoCache reads the stored answer. Sections come in a fixed order: messages (type 1) if
 * there are any, the red-packet section (type 4) always, and articles (type 3) if there are any;
 * shopping items never make a section. expectSections checks each section's fixed header and its
 * rows. A fetched answer is stored and read back after a restart, failures keep the stored answer,
 * and freeing the model cancels its request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/NetDataParser.h"
#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "shell/MHome.h"
#include "tests/support/Outcome.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace {

using testsupport::envelopeWith;
using tvk::HomeItem;
using tvk::MHome;
using Types = std::vector<long>;
using ItemsOutcome = testsupport::Outcome<std::optional<MHome::HomeItems>>;

constexpr const char* kHomePath = "global/getHomeInfo";

// Messages and articles are numbered from 1, so the first row of each section has title "公告1" or
// "文章1"; shopping items default to none.
PBHomeInfo homeInfo(int messages, int articles, int shoppingItems = 0) {
    PBHomeInfo info;
    for (int i = 1; i <= messages; ++i) {
        PBMessage* message = info.add_messagearray();
        message->set_idx(i);
        message->set_title("公告" + std::to_string(i));
        message->set_pushtimestamp(1773540000);
    }
    for (int i = 1; i <= articles; ++i) {
        PBArticle* article = info.add_articlearray();
        article->set_id_p(i);
        article->set_title("文章" + std::to_string(i));
    }
    for (int i = 1; i <= shoppingItems; ++i) info.add_shoppingitemarray()->set_idx(i);
    return info;
}

Types typesOf(const MHome::HomeItems& items) {
    Types types;
    for (const auto& item : items) types.push_back(item.type);
    return types;
}

// The headers are fixed per kind, and the rows are the records of the answer.
void expectSections(const MHome::HomeItems& items, const Types& types, size_t messages, size_t articles) {
    ASSERT_EQ(typesOf(items), types);
    for (const auto& item : items) {
        const auto& header = item.sectionItem;
        switch (item.type) {
            case tvk::HomeItemTypeMessage: {
                EXPECT_EQ(header.title, "最新公告");
                EXPECT_EQ(header.subTitle, "更多");
                EXPECT_FALSE(header.shouldTouched);
                // std::get throws if the section holds another alternative, and gtest reports the
                // exception as a failure.
                const auto& rows = std::get<HomeItem::Messages>(item.infos);
                ASSERT_EQ(rows.size(), messages);
                EXPECT_EQ(rows[0]->title(), "公告1");
                break;
            }
            // The red-packet section has no title and no rows, only its subtitle, and it can be
            // touched.
            case tvk::HomeItemTypeHongBao:
                EXPECT_EQ(header.title, std::nullopt);
                EXPECT_EQ(header.subTitle, "每天准点抢红包不停");
                EXPECT_TRUE(header.shouldTouched);
                EXPECT_TRUE(std::holds_alternative<std::monostate>(item.infos));
                break;
            case tvk::HomeItemTypeArticle: {
                EXPECT_EQ(header.title, "高收益文章");
                EXPECT_EQ(header.subTitle, "分享后的文章被你朋友阅读+0.05元");
                EXPECT_TRUE(header.shouldTouched);
                const auto& rows = std::get<HomeItem::Articles>(item.infos);
                ASSERT_EQ(rows.size(), articles);
                EXPECT_EQ(rows[0]->title(), "文章1");
                break;
            }
            // Any type other than the three above fails the test.
            default:
                ADD_FAILURE() << "unexpected section type " << item.type;
        }
    }
}

class MHomeTest : public testsupport::TestEnvironment {
  protected:
    testsupport::TestServer server;
    std::shared_ptr<MHome> model = std::make_shared<MHome>();

    ItemsOutcome load() {
        ItemsOutcome outcome;
        model->getHomeInfo(outcome.catcher());
        EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        return outcome;
    }
};

TEST_F(MHomeTest, SectionsFollowAFixedOrder) {
    struct Case {
        const char* name;
        std::optional<PBHomeInfo> info;
        Types types;
        size_t messages, articles;
    };
    const Case cases[] = {
        {"nothing", std::nullopt, {4}, 0, 0},
        {"empty answer", homeInfo(0, 0), {4}, 0, 0},
        {"trial items only", homeInfo(0, 0, 2), {4}, 0, 0},
        {"messages only", homeInfo(2, 0), {1, 4}, 2, 0},
        {"articles only", homeInfo(0, 3), {4, 3}, 0, 3},
        {"everything", homeInfo(2, 3, 1), {1, 4, 3}, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSections(MHome::parseHomeInfo(c.info), c.types, c.messages, c.articles);
    }
}

TEST_F(MHomeTest, TheAnswerIsStoredAndItsSectionsAreReadBackAfterARestart) {
    expectSections(MHome::homeInfoCache(), {4}, 0, 0);

    // Articles ahead of the messages on the wire.
    const base::Bytes answer =
        homeInfo(0, 2).SerializePartialAsString() + homeInfo(1, 0).SerializePartialAsString();
    server.answer(kHomePath, envelopeWith(1, "", answer));
    auto outcome = load();
    EXPECT_EQ(outcome.error, std::nullopt);
    ASSERT_TRUE(outcome.result);
    expectSections(*outcome.result, {1, 4, 3}, 1, 2);
    // The home request carries no data payload; at(0) throws if no request was recorded.
    EXPECT_FALSE(server.requests(kHomePath).at(0).has_data_p());

    // After the singletons are reset, the sections are rebuilt from the stored answer.
    base::testing::resetAll();
    expectSections(MHome::homeInfoCache(), {1, 4, 3}, 1, 2);
}

TEST_F(MHomeTest, AnUnreadableAnswerIsTheParseErrorAndKeepsTheStoredAnswer) {
    server.answer(kHomePath, envelopeWith(1, "", homeInfo(1, 1).SerializePartialAsString()));
    load();
    // Three bytes that do not parse as a home answer.
    server.answer(kHomePath, envelopeWith(1, "", base::Bytes("\xff\xff\xff")));
    auto outcome = load();
    EXPECT_EQ(outcome.result, std::nullopt);
    EXPECT_EQ(outcome.error, tvk::NetDataParser::parseDataError());
    expectSections(MHome::homeInfoCache(), {1, 4, 3}, 1, 1);
}

TEST_F(MHomeTest, ACallWithoutACompletionStillStoresTheAnswer) {
    server.answer(kHomePath, envelopeWith(1, "", homeInfo(1, 1).SerializePartialAsString()));
    model->getHomeInfo(nullptr);
    ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); }));
    expectSections(MHome::homeInfoCache(), {1, 4, 3}, 1, 1);
}

TEST_F(MHomeTest, AFailedCallReachesTheCallerAndKeepsTheStoredAnswer) {
    server.answer(kHomePath, envelopeWith(1, "", homeInfo(1, 1).SerializePartialAsString()));
    load();
    server.answer(kHomePath, envelopeWith(-7, "首页维护中"));
    auto outcome = load();
    EXPECT_EQ(outcome.result, std::nullopt);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "接口错误");
    EXPECT_EQ(outcome.error->code, -7);
    // Here the server's own message becomes the failure reason, unlike the empty message in the
    // system-message test.
    EXPECT_EQ(outcome.error->failureReason, "首页维护中");
    expectSections(MHome::homeInfoCache(), {1, 4, 3}, 1, 1);
}

TEST_F(MHomeTest, FreeingTheModelCancelsItsRequest) {
    server.answer(kHomePath, envelopeWith(1, "", homeInfo(1, 1).SerializePartialAsString()).held());
    ItemsOutcome outcome;
    model->getHomeInfo(outcome.catcher());
    ASSERT_TRUE(runUntil([&] { return server.heldCount(kHomePath) == 1; }));
    model.reset();
    server.release(kHomePath);

    // A later request of its own: once it is back, the first answer would have been handled too.
    model = std::make_shared<MHome>();
    server.answer(kHomePath, envelopeWith(-1, "再试"));
    EXPECT_EQ(load().calls, 1);
    EXPECT_EQ(outcome.calls, 0);
    // Only the red-packet section remains, so neither the held answer nor the failed later one was
    // stored.
    expectSections(MHome::homeInfoCache(), {4}, 0, 0);
}

}  // namespace
