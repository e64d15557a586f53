#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

namespace tvk {

// Row updates that redraw in place, without the platform's row animations.

// Reloads the visible rows in one batch, with view animations off; nothing when no row is visible.
void mxc_reloadVisibleRows(ui::TableView& table);
// Moves a row in one batch with animations off, then reloads the visible rows.
void mxc_moveRow(ui::TableView& table, const ui::IndexPath& from, const ui::IndexPath& to);
// Scrolls the last row of the last section to the bottom edge, later on the main queue; nothing when
// the last section has no rows by then.
void mxc_scrollToBottom(ui::TableView& table, bool animated);

}  // namespace tvk
