#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "earnings/IncomeRecordVC.h"
#include "tests/earnings/IncomeScreenFixture.h"
#include "widgets/ScrollRefreshControl.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {
namespace {

using namespace incometest;

class IncomeRecordVCTest : public IncomeScreenFixture {};

TEST_F(IncomeRecordVCTest, TheFirstLoadEndsWithTheEmptyStateAndTheMembersTotal) {
    struct Case {
        std::function<std::shared_ptr<IncomeRecordVC>()> make;
        const char* title;
        const char* total;
    };
    const Case cases[] = {
        {[] { return std::make_shared<UserShareRecordVC>(); }, "分享收益", "320.25"},
        {[] { return std::make_shared<UserInviteRecordVC>(); }, "邀请收益", "128.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        logIn();
        auto screen = c.make();
        show(screen);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(screen->profitLabel()->text(), c.total);
        auto* pull = ScrollRefreshControl::find(*screen->tableView(), ScrollRefreshControl::Position::Top);
        ASSERT_TRUE(pull);
        EXPECT_TRUE(screen->emptyLabel()->isHidden()) << "before the first load";
        runFor(IncomeRecordVC::kFirstLoadDelay + kStartPullToRefreshDelay + 0.1);
        EXPECT_FALSE(screen->emptyLabel()->isHidden());
        runFor(kStopPullToRefreshDelay + 1);
        EXPECT_EQ(pull->state(), RefreshState::Stopped) << "the spinner stops";
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
        screenshot(std::string("earnings-records-") + (c.title == std::string("分享收益") ? "share" : "invite"));
    }
}

}  // namespace
}  // namespace tvk
