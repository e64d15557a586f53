/*
 * Lets the member frame an avatar under a circular mask and upload the square beneath it.
 * viewDidLoad fixes the crop square edittingRect_ and stacks the zoomable scroll view and its
 * image view, the dimming ABorderView and the two buttons. It then shows image_ or a placeholder
 * and asks for the current avatar. resetScrollViewWithImage sizes the image to cover the square
 * and sets the zoom limit and offset, and resetScrollViewContentInset turns the square's margins
 * into insets so cutOutImage can read the crop from the content offset. Picked photos and finished
 * uploads both go through setImage and then resetScrollViewWithImage, and showsSpinner_ records
 * whether the progress indicator still needs dismissing.
 */
#include "accounts/AvatarVC.h"

#include <algorithm>

#include "accounts/MUser.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewRenderer.h"
#include "widgets/AppColor.h"
#include "widgets/BlockAlerts.h"
#include "widgets/HLumaro.h"
#include "widgets/HubHelper.h"
#include "widgets/ImageUtilities.h"
#include "widgets/ViewUtilities.h"

namespace tvk {

ABorderView::ABorderView(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
}

// Dims everything except the circle: the even-odd fill leaves a hole where the ellipse overlaps
// the rectangle, and the rectangle reaches one point past each edge so no bright seam shows at the
// borders.
void ABorderView::drawRect(const gfx::Rect&) {
    gfx::Canvas* canvas = ui::ViewRenderer::currentCanvas();
    if (!canvas) return;
    const gfx::Rect circle{circleOffset.x, circleOffset.y, 2 * circleRadius, 2 * circleRadius};
    gfx::Path dimmed = gfx::Path::rect({-1, -1, bounds().size.width + 2, bounds().size.height + 2});
    dimmed.addEllipse(circle);
    canvas->fill(dimmed, fillColor, gfx::FillRule::EvenOdd);
    // The white ring is 1 wide and centred on the circle's edge. With the offset +0.5 and radius
    // 74.5 for a 150 square, the ring covers exactly 0 to 150.
    canvas->stroke(gfx::Path::ellipse(circle), gfx::Color::white(), 1);
}

// The spinner is dismissed only if an upload or leaving the screen has not already cleared the
// flag.
AvatarVC::~AvatarVC() {
    if (showsSpinner_) HubHelper::dismiss();
}

void AvatarVC::setImage(std::optional<ui::Image> image) {
    image_ = std::move(image);
    // The save button exists only after viewDidLoad; earlier calls just store the image, and the
    // last line of viewDidLoad applies the state.
    if (saveButton_) saveButton_->setEnabled(image_.has_value());
}

void AvatarVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("设置头像");
    setAutomaticallyAdjustsScrollViewInsets(false);
    view()->setBackgroundColor(gfx::Color::white());
    navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle(
        "保存", ui::BarButtonItemStyle::Plain, [this](ui::BarButtonItem&) { saveButtonTouched(); }));

    const gfx::Size size = view()->bounds().size;
    // Centred, then raised 50. On a 375 x 667 view this gives x = 112.5 and y = 258.5 - 50 =
    // 208.5.
    edittingRect_ = {(size.width - kCropSide) / 2, (size.height - kCropSide) / 2 - 50, kCropSide, kCropSide};

    scrollView_ = ui::ScrollView::make(view()->bounds());
    auto self = std::static_pointer_cast<AvatarVC>(sharedController());
    // The delegate is weak, so the scroll view does not keep the controller alive.
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    scrollView_->setBounces(true);
    scrollView_->setAlwaysBounceVertical(true);
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setMinimumZoomScale(1.0);
    imageView_ = ui::ImageView::make();
    scrollView_->addSubview(imageView_);
    view()->addSubview(scrollView_);

    // Added after the scroll view so it lies on top, and it passes touches through to the scroll
    // view below.
    auto border = std::make_shared<ABorderView>(view()->bounds());
    border->setUserInteractionEnabled(false);
    border->circleOffset = {edittingRect_.origin.x + 0.5, edittingRect_.origin.y + 0.5};
    border->circleRadius = kCropSide / 2 - 0.5;
    view()->addSubview(border);

    resetScrollViewWithImage(image_);

    // Both buttons are 160 wide and centred. The change button sits 32 below the square; the save
    // button's top is 72 lower, a 32 gap after the 40-high change button.
    const double buttonX = (size.width - 160) / 2;
    const double belowCrop = edittingRect_.origin.y + kCropSide + 32;
    changeButton_ = ui::Button::make({buttonX, belowCrop, 160, 40});
    mxc_setRadius(*changeButton_, 20, 2, gfx::Color::white());
    changeButton_->setTitle("更换头像", ui::ControlStateNormal);
    changeButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    changeButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    changeButton_->addTarget(this, &AvatarVC::changeButtonTouched, ui::ControlEventTouchUpInside);
    view()->addSubview(changeButton_);
    saveButton_ = ui::Button::make({buttonX, belowCrop + 72, 160, 40});
    mxc_setRadius(*saveButton_, 20);
    saveButton_->setBackgroundColor(colorWithHexString("#40ad6c"));
    saveButton_->setTitle("保存", ui::ControlStateNormal);
    saveButton_->setTitleColor(gfx::Color::white(), ui::ControlStateNormal);
    saveButton_->titleLabel()->setFont(gfx::Font::systemFont(16));
    saveButton_->addTarget(this, &AvatarVC::saveButtonTouched, ui::ControlEventTouchUpInside);
    view()->addSubview(saveButton_);
    // Repeated now that saveButton_ exists, so it is enabled only when an image is already there.
    setImage(image_);

    // The current avatar, from the image cache or downloaded.
    auto user = MUser::currentUser();
    if (!user || user->avatarurl().empty()) return;
    // Weak, so a slow download neither keeps a closed screen alive nor touches it.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Decoded no smaller than the square shows it at the largest zoom, so that the picture is not drawn
    // up from fewer pixels, and than the zoom needs: the zoom is the picture's longer side over twice the
    // square's, whatever the screen's scale.
    const int side = int(kCropSide * kMaxZoom * std::max(2.0, ui::Screen::main().scale()));
    HLumaro::getImageWithURL(
        user->avatarurl(),
        [weak](std::optional<ui::Image> avatar) {
            auto screen = std::static_pointer_cast<AvatarVC>(weak.lock());
            if (!screen || screen->image_) return;  // a picked photo stays
            screen->setImage(avatar);
            screen->resetScrollViewWithImage(avatar);
        },
        side);
}

void AvatarVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void AvatarVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The flag is cleared here so the destructor does not dismiss a second time.
    if (showsSpinner_) {
        showsSpinner_ = false;
        HubHelper::dismiss();
    }
}

void AvatarVC::resetScrollViewWithImage(const std::optional<ui::Image>& image) {
    if (!scrollView_) return;
    // Without a real image, the placeholder cannot be dragged or zoomed.
    scrollView_->setUserInteractionEnabled(image.has_value());
    std::optional<ui::Image> shown;
    if (image) {
        // The stored image is replaced by the one that is shown, so cutOutImage reads the same
        // pixels the member sees.
        image_ = fixOrientation(*image);
        shown = image_;
    } else {
        shown = ui::Image::imageNamed("user_icon_avatar");
    }
    // Each image starts unzoomed: a zoom left from the one before would make the cut wrong.
    scrollView_->setZoomScale(1.0);
    // Falls back to a 150 square when there is no placeholder either, which leaves ratio 1.
    const gfx::Size imageSize = shown ? shown->size() : gfx::Size{kCropSide, kCropSide};
    const double ew = edittingRect_.size.width;
    const double eh = edittingRect_.size.height;
    // ratio is height over width. An empty width counts as square, which avoids dividing by zero.
    const float ratio = imageSize.width > 0 ? static_cast<float>(imageSize.height / imageSize.width) : 1.0f;
    double shownWidth = 0, shownHeight = 0, zoom = 0;
    // The shorter side is fitted to the square so the image always covers it. For example, 1200 x
    // 1600 gives ratio 1.33, a 150 x 200 view, and zoom 1600 / 300 = 5.33.
    if (ratio > 1) {
        shownWidth = ew;
        shownHeight = ratio * ew;
        zoom = imageSize.height / (2 * eh);
    } else {
        shownHeight = eh;
        shownWidth = eh / ratio;
        zoom = imageSize.width / (2 * ew);
    }
    // A large zoom is capped at kMaxZoom (5.33 becomes 5), and anything up to 1.5 is raised to
    // 1.5. A 600 x 400 image gives 2; a 300 x 300 upload gives 1, so 1.5.
    scrollView_->setMaximumZoomScale(zoom > 1.5 ? std::min(zoom, kMaxZoom) : 1.5);
    scrollView_->setBouncesZoom(true);
    imageView_->setFrame({0, 0, shownWidth, shownHeight});
    imageView_->setImage(shown);
    scrollView_->setContentSize({shownWidth, shownHeight});
    resetScrollViewContentInset();
    // offset plus the left inset is the content x under the square's edge, so this centres the
    // image under it. In the 225-wide case, 37.5 is hidden on each side.
    scrollView_->setContentOffset(
        {(shownWidth - ew) / 2 - edittingRect_.origin.x, (shownHeight - eh) / 2 - edittingRect_.origin.y});
}

void AvatarVC::resetScrollViewContentInset() {
    if (!scrollView_) return;
    const gfx::Size size = scrollView_->bounds().size;
    const gfx::Rect& crop = edittingRect_;
    // The insets equal the square's margins (top 208.5, left 112.5, bottom 308.5 and right 112.5
    // on 375 x 667). The content can then scroll until its edge meets the square's edge but no
    // further, whatever the zoom.
    scrollView_->setContentInset({crop.origin.y, crop.origin.x,
                                  size.height - (crop.origin.y + crop.size.height),
                                  size.width - (crop.origin.x + crop.size.width)});
}

std::optional<ui::Image> AvatarVC::cutOutImage() const {
    if (!image_ || !imageView_ || imageView_->frame().size.width <= 0) return std::nullopt;
    const gfx::Image& pixels = image_->pixels();
    // Converts image-view points to image pixels. A 1200 px image shown 300 wide gives 4, so the
    // 150 square is cut as 600 x 600 pixels.
    const float scale = static_cast<float>(pixels.pixelWidth() / imageView_->frame().size.width);
    // offset plus inset is the square's top-left corner in content coordinates, by the same rule
    // that resetScrollViewWithImage uses to centre.
    const gfx::Point offset = scrollView_->contentOffset();
    const gfx::EdgeInsets inset = scrollView_->contentInset();
    const gfx::Rect crop{
        std::round(scale * (offset.x + inset.left)), std::round(scale * (offset.y + inset.top)),
        std::round(scale * edittingRect_.size.width), std::round(scale * edittingRect_.size.height)};
    ui::Image cut(gfx::crop(pixels, crop));
    return scaleToSize(cut, {kUploadSide, kUploadSide});
}

// Zooming changes the content size, so the insets are set again to keep the square's edges as
// limits.
void AvatarVC::scrollViewDidEndZooming(ui::ScrollView&, ui::View*, double) { resetScrollViewContentInset(); }

void AvatarVC::changeButtonTouched() {
    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Index 0 opens the library and index 1 the camera; cancelling gives neither index, so nothing
    // happens.
    showActionSheetWithBlock(*view(),
                             [weak](int index) {
                                 auto screen = std::static_pointer_cast<AvatarVC>(weak.lock());
                                 if (!screen) return;
                                 if (index == 0)
                                     screen->showPickerController(ui::ImagePickerSourceType::PhotoLibrary);
                                 if (index == 1)
                                     screen->showPickerController(ui::ImagePickerSourceType::Camera);
                             },
                             "更换头像", "取消", "从相册中选择", {"照相"});
}

void AvatarVC::showPickerController(ui::ImagePickerSourceType source) {
    // This device has no camera: the entry does nothing, as on a phone without one.
    if (!ui::ImagePickerController::isSourceTypeAvailable(source)) return;
    auto picker = ui::ImagePickerController::make();
    picker->setSourceType(source);
    // The picker holds the controller through a shared pointer, keeping it alive while the picker
    // is up.
    picker->pickerDelegate = std::static_pointer_cast<AvatarVC>(sharedController());
    presentViewController(picker, true);
}

void AvatarVC::didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) {
    // setImage enables saving first; resetScrollViewWithImage then stores the shown version.
    setImage(media.originalImage);
    resetScrollViewWithImage(media.originalImage);
    picker.dismissViewController(true);
}

void AvatarVC::saveButtonTouched() { changeUserAvatar(); }

void AvatarVC::changeUserAvatar() {
    // Nothing to cut before a picture is there: nothing is uploaded.
    auto cut = cutOutImage();
    if (!cut) return;
    showsSpinner_ = true;
    HubHelper::show();
    // All touches stay blocked until the upload answers, so the crop cannot change and nothing can
    // be saved twice.
    view()->setUserInteractionEnabled(false);
    model_ = std::make_shared<MUserInfo>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    model_->changeUserAvatar(cut->pixels(), [weak, cut](std::optional<base::Error> error) {
        auto screen = std::static_pointer_cast<AvatarVC>(weak.lock());
        if (!screen) return;
        // The model whose callback is running is moved into an empty task on the main loop. It is
        // released after that task runs, not in the middle of its own callback.
        base::dispatchMain([held = std::move(screen->model_)] {});
        screen->showsSpinner_ = false;
        screen->view()->setUserInteractionEnabled(true);
        if (error) {
            HubHelper::showErrorWithMessage("更换失败，请稍后再试。");
            return;
        }
        HubHelper::showSuccessWithMessage("更换成功");
        // On success, the uploaded 300 x 300 cut becomes the shown image: ratio 1 and zoom 1, so
        // the maximum zoom is 1.5.
        screen->setImage(cut);
        screen->resetScrollViewWithImage(cut);
    });
}

}  // namespace tvk
