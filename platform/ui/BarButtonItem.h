#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/BarItem.h"

namespace ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };

enum class BarButtonSystemItem {
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward,
    Undo,
    Redo,
};

// An item of a navigation bar or toolbar: a title, an image, a custom view or a system item, with an
// action that can be replaced at any time (the item's "target and action").
class BarButtonItem : public BarItem {
  public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style,
                                                    Action action);
    static std::shared_ptr<BarButtonItem> withImage(Image image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = nullptr);
    // A fixed space of a width in points.
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    const std::optional<BarButtonSystemItem>& systemItem() const { return systemItem_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    // Zero: as wide as the content.
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    // Tints a template image and the title; nothing keeps the bar's tint.
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color) { tintColor_ = std::move(color); }

    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    // An item that cancels what its bar sits on: shown, it is a cancel control (Control::isCancelControl).
    // The system Cancel item is one from the start.
    bool cancels() const { return cancels_; }
    void setCancels(bool cancels) { cancels_ = cancels; }
    // An item that does what its bar is for (a picker's 完成): shown, it is a default control
    // (Control::isDefaultControl).
    bool isDefault() const { return default_; }
    void setDefault(bool isDefault) { default_ = isDefault; }

    // The member's tap: runs the action of an enabled item. A custom view handles its own touches.
    void tap();

    // The look every bar button item shares (the platform's appearance proxy): how far back buttons
    // move their titles.
    static gfx::Point backButtonTitlePositionAdjustment();
    static void setBackButtonTitlePositionAdjustment(gfx::Point offset);

  private:
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    double width_ = 0;
    bool cancels_ = false;
    bool default_ = false;
    std::optional<gfx::Color> tintColor_;
    Action action_;
};

}  // namespace ui
