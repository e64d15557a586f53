#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& picker, int row, int component) { return {}; }
    // Only the member's turns, never a selection made in code.
    virtual void didSelectRow(PickerView& picker, int row, int component) {}
};

// Spinning columns of rows. Counts are read when first needed and again on reload; a column keeps its
// selected row through a reload while that row still exists, else it moves to the last one.
class PickerView : public View {
  public:
    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 32;
    static constexpr double kMargin = 8;

    static std::shared_ptr<PickerView> make(const gfx::Rect& frame) {
        return std::make_shared<PickerView>(frame);
    }
    using View::View;

    PickerViewDataSource* dataSource() const { return dataSource_.lock().get(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    PickerViewDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    std::string titleForRow(int row, int component);
    void reloadAllComponents();
    void reloadComponent(int component);

    // -1 for a column without rows.
    int selectedRowInComponent(int component);
    // In code: the delegate is not told.
    void selectRow(int row, int component, bool animated);

    // The member turns a column to a row: it settles there and the delegate hears of it.
    void spinToRow(int row, int component);
    // The member turns a column by a number of rows (positive: towards its last row), as far as it
    // goes; false when it did not move.
    bool turnComponent(int component, int rows);
    // The column under a point in the view, -1 outside every column.
    int componentAtPoint(const gfx::Point& point);
    // The column the desktop's keys turn: the last one turned, or one the keys or the pointer moved to;
    // the first at the start.
    int keyComponent() const { return keyComponent_; }
    void setKeyComponent(int component) { keyComponent_ = component; }

    // A finger turns the column it touched: a drag moves it by whole rows, a tap on a row above or
    // below the band turns that row into the band.
    void touchesBegan(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  private:
    void ensureLoaded();

    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    bool showsSelectionIndicator_ = false;
    bool loaded_ = false;
    std::vector<int> rows_;
    std::vector<int> selected_;
    int touchedComponent_ = -1;
    int keyComponent_ = 0;
    gfx::Point touchStart_;
};

}  // namespace ui
