/*
 * Tests named resource images (lookup, scale choice and how their pixels are shared), ImageView
 * animation, Nib loading, Observable and Pasteboard. SetUp creates a package folder under the test
 * home, points the resources environment variable at it and calls base::testing::resetAll;
 * TearDown unsets the variable. writePng makes fully white RGBA files, so only sizes and scale
 * matter.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <vector>

#include "platform/base/Testing.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Observable.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewRenderer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Uses libpng's simplified API. A row stride of 0 means the rows are packed tightly, and every
// byte is 0xff.
void writePng(const std::filesystem::path& file, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // The size_t cast comes first, so the multiplication is done in size_t.
    std::vector<unsigned char> pixels(size_t(width) * height * 4, 0xff);
    ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr));
}

class ResourcesTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        package = home() / "package";
        std::filesystem::create_directories(package);
        ::setenv("TOVIKA_RESOURCES", package.c_str(), 1);
        base::testing::resetAll();
    }
    void TearDown() override {
        ::unsetenv("TOVIKA_RESOURCES");
        TestEnvironment::TearDown();
    }
    std::filesystem::path package;
};

TEST_F(ResourcesTest, ImagesAreNamedWithOrWithoutTheExtensionAndPreferTheScreensScale) {
    writePng(package / "icon.png", 10, 6);
    // Both back@2x and back exist. At a screen scale of 2 the @2x file is chosen, so its 40×20
    // pixels give 20×10 points.
    writePng(package / "back@2x.png", 40, 20);
    writePng(package / "back.png", 20, 10);
    for (const char* name : {"icon", "icon.png"}) {
        auto image = ui::Image::imageNamed(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->size(), (gfx::Size{10, 6}));
        EXPECT_EQ(image->scale(), 1);
    }
    auto back = ui::Image::imageNamed("back");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scale(), 2);
    EXPECT_EQ(back->size(), (gfx::Size{20, 10}));
    // The size comes from the file's header; the pixels, decoded when asked for, agree with it.
    EXPECT_EQ(back->pixels().pixelWidth(), 40);
    EXPECT_EQ(back->pixels().size(), back->size());
    EXPECT_FALSE(ui::Image::imageNamed("missing"));
    // A name that climbs out of the package with .. is not found.
    EXPECT_FALSE(ui::Image::imageNamed("../package/icon"));

    auto stretched = back->resizableImageWithCapInsets({0, 5, 0, 5});
    EXPECT_TRUE(stretched.isResizable());
    EXPECT_EQ(stretched.size(), back->size());
}

TEST_F(ResourcesTest, NamedPicturePixelsLiveAsLongAsACopyThatWasDrawn) {
    writePng(package / "welcome@2x.png", 40, 20);
    auto shown = ui::Image::imageNamed("welcome");
    auto again = ui::Image::imageNamed("welcome");
    ASSERT_TRUE(shown && again);
    // Two lookups of one name share a single decoded pixel buffer.
    EXPECT_TRUE(shown->pixels().sharesPixelsWith(again->pixels())) << "decoded once for the copies drawn";

    // After both images are released, only this copy holds the pixels. The next lookup decodes
    // afresh, which shows that the name's cache held no strong reference.
    const gfx::Image kept = shown->pixels();
    shown.reset();
    again.reset();
    auto later = ui::Image::imageNamed("welcome");
    EXPECT_FALSE(later->pixels().sharesPixelsWith(kept)) << "the name's cache kept no pixels of its own";
    EXPECT_EQ(later->pixels().pixelWidth(), 40);
}

TEST_F(ResourcesTest, DrawnPicturesStayDecodedWithTheirViewFromFrameToFrame) {
    writePng(package / "cover@2x.png", 8, 8);
    auto view = ui::ImageView::make(*ui::Image::imageNamed("cover"));
    auto button = ui::Button::make({0, 0, 4, 4});
    button->setBackgroundImage(ui::Image::imageNamed("cover"), ui::ControlStateNormal);
    // Each view is drawn once at scale 2 and its pixels are kept, then both are drawn again; the
    // buffers must be the same ones.
    for (ui::View* drawn : {static_cast<ui::View*>(view.get()), static_cast<ui::View*>(button.get())}) {
        ui::ViewRenderer::snapshot(*drawn, 2);
    }
    const gfx::Image viewPixels = view->displayedImage()->pixels();
    const gfx::Image buttonPixels = button->currentBackgroundImage()->pixels();
    ui::ViewRenderer::snapshot(*view, 2);
    ui::ViewRenderer::snapshot(*button, 2);
    EXPECT_TRUE(view->displayedImage()->pixels().sharesPixelsWith(viewPixels));
    EXPECT_TRUE(button->currentBackgroundImage()->pixels().sharesPixelsWith(buttonPixels));
}

TEST_F(ResourcesTest, ImageViewCyclesItsAnimationImagesOnTheClock) {
    writePng(package / "a.png", 2, 2);
    writePng(package / "b.png", 4, 4);
    auto view = ui::ImageView::make();
    view->setAnimationImages({*ui::Image::imageNamed("a"), *ui::Image::imageNamed("b")});
    // With a one-second duration, each of the two images shows for 0.5 s. With a repeat count of 1
    // the view stops after one cycle and shows nothing, because no still image was set.
    view->setAnimationDuration(1.0);
    view->setAnimationRepeatCount(1);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage()->name(), "a");
    runFor(0.5);
    EXPECT_EQ(view->displayedImage()->name(), "b");
    runFor(0.5);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_FALSE(view->displayedImage());
}

TEST_F(ResourcesTest, NibBuildersSetOutletsBeforeAnyViewWakes) {
    struct Card : ui::View {
        std::weak_ptr<ui::View> button;
        bool buttonWasSet = false;
        void awakeFromNib() override { buttonWasSet = !button.expired(); }
    };
    struct Awake : ui::View {
        int* wakes;
        void awakeFromNib() override { ++*wakes; }
    };
    int wakes = 0;
    // The builder sets the button outlet before it returns and puts a plain view before the Card.
    // loadView<Card> must still find the Card, and loadLastView returns the last view.
    ui::Nib::registerNib("Card", [&](ui::Responder*) {
        auto card = std::make_shared<Card>();
        auto child = std::make_shared<Awake>();
        child->wakes = &wakes;
        card->addSubview(child);
        card->button = child;
        return std::vector<std::shared_ptr<ui::View>>{ui::View::make(), card};
    });
    auto card = ui::Nib::loadView<Card>("Card");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->buttonWasSet);
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<Card>(ui::Nib::loadLastView("Card")));
    EXPECT_EQ(wakes, 2);  // each load builds afresh
    // A name no builder was registered for gives nothing.
    EXPECT_FALSE(ui::Nib::loadView<Card>("Nothing"));
}

TEST_F(ResourcesTest, ObservableTellsOnlyOfChangesAndPasteboardHoldsOneItem) {
    ui::Observable<bool> active;
    std::vector<bool> heard;
    {
        // set(false) is not reported, and neither is the second set(true). The set(false) after
        // the subscription's scope ends is not heard either, so heard is {true}.
        auto subscription = active.observe([&](bool v) { heard.push_back(v); });
        active.set(false);
        active.set(true);
        active.set(true);
    }
    active.set(false);
    EXPECT_EQ(heard, (std::vector<bool>{true}));

    auto& board = ui::Pasteboard::general();
    board.setString("http://a.b/c");
    EXPECT_EQ(board.string(), "http://a.b/c");
    // Setting an image replaces the string, so the board holds one item.
    board.setImage(ui::Image());
    EXPECT_FALSE(board.string());
}

}  // namespace
