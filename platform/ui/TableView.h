#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Error.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewHeaderFooterView.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& table) { return 1; }
    virtual int numberOfRowsInSection(TableView& table, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table,
                                                                 const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& table, int section) { return {}; }
    virtual std::optional<std::string> titleForFooterInSection(TableView& table, int section) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView& table, const IndexPath& indexPath) { return true; }
    virtual void commitEditingStyle(TableView& table, TableViewCellEditingStyle style,
                                    const IndexPath& indexPath) {}
};

// Heights answered with nothing take the table's own (rowHeight, sectionHeaderHeight...). A grouped
// table reads a header or footer height of exactly 0 as "the default", as the platform does, so a
// section that wants none answers a tiny height such as 0.01, which is honoured as given.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
        return {};
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& table, int section) { return {}; }
    virtual std::optional<double> heightForFooterInSection(TableView& table, int section) { return {}; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& table, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& table, int section) { return nullptr; }
    virtual void willDisplayCell(TableView& table, TableViewCell& cell, const IndexPath& indexPath) {}

    virtual bool shouldHighlightRowAtIndexPath(TableView& table, const IndexPath& indexPath) { return true; }
    // Nothing refuses the selection; another path selects that row instead.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {}

    // Rows can be swiped for deletion only where this answers Delete.
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& table,
                                                                    const IndexPath& indexPath) {
        return TableViewCellEditingStyle::None;
    }
    virtual std::optional<std::string> titleForDeleteConfirmationButton(TableView& table,
                                                                        const IndexPath& indexPath) {
        return {};
    }
};

// Rows in sections with headers and footers. The data source is read lazily: reloadData only marks the
// table, and the next layout (or any question about rows) asks again. Row updates are checked as the
// platform checks them; a count that does not add up is reported as an error value (never undefined
// behaviour) and the table then reloads everything from the data source.
class TableView : public ScrollView {
  public:
    static constexpr const char* kErrorDomain = "TableViewInconsistency";
    static constexpr const char* kDefaultDeleteTitle = "删除";
    static constexpr base::TimeInterval kRowAnimationDuration = 0.3;

    static std::shared_ptr<TableView> make(const gfx::Rect& frame,
                                           TableViewStyle style = TableViewStyle::Plain) {
        return std::make_shared<TableView>(frame, style);
    }
    explicit TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    TableViewDataSource* dataSource() const { return dataSource_.lock().get(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    TableViewDelegate* tableDelegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- Sizes and look
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    const gfx::Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color) { separatorColor_ = color; }
    const gfx::EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset) { separatorInset_ = inset; }
    // Its height is read when it is set; set it again after changing its height.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // --- Cells and reuse
    using CellFactory = ReusePool<TableViewCell>::Factory;
    using HeaderFooterFactory = ReusePool<TableViewHeaderFooterView>::Factory;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory) {
        cells_.registerFactory(reuseIdentifier, std::move(factory));
    }
    template <class T>
    void registerCellClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [] { return std::make_shared<T>(); });
    }
    // A cell from the interface file of that name (see Nib), registered under the same name.
    void registerCellNib(const std::string& nibName) { cells_.registerNib(nibName); }
    void registerHeaderFooter(const std::string& reuseIdentifier, HeaderFooterFactory factory) {
        headerFooters_.registerFactory(reuseIdentifier, std::move(factory));
    }
    void registerHeaderFooterNib(const std::string& nibName) { headerFooters_.registerNib(nibName); }
    // A waiting cell, or nothing.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier) {
        return cells_.dequeueWaiting(reuseIdentifier);
    }
    // A waiting cell or a new one from the registration; nothing when the identifier is not registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                       const IndexPath& indexPath) {
        return cells_.dequeue(reuseIdentifier);
    }
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(
        const std::string& reuseIdentifier) {
        return headerFooters_.dequeue(reuseIdentifier);
    }

    // --- Data
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    gfx::Rect rectForSection(int section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    gfx::Rect rectForHeaderInSection(int section);
    gfx::Rect rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(const gfx::Point& point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell);
    // The visible cell of a row, or nothing.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    std::shared_ptr<View> footerViewForSection(int section);

    // --- Updates (inside begin/end they form one batch; deletions use the old indexes, insertions the new)
    void beginUpdates();
    void endUpdates();
    // The completion runs when the batch's row animations have ended (finished false after an error).
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool finished)> completion);
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void moveRow(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // The last update that did not add up; cleared by the next good one.
    const std::optional<base::Error>& lastUpdateError() const { return lastUpdateError_; }
    // Told of every inconsistent update (the default writes it to the error stream).
    static void setInconsistencyHandler(std::function<void(TableView&, const base::Error&)> handler);

    // --- Selection
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // In code: no delegate calls.
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);

    // --- Editing
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated);
    std::optional<IndexPath> indexPathShowingDeleteConfirmation() const { return deleteConfirmation_; }
    std::string deleteConfirmationTitle();

    // --- Scrolling
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- Driving (tests and the host)
    // Touch down on a row: it highlights where the delegate lets it.
    void touchDownRow(const IndexPath& indexPath);
    // Lift-off on the touched row: the selection with the delegate's calls.
    void touchUpRow(const IndexPath& indexPath);
    void tapRow(const IndexPath& indexPath);
    // A swipe to the left on a row: shows its delete button where the row may be deleted.
    bool swipeToDelete(const IndexPath& indexPath);
    // The delete button: the data source commits the deletion.
    bool tapDeleteConfirmation();
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;

  protected:
    void contentOffsetDidChange() override;

  private:
    struct Section {
        int rows = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> rowHeights;
        double y = 0;  // top of the section header
    };
    struct Batch {
        std::vector<int> deletedSections, insertedSections, reloadedSections;
        std::vector<IndexPath> deletedRows, insertedRows, reloadedRows;
        std::vector<std::pair<IndexPath, IndexPath>> movedRows;
        bool animated = false;
    };

    void ensureLoaded();
    void querySections();
    Section loadSection(int section);
    void positionSections();
    void tile();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void fadeOut(const std::shared_ptr<TableViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<View>& view);
    void clearVisible();
    void applyBatch(const Batch& batch, std::vector<std::function<void(bool)>> completions);
    void report(const base::Error& error);
    void noteAnimation(TableViewRowAnimation animation);
    void record(const std::function<void()>& change);
    void selectFromTouch(const IndexPath& indexPath);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_ = gfx::Color::rgb255(200, 199, 204);
    gfx::EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    double tableHeaderHeight_ = 0;
    double tableFooterHeight_ = 0;

    bool needsReload_ = true;
    std::vector<Section> sections_;
    ReusePool<TableViewCell> cells_;
    ReusePool<TableViewHeaderFooterView> headerFooters_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;

    bool tiling_ = false;
    int updateDepth_ = 0;
    bool batchBaseLoaded_ = false;
    Batch batch_;
    std::vector<std::function<void(bool)>> batchCompletions_;
    std::optional<base::Error> lastUpdateError_;

    bool allowsSelection_ = true;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
    gfx::Point touchStart_;
    bool editing_ = false;
    std::optional<IndexPath> deleteConfirmation_;
};

}  // namespace ui
