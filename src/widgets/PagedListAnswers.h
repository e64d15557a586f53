#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "widgets/ScrollViewPullRefresh.h"

namespace tvk {

// Lists that load pages counted from 0: a pull asks for page 0, load-more for the page after
// `currentPage`, and the page asked for becomes `currentPage`.

// A new page request replaces a running one, whose answer then never arrives: the indicators it
// started stop (the pull's only when the new request is not a pull itself).
void stopReplacedPageRequest(ui::ScrollView& list, int32_t page);

// The answer for `page`: the rows of a page, or nothing when it failed. Page 0 replaces the rows and
// a later page appends; a failed later page steps `currentPage` back so that load-more asks for it
// again. Load-more stays on exactly when a page came back full.
template <class List, class Row>
void takePageAnswer(List& list, std::vector<Row>& rows, int32_t& currentPage, int32_t page,
                    const std::optional<std::vector<Row>>& batch, size_t pageSize) {
    if (!batch) {
        if (page >= 1) currentPage = page - 1;
    } else {
        if (page == 0) rows.clear();
        rows.insert(rows.end(), batch->begin(), batch->end());
        list.reloadData();
        setInfiniteScrollingEnable(list, batch->size() >= pageSize);
    }
    if (currentPage < 1) stopPullToRefresh(list);
    stopInfiniteScrolling(list);
}

}  // namespace tvk
