#include <gmock/gmock.h>

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ::testing::ElementsAre;

class ModalSheetsTest : public testsupport::TestEnvironment {
  protected:
    void SetUp() override {
        TestEnvironment::SetUp();
        screen = std::make_shared<ui::ViewController>();
        window = ui::Window::make();
        window->setRootViewController(screen);
    }

    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ModalSheetsTest, ShareSheetIsPresentedRecordedAndAnswered) {
    auto sheet = std::make_shared<ui::ActivityViewController>(
        std::vector<ui::ActivityItem>{ui::ActivityItem::url("https://example.com/a")});
    sheet->setExcludedActivityTypes({ui::ActivityType::Mail, ui::ActivityType::AirDrop});
    std::vector<std::string> outcome;
    sheet->completionHandler = [&](std::optional<std::string> type, bool done) {
        outcome.push_back(type.value_or("none") + (done ? " done" : " cancelled"));
    };
    ASSERT_TRUE(screen->presentViewController(sheet, true));
    runFor(ui::ViewController::kTransitionDuration);
    ASSERT_EQ(ui::ActivityViewController::presentedSheets().size(), 1u);
    EXPECT_EQ(ui::ActivityViewController::presentedSheets()[0]->activityItems()[0].text,
              "https://example.com/a");

    EXPECT_FALSE(sheet->performActivity(ui::ActivityType::Mail)) << "excluded";
    EXPECT_TRUE(sheet->performActivity("com.example.share"));
    EXPECT_TRUE(outcome.empty()) << "the handler runs once the sheet is gone";
    runFor(ui::ViewController::kTransitionDuration);
    EXPECT_THAT(outcome, ElementsAre("com.example.share done"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(sheet->performActivity("com.example.share")) << "a closed sheet does nothing";
}

class PickerAnswers : public ui::ImagePickerControllerDelegate {
  public:
    std::vector<gfx::Size> picked;
    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override {
        picked.push_back(media.originalImage.size());
        picker.dismissViewController(false);
    }
};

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
    picker->pickImage(ui::Image(gfx::Image(600, 400)));
    EXPECT_THAT(answers->picked, ElementsAre(gfx::Size{600, 400}));
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // A host supplies pictures itself once the picker shows; no picture means the member gave up.
    std::vector<ui::ImagePickerSourceType> asked;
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

}  // namespace
