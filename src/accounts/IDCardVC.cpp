/*
 * Runs the identity-card screen. A scroll view carries the loaded IDCardView; the cached record
 * shows at once and is then refreshed from the server. The photo button picks a picture from the
 * library or camera, and submit sends the name with any picked photo. Each request uses its own
 * MUserInfo model and reaches the screen through a weak pointer, so a reply after the screen is
 * gone does nothing. A generation counter keeps a slow card-photo download from covering a newer
 * image.
 */
#include "accounts/IDCardVC.h"

#include "platform/ui/NavigationController.h"
#include "widgets/AppColor.h"
#include "widgets/BlockAlerts.h"
#include "widgets/HubHelper.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

namespace {

// Automatic scroll insets are off, so the scroll view is moved this far down by hand and made that
// much shorter than the view.
constexpr double kContentTop = 64;

}  // namespace

IDCardVC::~IDCardVC() {
    if (showsSpinner_) HubHelper::dismiss();
}

void IDCardVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle("绑定身份证");
    view()->setBackgroundColor(colorWithHexString("#fefefe"));

    const gfx::Size size = view()->bounds().size;
    scrollView_ = ui::ScrollView::make({0, kContentTop, size.width, size.height - kContentTop});
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setAlwaysBounceVertical(true);
    auto self = std::static_pointer_cast<IDCardVC>(sharedController());
    scrollView_->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(self));
    view()->addSubview(scrollView_);

    cardView_ = IDCardView::load();
    gfx::Rect frame = cardView_->frame();
    // The form is built at a fixed width. Only its width is set to the screen's, and the content
    // height follows its frame.
    frame.size.width = size.width;
    cardView_->setFrame(frame);
    cardView_->cardImageButton()->addTarget(this, &IDCardVC::carInfoImageButtonTouched,
                                            ui::ControlEventTouchUpInside);
    cardView_->doneButton()->addTarget(this, &IDCardVC::doneButtonTouched, ui::ControlEventTouchUpInside);
    form_.setFields({std::static_pointer_cast<ui::TextField>(cardView_->nameField()->sharedView())},
                    std::static_pointer_cast<ui::Button>(cardView_->doneButton()->sharedView()));
    scrollView_->addSubview(cardView_);
    scrollView_->setContentSize({size.width, frame.size.height});

    std::weak_ptr<ui::ViewController> weak = sharedController();
    // Pull-to-refresh holds the screen weakly, so a gesture that outlives the screen reloads
    // nothing.
    addPullToRefresh(*scrollView_, [weak] {
        if (auto screen = std::static_pointer_cast<IDCardVC>(weak.lock())) screen->getIdCardInfo();
    });

    // Shows the cached record first, then asks the server for the current one.
    setCardInfo(MUserInfo::userIdCardInfoCache());
    getIdCardInfo();
}

void IDCardVC::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void IDCardVC::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Leaving the screen always hides the HUD and clears the flag, so the destructor does not
    // dismiss it a second time.
    showsSpinner_ = false;
    HubHelper::dismiss();
}

void IDCardVC::setCardInfo(std::shared_ptr<const PBUserIdCardInfo> info) {
    cardInfo_ = std::move(info);
    if (!cardView_) return;
    // Without a record, state 0 shows the unbound, editable form.
    cardView_->setStatus(cardInfo_ ? cardInfo_->status() : 0);
    cardView_->nameField()->setText(cardInfo_ ? cardInfo_->name() : std::string());

    // The photo comes from the owner-only store of card photos, never through the shared image cache.
    showCardImage(ui::Image::imageNamed("user_img_idCard"));
    const std::string url = cardInfo_ ? cardInfo_->cardurl() : std::string();
    photoModel_ = std::make_shared<MUserInfo>();
    if (url.empty()) return;
    // The placeholder call above bumped the generation, and the download is tied to that value.
    // For example, if the placeholder leaves it at 4 and the member then picks a photo, it becomes
    // 5, and the download that arrives carrying 4 is dropped.
    const uint64_t generation = photoGeneration_;
    std::weak_ptr<ui::ViewController> weak = sharedController();
    photoModel_->getIdCardPhoto(url, [weak, generation](std::optional<gfx::Image> photo) {
        auto screen = std::static_pointer_cast<IDCardVC>(weak.lock());
        if (!screen || !photo || screen->photoGeneration_ != generation) return;
        screen->showCardImage(ui::Image(std::move(*photo)));
    });
}

void IDCardVC::showCardImage(const std::optional<ui::Image>& image) {
    // Every image shown here, whether placeholder, picked or downloaded, bumps the generation,
    // which makes any pending download stale.
    ++photoGeneration_;
    if (cardView_) cardView_->cardImageButton()->setImage(image, ui::ControlStateNormal);
}

void IDCardVC::getIdCardInfo() {
    loadModel_ = std::make_shared<MUserInfo>();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    loadModel_->getUserIdCardInfo(
        [weak](std::shared_ptr<const PBUserIdCardInfo> info, std::optional<base::Error> error) {
            auto screen = std::static_pointer_cast<IDCardVC>(weak.lock());
            if (!screen) return;
            // A failed load keeps what is shown.
            if (!error) {
                // A fresh record replaces the shown one and discards an unsent picked photo.
                screen->setCardInfo(std::move(info));
                screen->prechangeImage_.reset();
            }
            // The refresh spinner stops whether or not the load failed.
            stopPullToRefresh(*screen->scrollView_);
        });
}

void IDCardVC::carInfoImageButtonTouched() {
    cardView_->nameField()->resignFirstResponder();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    showActionSheetWithBlock(*view(),
                             [weak](int index) {
                                 auto screen = std::static_pointer_cast<IDCardVC>(weak.lock());
                                 if (!screen) return;
                                 if (index == 0)
                                     screen->showPickerController(ui::ImagePickerSourceType::PhotoLibrary);
                                 if (index == 1)
                                     screen->showPickerController(ui::ImagePickerSourceType::Camera);
                             },
                             "上传照片", "取消", "从相册中选择", {"照相"});
}

void IDCardVC::showPickerController(ui::ImagePickerSourceType source) {
    // This device has no camera: the entry does nothing, as on a phone without one.
    if (!ui::ImagePickerController::isSourceTypeAvailable(source)) return;
    auto picker = ui::ImagePickerController::make();
    picker->setSourceType(source);
    picker->pickerDelegate = std::static_pointer_cast<IDCardVC>(sharedController());
    presentViewController(picker, true);
}

void IDCardVC::didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) {
    // The original picture stays unsent until submit. Showing it bumps the generation, so a
    // pending download cannot cover it.
    prechangeImage_ = media.originalImage;
    showCardImage(prechangeImage_);
    picker.dismissViewController(true);
}

void IDCardVC::doneButtonTouched() { changeUserIdCardInfo(); }

void IDCardVC::changeUserIdCardInfo() {
    showsSpinner_ = true;
    HubHelper::show();
    // The whole view stops taking touches until the reply, so a second submit cannot start.
    view()->setUserInteractionEnabled(false);
    submitModel_ = std::make_shared<MUserInfo>();
    std::optional<gfx::Image> photo;
    // Without a newly picked photo, no photo is passed and only the name goes.
    if (prechangeImage_) photo = prechangeImage_->pixels();
    std::weak_ptr<ui::ViewController> weak = sharedController();
    submitModel_->changeUserIdCardInfoWithName(
        cardView_->nameField()->text(), photo,
        [weak](std::shared_ptr<const PBUserIdCardInfo> info, std::optional<base::Error> error) {
            auto screen = std::static_pointer_cast<IDCardVC>(weak.lock());
            if (!screen) return;
            screen->showsSpinner_ = false;
            screen->view()->setUserInteractionEnabled(true);
            // The name and the picked photo stay for another try.
            if (error) {
                HubHelper::showInfoWithError(*error);
                return;
            }
            HubHelper::showSuccessWithMessage("提交成功");
            // The server's record updates the state, so states 1 and 2 hide the button and lock
            // the fields.
            screen->setCardInfo(std::move(info));
        });
}

}  // namespace tvk
