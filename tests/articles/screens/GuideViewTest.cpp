/*
 * Tests the channel guide on the articles tab. It waits until the intro pages are marked shown,
 * then shows once and only then counts as shown. A quick double click on its dismiss button must
 * not open the article beneath. guide() finds the overlay by its tag on the window, and reappear
 * cycles the top screen's appearance so the tab checks again.
 */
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
        // Disappear, then appear, both without animation, so the tab runs its appearance check
        // again.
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

TEST_F(GuideViewTest, ADoubleClickOnTheButtonOpensNothingBeneathTheFadingGuide) {
    cachePage(1, {1, 2, 3, 4, 5, 6, 7, 8});
    server.answer(kListPath, listReply({1, 2, 3, 4, 5, 6, 7, 8}));
    MGlobal::setDidShowIntroGuide(true);
    showTab();
    ASSERT_TRUE(guide());
    const gfx::Point at = driver().centerOf(driver().findByText("我知道了"));
    // A bare touch-down and touch-up at the button's centre, with no driver checks, so a second
    // click can land on whatever is beneath.
    auto click = [&] { window().endTouch(window().beginTouch(at)); };

    // Both gaps put the second click inside the guide's fade; neither may push a screen.
    for (base::TimeInterval gap : {0.12, 0.18}) {
        ASSERT_TRUE(guide());
        click();
        runFor(gap);
        click();
        runFor(1);
        EXPECT_FALSE(guide()) << gap;
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << gap << " s apart: the second click opened nothing";
        // Clears the shown flag so the next round's reappear brings the guide up again.
        MGlobal::setGuideShowOrNot(false, GuideTypeHome);
        reappear();
    }

    // What lies beneath the button is an article: a click once the guide is gone opens it.
    guide()->removeFromSuperview();
    click();
    runFor(1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(GuideViewTest, AGuideThatCouldNotGoUpIsNotCountedAsShown) {
    MGlobal::setDidShowIntroGuide(true);
    // Another overlay is on the window.
    auto other = ui::View::make(window().bounds());
    // A view carrying the guide's tag is enough for the guide to refuse to go up.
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
