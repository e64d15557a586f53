/*
 * Checks the shopping model against the sample server fixture. Each test calls an MShopping method
 * with an Outcome's catcher, waits for it, then checks either the result or the error. The fixture
 * gives each test its own model and a helper that lists orders by status. The submission and
 * application tests log in first, so that the calls act for a member.
 */
#include <gtest/gtest.h>

#include "shopping/MShopping.h"
#include "tests/tools/SampleServerFixture.h"

namespace {

using testsupport::Outcome;
using tvk::MShopping;

using OperaOutcome = Outcome<std::optional<PBOperaShoppingItemResponse>>;

class SampleShoppingTest : public sampletest::SampleServerTest {
  protected:
    std::shared_ptr<MShopping> model = std::make_shared<MShopping>();

    // Reads only the first page. A failed call is recorded without stopping the test and yields an
    // empty list, so the caller's own comparison fails too.
    MShopping::Orders ordersWithStatus(long status) {
        Outcome<std::optional<MShopping::Orders>> outcome;
        model->getOrderListWithStatus(status, 0, outcome.catcher());
        await(outcome);
        EXPECT_FALSE(outcome.error);
        return outcome.result.value_or(MShopping::Orders{});
    }
};

TEST_F(SampleShoppingTest, ListsItemsOfEachType) {
    // For each of the three types, the list must be non-empty and every item must carry the type
    // that was asked for.
    for (long type : {1L, 2L, 3L}) {
        SCOPED_TRACE(type);
        Outcome<std::optional<MShopping::Items>> items;
        model->getShoppingItemListWithType(type, 0, items.catcher());
        await(items);
        ASSERT_TRUE(items.result);
        ASSERT_FALSE(items.result->empty());
        for (const auto& item : *items.result) EXPECT_EQ(item.type(), type);
    }
}

TEST_F(SampleShoppingTest, ShowsTheMembersOrderAndCarriesItThroughSubmission) {
    ASSERT_FALSE(logIn());
    Outcome<std::optional<PBShoppingItemDetailInfo>> detail;
    model->getShoppingItemDetailWithIdx(301, detail.catcher());
    await(detail);
    ASSERT_TRUE(detail.result);
    ASSERT_TRUE(detail.result->has_orderinfo());
    // Before submission, the member's order for item 301 is at status 2.
    EXPECT_EQ(detail.result->orderinfo().orderstatus(), 2);
    EXPECT_TRUE(detail.result->has_moreinfo()) << "an approved application shows the shop";

    OperaOutcome submitted;
    model->submitMissionWithIdx(301, "2098765432199", submitted.catcher());
    await(submitted);
    // The message is built only when the assertion fails, which is when error holds a value.
    ASSERT_FALSE(submitted.error) << submitted.error->failureReason.value_or("");
    EXPECT_EQ(submitted.result->status(), 3);

    std::vector<int32_t> confirming;
    for (const auto& order : ordersWithStatus(3)) confirming.push_back(order.baseinfo().idx());
    // Comparing vectors also checks order, so 301 must come before 311.
    EXPECT_EQ(confirming, (std::vector<int32_t>{301, 311}));
}

TEST_F(SampleShoppingTest, AppliesOnlyWhenTheItemIsOpenAndOnce) {
    ASSERT_FALSE(logIn());
    struct Case {
        int32_t idx;
        std::optional<int32_t> status;  // nothing: refused
    };
    // The two cases for 321 depend on their order: the refusal relies on the first application
    // having succeeded.
    const Case cases[] = {
        {303, std::nullopt},  // opens for applications later
        {321, 2},             // a question may be answered at once
        {321, std::nullopt},  // applied already
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idx);
        OperaOutcome applied;
        model->applyShoppingWithIdx(c.idx, 501, applied.catcher());
        await(applied);
        if (c.status) {
            ASSERT_FALSE(applied.error) << applied.error->failureReason.value_or("");
            EXPECT_EQ(applied.result->status(), *c.status);
            EXPECT_TRUE(applied.result->has_orderinfo());
        } else {
            EXPECT_TRUE(applied.error);
        }
    }
}

}  // namespace
