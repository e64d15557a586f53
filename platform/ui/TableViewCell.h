#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

// A row of a table view. Subviews go into the content view. Cells are reused: a cell that scrolls
// out waits under its reuse identifier and hears prepareForReuse before it is handed out again.
class TableViewCell : public View {
  public:
    explicit TableViewCell(const gfx::Rect& frame = {0, 0, 320, 44});

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    const std::shared_ptr<View>& contentView() const { return contentView_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type) { accessoryType_ = type; }
    // Nothing: the table's separator inset.
    const std::optional<gfx::EdgeInsets>& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<gfx::EdgeInsets> inset) { separatorInset_ = std::move(inset); }

    // Shown while the row was swiped for deletion.
    bool showsDeleteConfirmation() const { return showsDeleteConfirmation_; }

    virtual void prepareForReuse() {}
    void layoutSubviews() override;

  private:
    friend class TableView;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::optional<gfx::EdgeInsets> separatorInset_;
    bool showsDeleteConfirmation_ = false;
};

}  // namespace ui
