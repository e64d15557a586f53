/*
 * Tests the share sheet and the image picker, each presented modally over a bare root controller
 * in a fresh window. Each test presents with presentViewController and advances the test clock by
 * the transition duration so that presenting and dismissing finish. It then checks what the
 * controller recorded, what its view shows and that the root has nothing presented at the end.
 * Share-sheet cases cover excluded activity types, when the completion handler runs, both ways of
 * closing, opening the link and a screenshot. Picker cases cover source availability, a recording
 * delegate, a host image supplier and a folder of files on disk shown as a grid.
 */
#include <gmock/gmock.h>

#include "platform/base/AtomicFile.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/ui/ActivitySheetView.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Driver.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/PhotoFolderViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;

// Each test gets a new window whose root is a plain ViewController, and every sheet below is
// presented from that root.
class ModalSheetsTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        screen = std::make_shared<ui::ViewController>();
        window = ui::Window::make();
        window->setRootViewController(screen);
    }

    // Returns a new Driver over the same window on each call, so a tap and the findByText inside
    // it use two drivers on one window.
    ui::Driver driver() { return ui::Driver(window); }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ModalSheetsTest, ShareSheetIsPresentedRecordedAndAnswered) {
    auto sheet = std::make_shared<ui::ActivityViewController>(
        std::vector<ui::ActivityItem>{ui::ActivityItem::url("https://example.com/a")});
    // Excluding Mail makes performActivity(Mail) fail below, while a custom type string that is
    // not in the list is accepted.
    sheet->setExcludedActivityTypes({ui::ActivityType::Mail, ui::ActivityType::AirDrop});
    std::vector<std::string> outcome;
    // Records one string per answer, such as "com.example.share done", with "none" standing in for
    // a missing type.
    sheet->completionHandler = [&](std::optional<std::string> type, bool done) {
        outcome.push_back(type.value_or("none") + (done ? " done" : " cancelled"));
    };
    ASSERT_TRUE(screen->presentViewController(sheet, true));
    // The presentation is animated, so the sheet is not counted in presentedSheets until the
    // transition time has run.
    runFor(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(ui::ActivityViewController::presentedSheets().size(), 1u);
    EXPECT_EQ(ui::ActivityViewController::presentedSheets()[0]->activityItems()[0].text,
              "https://example.com/a");

    EXPECT_FALSE(sheet->performActivity(ui::ActivityType::Mail)) << "excluded";
    EXPECT_TRUE(sheet->performActivity("com.example.share"));
    // performActivity has started the dismissal, but the handler waits for the transition, which
    // is run on the next line.
    EXPECT_TRUE(outcome.empty()) << "the handler runs once the sheet is gone";
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(outcome, ElementsAre("com.example.share done"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(sheet->performActivity("com.example.share")) << "a closed sheet does nothing";
    EXPECT_TRUE(ui::ActivityViewController::presentedSheets().empty());
    // Once the test drops its own reference, neither the presented-sheet list nor the root may
    // still hold the sheet.
    const std::weak_ptr<ui::ActivityViewController> closed = sheet;
    sheet.reset();
    EXPECT_TRUE(closed.expired()) << "a closed sheet is freed with what it shared";
}

TEST_F(ModalSheetsTest, ShareSheetShowsWhatIsSharedOpensTheLinkAndCloses) {
    struct Case {
        std::string name;
        std::vector<ui::ActivityItem> items;
        std::vector<std::string> excluded;
        std::vector<std::string> rows;
    };
    const auto picture = ui::Image(gfx::Image::withColor(gfx::Color::red()));
    // The expected rows per case: a link gives one row that opens it, excluding OpenInBrowser
    // removes that row, and a picture gives no rows at all.
    const std::vector<Case> cases = {
        {"link", {ui::ActivityItem::url("https://example.com/a")}, {}, {"在浏览器中打开"}},
        {"link, browser excluded", {ui::ActivityItem::url("https://example.com/a")}, {ui::ActivityType::OpenInBrowser}, {}},
        {"picture", {ui::ActivityItem::picture(picture)}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is closed twice, once by tapping the button found by its text and once by
        // tapping at (10, 10) outside the sheet. Both must call the handler exactly once, with no
        // type and done false.
        for (const char* closing : {"取消", "outside"}) {
            SCOPED_TRACE(closing);
            auto sheet = std::make_shared<ui::ActivityViewController>(c.items);
            sheet->setExcludedActivityTypes(c.excluded);
            int answers = 0;
            sheet->completionHandler = [&](std::optional<std::string> type, bool done) {
                ++answers;
                EXPECT_FALSE(type);
                EXPECT_FALSE(done);
            };
            ASSERT_TRUE(screen->presentViewController(sheet, true));
            runFor(ui::ViewController::kTransitionDuration);
            // Layout has to run before the buttons and labels of the sheet view exist to be read.
            window->layoutIfNeeded();
            auto* view = dynamic_cast<ui::ActivitySheetView*>(sheet->view().get());
            ASSERT_TRUE(view);
            std::vector<std::string> rows;
            for (auto& button : view->activityButtons()) rows.push_back(button->currentTitle().value_or(""));
            EXPECT_EQ(rows, c.rows);
            // Only the first item decides: a link fills the label and hides the picture view,
            // while a picture leaves the label empty and the picture shown.
            const bool hasLink = c.items[0].kind == ui::ActivityItem::Kind::URL;
            EXPECT_EQ(view->linkLabel()->text(), hasLink ? "https://example.com/a" : "");
            EXPECT_EQ(view->pictureView()->isHidden(), hasLink);

            if (std::string(closing) == "取消") {
                ASSERT_TRUE(driver().tap(driver().findByText("取消")));
            } else {
                driver().tapAt({10, 10});
            }
            runFor(ui::ViewController::kTransitionDuration);
            EXPECT_EQ(screen->presentedViewController(), nullptr);
            EXPECT_EQ(answers, 1);
        }
    }

    // Presented without animation, so the row can be tapped straight away. The tap must open the
    // URL through Application and also close the sheet.
    auto sheet = std::make_shared<ui::ActivityViewController>(
        std::vector<ui::ActivityItem>{ui::ActivityItem::url("https://example.com/a")});
    ASSERT_TRUE(screen->presentViewController(sheet, false));
    window->layoutIfNeeded();
    ASSERT_TRUE(driver().tap(driver().findByText("在浏览器中打开")));
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(ui::Application::shared().openedURLs(), ElementsAre("https://example.com/a"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Screen::main is shared, so the scale of 2 used for this screenshot is set back to 1
    // afterwards.
    ui::Screen::main().setScale(2);
    ASSERT_TRUE(screen->presentViewController(
        std::make_shared<ui::ActivityViewController>(std::vector<ui::ActivityItem>{
            ui::ActivityItem::url("https://example.com/articles/1.html?from=share"), ui::ActivityItem::picture(picture)}),
        false));
    window->layoutIfNeeded();
    ui::writeScreenshot(*window, "platform-share-sheet");
    ui::Screen::main().setScale(1);
}

// Records the size of each original picture and dismisses the picker without animation, so the
// root has nothing presented straight after the call.
class PickerAnswers : public ui::ImagePickerControllerDelegate {
  public:
    std::vector<gfx::Size> picked;
    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override {
        picked.push_back(media.originalImage.size());
        picker.dismissViewController(false);
    }
};

// The camera is unavailable by default, so setSourceType(Camera) is ignored until
// setSourceTypeAvailable turns it on.
TEST_F(ModalSheetsTest, ImagePickerSourcesAndPictures) {
    EXPECT_TRUE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::PhotoLibrary));
    EXPECT_FALSE(ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera));
    auto picker = ui::ImagePickerController::make();
    picker->setSourceType(ui::ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::PhotoLibrary) << "no camera here";
    ui::ImagePickerController::setSourceTypeAvailable(ui::ImagePickerSourceType::Camera, true);
    picker->setSourceType(ui::ImagePickerSourceType::Camera);
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::Camera);

    auto answers = std::make_shared<PickerAnswers>();
    picker->pickerDelegate = answers;
    ASSERT_TRUE(screen->presentViewController(picker, false));
    // pickImage reaches the delegate at once, because the size is checked here with no runFor in
    // between.
    picker->pickImage(ui::Image(gfx::Image(600, 400)));
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{600, 400}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // A host supplies pictures itself once the picker shows; no picture means the member gave up.
    std::vector<ui::ImagePickerSourceType> asked;
    // The supplier is asked each time a picker shows. The first call returns a 10×20 picture and
    // the second returns nothing, so round 0 adds a size and round 1 closes with none. Both rounds
    // must leave nothing presented.
    ui::ImagePickerController::setImageSupplier(
        [&](ui::ImagePickerSourceType source) -> std::optional<ui::Image> {
            asked.push_back(source);
            if (asked.size() == 1) return ui::Image(gfx::Image(10, 20));
            return std::nullopt;
        });
    for (int i = 0; i < 2; ++i) {
        auto next = ui::ImagePickerController::make();
        next->pickerDelegate = answers;
        screen->presentViewController(next, false);
        runFor(ui::ViewController::kTransitionDuration);
        EXPECT_EQ(screen->presentedViewController(), nullptr) << "round " << i;
    }
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{600, 400}, gfx::Size{10, 20}));
}

// The folder holds two pictures whose extensions differ in case, one picture in a subfolder and a
// text file. The grid must list only the two top-level pictures, with a.png first even though it
// was written second.
TEST_F(ModalSheetsTest, TheLibraryOffersThePicturesOfTheHostsFolder) {
    const auto folder = home() / "Pictures";
    std::filesystem::create_directories(folder / "inner");
    auto writePicture = [&](const std::string& name, int width, int height) {
        auto png =
            gfx::encodePNG(gfx::resize(gfx::Image::withColor(gfx::Color::rgb(0.3, 0.6, 0.9)), width, height));
        ASSERT_TRUE(png);
        ASSERT_TRUE(base::writeFileAtomically(folder / name, *png));
    };
    writePicture("b.PNG", 300, 200);
    writePicture("a.png", 40, 30);
    writePicture("inner/c.png", 10, 10);
    ASSERT_TRUE(base::writeFileAtomically(folder / "notes.txt", base::Bytes("not a picture")));
    ui::ImagePickerController::setPhotoFolder(folder);
    ui::Driver driver(window);

    auto answers = std::make_shared<PickerAnswers>();
    auto picker = ui::ImagePickerController::make();
    picker->pickerDelegate = answers;
    ASSERT_TRUE(screen->presentViewController(picker, false));
    runFor(ui::ViewController::kTransitionDuration);
    auto grid = std::dynamic_pointer_cast<ui::PhotoFolderViewController>(picker->topViewController());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->files().size(), 2u) << "pictures of the folder itself only";
    EXPECT_EQ(grid->files()[0].filename(), "a.png");
    ASSERT_EQ(grid->tiles().size(), 2u);
    // Thumbnails arrive later, so the test waits until the second tile, b.PNG, has an image.
    ASSERT_TRUE(runUntil([&] { return grid->tiles()[1]->image().has_value(); })) << "thumbnails arrive";
    EXPECT_TRUE(ui::writeScreenshot(*window, "image-picker-folder"));

    // Tile 1 is b.PNG, and the delegate must get the full 300×200 picture rather than its
    // thumbnail.
    EXPECT_TRUE(driver.tap(grid->tiles()[1].get()));
    ASSERT_TRUE(runUntil([&] { return !answers->picked.empty(); }));
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{300, 200})) << "the whole picture";
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // Giving up closes the picker without a picture; an empty folder says so.
    std::filesystem::remove(folder / "a.png");
    std::filesystem::remove(folder / "b.PNG");
    // Only inner/c.png and notes.txt are left, so the grid is empty. This picker has no delegate,
    // which is why picked still holds one size after cancelling.
    auto again = ui::ImagePickerController::make();
    ASSERT_TRUE(screen->presentViewController(again, false));
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_NE(driver.findByText("没有照片"), nullptr);
    EXPECT_NE(driver.findByText("在 " + folder.string() + " 中没有找到 PNG 或 JPEG 图片"), nullptr)
        << "names the folder it looked in";
    ui::View* cancel = driver.findByText("取消");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(driver.tap(cancel));
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(answers->picked.size(), 1u);
}

}  // namespace
