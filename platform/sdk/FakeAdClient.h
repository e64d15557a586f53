#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/AdClient.h"

namespace sdk {

// A splash for tests: records how it was set up and plays the client's scripted events, later.
class FakeSplashAd : public SplashAd {
  public:
    enum class Event { Presented, Failed, Dismissed };

    explicit FakeSplashAd(std::vector<Event> script) : script_(std::move(script)) {}
    void loadAndDisplay(std::shared_ptr<ui::View> container) override;

    int loadCount = 0;
    std::weak_ptr<ui::View> container;
    // What the delegate answered when the splash asked, at load.
    std::optional<std::string> publisherIdAsked;

  private:
    std::vector<Event> script_;
};

// A native-ad object for tests: answers requests as the client scripts them, later, and lets a test
// play the taps a member makes on a shown advertisement.
class FakeNativeAd : public NativeAd {
  public:
    struct Answer {
        std::vector<NativeAdRecordPtr> records;
        std::optional<base::Error> error;
    };

    explicit FakeNativeAd(std::shared_ptr<const Answer> answer) : answer_(std::move(answer)) {}
    void requestNativeAds() override;

    void tapVideoArea(std::shared_ptr<NativeAdView> view);
    void tapAd(std::shared_ptr<NativeAdView> view);
    void closeLandingPage(std::shared_ptr<NativeAdView> view);

    int requestCount = 0;
    // What the delegate answered at the last request.
    std::optional<std::string> publisherIdAsked;
    std::optional<std::string> apIdAsked;

  private:
    std::shared_ptr<const Answer> answer_;
};

// An advertising client for tests: keeps every ad object it made; by default every request gets no ad.
class FakeAdClient : public AdClient {
  public:
    std::shared_ptr<SplashAd> makeSplash() override;
    std::shared_ptr<NativeAd> makeNativeAd() override;

    // The events that each load of a splash made after this plays, each on its own later turn.
    void scriptSplash(std::vector<FakeSplashAd::Event> events) { splashScript_ = std::move(events); }
    // The answer of every later native request, of objects made before or after this.
    void scriptNativeRecords(std::vector<NativeAdRecordPtr> records);
    void scriptNativeFailure(base::Error error);

    std::vector<std::shared_ptr<FakeSplashAd>> splashes;
    std::vector<std::shared_ptr<FakeNativeAd>> nativeAds;

  private:
    std::vector<FakeSplashAd::Event> splashScript_{FakeSplashAd::Event::Failed};
    std::shared_ptr<FakeNativeAd::Answer> nativeAnswer_ =
        std::make_shared<FakeNativeAd::Answer>(FakeNativeAd::Answer{{}, noAdError()});
};

}  // namespace sdk
