/*
 * Tests the ad clients through one recording delegate, whose answers always come later, on the
 * loop. The local client fails every splash and native request on a later loop turn, and drops
 * answers for a cleared delegate or a freed ad. The fake client plays scripted splash events and
 * native records, and keeps each ad it made so the test can read what was asked. Each test sets
 * the delegate, starts a load or request, checks that nothing arrived yet, then runs the loop with
 * runUntilIdle. The last tests check record expiry against the loop clock and how NativeAdView
 * lays out and fills its parts.
 */
#include <string>
#include <vector>

#include "platform/sdk/FakeAdClient.h"
#include "platform/sdk/LocalAdClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace sdk;

// Writes each callback as a word, so a test reads the order in one line.
class RecordingDelegate : public SplashAdDelegate, public NativeAdDelegate {
  public:
    // These fixed ids let the fake's publisherIdAsked and apIdAsked be compared with "pub" and
    // "placement".
    std::string publisherId() override { return "pub"; }
    std::string apId() override { return "placement"; }
    void splashPresented(SplashAd&) override { events.push_back("presented"); }
    void splashFailed(SplashAd&, const base::Error&) override { events.push_back("failed"); }
    void splashDismissed(SplashAd&) override { events.push_back("dismissed"); }
    void nativeAdsLoaded(NativeAd&, const std::vector<NativeAdRecordPtr>& r) override {
        events.push_back("loaded");
        // Keeps the shared pointers from the latest load, so a test can compare record identity,
        // not only contents.
        records = r;
    }
    void nativeAdsFailed(NativeAd&, const base::Error&) override { events.push_back("native failed"); }
    void nativeAdVideoAreaClicked(NativeAd&, const std::shared_ptr<NativeAdView>&) override {
        events.push_back("video area");
    }
    void nativeAdClicked(NativeAd&, const std::shared_ptr<NativeAdView>&) override { events.push_back("ad"); }
    void landingPageDismissed(NativeAd&, const std::shared_ptr<NativeAdView>&) override {
        events.push_back("landing closed");
    }

    std::vector<std::string> events;
    std::vector<NativeAdRecordPtr> records;
};

// The text defaults to empty, so makeRecord("Title") gives a record with a title only.
NativeAdRecordPtr makeRecord(std::string title, std::string text = "") {
    NativeAdRecord record;
    record.title = std::move(title);
    record.text = std::move(text);
    return std::make_shared<NativeAdRecord>(std::move(record));
}

class AdClientTest : public testsupport::TestEnvironment {
  protected:
    // Each test gets a fresh delegate and a 320 by 480 container, so events never carry over
    // between tests.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<ui::View> container = ui::View::make({0, 0, 320, 480});
};

TEST_F(AdClientTest, LocalClientAnswersNoAdLater) {
    LocalAdClient client;
    auto splash = client.makeSplash();
    auto native = client.makeNativeAd();
    splash->setDelegate(delegate);
    native->setDelegate(delegate);

    splash->loadAndDisplay(container);
    native->requestNativeAds();
    // Nothing is delivered inside loadAndDisplay or requestNativeAds, so the list stays empty
    // until the loop runs.
    EXPECT_TRUE(delegate->events.empty());

    runUntilIdle();
    // The failures arrive in request order, splash first. The empty container shows that a failed
    // splash leaves no view behind.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"failed", "native failed"}));
    EXPECT_TRUE(container->subviews().empty());
}

TEST_F(AdClientTest, NothingReachesAClearedDelegateOrAFreedAd) {
    LocalAdClient client;
    auto cleared = client.makeSplash();
    cleared->setDelegate(delegate);
    cleared->loadAndDisplay(container);
    // Clearing the delegate after the load has started must drop the answer that is already
    // pending.
    cleared->setDelegate({});

    auto freed = client.makeNativeAd();
    freed->setDelegate(delegate);
    freed->requestNativeAds();
    // Drops the test's handle to the native ad while its answer is still pending.
    freed.reset();

    runUntilIdle();
    EXPECT_TRUE(delegate->events.empty());
}

TEST_F(AdClientTest, FakeSplashPlaysItsScriptLaterInOrder) {
    FakeAdClient client;
    // The script is handed to the client before the splash exists.
    client.scriptSplash({FakeSplashAd::Event::Presented, FakeSplashAd::Event::Dismissed});
    auto splash = client.makeSplash();
    splash->setDelegate(delegate);
    splash->setAdUnitTag("unit");
    splash->setCanSplashClick(true);

    splash->loadAndDisplay(container);
    EXPECT_TRUE(delegate->events.empty());
    runUntilIdle();

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"presented", "dismissed"}));
    ASSERT_EQ(client.splashes.size(), 1u);
    const FakeSplashAd& made = *client.splashes[0];
    EXPECT_EQ(made.loadCount, 1);
    // The fake keeps the container through lock(), so it does not keep the container alive by
    // itself.
    EXPECT_EQ(made.container.lock(), container);
    EXPECT_EQ(made.publisherIdAsked, "pub");
    EXPECT_EQ(made.adUnitTag(), "unit");
    EXPECT_TRUE(made.canSplashClick());
}

TEST_F(AdClientTest, FakeNativeAdAnswersWithTheScriptOfItsRequest) {
    FakeAdClient client;
    auto native = client.makeNativeAd();
    native->setDelegate(delegate);
    auto record = makeRecord("Title");

    // No records are scripted yet, so this first request fails ("native failed"). The records
    // scripted next answer the second request ("loaded"), and the events come out in that order.
    native->requestNativeAds();
    client.scriptNativeRecords({record});
    runUntilIdle();
    native->requestNativeAds();
    runUntilIdle();

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"native failed", "loaded"}));
    EXPECT_EQ(delegate->records, std::vector<NativeAdRecordPtr>{record});
    // Both requests count on the one native ad the client made, giving 2.
    EXPECT_EQ(client.nativeAds[0]->requestCount, 2);
    EXPECT_EQ(client.nativeAds[0]->publisherIdAsked, "pub");
    EXPECT_EQ(client.nativeAds[0]->apIdAsked, "placement");
}

TEST_F(AdClientTest, FakeNativeAdPlaysTheMembersTapsLater) {
    FakeAdClient client;
    auto native = client.makeNativeAd();
    native->setDelegate(delegate);
    auto view = NativeAdView::make({0, 0, 320, 100}, {});

    // Taps are queued like loads, so the three callbacks come only after runUntilIdle, in tap
    // order.
    client.nativeAds[0]->tapVideoArea(view);
    client.nativeAds[0]->tapAd(view);
    client.nativeAds[0]->closeLandingPage(view);
    EXPECT_TRUE(delegate->events.empty());
    runUntilIdle();

    EXPECT_EQ(delegate->events, (std::vector<std::string>{"video area", "ad", "landing closed"}));
}

TEST_F(AdClientTest, RecordExpiresAtItsTimeOnTheLoopClock) {
    NativeAdRecord lasting;
    NativeAdRecord timed;
    // The timed record expires 60 clock units from now. After runFor(60) it reads as expired, so
    // reaching expiresAt exactly counts. A record with no expiry set stays valid.
    timed.expiresAt = base::now() + 60;

    EXPECT_FALSE(lasting.isExpired());
    EXPECT_FALSE(timed.isExpired());
    runFor(60);
    EXPECT_TRUE(timed.isExpired());
    EXPECT_FALSE(lasting.isExpired());
}

TEST_F(AdClientTest, AdViewShowsItsPartsAndFillsThemFromTheRecord) {
    auto title = ui::Label::make({70, 15, 310, 20});
    auto text = ui::Label::make({70, 40, 240, 10});
    auto icon = ui::ImageView::make({10, 10, 50, 50});
    auto record = makeRecord("Title", "Text");
    NativeAdView::Parts parts;
    parts.title = title;
    parts.text = text;
    parts.icon = icon;
    auto view = NativeAdView::make({0, 0, 320, 70}, parts);

    // Each of the three given parts becomes a subview and keeps the frame it was made with.
    EXPECT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(title->superview(), view.get());
    EXPECT_EQ(title->frame(), (gfx::Rect{70, 15, 310, 20}));
    EXPECT_TRUE(view->loadAndDisplay(record));
    EXPECT_EQ(title->text(), "Title");
    EXPECT_EQ(text->text(), "Text");
    EXPECT_EQ(view->record(), record);

    auto empty = NativeAdView::make({0, 0, 320, 70}, {});
    // Loading fails for a view made with no parts, and for a null record.
    EXPECT_FALSE(empty->loadAndDisplay(record));
    EXPECT_FALSE(view->loadAndDisplay(nullptr));
}

TEST_F(AdClientTest, LargePlayImageIsAHundredAndTwentyPointsSquare) {
    ui::Image image = NativeAdView::largePlayImage();
    EXPECT_EQ(image.size(), (gfx::Size{120, 120}));
}

}  // namespace
