#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The platform's own activities, by name; other apps' share extensions have names of their own.
struct ActivityType {
    static constexpr const char* PostToFacebook = "PostToFacebook";
    static constexpr const char* PostToTwitter = "PostToTwitter";
    static constexpr const char* PostToWeibo = "PostToWeibo";
    static constexpr const char* Message = "Message";
    static constexpr const char* Mail = "Mail";
    static constexpr const char* Print = "Print";
    static constexpr const char* CopyToPasteboard = "CopyToPasteboard";
    static constexpr const char* AssignToContact = "AssignToContact";
    static constexpr const char* SaveToCameraRoll = "SaveToCameraRoll";
    static constexpr const char* AddToReadingList = "AddToReadingList";
    static constexpr const char* PostToFlickr = "PostToFlickr";
    static constexpr const char* PostToVimeo = "PostToVimeo";
    static constexpr const char* PostToTencentWeibo = "PostToTencentWeibo";
    static constexpr const char* AirDrop = "AirDrop";
    // Opens the shared link in the desktop's browser.
    static constexpr const char* OpenInBrowser = "OpenInBrowser";
};

// An activity the sheet offers, with the title of its row.
struct Activity {
    std::string type;
    std::string title;
};

// One thing to share: a link, a text or an image.
struct ActivityItem {
    enum class Kind { URL, Text, Image };
    Kind kind = Kind::Text;
    std::string text;  // the address for a link
    std::optional<Image> image;

    static ActivityItem url(std::string address) { return {Kind::URL, std::move(address), std::nullopt}; }
    static ActivityItem plainText(std::string text) { return {Kind::Text, std::move(text), std::nullopt}; }
    static ActivityItem picture(Image image) { return {Kind::Image, {}, std::move(image)}; }
};

// The system share sheet, presented modally: what is shared, the activities this machine offers for
// it, and a cancel button; a touch outside the sheet cancels. What the member picks is driven through
// performActivity or cancel; either closes the sheet and tells the completion handler.
class ActivityViewController : public ViewController {
  public:
    explicit ActivityViewController(std::vector<ActivityItem> items) : items_(std::move(items)) {}

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
    bool isExcluded(const std::string& type) const;
    // What this machine can do with the items, without the excluded ones.
    std::vector<Activity> activities() const;
    // The view a tablet anchors the sheet's popover on.
    View* popoverSourceView() const { return popoverSource_.expired() ? nullptr : popoverSourceRaw_; }
    void setPopoverSourceView(View* view);

    // Activity type (nothing when cancelled) and whether it completed.
    std::function<void(std::optional<std::string>, bool completed)> completionHandler;

    // The member picks an activity (an excluded one is refused); one of this machine's own does its
    // work, any other stands for another app's share extension.
    bool performActivity(const std::string& type);
    void cancel();

    // The sheets on screen now, oldest first.
    static std::vector<std::shared_ptr<ActivityViewController>> presentedSheets();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

  private:
    void finish(std::optional<std::string> type, bool completed);

    std::vector<ActivityItem> items_;
    std::vector<std::string> excluded_;
    std::weak_ptr<void> popoverSource_;
    View* popoverSourceRaw_ = nullptr;
};

}  // namespace ui
