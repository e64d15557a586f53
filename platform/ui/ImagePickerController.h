#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace ui {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedMedia {
    Image originalImage;
    std::optional<Image> editedImage;
};

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media) {}
    // The default closes the picker, as the platform does for a delegate that does not answer.
    virtual void didCancel(ImagePickerController& picker);
};

// The photo library or camera, presented modally. Which sources exist is a table the host or a test
// sets (the library by default, no camera). The picture comes from the host's supplier when it has
// one, from the photo folder the host names (shown as a grid to tap), or from pickImage, which tests
// and hosts call.
class ImagePickerController : public NavigationController {
  public:
    static std::shared_ptr<ImagePickerController> make();

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);
    // Called once the picker is on screen; nothing means the member cancelled.
    using Supplier = std::function<std::optional<Image>(ImagePickerSourceType)>;
    static void setImageSupplier(Supplier supplier);
    // The folder whose pictures the library offers; nothing offers none.
    static void setPhotoFolder(std::optional<std::filesystem::path> folder);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    // Ignored for a source that is not available.
    void setSourceType(ImagePickerSourceType type);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::weak_ptr<ImagePickerControllerDelegate> pickerDelegate;

    // The member chose a picture (an edited copy equals the original here) or gave up.
    void pickImage(const Image& image);
    void cancel();

    void viewDidAppear(bool animated) override;

  private:
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
};

}  // namespace ui
