/*
 * Tests the avatar screen. It fits a picked photo to the crop square, cuts out that square,
 * uploads it, and keeps the current avatar at full size. Each test photo is blue inside the centre
 * square of its shorter side and red outside, and goes through a PNG round trip before it is
 * picked via the change button and the library. Checking the corner and centre pixels of the 300 x
 * 300 cut shows that only the centre square was taken. Uploads go to the fixture's server, and the
 * bytes sent are read back from it.
 */
#include <gtest/gtest.h>

#include "accounts/AvatarVC.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/ActionSheet.h"
#include "tests/accounts/LoginFlowFixture.h"

namespace {

using testsupport::envelopeWith;
using tvk::AvatarVC;

constexpr const char* kAvatarPath = "userInfo/changeUserAvatar";
const gfx::Color kBlue = gfx::Color::rgb255(0, 0, 255);

// A photo as it comes from a file: blue inside the centre square of its shorter side, red outside.
ui::Image photo(int width, int height) {
    gfx::Image pixels(width, height);
    const int side = std::min(width, height);
    const int left = (width - side) / 2;
    const int top = (height - side) / 2;
    uint32_t* p = pixels.mutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= left && x < left + side && y >= top && y < top + side;
            // Pixels are laid out as 0xAARRGGBB, as isBlue reads them: opaque blue inside, opaque
            // red outside.
            p[y * width + x] = inside ? 0xFF0000FFu : 0xFFFF0000u;
        }
    }
    auto png = gfx::encodePNG(pixels);
    // If encoding or decoding fails, the raw pixels are used unchanged.
    auto decoded = png ? gfx::decodeImage(*png) : std::nullopt;
    return ui::Image(decoded ? *decoded : pixels);
}

bool isBlue(const gfx::Image& image, int x, int y) {
    const uint32_t pixel = image.pixels()[y * image.pixelWidth() + x];
    // Thresholds rather than exact values leave room for JPEG and scaling error.
    const int r = (pixel >> 16) & 0xFF, b = pixel & 0xFF;
    return b > 200 && r < 60;
}

class AvatarVCTest : public testsupport::LoginFlowFixture {
  protected:
    std::shared_ptr<AvatarVC> open() { return presentInStack(std::make_shared<AvatarVC>()); }
    // The member picks the photo from the library through the change button.
    void pick(const ui::Image& image) {
        tapText("更换头像");
        settle();
        pickFromLibrary(image);
    }
};

TEST_F(AvatarVCTest, EachPhotoIsFittedToTheSquareAndCutAtItsCentre) {
    struct Case {
        int width, height;
        double shownWidth, shownHeight, maxZoom;
    };
    // The shorter side is shown at 150 and the longer side scaled with it, so 600 x 400 shows 225
    // x 150. The maximum zoom is the longer pixel side over 300: 600 / 300 = 2 and 900 / 300 = 3.
    // For 1000 x 4000 that would be 13.3, but it stops at 5, and a 200 x 200 photo still gets 1.5.
    const std::vector<Case> cases = {
        {600, 400, 225, 150, 2.0}, {300, 900, 150, 450, 3.0}, {1000, 4000, 150, 600, 5.0},
        {200, 200, 150, 150, 1.5}, {400, 600, 150, 225, 2.0},
    };
    auto screen = open();
    EXPECT_FALSE(screen->saveButton()->isEnabled()) << "nothing to save before a photo";
    EXPECT_FALSE(screen->scrollView()->isUserInteractionEnabled());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The previous photo was zoomed: the new one starts afresh.
        screen->scrollView()->setZoomScale(screen->scrollView()->maximumZoomScale());
        pick(photo(c.width, c.height));
        EXPECT_EQ(stack->presentedViewController(), nullptr) << "the picker closes";
        EXPECT_TRUE(screen->saveButton()->isEnabled());
        EXPECT_DOUBLE_EQ(screen->scrollView()->zoomScale(), 1.0);
        EXPECT_NEAR(screen->imageView()->frame().size.width, c.shownWidth, 0.01);
        EXPECT_NEAR(screen->imageView()->frame().size.height, c.shownHeight, 0.01);
        EXPECT_NEAR(screen->scrollView()->maximumZoomScale(), c.maxZoom, 0.001);

        // Whatever the source size, the cut is 300 x 300. Blue at all four corners and at the
        // centre means the red margins were left out.
        auto cut = screen->cutOutImage();
        ASSERT_TRUE(cut);
        const gfx::Image& pixels = cut->pixels();
        ASSERT_EQ(pixels.pixelWidth(), 300);
        ASSERT_EQ(pixels.pixelHeight(), 300);
        for (auto [x, y] :
             std::vector<std::pair<int, int>>{{1, 1}, {298, 1}, {1, 298}, {298, 298}, {150, 150}}) {
            EXPECT_TRUE(isBlue(pixels, x, y)) << "the centre square only, at " << x << "," << y;
        }
    }
}

// With no photo, save sends nothing. With a photo, the screen takes no touches while the held
// answer is pending and takes them again after success, when the member record gets the returned
// address.
TEST_F(AvatarVCTest, SavingUploadsADecodableSquareJpegAndShowsIt) {
    testsupport::logIn(42, "token-42");
    auto screen = open();
    tap(screen->saveButton());
    EXPECT_EQ(server.requestCount(kAvatarPath), 0u) << "no photo, no upload";

    pick(photo(600, 400));
    // A held answer waits until releaseAll, which keeps the locked state long enough to observe
    // it.
    server.answer(kAvatarPath, envelopeWith(1, "", base::Bytes("http://img.example/new.jpg")).held());
    tap(screen->saveButton());
    waitForRequests(kAvatarPath, 1);
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
    waitUntil([&] { return server.heldCount(kAvatarPath) == 1; });
    server.releaseAll();
    waitUntil([&] { return hubText() == "更换成功"; });
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

    auto sent = server.requestMessages<PBChangeUserAvatarParams>(kAvatarPath);
    ASSERT_EQ(sent.size(), 1u);
    const std::string& data = sent[0].avatardata();
    ASSERT_GE(data.size(), 3u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8) << "a JPEG";
    auto decoded = gfx::decodeImage(base::Bytes(data));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 300);
    EXPECT_TRUE(isBlue(*decoded, 150, 150));
    EXPECT_NEAR(screen->imageView()->frame().size.width, 150, 0.01) << "the uploaded square is shown";
    EXPECT_EQ(tvk::MUser::currentUser()->avatarurl(), "http://img.example/new.jpg");
}

// Where there is no camera, the camera entry presents nothing. A refused upload shows the screen's
// own failure text rather than the server's reason, and keeps both the photo and the save button.
TEST_F(AvatarVCTest, AFailedUploadKeepsThePhotoAndTheCameraEntryDoesNothingWithoutACamera) {
    testsupport::logIn(42, "token-42");
    auto screen = open();
    tapText("更换头像");
    settle();
    tapText("照相");
    settle();
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "no camera here";

    pick(photo(300, 900));
    // -1 with the reason 图片太大 stands for the server refusing the upload.
    server.answer(kAvatarPath, envelopeWith(-1, "图片太大"));
    tap(screen->saveButton());
    waitUntil([&] { return hubText() == "更换失败，请稍后再试。"; });
    EXPECT_TRUE(screen->saveButton()->isEnabled());
    EXPECT_NEAR(screen->imageView()->frame().size.height, 450, 0.01);
}

// The current avatar from the network comes as large as the square shows it at the largest zoom: a
// 2000 x 1500 one keeps its zoom of 5 (2000 / 300, limited to 5) and is cut from its own pixels. Decoded
// at the size other screens show, it came as 1000 x 750 and reached 3.3.
TEST_F(AvatarVCTest, TheCurrentAvatarKeepsItsFullZoom) {
    // A single-colour 2000 x 1500 image, served as a JPEG at quality 0.8 as the logged-in member's
    // avatar address.
    const gfx::Image pixels = gfx::resize(gfx::Image::withColor(kBlue), 2000, 1500);
    server.answer("pic/avatar.jpg", testsupport::Reply::raw(*gfx::encodeJPEG(pixels, 0.8)));
    PBUser user;
    user.set_uid(42);
    user.set_avatarurl(server.url("pic/avatar.jpg"));
    testsupport::logIn(user, "token-42");
    auto screen = open();
    // The avatar loads after the screen opens, so the test waits for it.
    waitUntil([&] { return screen->image().has_value(); });
    EXPECT_EQ(screen->image()->pixels().pixelWidth(), 2000);
    EXPECT_EQ(screen->image()->pixels().pixelHeight(), 1500);
    EXPECT_NEAR(screen->scrollView()->maximumZoomScale(), 5.0, 0.001);
    // 2000 x 1500 fitted to a 150 high square gives 200 x 150.
    EXPECT_NEAR(screen->imageView()->frame().size.width, 200, 0.01);
    EXPECT_NEAR(screen->imageView()->frame().size.height, 150, 0.01);
}

}  // namespace
