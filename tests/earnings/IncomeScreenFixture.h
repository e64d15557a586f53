#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/Session.h"
#include "tests/support/TestServer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"

namespace tvk::incometest {

inline constexpr const char* kApplyCashPath = "income/applyCash";
inline constexpr const char* kCashRecordsPath = "income/getCashRecords";
inline constexpr const char* kMissionRecordsPath = "income/getMissionIncomeRecords";
inline constexpr const char* kInviteRecordsPath = "income/getInviteIncomeRecords";
inline constexpr const char* kIncomeRanksPath = "income/getIncomeRanks";

// A member with money, the test server behind the money calls and a window with a navigation stack.
class IncomeScreenFixture : public testsupport::PopupWindowFixture {
  protected:
    // Made before the environment's reset, so the API base address is this server's.
    testsupport::TestServer server;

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

    std::shared_ptr<ui::NavigationController> show(const std::shared_ptr<ui::ViewController>& screen) {
        navigation = ui::NavigationController::make(screen);
        window().setRootViewController(navigation);
        window().layoutIfNeeded();
        runFor(0);
        return navigation;
    }

    std::string hubText() {
        auto hub = HubHelper::visibleHub();
        return hub ? hub->text() : std::string();
    }
    // Lets the overlay of the last step hide, so the next step's text is its own.
    void clearHub() {
        HubHelper::dismiss();
        runFor(1);
    }

    void screenshot(const std::string& name) {
        runFor(1);
        ui::Screen::main().setScale(2);
        ui::writeScreenshot(window(), name);
        ui::Screen::main().setScale(1);
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

}  // namespace tvk::incometest
