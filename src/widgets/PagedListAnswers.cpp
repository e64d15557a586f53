/*
 * Load-more always stops; the pull indicator stops only for non-zero pages.
 */
#include "widgets/PagedListAnswers.h"

namespace tvk {

void stopReplacedPageRequest(ui::ScrollView& list, int32_t page) {
    stopInfiniteScrolling(list);
    if (page != 0) stopPullToRefresh(list);
}

}  // namespace tvk
