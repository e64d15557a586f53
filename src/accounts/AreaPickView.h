#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace tvk {

// A bottom picker of one to three region columns (province, city, district) over the key window; it
// starts at the given areas and hands the chosen ones back.
class AreaPickView : public ui::View, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    static constexpr const char* kClassName = "AreaPickView";
    // The picker, the selected row of each column and each column's area without its "subArea".
    using DoneBlock = std::function<void(AreaPickView& picker, const std::vector<int>& rows,
                                         const base::ValueArray& areas)>;

    static std::shared_ptr<ui::Window> keyWindow();
    // A new picker over the whole key window, shown; nothing without a window.
    static std::shared_ptr<AreaPickView> showWithTitle(const std::string& title, int componentCount,
                                                       const std::vector<base::Value>& initialSelection,
                                                       DoneBlock doneBlock);

    explicit AreaPickView(const gfx::Rect& frame);
    // Builds the layers; called once the view is owned.
    void build();

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    int componentCount() const { return componentCount_; }
    void setComponentCount(int count);
    const std::vector<base::Value>& initialSelections() const { return initialSelections_; }
    void setInitialSelections(std::vector<base::Value> keys);
    void setDoneBlock(DoneBlock block) { doneBlock_ = std::move(block); }
    int selectedRow(int component) const;

    ui::View* backgroundView() const { return backgroundView_.get(); }
    ui::PickerView* pickerView() const { return pickerView_.get(); }
    ui::Toolbar* pickerToobar() const { return pickerToobar_.get(); }

    void show(bool shows);
    const base::ValueArray& areasWithComponent(int component) const;
    const base::Value& areaWithComponent(int component, int index) const;

    void returnButtonTouched();
    void doneButtonTouched();

    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

  private:
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::PickerView> pickerView_;
    std::shared_ptr<ui::Toolbar> pickerToobar_;
    std::shared_ptr<ui::BarButtonItem> titleItem_;
    std::string title_;
    int componentCount_ = 1;
    std::map<int, int> selectedIndexDictionary_;
    std::vector<base::Value> initialSelections_;
    DoneBlock doneBlock_;
};

}  // namespace tvk
