#pragma once

#include <gtest/gtest.h>

#include "tests/support/ScreenFixture.h"
#include "tests/support/Session.h"
#include "widgets/HubHelper.h"

namespace tvk::incometest {

inline constexpr const char* kApplyCashPath = "income/applyCash";
inline constexpr const char* kCashRecordsPath = "income/getCashRecords";
inline constexpr const char* kMissionRecordsPath = "income/getMissionIncomeRecords";
inline constexpr const char* kInviteRecordsPath = "income/getInviteIncomeRecords";
inline constexpr const char* kIncomeRanksPath = "income/getIncomeRanks";

// A member with money, the test server behind the money calls and a window with a navigation stack.
class IncomeScreenFixture : public testsupport::ScreenFixture {
  protected:
    PBUser member(bool followsWechat = false) {
        PBUser user;
        user.set_uid(10001);
        user.set_nickname("小悦");
        user.set_balance(86.5f);
        user.set_missionincome(320.25f);
        user.set_inviteincome(128.5f);
        user.set_didfollowwechat(followsWechat);
        return user;
    }
    void logIn(bool followsWechat = false) { testsupport::logIn(member(followsWechat), "token-10001"); }

    // Lets the overlay of the last step hide, so the next step's text is its own.
    void clearHub() {
        HubHelper::dismiss();
        runFor(1);
    }
};

}  // namespace tvk::incometest
