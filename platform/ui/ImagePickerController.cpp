/*
 * Backs the picker with one process-wide Sources table: which source types exist, an optional
 * supplier and an optional photo folder. The static setters fill the table, and the test reset
 * hook restores its defaults. make builds the navigation stack from the table when the picker is
 * created, so setPhotoFolder must come before make to affect a picker. A picked image or a cancel
 * goes to pickerDelegate. viewDidAppear lets a supplier answer in place of the member.
 */
#include "platform/ui/ImagePickerController.h"

#include <map>
#include <mutex>

#include "platform/base/RunLoop.h"
#include "platform/base/Testing.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PhotoFolderViewController.h"

namespace ui {

namespace {

struct Sources {
    std::map<ImagePickerSourceType, bool> available;
    ImagePickerController::Supplier supplier;
    std::optional<std::filesystem::path> photoFolder;

    void reset() {
        available = {{ImagePickerSourceType::PhotoLibrary, true},
                     {ImagePickerSourceType::SavedPhotosAlbum, true},
                     {ImagePickerSourceType::Camera, false}};
        supplier = nullptr;
        photoFolder.reset();
    }
};

Sources& sources() {
    static Sources s;
    static std::once_flag once;
    // call_once applies the defaults and registers the reset hook only once, even when first calls
    // race.
    std::call_once(once, [] {
        s.reset();
        base::testing::registerReset([] { sources().reset(); });
    });
    return s;
}

}  // namespace

void ImagePickerControllerDelegate::didCancel(ImagePickerController& picker) {
    picker.dismissViewController(true);
}

std::shared_ptr<ImagePickerController> ImagePickerController::make() {
    auto picker = std::make_shared<ImagePickerController>();
    // The callbacks hold the picker only weakly, though its own view controllers keep them.
    std::weak_ptr<ImagePickerController> weak = picker;
    auto cancel = [weak] {
        if (auto self = weak.lock()) self->cancel();
    };
    // The folder is read here, so a later setPhotoFolder changes only pickers made after it.
    if (auto folder = sources().photoFolder) {
        picker->setRootViewController(std::make_shared<PhotoFolderViewController>(
            *folder,
            [weak](const Image& image) {
                if (auto self = weak.lock()) self->pickImage(image);
            },
            cancel));
        return picker;
    }
    // Nothing to offer: the member can still leave.
    auto root = std::make_shared<ViewController>();
    root->navigationItem().setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, [cancel](BarButtonItem&) { cancel(); }));
    picker->setRootViewController(root);
    return picker;
}

void ImagePickerController::setPhotoFolder(std::optional<std::filesystem::path> folder) {
    sources().photoFolder = std::move(folder);
}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    // operator[] reads a type missing from the table as false.
    return sources().available[type];
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
    sources().available[type] = available;
}

void ImagePickerController::setImageSupplier(Supplier supplier) { sources().supplier = std::move(supplier); }

void ImagePickerController::setSourceType(ImagePickerSourceType type) {
    // An unavailable type, such as Camera by default, leaves sourceType_ as it was.
    if (isSourceTypeAvailable(type)) sourceType_ = type;
}

void ImagePickerController::pickImage(const Image& image) {
    // self keeps the picker alive while the delegate may dismiss it.
    auto self = std::static_pointer_cast<ImagePickerController>(sharedController());
    PickedMedia media{image, allowsEditing_ ? std::optional<Image>(image) : std::nullopt};
    // Without a delegate a pick does nothing, and the picker stays.
    if (auto d = pickerDelegate.lock()) d->didFinishPickingMedia(*this, media);
}

void ImagePickerController::cancel() {
    auto self = sharedController();
    if (auto d = pickerDelegate.lock()) {
        d->didCancel(*this);
    } else {
        // Without a delegate, cancelling closes the picker the same way the default didCancel
        // does.
        dismissViewController(true);
    }
}

void ImagePickerController::viewDidAppear(bool animated) {
    NavigationController::viewDidAppear(animated);
    // The supplier and the source are copied as they are when the picker appears.
    auto supplier = sources().supplier;
    if (!supplier) return;
    std::weak_ptr<ViewController> weak = sharedController();
    // Runs later on the main loop, after viewDidAppear has returned.
    base::dispatchMain([weak, supplier, source = sourceType_] {
        auto self = std::static_pointer_cast<ImagePickerController>(weak.lock());
        // A picker released before the task runs is skipped.
        if (!self) return;
        if (auto image = supplier(source)) {
            self->pickImage(*image);
        } else {
            // A supplier that returns nothing counts as a cancel.
            self->cancel();
        }
    });
}

}  // namespace ui
