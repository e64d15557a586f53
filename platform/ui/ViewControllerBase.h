#pragma once

#include <memory>

#include "platform/ui/Responder.h"

namespace ui {

class View;

// What a window needs of its root view controller; the controller layer derives from this.
class ViewControllerBase : public Responder {
  public:
    // The controller's view, made on first ask.
    virtual std::shared_ptr<View> view() = 0;
    virtual bool isViewLoaded() const = 0;
    // Will-appear/disappear on begin, did- on end; the window calls them for its root.
    virtual void beginAppearanceTransition(bool appearing, bool animated) {}
    virtual void endAppearanceTransition() {}
};

}  // namespace ui
