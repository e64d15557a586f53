#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "accounts/IDCardView.h"
#include "accounts/MUserInfo.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "proto/UserInfo.pb.h"
#include "widgets/FormReturn.h"

namespace tvk {

// "绑定身份证": the member submits the name and a photo of the identity card for review and sees the
// review state. Needs a logged-in member.
class IDCardVC : public ui::ViewController,
                 public ui::ScrollViewDelegate,
                 public ui::ImagePickerControllerDelegate {
  public:
    ~IDCardVC() override;

    ui::ScrollView* scrollView() const { return scrollView_.get(); }
    IDCardView* cardView() const { return cardView_.get(); }
    const std::shared_ptr<const PBUserIdCardInfo>& cardInfo() const { return cardInfo_; }
    // The card photo picked here and not yet submitted.
    const std::optional<ui::Image>& prechangeImage() const { return prechangeImage_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Shows the record, or with none the unbound state and empty fields.
    void setCardInfo(std::shared_ptr<const PBUserIdCardInfo> info);
    void getIdCardInfo();
    void carInfoImageButtonTouched();
    void doneButtonTouched();
    void showPickerController(ui::ImagePickerSourceType source);

    void didFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override;

  private:
    void changeUserIdCardInfo();
    void showCardImage(const std::optional<ui::Image>& image);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<IDCardView> cardView_;
    std::shared_ptr<const PBUserIdCardInfo> cardInfo_;
    std::optional<ui::Image> prechangeImage_;
    std::shared_ptr<MUserInfo> loadModel_;
    std::shared_ptr<MUserInfo> submitModel_;
    std::shared_ptr<MUserInfo> photoModel_;
    // Counts what the photo button was asked to show, so a photo arriving late replaces nothing newer.
    uint64_t photoGeneration_ = 0;
    bool showsSpinner_ = false;
    FormReturn form_;
};

}  // namespace tvk
