/*
 * Lays out a table of sections and rows and keeps views only for the parts inside the visible
 * bounds. Geometry comes from the data source and delegate into sections_, each holding its top,
 * header, footer and row heights; reloadData only marks it stale, and ensureLoaded rereads it on
 * the next query or layout. tile creates cells, headers and footers as they come into view and
 * sends the rest to reuse pools. Row and section changes gather into a batch that applyBatch
 * checks against the data source's new counts, moving surviving cells, selection and delete
 * confirmation to their new paths, or reporting the mismatch and reloading everything.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/base/Format.h"
#include "platform/base/RunLoop.h"

namespace ui {

namespace {

// One handler serves every table in the process and setInconsistencyHandler replaces it; an empty
// function silences reports, since report calls it only when set. By default the failure reason,
// or the domain when there is none, goes to stderr.
std::function<void(TableView&, const base::Error&)>& inconsistencyHandler() {
    static std::function<void(TableView&, const base::Error&)> handler = [](TableView&,
                                                                            const base::Error& e) {
        std::fprintf(stderr, "TableView: %s\n", e.failureReason.value_or(e.domain).c_str());
    };
    return handler;
}

// A touch that moves further than this is a scroll, not a tap on the row.
constexpr double kTapSlop = 10;

}  // namespace

// Grouped tables start with 18-point section headers and footers, plain ones with 22; loadSection
// falls back to these.
TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 18 : 22),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 18 : 22) {
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    // A new data source or delegate discards all loaded geometry and views at the next layout.
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The same object also serves as the scroll view's delegate.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    reloadData();
}

void TableView::setInconsistencyHandler(std::function<void(TableView&, const base::Error&)> handler) {
    inconsistencyHandler() = std::move(handler);
}

// --- Header and footer views

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    // The height is read once here, so the space kept does not follow later frame changes unless
    // the view is set again; the old view is detached only when a different one replaces it.
    if (tableHeaderView_ && tableHeaderView_ != view) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    tableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // While a reload is pending the geometry is stale anyway, and ensureLoaded positions
    // everything.
    if (!needsReload_) positionSections();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_ && tableFooterView_ != view) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    tableFooterHeight_ = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    if (tableFooterView_) addSubview(tableFooterView_);
    if (!needsReload_) positionSections();
    setNeedsLayout();
}

// --- Reuse

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    // Highlight and delete confirmation are cleared so a pooled cell starts plain; tile sets its
    // selected state again.
    cell->removeFromSuperview();
    cell->setHighlighted(false, false);
    cell->showsDeleteConfirmation_ = false;
    cells_.recycle(cell);
}

void TableView::recycleSupplementary(const std::shared_ptr<View>& view) {
    view->removeFromSuperview();
    // Only header-footer views go back to a pool; any other view the delegate returned is just
    // removed.
    if (auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view))
        headerFooters_.recycle(std::move(reusable));
}

// A deleted row fades for the length of the row animation (a running transaction waits for it) and
// only then goes back to the pool.
void TableView::fadeOut(const std::shared_ptr<TableViewCell>& cell) {
    // The completion holds the table weakly so a running fade does not keep it alive; alpha is
    // restored before the cell returns to the pool, and with the table gone the cell is only
    // detached.
    std::weak_ptr<Responder> table = weak_from_this();
    View::animateWithDuration(
        kRowAnimationDuration, [&] { cell->setAlpha(0); },
        [table, cell](bool) {
            cell->setAlpha(1);
            if (auto alive = std::static_pointer_cast<TableView>(table.lock())) {
                alive->recycle(cell);
            } else {
                cell->removeFromSuperview();
            }
        });
}

void TableView::clearVisible() {
    // Every shown cell, header and footer goes back to its pool.
    for (auto& [ip, cell] : visible_) recycle(cell);
    visible_.clear();
    for (auto& [s, v] : headers_) recycleSupplementary(v);
    headers_.clear();
    for (auto& [s, v] : footers_) recycleSupplementary(v);
    footers_.clear();
}

// --- Loading

void TableView::reloadData() {
    // Nothing is read here; the next ensureLoaded does it. Any delete button is dropped, since its
    // row may not survive.
    needsReload_ = true;
    deleteConfirmation_.reset();
    setNeedsLayout();
}

void TableView::ensureLoaded() {
    if (!needsReload_) return;
    // The flag clears before the data source is asked, so a source that calls back into
    // numberOfSections or similar during querySections does not start the reload again.
    needsReload_ = false;
    clearVisible();
    querySections();
    // A selection past the new sections or rows is dropped; one still in range is kept as an index
    // path, whatever row now lies there.
    if (selected_ && (selected_->section >= static_cast<int>(sections_.size()) ||
                      selected_->row >= sections_[selected_->section].rows)) {
        selected_.reset();
    }
}

TableView::Section TableView::loadSection(int s) {
    Section sec;
    auto* ds = dataSource();
    auto* d = tableDelegate();
    // Negative counts from the source count as 0.
    sec.rows = ds ? std::max(0, ds->numberOfRowsInSection(*this, s)) : 0;
    bool grouped = style_ == TableViewStyle::Grouped;
    // A delegate height wins, a negative one becomes 0, and 0 in a grouped table means the
    // default. With no answer, grouped and titled sections get the default and untitled plain ones
    // get 0: a plain section titled A gets a 22-point header, an untitled one none.
    auto height = [&](std::optional<double> asked, double fallback, bool titled) {
        if (asked) return (*asked == 0 && grouped) ? fallback : std::max(0.0, *asked);
        return (grouped || titled) ? fallback : 0.0;
    };
    sec.header = height(d ? d->heightForHeaderInSection(*this, s) : std::nullopt, sectionHeaderHeight_,
                        ds && ds->titleForHeaderInSection(*this, s).has_value());
    sec.footer = height(d ? d->heightForFooterInSection(*this, s) : std::nullopt, sectionFooterHeight_,
                        ds && ds->titleForFooterInSection(*this, s).has_value());
    for (int r = 0; r < sec.rows; ++r) {
        auto h = d ? d->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
        // Each row takes the delegate's height or rowHeight_, never below 0.
        sec.rowHeights.push_back(std::max(0.0, h.value_or(rowHeight_)));
    }
    return sec;
}

void TableView::querySections() {
    sections_.clear();
    auto* ds = dataSource();
    // A missing data source gives an empty table.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) sections_.push_back(loadSection(s));
    positionSections();
}

void TableView::positionSections() {
    double width = bounds().size.width;
    // Sections stack below the table header. Example: header 44, then a section with header 22,
    // rows 44 and 44 and footer 0 starts at 44, and the next starts at 154.
    double y = tableHeaderHeight_;
    for (auto& sec : sections_) {
        sec.y = y;
        y += sec.header + sec.footer;
        for (double h : sec.rowHeights) y += h;
    }
    // The views keep their own heights; only the height read when they were set makes room.
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    if (tableFooterView_) tableFooterView_->setFrame({0, y, width, tableFooterView_->frame().height()});
    // The content ends after the last section plus the footer height read when the footer view was
    // set.
    setContentSize({width, y + tableFooterHeight_});
}

int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
    return sections_[section].rows;
}

gfx::Rect TableView::rectForSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    const Section& sec = sections_[section];
    double h = sec.header + sec.footer;
    for (double r : sec.rowHeights) h += r;
    // The rect runs from the section's header to the end of its footer across the full width.
    return {0, sec.y, bounds().size.width, h};
}

gfx::Rect TableView::rectForHeaderInSection(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    return {0, sections_[section].y, bounds().size.width, sections_[section].header};
}

gfx::Rect TableView::rectForFooterInSection(int section) {
    // rectForSection loads the table first, so sections_ is current when the range check runs; an
    // out-of-range section gives an empty rect.
    gfx::Rect s = rectForSection(section);
    if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
    double h = sections_[section].footer;
    // The footer is the bottom part of the section rect.
    return {0, s.maxY() - h, s.size.width, h};
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size())) return {};
    const Section& sec = sections_[ip.section];
    if (ip.row < 0 || ip.row >= sec.rows) return {};
    double y = sec.y + sec.header;
    // Rows are summed from the section's first row, so the cost grows with the row index. Example:
    // a section at y 100 with header 22 and rows of 44 puts row 2 at y 210.
    for (int r = 0; r < ip.row; ++r) y += sec.rowHeights[r];
    return {0, y, bounds().size.width, sec.rowHeights[ip.row]};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const gfx::Point& point) {
    ensureLoaded();
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        double y = sec.y + sec.header;
        for (int r = 0; r < sec.rows; ++r) {
            // Only rows match, with the bottom edge exclusive and x unchecked; a point on a
            // header, a footer or past the end gives nothing.
            if (point.y >= y && point.y < y + sec.rowHeights[r]) return IndexPath{s, r};
            y += sec.rowHeights[r];
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) {
    // Pending layout runs first so the answer matches the cells now on screen; a row off screen
    // gives nothing.
    layoutIfNeeded();
    for (auto& [ip, c] : visible_) {
        if (c.get() == cell) return ip;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    // nullptr when the row is off screen or the source gave no cell for it.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [ip, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> rows;
    for (auto& [ip, cell] : visible_) rows.push_back(ip);
    return rows;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
    layoutIfNeeded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
    layoutIfNeeded();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// --- Tiling: only the rows, headers and footers in the visible part of the content have views.

void TableView::layoutSubviews() {
    // The scroll view's own layout runs before rows are tiled against the current bounds.
    ScrollView::layoutSubviews();
    tile();
}

void TableView::contentOffsetDidChange() {
    // A drag that scrolls hides any delete button; every offset change retiles at the next layout.
    if (isDragging()) hideDeleteConfirmation();
    setNeedsLayout();
}

void TableView::tile() {
    // tiling_ blocks re-entry: a data source or delegate that triggers layout from inside
    // cellForRowAtIndexPath or willDisplayCell would otherwise tile again halfway through.
    if (tiling_) return;
    tiling_ = true;
    ensureLoaded();
    // Sections are positioned on every pass so the table header and footer views follow width
    // changes.
    positionSections();
    auto* ds = dataSource();
    auto* d = tableDelegate();
    double width = bounds().size.width;
    // The bounds are the part of the content on screen; each header, row and footer rect that
    // intersects them is wanted.
    gfx::Rect shown = bounds();

    std::map<IndexPath, gfx::Rect> rows;
    std::map<int, gfx::Rect> headers, footers;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[s];
        gfx::Rect header{0, sec.y, width, sec.header};
        if (header.intersects(shown)) headers[s] = header;
        double y = sec.y + sec.header;
        for (int r = 0; r < sec.rows; ++r) {
            gfx::Rect rect{0, y, width, sec.rowHeights[r]};
            if (rect.intersects(shown)) rows[{s, r}] = rect;
            y += sec.rowHeights[r];
        }
        gfx::Rect footer{0, y, width, sec.footer};
        if (footer.intersects(shown)) footers[s] = footer;
    }

    // Cells whose rows left the screen go back to the pool before any new row is asked for.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (rows.count(it->first)) {
            ++it;
            continue;
        }
        recycle(it->second);
        it = visible_.erase(it);
    }
    for (auto& [ip, rect] : rows) {
        auto found = visible_.find(ip);
        if (found == visible_.end()) {
            auto cell = ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr;
            // A row the source gives no cell for stays empty and is asked again on the next pass.
            if (!cell) continue;
            cell->setFrame(rect);
            // A new or reused cell gets the table's selection and delete-button state for its row
            // before it is shown.
            cell->setSelected(selected_ == ip, false);
            cell->showsDeleteConfirmation_ = deleteConfirmation_ == ip;
            // Index 0 puts cells below every other subview, so headers, footers and the table
            // header and footer stay on top.
            insertSubview(cell, 0);
            visible_[ip] = cell;
            if (d) d->willDisplayCell(*this, *cell, ip);
        } else {
            // Cells already shown only move to their row's current rect.
            found->second->setFrame(rect);
        }
    }

    auto tileSupplementary = [&](std::map<int, std::shared_ptr<View>>& shownViews,
                                 const std::map<int, gfx::Rect>& wanted, bool header) {
        for (auto it = shownViews.begin(); it != shownViews.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            recycleSupplementary(it->second);
            it = shownViews.erase(it);
        }
        for (auto& [s, rect] : wanted) {
            auto found = shownViews.find(s);
            if (found != shownViews.end()) {
                found->second->setFrame(rect);
                continue;
            }
            // Without a delegate no header or footer views are made, though sections keep their
            // heights.
            auto view = !d       ? nullptr
                        : header ? d->viewForHeaderInSection(*this, s)
                                 : d->viewForFooterInSection(*this, s);
            if (!view) continue;
            view->setFrame(rect);
            addSubview(view);
            shownViews[s] = view;
        }
    };
    tileSupplementary(headers_, headers, true);
    tileSupplementary(footers_, footers, false);
    tiling_ = false;
}

// --- Updates

void TableView::beginUpdates() {
    // Calls nest, and only the outermost begin starts an empty batch; batchBaseLoaded_ notes
    // whether sections_ matched the source when the batch began.
    if (updateDepth_++ > 0) return;
    batch_ = {};
    batchCompletions_.clear();
    batchBaseLoaded_ = !needsReload_;
}

void TableView::endUpdates() {
    // An end without a begin is ignored, and only the outermost end applies the batch.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    // The batch and completions are taken out first, so any batch begun while this one applies
    // starts clean.
    Batch batch = std::move(batch_);
    auto completions = std::move(batchCompletions_);
    batch_ = {};
    batchCompletions_.clear();
    if (!batchBaseLoaded_) {
        // Nothing was shown yet: the data source is simply read afresh.
        reloadData();
        // Completions still run later on the main run loop, with true, rather than inside
        // endUpdates.
        base::RunLoop::main().post([completions] {
            for (auto& c : completions) {
                if (c) c(true);
            }
        });
        return;
    }
    applyBatch(batch, std::move(completions));
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool)> completion) {
    beginUpdates();
    // The completion joins after beginUpdates, which clears the list only for an outermost batch;
    // inside another batch it runs when that one ends.
    batchCompletions_.push_back(std::move(completion));
    if (updates) updates();
    endUpdates();
}

void TableView::noteAnimation(TableViewRowAnimation animation) {
    // One animated change makes the whole batch animated.
    if (animation != TableViewRowAnimation::None) batch_.animated = true;
}

// A change outside begin/end forms a batch of its own.
void TableView::record(const std::function<void()>& change) {
    bool implicit = updateDepth_ == 0;
    if (implicit) beginUpdates();
    change();
    if (implicit) endUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    record([&] {
        // Changes are only recorded here; nothing is checked until the batch ends.
        batch_.insertedRows.insert(batch_.insertedRows.end(), ips.begin(), ips.end());
        noteAnimation(animation);
    });
}

void TableView::deleteRows(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    record([&] {
        batch_.deletedRows.insert(batch_.deletedRows.end(), ips.begin(), ips.end());
        noteAnimation(animation);
    });
}

void TableView::reloadRows(const std::vector<IndexPath>& ips, TableViewRowAnimation animation) {
    record([&] {
        batch_.reloadedRows.insert(batch_.reloadedRows.end(), ips.begin(), ips.end());
        noteAnimation(animation);
    });
}

void TableView::moveRow(const IndexPath& from, const IndexPath& to) {
    // Moves carry no animation of their own, so they never mark a batch animated.
    record([&] { batch_.movedRows.emplace_back(from, to); });
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    record([&] {
        batch_.insertedSections.insert(batch_.insertedSections.end(), sections.begin(), sections.end());
        noteAnimation(animation);
    });
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    record([&] {
        batch_.deletedSections.insert(batch_.deletedSections.end(), sections.begin(), sections.end());
        noteAnimation(animation);
    });
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation) {
    record([&] {
        batch_.reloadedSections.insert(batch_.reloadedSections.end(), sections.begin(), sections.end());
        noteAnimation(animation);
    });
}

void TableView::report(const base::Error& error) {
    // The error is kept even when no handler is set; a successful batch clears it.
    lastUpdateError_ = error;
    if (auto& handler = inconsistencyHandler()) handler(*this, error);
}

void TableView::applyBatch(const Batch& b, std::vector<std::function<void(bool)>> completions) {
    // Completions run on the main run loop after the given delay, all with the same result.
    auto finish = [completions](bool ok, base::TimeInterval after) {
        base::RunLoop::main().postAfter(after, [completions, ok] {
            for (auto& c : completions) {
                if (c) c(ok);
            }
        });
    };
    // Any mismatch reports, reloads everything from the source and fails the completions without
    // delay.
    auto fail = [&](std::string reason) {
        report(base::Error::make(kErrorDomain, 1, std::move(reason)));
        reloadData();
        finish(false, 0);
    };

    auto* ds = dataSource();
    int oldSections = static_cast<int>(sections_.size());
    // The source must already describe the table after the update; its counts are checked against
    // the old ones plus the batch.
    int newSections = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    auto oldRows = [&](int s) { return sections_[s].rows; };
    auto validOld = [&](const IndexPath& ip) {
        return ip.section >= 0 && ip.section < oldSections && ip.row >= 0 && ip.row < oldRows(ip.section);
    };

    // Sections: deletions (and reloads) by old index first, then insertions (and reloads) by new index.
    std::set<int> goneSections;
    // A reloaded section counts as deleted at its old index and inserted at the same index, so
    // none of its rows keep their cells.
    for (int s : b.deletedSections) {
        if (s < 0 || s >= oldSections)
            return fail(
                base::format("attempt to delete section %d, but there are only %d sections before the update",
                             s, oldSections));
        goneSections.insert(s);
    }
    for (int s : b.reloadedSections) {
        if (s < 0 || s >= oldSections)
            return fail(
                base::format("attempt to reload section %d, but there are only %d sections before the update",
                             s, oldSections));
        goneSections.insert(s);
    }
    // sectionMap holds, for each new section, the old section it came from or nothing for a fresh
    // one. Example: three old sections, delete 1 and insert 0: survivors [0, 2] become [new, 0,
    // 2], which must match a source count of 3.
    std::vector<std::optional<int>> sectionMap;
    for (int s = 0; s < oldSections; ++s) {
        if (!goneSections.count(s)) sectionMap.push_back(s);
    }
    std::vector<int> newSectionIndexes = b.insertedSections;
    newSectionIndexes.insert(newSectionIndexes.end(), b.reloadedSections.begin(), b.reloadedSections.end());
    std::sort(newSectionIndexes.begin(), newSectionIndexes.end());
    // Sorted ascending so each index names a position in the final order; an index equal to the
    // current size appends.
    for (int s : newSectionIndexes) {
        if (s < 0 || s > static_cast<int>(sectionMap.size()))
            return fail(
                base::format("attempt to insert section %d, but there are only %d sections after the update",
                             s, newSections));
        sectionMap.insert(sectionMap.begin() + s, std::nullopt);
    }
    if (static_cast<int>(sectionMap.size()) != newSections) {
        return fail(base::format(
            "Invalid update: invalid number of sections. The number of sections contained in the table view "
            "after "
            "the update (%d) must be equal to the number of sections contained in the table view before the "
            "update "
            "(%d), plus or minus the number of sections inserted or deleted (%d inserted, %d deleted).",
            newSections, oldSections, static_cast<int>(b.insertedSections.size()),
            static_cast<int>(b.deletedSections.size())));
    }

    // Rows of each surviving section.
    std::set<IndexPath> goneRows, reloadedRows;
    // Deleted and moved rows leave their old place; reloaded rows keep a slot but need a fresh
    // cell.
    for (auto& ip : b.deletedRows) {
        if (!validOld(ip))
            return fail(base::format(
                "attempt to delete row %d from section %d which only contains %d rows before the update",
                ip.row, ip.section, ip.section >= 0 && ip.section < oldSections ? oldRows(ip.section) : 0));
        goneRows.insert(ip);
    }
    for (auto& ip : b.reloadedRows) {
        if (!validOld(ip))
            return fail(base::format(
                "attempt to reload row %d from section %d which only contains %d rows before the update",
                ip.row, ip.section, ip.section >= 0 && ip.section < oldSections ? oldRows(ip.section) : 0));
        reloadedRows.insert(ip);
    }
    for (auto& [from, to] : b.movedRows) {
        if (!validOld(from))
            return fail(base::format("attempt to move row %d of section %d which does not exist", from.row,
                                     from.section));
        goneRows.insert(from);
    }

    std::map<IndexPath, IndexPath> newToOld;
    for (int n = 0; n < newSections; ++n) {
        // The count is read for every new section; fresh sections have no old rows to map and are
        // skipped.
        int newCount = std::max(0, ds->numberOfRowsInSection(*this, n));
        if (!sectionMap[n]) continue;
        int o = *sectionMap[n];
        std::vector<std::optional<IndexPath>> list;
        // The list starts as the old rows that stay, in order, with holes where rows are reloaded.
        for (int r = 0; r < oldRows(o); ++r) {
            IndexPath ip{o, r};
            if (reloadedRows.count(ip)) {
                list.push_back(std::nullopt);
            } else if (!goneRows.count(ip)) {
                list.push_back(ip);
            }
        }
        std::vector<std::pair<int, std::optional<IndexPath>>> arrivals;
        int inserted = 0, deleted = 0, movedIn = 0, movedOut = 0;
        for (auto& ip : b.insertedRows) {
            if (ip.section == n) arrivals.emplace_back(ip.row, std::nullopt), ++inserted;
        }
        for (auto& ip : b.deletedRows) deleted += ip.section == o;
        for (auto& [from, to] : b.movedRows) {
            if (to.section == n) arrivals.emplace_back(to.row, from), ++movedIn;
            movedOut += from.section == o;
        }
        // Arrivals go in by target row, lowest first, so each index is a position in the final
        // list. Example: [a, b] with an insert at 0 and a move to 2 becomes [x, a, b], then [x, a,
        // m, b].
        std::sort(arrivals.begin(), arrivals.end(), [](auto& a, auto& c) { return a.first < c.first; });
        for (auto& [row, old] : arrivals) {
            if (row < 0 || row > static_cast<int>(list.size()))
                return fail(
                    base::format("attempt to insert row %d into section %d, but there are only %d rows in "
                                 "section %d after the update",
                                 row, n, newCount, n));
            list.insert(list.begin() + row, old);
        }
        // The counters only feed the message; the check is the final list's length against the
        // source's count.
        if (static_cast<int>(list.size()) != newCount) {
            return fail(base::format(
                "Invalid update: invalid number of rows in section %d. The number of rows contained in an "
                "existing "
                "section after the update (%d) must be equal to the number of rows contained in that section "
                "before "
                "the update (%d), plus or minus the number of rows inserted or deleted from that section (%d "
                "inserted, %d deleted) and plus or minus the number of rows moved into or out of that "
                "section (%d "
                "moved in, %d moved out).",
                n, newCount, oldRows(o), inserted, deleted, movedIn, movedOut));
        }
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            // Inserted and reloaded rows have no old path and get new cells when tiled.
            if (list[i]) newToOld[{n, i}] = *list[i];
        }
    }

    // The counts add up: surviving cells follow their rows, the rest go back to the pool.
    lastUpdateError_.reset();
    std::map<IndexPath, IndexPath> oldToNew;
    // Inverted to find where each shown cell's row went.
    for (auto& [n, o] : newToOld) oldToNew[o] = n;
    // Animation also needs view animations to be enabled.
    bool animated = b.animated && View::areAnimationsEnabled();
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    for (auto& [ip, cell] : visible_) {
        auto it = oldToNew.find(ip);
        if (it != oldToNew.end()) {
            moved[it->second] = cell;
        } else if (animated) {
            fadeOut(cell);
        } else {
            recycle(cell);
        }
    }
    visible_ = std::move(moved);
    // All headers and footers are dropped, since section indexes may have shifted; tile asks for
    // them again.
    for (auto& [s, v] : headers_) recycleSupplementary(v);
    headers_.clear();
    for (auto& [s, v] : footers_) recycleSupplementary(v);
    footers_.clear();
    // Selection and delete confirmation follow their row to its new path, or clear when the row
    // was deleted or reloaded.
    auto remap = [&](std::optional<IndexPath>& ip) {
        if (!ip) return;
        auto it = oldToNew.find(*ip);
        if (it == oldToNew.end()) {
            ip.reset();
        } else {
            ip = it->second;
        }
    };
    remap(selected_);
    remap(deleteConfirmation_);
    // A touch in progress no longer names a known row, so its tap is dropped.
    touched_.reset();
    querySections();
    setNeedsLayout();
    // With animation the completions wait out the row animation, so they run after the fades.
    finish(true, animated ? kRowAnimationDuration : 0);
}

// --- Selection

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated,
                          TableViewScrollPosition position) {
    ensureLoaded();
    // Any other selected row is cleared first, so selecting an invalid or empty path leaves
    // nothing selected; selection in code makes no delegate calls.
    if (selected_ && selected_ != ip) {
        if (auto it = visible_.find(*selected_); it != visible_.end())
            it->second->setSelected(false, animated);
        selected_.reset();
    }
    if (!ip || ip->section < 0 || ip->section >= static_cast<int>(sections_.size()) || ip->row < 0 ||
        ip->row >= sections_[ip->section].rows) {
        return;
    }
    selected_ = ip;
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true, animated);
    // A position other than None also scrolls to the row.
    if (position != TableViewScrollPosition::None) scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    // Only the selected row can be deselected, and no delegate calls are made.
    if (selected_ != ip) return;
    selected_.reset();
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false, animated);
}

void TableView::selectFromTouch(const IndexPath& ip) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()) || ip.row < 0 ||
        ip.row >= sections_[ip.section].rows) {
        return;
    }
    auto* d = tableDelegate();
    // The delegate may refuse the selection by returning nothing, or redirect it to another row.
    std::optional<IndexPath> target =
        d ? d->willSelectRowAtIndexPath(*this, ip) : std::optional<IndexPath>(ip);
    if (!target) return;
    // The previous row is deselected and the delegate told before the new selection is set.
    if (selected_ && selected_ != target) {
        IndexPath previous = *selected_;
        deselectRow(previous, false);
        if (auto* dd = tableDelegate()) dd->didDeselectRowAtIndexPath(*this, previous);
    }
    selected_ = target;
    // Layout first, so the selected row's cell exists if it is on screen.
    layoutIfNeeded();
    if (auto it = visible_.find(*target); it != visible_.end()) it->second->setSelected(true, false);
    if (auto* dd = tableDelegate()) dd->didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchDownRow(const IndexPath& ip) {
    // The row is recorded even when not highlighted, so touchesEnded still finishes the tap.
    touched_ = ip;
    // No highlight while selection is off, while editing, while a delete button shows, or when the
    // delegate refuses it.
    if (!allowsSelection_ || editing_ || deleteConfirmation_) return;
    if (auto* d = tableDelegate(); d && !d->shouldHighlightRowAtIndexPath(*this, ip)) return;
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setHighlighted(true, false);
}

void TableView::touchUpRow(const IndexPath& ip) {
    touched_.reset();
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setHighlighted(false, false);
    // A tap anywhere while a delete button shows only hides it.
    if (deleteConfirmation_) {
        hideDeleteConfirmation();
        return;
    }
    if (!allowsSelection_ || editing_) return;
    selectFromTouch(ip);
}

void TableView::tapRow(const IndexPath& ip) {
    // Runs a whole tap from code through the same path as a touch.
    touchDownRow(ip);
    touchUpRow(ip);
}

void TableView::touchesBegan(const Touches& touches) {
    // Only single-finger touches start a row tap; more fingers are ignored.
    if (touches.size() != 1) return;
    touchStart_ = touches.front()->locationInView(this);
    if (auto ip = indexPathForRowAtPoint(touchStart_)) {
        touchDownRow(*ip);
    } else if (deleteConfirmation_) {
        hideDeleteConfirmation();
    }
}

void TableView::touchesMoved(const Touches& touches) {
    if (!touched_ || touches.empty()) return;
    gfx::Point p = touches.front()->locationInView(this);
    double dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
    // Example: dx = -8 and dy = 7 give about 10.6, past the slop, so the tap is dropped but no
    // swipe starts since dx is not below -10; dx = -15 and dy = 4 start the swipe. Only the first
    // move past the slop counts, since touched_ clears here.
    if (std::hypot(dx, dy) <= kTapSlop) return;
    IndexPath row = *touched_;
    if (auto cell = cellForRowAtIndexPath(row)) cell->setHighlighted(false, false);
    touched_.reset();
    // A drag to the left along the row is the swipe that offers deletion.
    if (dx < -kTapSlop && std::abs(dx) > std::abs(dy)) swipeToDelete(row);
}

void TableView::touchesEnded(const Touches& touches) {
    // touched_ survives only when the touch stayed within the slop.
    if (!touched_) return;
    touchUpRow(*touched_);
}

void TableView::touchesCancelled(const Touches& touches) {
    // A cancelled touch unhighlights without selecting.
    if (!touched_) return;
    if (auto cell = cellForRowAtIndexPath(*touched_)) cell->setHighlighted(false, false);
    touched_.reset();
}

// --- Editing

void TableView::setEditing(bool editing, bool animated) {
    // Entering or leaving editing hides any delete button; while editing, touches neither
    // highlight, select nor swipe.
    editing_ = editing;
    hideDeleteConfirmation();
}

bool TableView::swipeToDelete(const IndexPath& ip) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()) || ip.row < 0 ||
        ip.row >= sections_[ip.section].rows || editing_) {
        return false;
    }
    auto* ds = dataSource();
    auto* d = tableDelegate();
    // The source must allow editing the row and the delegate must give the Delete style; with no
    // delegate no button is offered.
    if (!ds || !ds->canEditRowAtIndexPath(*this, ip)) return false;
    if (!d || d->editingStyleForRowAtIndexPath(*this, ip) != TableViewCellEditingStyle::Delete) return false;
    // Only one row shows a delete button at a time.
    hideDeleteConfirmation();
    deleteConfirmation_ = ip;
    // A cell off screen gets the flag when tile creates it.
    if (auto cell = cellForRowAtIndexPath(ip)) cell->showsDeleteConfirmation_ = true;
    return true;
}

std::string TableView::deleteConfirmationTitle() {
    // An empty string when no button shows; otherwise the delegate's title or kDefaultDeleteTitle.
    if (!deleteConfirmation_) return {};
    auto* d = tableDelegate();
    auto title = d ? d->titleForDeleteConfirmationButton(*this, *deleteConfirmation_) : std::nullopt;
    return title.value_or(kDefaultDeleteTitle);
}

bool TableView::tapDeleteConfirmation() {
    if (!deleteConfirmation_) return false;
    IndexPath ip = *deleteConfirmation_;
    // The button hides before the data source hears of the commit, so any update it makes starts
    // with no confirmation pending; true is returned even without a data source.
    hideDeleteConfirmation();
    if (auto* ds = dataSource()) ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
    return true;
}

void TableView::hideDeleteConfirmation() {
    if (!deleteConfirmation_) return;
    if (auto it = visible_.find(*deleteConfirmation_); it != visible_.end()) {
        it->second->showsDeleteConfirmation_ = false;
    }
    deleteConfirmation_.reset();
}

// --- Scrolling

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()) || ip.row < 0 ||
        ip.row >= sections_[ip.section].rows) {
        return;
    }
    gfx::Rect rect = rectForRowAtIndexPath(ip);
    const gfx::EdgeInsets& inset = contentInset();
    double height = bounds().size.height;
    double y = contentOffset().y;
    // None scrolls as little as needed: to the top if the row starts above the area inside the
    // insets, to the bottom if it ends below it, otherwise not at all.
    if (position == TableViewScrollPosition::None) {
        if (rect.minY() < y + inset.top) {
            position = TableViewScrollPosition::Top;
        } else if (rect.maxY() > y + height - inset.bottom) {
            position = TableViewScrollPosition::Bottom;
        } else {
            return;
        }
    }
    switch (position) {
        case TableViewScrollPosition::Top:
            y = rect.minY() - inset.top;
            break;
        case TableViewScrollPosition::Middle:
            // Middle centres the row between the insets. Example: height 480, top inset 64, bottom
            // 0 and a row from 1000 to 1044 give 1022 - 64 - 208 = 750.
            y = rect.midY() - inset.top - (height - inset.top - inset.bottom) / 2;
            break;
        default:
            y = rect.maxY() - height + inset.bottom;
            break;
    }
    // The offset stays within the scrollable range, so rows near either end may not reach the
    // asked position; x is kept.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

}  // namespace ui
