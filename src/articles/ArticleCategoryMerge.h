#pragma once

#include <string>
#include <vector>

namespace tvk {

// The member's two channel-name lists: the channels of the channel bar and the ones set aside.
struct ArticleCategoryNames {
    std::vector<std::string> selected;
    std::vector<std::string> unselected;

    bool operator==(const ArticleCategoryNames&) const = default;
};

// Merges the channel names of a category answer (in the server's order) into the member's lists.
// With no lists yet, the first ten names are selected and the rest set aside. Otherwise names the
// server no longer offers leave both lists, and new ones are set aside, once each. "热门" then moves
// to the front of the selected list by a swap. A reply that drops every selected name leaves the selected
// list empty: the member adds channels back in the editor, in their own order.
ArticleCategoryNames mergeArticleCategoryNames(const std::vector<std::string>& replyNames,
                                               const ArticleCategoryNames& current);

}  // namespace tvk
