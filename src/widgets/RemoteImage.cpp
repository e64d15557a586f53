/*
 * Shows an image from an address in an image view or in a button's normal state. The default image
 * is set at once. Then the shared image loader runs one request keyed on the view, and its
 * callback updates the view only while the view is still alive. The overloads without a default
 * use the named placeholder; each overload ends in one of the two that take an optional default.
 */
#include "widgets/RemoteImage.h"

#include <functional>
#include <memory>

#include "platform/gfx/ImageLoader.h"

namespace tvk {

namespace {

constexpr const char* kPlaceholderName = "pic_placeholder";

// Starts the view's request (cancelling its earlier one); `show` runs with the image only while the
// view is still alive, and a download no view waits for any more is cancelled.
template <class V>
void load(V& view, const std::string& url, std::function<void(V&, ui::Image)> show) {
    auto& loader = gfx::ImageLoader::shared();
    std::weak_ptr<ui::View> weak = view.sharedView();
    // An empty address starts no request, but it still cancels the view's pending one, so an
    // earlier download cannot later replace the default that was just set.
    if (url.empty()) {
        loader.cancelRequestsOf(view.sharedView().get());
        return;
    }
    loader.loadImage(weak, url, [weak, show = std::move(show)](std::optional<gfx::Image> image) {
        auto alive = weak.lock();
        // A freed view or a failed download (no image) leaves the view as it is, showing the
        // default.
        if (!alive || !image) return;
        show(static_cast<V&>(*alive), ui::Image(std::move(*image)));
    });
}

}  // namespace

void setImageWithURLString(ui::ImageView& view, const std::string& url) {
    setImageWithURLString(view, url, ui::Image::imageNamed(kPlaceholderName));
}

void setImageWithURLString(ui::ImageView& view, const std::string& url, std::optional<ui::Image> defaultImg) {
    // The default goes in before the request starts, so it shows whenever the download is slow or
    // fails.
    view.setImage(std::move(defaultImg));
    load<ui::ImageView>(view, url, [](ui::ImageView& v, ui::Image image) { v.setImage(std::move(image)); });
}

void setImageWithURLString(ui::Button& button, const std::string& url) {
    setImageWithURLString(button, url, ui::Image::imageNamed(kPlaceholderName));
}

void setImageWithURLString(ui::Button& button, const std::string& url, std::optional<ui::Image> defaultImg) {
    button.setImage(std::move(defaultImg), ui::ControlStateNormal);
    load<ui::Button>(button, url, [](ui::Button& b, ui::Image image) {
        b.setImage(std::move(image), ui::ControlStateNormal);
    });
}

void setImageWithURLString(ui::Button& button, const std::string& url, const std::string& defaultImageName) {
    setImageWithURLString(button, url, ui::Image::imageNamed(defaultImageName));
}

}  // namespace tvk
