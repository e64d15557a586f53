#pragma once

#include <memory>
#include <optional>

#include "accounts/MUserInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace tvk {

// The dimmed layer over the avatar with a clear circle where the crop goes, ringed in white.
class ABorderView : public ui::View {
  public:
    explicit ABorderView(const gfx::Rect& frame);
    gfx::Point circleOffset;
    double circleRadius = 100;
    gfx::Color fillColor = gfx::Color::rgba(0, 0, 0, 0.8);
    void drawRect(const gfx::Rect& rect) override;
};

// "设置头像": the current avatar under a circular mask, moved and zoomed by the member, replaced by a
// photo from the library, and on "保存" cut to the square under the mask and uploaded at 300 x 300.
// Pushed from the Home tab for a logged-in member.
class AvatarVC : public ui::ViewController,
                 public ui::ScrollViewDelegate,
                 public ui::ImagePickerControllerDelegate {
  public:
    static constexpr double kCropSide = 150;
    static constexpr double kUploadSide = 300;
    static constexpr double kMaxZoom = 5;

    ~AvatarVC() override;

    const std::optional<ui::Image>& image() const { return image_; }
    void setImage(std::optional<ui::Image> image);
    ui::ImageView* imageView() const { return imageView_.get(); }
    ui::ScrollView* scrollView() const { return scrollView_.get(); }
    const gfx::Rect& edittingRect() const { return edittingRect_; }
    ui::Button* saveButton() const { return saveButton_.get(); }
    ui::Button* changeButton() const { return changeButton_.get(); }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void resetScrollViewWithImage(const std::optional<ui::Image>& image);
    void resetScrollViewContentInset();
    // The square under the mask, in the image's pixels, scaled to the upload size; nothing without an image.
    std::optional<ui::Image> cutOutImage() const;
    void showPickerController(ui::ImagePickerSourceType source);
    void changeButtonTouched();
    void saveButtonTouched();

    ui::View* viewForZoomingInScrollView(ui::ScrollView& scrollView) override { return imageView_.get(); }
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;
    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override;

  private:
    void changeUserAvatar();

    std::optional<ui::Image> image_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::Button> changeButton_;
    gfx::Rect edittingRect_;
    std::shared_ptr<MUserInfo> model_;
    bool showsSpinner_ = false;
};

}  // namespace tvk
