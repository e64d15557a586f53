/*
 * Tests the HubHelper status overlay through its static API. There is one overlay view over the
 * fixture's window, and later calls reuse it. Dismissal removes it only after a fade of
 * kFadeDuration, driven by the fixture's simulated runFor clock. Spinners stay until dismiss is
 * called. Info, success and error marks hide by themselves after displayDuration of their text,
 * which grows with the character count from 1.5 to 5 seconds. A later call replaces the text and
 * cancels any pending hide, even one already fading. The file also checks touch capture, the
 * layout of overlong text, screenshots, and how messageForError turns an error into the text
 * shown.
 */
#include <gtest/gtest.h>

#include "core/net/MXURLConnection.h"
#include "core/net/NetDataParser.h"
#include "platform/net/URLError.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/widgets/PopupWindowFixture.h"
#include "widgets/HubHelper.h"

namespace tvk {
namespace {

// The fixture supplies the window, the simulated clock and the tap driver. up() checks presence
// through visibleHub, and fade() advances the clock by exactly one fade.
class HubHelperTest : public testsupport::PopupWindowFixture {
  protected:
    // Stays true while the overlay is fading out, because the hub stays attached until the fade
    // ends.
    bool up() { return HubHelper::visibleHub() != nullptr; }
    void fade() { runFor(HubHelper::kFadeDuration); }
};

TEST_F(HubHelperTest, SpinnersStayUntilDismissed) {
    HubHelper::show();
    auto hub = HubHelper::visibleHub();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->superview(), &window());
    EXPECT_EQ(hub->frame(), window().bounds());
    EXPECT_EQ(hub->style(), HubStyle::Spinner);
    EXPECT_TRUE(hub->spinner()->isAnimating());
    EXPECT_TRUE(hub->textLabel()->isHidden());

    // A second show while the spinner is up only updates the same hub. The identity check pins
    // that no second overlay is made.
    HubHelper::showLoadingWithMessage("正在提交...");
    EXPECT_EQ(HubHelper::visibleHub(), hub) << "one overlay for the run";
    EXPECT_EQ(hub->text(), "正在提交...");
    // Sixty seconds is far past the 5-second ceiling of any mark, so this shows that spinners
    // carry no hide timer.
    runFor(60);
    EXPECT_TRUE(up());

    HubHelper::dismiss();
    // dismiss only starts the fade. Removal waits for the whole kFadeDuration.
    EXPECT_TRUE(up()) << "fading out";
    fade();
    EXPECT_FALSE(up());
}

TEST_F(HubHelperTest, MarksShowTheirTextAndHideByThemselves) {
    struct Case {
        void (*show)(const std::string&);
        HubStyle style;
    };
    // The function pointers let the same timing check run against each mark style.
    const Case cases[] = {
        {&HubHelper::showInfoWithMessage, HubStyle::Info},
        {&HubHelper::showSuccessWithMessage, HubStyle::Success},
        {&HubHelper::showErrorWithMessage, HubStyle::Error},
    };
    const std::string text = "网络连接失败";
    for (const Case& c : cases) {
        c.show(text);
        auto hub = HubHelper::visibleHub();
        ASSERT_TRUE(hub);
        EXPECT_EQ(hub->style(), c.style);
        EXPECT_EQ(hub->text(), text);
        EXPECT_FALSE(hub->mark()->isHidden());
        EXPECT_TRUE(hub->spinner()->isHidden());
        // Stopping 0.01 short of displayDuration and then going 0.01 further brackets the moment
        // the hide starts. A full fade must follow before the hub is gone.
        runFor(HubHelper::displayDuration(text) - 0.01);
        EXPECT_TRUE(up());
        runFor(0.01);
        fade();
        EXPECT_FALSE(up());
    }
}

TEST_F(HubHelperTest, LongerTextsStayLongerWithinBounds) {
    // Empty text gets the 1.5-second floor and 500 characters hit the 5.0 ceiling. The comparison
    // of 1 and 40 characters shows the growth between them.
    EXPECT_EQ(HubHelper::displayDuration(""), 1.5);
    EXPECT_LT(HubHelper::displayDuration("短"), HubHelper::displayDuration(std::string(40, 'x')));
    EXPECT_EQ(HubHelper::displayDuration(std::string(500, 'x')), 5.0);
    // Characters count, not bytes.
    EXPECT_EQ(HubHelper::displayDuration(std::string(30, 'x')), HubHelper::displayDuration([] {
                  std::string s;
                  for (int i = 0; i < 30; ++i) s += "字";
                  return s;
              }()));
}

TEST_F(HubHelperTest, ANewMessageReplacesTheShownOneAndItsTimer) {
    HubHelper::showErrorWithMessage("失败");
    // After 1 second the error's hide timer is still pending. The loading call must cancel it, or
    // the 10-second run would hide the spinner.
    runFor(1.0);
    HubHelper::showLoadingWithMessage("重试中");
    runFor(10);
    ASSERT_TRUE(up()) << "the error's timer no longer hides the spinner";
    EXPECT_EQ(HubHelper::visibleHub()->text(), "重试中");

    // A message shown while a dismissal fades stays up.
    HubHelper::dismiss();
    // Halfway through the fade, a new show must stop the pending removal so that the success
    // message stays.
    runFor(HubHelper::kFadeDuration / 2);
    HubHelper::showSuccessWithMessage("成功");
    fade();
    ASSERT_TRUE(up());
    EXPECT_EQ(HubHelper::visibleHub()->text(), "成功");
}

// The button lies under the tapped point. hitTest returning the hub shows that the full-window
// overlay takes touches meant for views beneath it.
TEST_F(HubHelperTest, TheOverlayTakesTheScreensTouches) {
    auto button = ui::View::make({0, 0, 100, 100});
    window().addSubview(button);
    HubHelper::show();
    EXPECT_EQ(window().hitTest({50, 50}), HubHelper::visibleHub().get());
}

// Dismissing with nothing shown must neither create a hub nor leave one behind.
TEST_F(HubHelperTest, DismissWithNothingShownDoesNothing) {
    HubHelper::dismiss();
    fade();
    EXPECT_FALSE(up());
}

TEST_F(HubHelperTest, AMessageTallerThanTheScreenShowsTheLinesThatFit) {
    // A failing call's message as long as a server may make it.
    std::string message;
    while (message.size() < 160 * 1024) message += "服务器繁忙，请稍后再试。";
    HubHelper::showErrorWithMessage(message);
    fade();
    auto hub = HubHelper::visibleHub();
    ASSERT_TRUE(hub);
    // Layout is forced so that the box and label frames reflect the long text before they are
    // measured.
    hub->layoutIfNeeded();
    const gfx::Rect box = hub->box()->frame();
    EXPECT_GE(box.minY(), 0);
    EXPECT_LE(box.maxY(), window().bounds().height());
    // A positive count above 10 means the label is capped to the lines that fit, instead of the
    // unlimited 0. Its bottom must stay inside the box.
    EXPECT_GT(hub->textLabel()->numberOfLines(), 10) << "as many lines as fit";
    EXPECT_LE(hub->textLabel()->frame().maxY(), box.height());
    EXPECT_EQ(HubHelper::displayDuration(message), 5.0);
    EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-status-overlay-long-message"));
    // A short message after it has all its lines again.
    HubHelper::showErrorWithMessage("网络连接失败");
    hub->layoutIfNeeded();
    EXPECT_EQ(hub->textLabel()->numberOfLines(), 0);
}

TEST_F(HubHelperTest, DrawsAMarkWithItsTextOverADimmedScreen) {
    HubHelper::showSuccessWithMessage("签到成功，获得 10 金币");
    fade();
    EXPECT_TRUE(ui::writeScreenshot(window(), "widgets-status-overlay"));
}

}  // namespace
}  // namespace tvk

namespace tvk {
namespace {

// Every screen shows an error through messageForError: its failure reason, else one general sentence,
// the same everywhere; never a domain or a code.
TEST_F(HubHelperTest, AnErrorReadsAsItsReasonOrOneGeneralSentenceNeverAsADomainOrACode) {
    // Each case pairs a description for SCOPED_TRACE with an error and the exact text expected on
    // screen.
    struct Case {
        const char* what;
        base::Error error;
        std::string shown;
    };
    const std::string general = "网络异常，请稍后再试";
    const std::string url = "http://127.0.0.1:1/user/login";
    // The expected texts for the URL errors differ from the reasons passed in here. So those raw
    // strings are not what the user sees.
    base::Error notConnected = net::makeURLError(net::kURLErrorNotConnectedToInternet, url, "no route");
    notConnected.domain = kNoNetworkErrorDomain;
    // Errors with a readable reason show it. Errors whose reason is missing or only whitespace
    // fall back to the one general sentence, whatever their domain or code.
    const Case cases[] = {
        {"server refusal", base::Error::make("接口错误", -3, "文章不存在"), "文章不存在"},
        {"unreadable answer", NetDataParser::parseDataError(), "服务器异常，请稍后再试"},
        {"client check", base::Error::make("", 0, "请填写姓名"), "请填写姓名"},
        {"not connected", notConnected, "无网络连接，请检查网络设置"},
        {"server unreachable", net::makeURLError(net::kURLErrorCannotConnectToHost, url, "refused"),
         "无法连接服务器，请稍后再试"},
        {"timed out", net::makeURLError(net::kURLErrorTimedOut, url, "timed out"),
         "网络连接超时，请稍后再试"},
        {"no network, without a reason", base::Error::make(kNoNetworkErrorDomain, kNoNetworkErrorCode),
         general},
        {"connection lost, without a reason", base::Error::make(kConnectionLostErrorDomain, -1005), general},
        {"blank reason", base::Error::make(kConnectionLostErrorDomain, -1005, " \t"), general},
        {"raw transport failure", base::Error::make(net::kURLErrorDomain, -1004), general},
        {"nothing at all", base::Error::make("", 0), general},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HubHelper::messageForError(c.error), c.shown);
        // showInfoWithError must show exactly messageForError's text, and always in Info style,
        // even for what are errors.
        HubHelper::showInfoWithError(c.error);
        ASSERT_TRUE(HubHelper::visibleHub());
        EXPECT_EQ(HubHelper::visibleHub()->text(), c.shown);
        EXPECT_EQ(HubHelper::visibleHub()->style(), HubStyle::Info);
    }
}

}  // namespace
}  // namespace tvk
