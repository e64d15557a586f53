/*
 * Drives the paged welcome view: three full-screen pictures, each in a single colour, in a
 * horizontally paging scroll view, with a dot page control and a finish button that shows only on
 * the last page. The fixture builds the pages and styles the dots and the button, and a delegate
 * records each page change and the finish. Tests turn pages by swiping, by tapping beside the
 * current dot and with the scroll keys. They then check the page index, the scroll offset, the
 * delegate's page log and pixels of rendered snapshots.
 */
#include <string>
#include <vector>

#include "platform/gfx/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IntroView.h"
#include "platform/ui/ScreenKeys.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/platform/ui/PixelProbes.h"
#include "tests/platform/ui/WindowDriverTest.h"

namespace {

using gfx::Color;
using testsupport::at;
using testsupport::expectColor;

// A full-page picture in one colour with a white disc, as the welcome images are.
ui::Image pagePicture(Color colour) {
    // Drawn at scale 2 for a 375x667 page; the disc spans x 107 to 267 and y 200 to 360.
    gfx::Canvas canvas({375, 667}, 2);
    canvas.fill(gfx::Rect{0, 0, 375, 667}, colour);
    gfx::Path disc;
    disc.addEllipse({107, 200, 160, 160});
    canvas.fill(disc, Color::white());
    return ui::Image(canvas.makeImage());
}

class Finished : public ui::IntroViewDelegate {
  public:
    // Counts finishes and logs each new page index, in order, for the tests to compare.
    void introDidFinish(ui::IntroView&) override { ++finished; }
    void introDidChangePage(ui::IntroView&, size_t page) override { pages.push_back(page); }
    int finished = 0;
    std::vector<size_t> pages;
};

class IntroViewTest : public testsupport::WindowDriverTest {
  protected:
    void SetUp() override {
        WindowDriverTest::SetUp();
        window->makeKeyAndVisible();
        window->setBackgroundColor(Color::white());
        std::vector<ui::IntroPage> pages;
        for (Color c :
             {Color::rgb255(255, 224, 178), Color::rgb255(0, 150, 136), Color::rgb255(63, 81, 181)}) {
            auto image = ui::ImageView::make(pagePicture(c));
            image->setFrame({0, 0, 375, 667});
            // No second value is given for any page.
            pages.push_back({image, std::nullopt});
        }
        intro = ui::IntroView::make(window->bounds(), std::move(pages));
        intro->delegate = log;
        intro->pageControl().setPageIndicatorTintColor(Color::rgb255(128, 128, 128));
        intro->pageControl().setCurrentPageIndicatorTintColor(Color::rgb255(255, 128, 0));
        auto& finish = intro->finishButton();
        finish.setTitle("开始使用", ui::ControlStateNormal);
        finish.setTitleColor(Color::white(), ui::ControlStateNormal);
        finish.setBackgroundColor(Color::rgb255(255, 128, 0));
        finish.layer().cornerRadius = 5;
        // Centred across the page at x (375 - 200) / 2 = 87.5, with its top at 667 - 100 = 567, so
        // the button spans y 567 to 607.
        finish.setFrame({(375 - 200) / 2.0, 667 - 100, 200, 40});
    }

    void swipeLeft() {
        // A 260-point drag to the left in ten steps 0.016 seconds apart, then half a second for
        // the paging to settle.
        driver->drag({300, 300}, {40, 300}, 10, 0.016);
        driver->pump(0.5);
    }

    std::shared_ptr<Finished> log = std::make_shared<Finished>();
    std::shared_ptr<ui::IntroView> intro;
};

TEST_F(IntroViewTest, SwipesTurnThePagesAndTheFinishButtonShowsOnTheLastOnly) {
    intro->showInView(*window, 0.3);
    // Straight after showing with a 0.3-second fade the view is nearly transparent; after 0.3
    // seconds it is fully opaque.
    EXPECT_LT(intro->presentation().alpha, 0.01) << "fades in";
    driver->pump(0.3);
    EXPECT_EQ(intro->presentation().alpha, 1);
    EXPECT_FALSE(driver->findByText("开始使用")) << "not on the first page";
    EXPECT_TRUE(ui::writeScreenshot(*window, "intro-first-page"));

    swipeLeft();
    EXPECT_EQ(intro->currentPageIndex(), 1u);
    EXPECT_EQ(intro->pageControl().currentPage(), 1);
    EXPECT_FALSE(driver->findByText("开始使用"));
    swipeLeft();
    EXPECT_EQ(intro->currentPageIndex(), 2u);
    swipeLeft();
    // A third swipe on the last page stays there and reports no change, so the log holds only 1
    // and 2.
    EXPECT_EQ(intro->currentPageIndex(), 2u) << "no page past the last";
    EXPECT_EQ(log->pages, (std::vector<size_t>{1, 2}));

    const gfx::Image image = ui::ViewRenderer::snapshot(*window, 1);
    // x 60 is left of the disc, so it shows the third picture's own colour; (187, 585) lies inside
    // the button's frame.
    expectColor(at(image, 60, 300), Color::rgb255(63, 81, 181), "the third picture fills the screen");
    expectColor(at(image, 187, 585), Color::rgb255(255, 128, 0), "the orange button");
    EXPECT_TRUE(ui::writeScreenshot(*window, "intro-last-page"));

    ASSERT_TRUE(driver->findByText("开始使用"));
    EXPECT_TRUE(driver->tap(driver->findByText("开始使用")));
    // The delegate hears of the finish only after the fade out, and by then the view has left the
    // window.
    EXPECT_EQ(log->finished, 0) << "after the fade";
    driver->pump(0.3);
    EXPECT_EQ(log->finished, 1);
    EXPECT_FALSE(intro->superview());
}

TEST_F(IntroViewTest, TheDotsTurnThePagesToo) {
    intro->showInView(*window, 0);
    window->layoutIfNeeded();
    auto& dots = intro->pageControl();
    EXPECT_EQ(dots.numberOfPages(), 3);
    // A tap right of the current dot goes one page on, as on the platform.
    const gfx::Point centre = dots.convertPointToView(dots.bounds().center(), window.get());
    // Tapping 30 points right of the dots' centre moves one page, which puts the offset at one
    // page width, 375.
    driver->tapAt({centre.x + 30, centre.y});
    driver->pump(0.5);
    EXPECT_EQ(intro->currentPageIndex(), 1u);
    EXPECT_EQ(intro->scrollView().contentOffset().x, 375);
}

// On a desktop the keys turn the pages as well: the arrows that way, the page keys too.
TEST_F(IntroViewTest, TheArrowAndPageKeysTurnThePagesUnlessAFieldHasTheFocus) {
    using ui::keys::ScrollKey;
    intro->showInView(*window, 0);
    window->layoutIfNeeded();
    struct Press {
        ScrollKey key;
        bool turns;
        size_t page;
    };
    // The pages move only sideways: the page keys turn them, the up and down arrows do nothing.
    for (const Press& press : {Press{ScrollKey::Right, true, 1}, Press{ScrollKey::PageDown, true, 2},
                               Press{ScrollKey::Right, false, 2}, Press{ScrollKey::LineDown, false, 2},
                               Press{ScrollKey::Left, true, 1}, Press{ScrollKey::PageUp, true, 0},
                               Press{ScrollKey::Left, false, 0}, Press{ScrollKey::PageDown, true, 1}}) {
        // Each press pairs a key with whether scroll reports it handled, and with the page that
        // should follow. Right and PageDown go on, Left and PageUp go back, LineDown does nothing,
        // and pressing past either end is refused.
        EXPECT_EQ(ui::keys::scroll(press.key, std::nullopt), press.turns)
            << int(press.key) << " to " << press.page;
        driver->pump(0.5);
        EXPECT_EQ(intro->currentPageIndex(), press.page);
        // The offset is a whole multiple of 375, so the view settles exactly on a page.
        EXPECT_EQ(intro->scrollView().contentOffset().x, 375.0 * double(press.page)) << "on a page";
    }
    // Only presses that turned a page reach the delegate: 1, 2, 1, 0, 1.
    EXPECT_EQ(log->pages, (std::vector<size_t>{1, 2, 1, 0, 1}));
    // From page 1 this reaches the last page, which shows the finish button.
    ui::keys::scroll(ScrollKey::Right, std::nullopt);
    driver->pump(0.5);
    EXPECT_TRUE(driver->findByText("开始使用")) << "the last page shows its button";

    // Arrows in a focused field move its caret instead.
    auto field = ui::TextField::make({20, 20, 200, 30});
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // While the field is first responder, the arrow is not taken for the pages.
    EXPECT_FALSE(ui::keys::scroll(ScrollKey::Left, std::nullopt));
    field->resignFirstResponder();
    field->removeFromSuperview();

    // Pages under a sheet that covers them are not the person's to turn.
    auto sheet = ui::View::make(window->bounds());
    window->addSubview(sheet);
    // A view covering the whole window lies above the intro, so the key is refused until that view
    // is removed.
    EXPECT_FALSE(ui::keys::scroll(ScrollKey::Left, std::nullopt));
    sheet->removeFromSuperview();
    EXPECT_TRUE(ui::keys::scroll(ScrollKey::Left, std::nullopt));
}

}  // namespace
