#include <gtest/gtest.h>

#include "articles/screens/BYHomeVC.h"
#include "articles/screens/GuideView.h"
#include "shell/MGlobal.h"
#include "tests/articles/screens/ArticleScreenFixture.h"

namespace tvk {
namespace {

using namespace articletest;

class GuideViewTest : public ArticleScreenFixture {
  protected:
    ui::View* guide() { return window().viewWithTag(GuideView::kTag); }
    void showTab() {
        setChannels({"热门"});
        show(std::make_shared<BYHomeVC>());
        runFor(1);
    }
    void reappear() {
        auto root = navigation->topViewController();
        root->beginAppearanceTransition(false, false);
        root->endAppearanceTransition();
        root->beginAppearanceTransition(true, false);
        root->endAppearanceTransition();
        runFor(1);
    }
};

TEST_F(GuideViewTest, TheChannelGuideWaitsForTheWelcomePagesAndShowsOnce) {
    showTab();
    EXPECT_FALSE(guide()) << "before the welcome pages";
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));

    MGlobal::setDidShowIntroGuide(true);
    reappear();
    ASSERT_TRUE(guide());
    EXPECT_TRUE(dynamic_cast<HomeGuideView*>(guide()));
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    screenshot("articles-guide");

    ASSERT_TRUE(driver().tap(driver().findByText("我知道了")));
    runFor(1);
    EXPECT_FALSE(guide());
    reappear();
    EXPECT_FALSE(guide()) << "once";
}

TEST_F(GuideViewTest, AGuideThatCouldNotGoUpIsNotCountedAsShown) {
    MGlobal::setDidShowIntroGuide(true);
    // Another overlay is on the window.
    auto other = ui::View::make(window().bounds());
    other->setTag(GuideView::kTag);
    window().addSubview(other);
    EXPECT_FALSE(ArticleGuideView::show());
    showTab();
    EXPECT_EQ(guide(), other.get());
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));

    other->removeFromSuperview();
    reappear();
    EXPECT_TRUE(dynamic_cast<HomeGuideView*>(guide()));
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
}

}  // namespace
}  // namespace tvk
