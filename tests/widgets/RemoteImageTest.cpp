/*
 * Checks the remote image helpers against a local TestServer that serves two one-colour PNGs and
 * one body that is not an image. setImageWithURLString shows a placeholder at once and swaps in
 * the downloaded image when gfx::ImageLoader finishes. The tests wait until the loader has nothing
 * pending, then compare the colour of the first pixel. Other cases cover a newer address winning,
 * failures keeping the placeholder, downloads cancelled when their views go, button images, and
 * the HLumaro store-and-fetch front over the shared image cache.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"
#include "widgets/HLumaro.h"
#include "widgets/RemoteImage.h"

namespace tvk {
namespace {

using testsupport::Reply;

class RemoteImageTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        server = std::make_unique<testsupport::TestServer>();
        server->answer("red.png", Reply::raw(png(gfx::Color::red())));
        server->answer("blue.png", Reply::raw(png(gfx::Color::blue())));
        server->answer("broken.png", Reply::raw("not an image"));
    }
    void TearDown() override {
        server.reset();
        TestEnvironment::TearDown();
    }

    // Dereferences the encoder's optional result, expecting encoding of a one-colour image to
    // succeed.
    static base::Bytes png(gfx::Color color) { return *gfx::encodePNG(gfx::Image::withColor(color)); }
    static std::optional<gfx::Color> colorOf(const std::optional<ui::Image>& image) {
        // No image, or one with null pixels, gives nullopt; otherwise the top-left pixel stands
        // for the whole one-colour image.
        if (!image || image->pixels().isNull()) return std::nullopt;
        return image->pixels().pixelAt(0, 0);
    }
    bool waitForDownloads() {
        // True once the shared loader has no pending downloads; false if runUntil stops waiting
        // first.
        return runUntil([] { return gfx::ImageLoader::shared().pendingCount() == 0; });
    }

    std::unique_ptr<testsupport::TestServer> server;
};

TEST_F(RemoteImageTest, ImageViewShowsThePlaceholderUntilTheImageArrives) {
    auto view = ui::ImageView::make();
    setImageWithURLString(*view, server->url("red.png"));
    ASSERT_TRUE(view->image());
    // Before any download finishes, the view already shows the default placeholder.
    EXPECT_EQ(view->image()->name(), "pic_placeholder");
    ASSERT_TRUE(waitForDownloads());
    EXPECT_EQ(colorOf(view->image()), gfx::Color::red());
}

TEST_F(RemoteImageTest, NewerAddressWinsAndFailuresKeepThePlaceholder) {
    auto view = ui::ImageView::make();
    const ui::Image placeholder(gfx::Image::withColor(gfx::Color::green()));
    setImageWithURLString(*view, server->url("red.png"), placeholder);
    // The second address is set before the first download lands, so only the blue image may end up
    // on the view.
    setImageWithURLString(*view, server->url("blue.png"), placeholder);
    ASSERT_TRUE(waitForDownloads());
    // Runs any queued work, so a late red completion would have had its chance to overwrite the
    // view before the check.
    runUntilIdle();
    EXPECT_EQ(colorOf(view->image()), gfx::Color::blue());

    // Both a body that fails to decode and an address the server does not answer leave the given
    // placeholder in place.
    for (const std::string path : {"broken.png", "missing.png"}) {
        SCOPED_TRACE(path);
        setImageWithURLString(*view, server->url(path), placeholder);
        ASSERT_TRUE(waitForDownloads());
        EXPECT_EQ(colorOf(view->image()), gfx::Color::green());
    }
    // An empty address with no placeholder leaves the view with no image at all.
    setImageWithURLString(*view, "", std::nullopt);
    EXPECT_FALSE(view->image());
}

TEST_F(RemoteImageTest, ViewFreedBeforeTheImageArrivesIsLeftAlone) {
    auto view = ui::ImageView::make();
    setImageWithURLString(*view, server->url("red.png"));
    // Freeing the view mid-download must not keep the loader from draining.
    view.reset();
    EXPECT_TRUE(waitForDownloads());
}

// A download that no view waits for any more is cancelled, within a second of the view going, and
// its bytes go back to the budget; one that another view still waits for goes on.
TEST_F(RemoteImageTest, AViewFreedWhileItsPictureComesCancelsTheDownload) {
    const auto& budget = gfx::ImageLoader::shared().downloadBudget();
    // The slow reply keeps the download open long enough for the views to be freed while it runs.
    server->answer("slow.png", Reply::dripping(base::Bytes(32, 'd'), 1u << 20));
    auto view = ui::ImageView::make();
    auto button = ui::Button::make();
    setImageWithURLString(*view, server->url("slow.png"));
    setImageWithURLString(*button, server->url("slow.png"));
    // Waits until the two requests for one address share a single held server request and the
    // budget counts bytes, which shows the download is running.
    ASSERT_TRUE(runUntil([&] { return server->heldCount("slow.png") == 1 && budget.inUse() > 0; }));

    view.reset();
    runFor(1);
    EXPECT_EQ(gfx::ImageLoader::shared().pendingCount(), 1u) << "the button still waits";
    EXPECT_GT(budget.inUse(), 0u);

    button.reset();
    runFor(1);
    EXPECT_EQ(gfx::ImageLoader::shared().pendingCount(), 0u);
    // The budget drops after cancellation rather than at once, hence the polling.
    EXPECT_TRUE(runUntil([&] { return budget.inUse() == 0; }));
    // Lets go of the held reply so the server can shut down in teardown.
    server->releaseAll();
}

TEST_F(RemoteImageTest, ButtonsSetTheirNormalImage) {
    auto button = ui::Button::make();
    setImageWithURLString(*button, server->url("red.png"));
    ASSERT_TRUE(button->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->name(), "pic_placeholder");
    ASSERT_TRUE(waitForDownloads());
    EXPECT_EQ(colorOf(button->imageForState(ui::ControlStateNormal)), gfx::Color::red());

    auto named = ui::Button::make();
    // A named fallback takes the place of the default placeholder and stays after the download
    // fails.
    setImageWithURLString(*named, server->url("missing.png"), std::string("comm_icon_back_white"));
    ASSERT_TRUE(waitForDownloads());
    ASSERT_TRUE(named->imageForState(ui::ControlStateNormal));
    EXPECT_EQ(named->imageForState(ui::ControlStateNormal)->name(), "comm_icon_back_white");
}

TEST_F(RemoteImageTest, FrontStoresAndFetchesThroughTheSharedCache) {
    const std::string key = server->url("never-served.png");
    // storeImage files the image under the address as its key, where imageFromDisk then finds it.
    HLumaro::storeImage(ui::Image(gfx::Image::withColor(gfx::Color::blue())), key);
    EXPECT_TRUE(gfx::ImageCache::shared()->imageFromDisk(key));

    std::optional<std::optional<ui::Image>> received;
    // The outer optional records whether the callback ran; the inner one is the image it passed.
    HLumaro::getImageWithURL(key, [&](std::optional<ui::Image> image) { received = std::move(image); });
    EXPECT_FALSE(received) << "the answer comes later";
    ASSERT_TRUE(runUntil([&] { return received.has_value(); }));
    EXPECT_EQ(colorOf(*received), gfx::Color::blue());
    // The image came from the cache, so the server saw no request.
    EXPECT_EQ(server->requestCount("never-served.png"), 0u);

    received.reset();
    HLumaro::getImageWithURL(server->url("missing.png"),
                             [&](std::optional<ui::Image> image) { received = std::move(image); });
    ASSERT_TRUE(runUntil([&] { return received.has_value(); }));
    // A missing address still calls back, just with no image.
    EXPECT_FALSE(*received);
}

}  // namespace
}  // namespace tvk
