/*
 * Gives a table section header or footer a content view that fills it and follows its size through
 * the autoresizing mask. It also keeps a reuse identifier and a prepareForReuse hook that does
 * nothing unless a subclass overrides it.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// A reusable section header or footer of a table view.
class TableViewHeaderFooterView : public View {
  public:
    explicit TableViewHeaderFooterView(const gfx::Rect& frame = {0, 0, 320, 44})
        : View(frame), contentView_(View::make(bounds())) {
        contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        addSubview(contentView_);
    }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    virtual void prepareForReuse() {}

  private:
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
};

}  // namespace ui
