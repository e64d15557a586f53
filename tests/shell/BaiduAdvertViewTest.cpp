/*
 * Tests the native advertisement view against scripted records from the ad client. When
 * advertisements are enabled it asks for records and shows the first one that has not expired as
 * its single subview, with parts laid out by material type. It then reports through its completion
 * block. With advertisements off it answers false on a later turn of the loop and never requests,
 * and when every record has expired it answers nothing. Answers from the completion block collect
 * in answers.
 */
#include <gtest/gtest.h>

#include "shell/BaiduAdvertView.h"
#include "tests/shell/ShellScreenFixture.h"

namespace {

using sdk::NativeAdRecord;
using tvk::BaiduAdvertView;

// Leaving expiresAt empty gives a record that never expires, while a past time such as base::now()
// - 1 makes it expired.
sdk::NativeAdRecordPtr record(int material, const std::string& title, std::optional<double> expiresAt = {}) {
    auto r = std::make_shared<NativeAdRecord>();
    r->materialType = material;
    r->title = title;
    r->expiresAt = expiresAt;
    return r;
}

class BaiduAdvertViewTest : public testsupport::ShellScreenFixture {
  protected:
    std::shared_ptr<BaiduAdvertView> makeView() {
        auto view = BaiduAdvertView::make({0, 0, 375, 270});
        // Records each answer, so the tests can check both how many answers came and their values.
        view->setCompletionBlock([this](bool shown) { answers.push_back(shown); });
        return view;
    }
    std::vector<bool> answers;
};

TEST_F(BaiduAdvertViewTest, WithAdvertisementsOffItAnswersNoLaterAndAsksNothing) {
    setAdsEnabled(false);
    auto view = makeView();
    // Nothing is answered during make; the false arrives only after the loop drains.
    EXPECT_TRUE(answers.empty());
    runUntilIdle();
    EXPECT_EQ(answers, std::vector<bool>{false});
    // An ad object is still created but never asked, so its requestCount stays 0.
    ASSERT_EQ(ads->nativeAds.size(), 1u);
    EXPECT_EQ(ads->nativeAds[0]->requestCount, 0);
}

TEST_F(BaiduAdvertViewTest, ShowsTheFirstRecordThatHasNotExpired) {
    setAdsEnabled(true);
    // The first record expired one second ago and is skipped, so the second one is shown.
    ads->scriptNativeRecords({record(sdk::kNativeAdMaterialNormal, "过期的", base::now() - 1),
                              record(sdk::kNativeAdMaterialNormal, "第二条")});
    auto view = makeView();
    runUntilIdle();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // These are the publisher and placement ids the view passes to the ad client.
    EXPECT_EQ(ads->nativeAds[0]->publisherIdAsked, "b3e7a29f");
    EXPECT_EQ(ads->nativeAds[0]->apIdAsked, "7380156");
    ASSERT_EQ(view->subviews().size(), 1u);
    auto shown = std::dynamic_pointer_cast<sdk::NativeAdView>(view->subviews().back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->record()->title, "第二条");
    EXPECT_EQ(shown->parts().mainImage, nullptr);
    EXPECT_EQ(shown->parts().icon->frame(), (gfx::Rect{10, 10, 50, 50}));
    // x 70 is the 10 inset plus the 50 wide icon plus a 10 gap, and the width 295 is 375 - 70 -
    // 10.
    EXPECT_EQ(shown->parts().title->frame(), (gfx::Rect{70, 15, 295, 20})) << "ends where the text ends";
}

TEST_F(BaiduAdvertViewTest, AllExpiredShowsNothingAndAnswersNothing) {
    setAdsEnabled(true);
    ads->scriptNativeRecords({record(sdk::kNativeAdMaterialNormal, "过期的", base::now() - 1)});
    auto view = makeView();
    runUntilIdle();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(BaiduAdvertViewTest, VideoGetsTheMainImageAreaAndWebFillsTheView) {
    setAdsEnabled(true);
    ads->scriptNativeRecords({record(sdk::kNativeAdMaterialVideo, "视频")});
    auto view = makeView();
    runUntilIdle();
    auto video = std::dynamic_pointer_cast<sdk::NativeAdView>(view->subviews().back());
    ASSERT_NE(video, nullptr);
    // The video's main image area spans the 355 width inside the 10 insets (375 - 20), starts at y
    // 80 below the icon row and is 180 high.
    EXPECT_EQ(video->parts().mainImage->frame(), (gfx::Rect{10, 80, 355, 180}));
    EXPECT_EQ(video->parts().video->frame(), video->parts().mainImage->frame());
    EXPECT_FALSE(video->parts().video->autoPlay());
    ASSERT_EQ(video->parts().mainImage->subviews().size(), 1u);
    // The main image area holds one overlay subview at alpha 0.85.
    EXPECT_DOUBLE_EQ(video->parts().mainImage->subviews()[0]->alpha(), 0.85);
    ads->nativeAds[0]->tapVideoArea(video);
    runUntilIdle();
    EXPECT_TRUE(video->parts().video->isPlaying());

    ads->scriptNativeRecords({record(sdk::kNativeAdMaterialWeb, "网页")});
    // Calling requestAds again on the same view removes the shown ad view before adding the new
    // one, so there is still one subview.
    view->requestAds();
    runUntilIdle();
    ASSERT_EQ(view->subviews().size(), 1u) << "a later load replaces the shown one";
    auto web = std::dynamic_pointer_cast<sdk::NativeAdView>(view->subviews().back());
    ASSERT_NE(web->parts().web, nullptr);
    EXPECT_EQ(web->parts().web->frame(), view->bounds());
}

}  // namespace
