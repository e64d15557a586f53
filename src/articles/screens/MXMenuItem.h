#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace tvk {

class MXMenuItem;

// What a tile reports to its grid; every call is optional.
class MXMenuItemDelegate {
  public:
    virtual ~MXMenuItemDelegate() = default;
    virtual void menuItemDidRespondTapGesture(MXMenuItem& item, ui::GestureRecognizer& tap) {}
    virtual void menuItemDidRespondLongGesture(MXMenuItem& item, ui::GestureRecognizer& longPress) {}
    virtual void menuItemDidRespondPanGesture(MXMenuItem& item, ui::PanGestureRecognizer& pan) {}
    virtual void menuItemDeleteButtonDidTouched(MXMenuItem& item) {}
};

// A small title tile of the menu grid: a white rounded box with the title, a delete badge over the box's
// top-left corner while the tile is active, and tap, long-press and drag gestures for its grid.
class MXMenuItem : public ui::Button {
  public:
    static constexpr double kBorderInset = 6;
    static constexpr double kDeleteButtonSize = 16;

    static std::shared_ptr<MXMenuItem> make(const gfx::Rect& frame = {});
    explicit MXMenuItem(const gfx::Rect& frame = {});

    const std::shared_ptr<ui::View>& borderView() const { return borderView_; }
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    // Nothing once the tile was made the fixed first tile.
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }
    const std::shared_ptr<ui::LongPressGestureRecognizer>& longGesture() const { return longGesture_; }
    const std::shared_ptr<ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }

    bool isActive() const { return active_; }
    // The delete badge shows exactly while the tile is active.
    void setActive(bool active);

    // The fixed first tile: accent title, slightly larger, no badge and no gestures.
    void setFirstButton();
    bool isFirstButton() const { return firstButton_; }

    MXMenuItemDelegate* delegate() const { return delegate_; }
    // Not kept alive: the grid that owns the tile.
    void setDelegate(MXMenuItemDelegate* delegate) { delegate_ = delegate; }

  private:
    void gestureRecognizerHandle(ui::GestureRecognizer& recognizer);
    void deleteButtonTouched();

    std::shared_ptr<ui::View> borderView_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGesture_;
    std::shared_ptr<ui::LongPressGestureRecognizer> longGesture_;
    std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
    bool active_ = false;
    bool firstButton_ = false;
    MXMenuItemDelegate* delegate_ = nullptr;
};

}  // namespace tvk
