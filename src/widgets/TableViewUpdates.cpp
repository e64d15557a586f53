#include "widgets/TableViewUpdates.h"

#include <memory>

#include "platform/base/RunLoop.h"

namespace tvk {

namespace {

// Runs `work` with view animations off, then turns them back on as the platform helpers do.
template <class F>
void withoutAnimations(F&& work) {
    ui::View::setAnimationsEnabled(false);
    work();
    ui::View::setAnimationsEnabled(true);
}

}  // namespace

void mxc_reloadVisibleRows(ui::TableView& table) {
    const auto rows = table.indexPathsForVisibleRows();
    if (rows.empty()) return;
    withoutAnimations([&] {
        table.beginUpdates();
        table.reloadRows(rows, ui::TableViewRowAnimation::None);
        table.endUpdates();
    });
}

void mxc_moveRow(ui::TableView& table, const ui::IndexPath& from, const ui::IndexPath& to) {
    withoutAnimations([&] {
        table.beginUpdates();
        table.moveRow(from, to);
        table.endUpdates();
    });
    mxc_reloadVisibleRows(table);
}

void mxc_scrollToBottom(ui::TableView& table, bool animated) {
    // The table may be gone by the time the main queue gets to it.
    std::weak_ptr<ui::View> weak = table.sharedView();
    base::dispatchMain([weak, animated] {
        auto view = weak.lock();
        if (!view) return;
        auto& t = static_cast<ui::TableView&>(*view);
        const int sections = t.numberOfSections();
        if (sections <= 0) return;
        const int rows = t.numberOfRowsInSection(sections - 1);
        if (rows <= 0) return;
        t.scrollToRow(ui::IndexPath{sections - 1, rows - 1}, ui::TableViewScrollPosition::Bottom, animated);
    });
}

}  // namespace tvk
