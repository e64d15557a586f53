#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace ui {

// A reusable view of a collection view: an item cell or a header or footer.
class CollectionReusableView : public View {
  public:
    using View::View;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    virtual void prepareForReuse() {}

  private:
    std::string reuseIdentifier_;
};

// An item of a collection view; subviews go into the content view.
class CollectionViewCell : public CollectionReusableView {
  public:
    explicit CollectionViewCell(const gfx::Rect& frame = {0, 0, 50, 50});

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

    void layoutSubviews() override { contentView_->setFrame(bounds()); }

  private:
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

inline CollectionViewCell::CollectionViewCell(const gfx::Rect& frame)
    : CollectionReusableView(frame), contentView_(View::make(bounds())) {
    addSubview(contentView_);
}

}  // namespace ui
