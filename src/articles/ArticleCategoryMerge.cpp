/*
 * Combines a category reply's names with the member's current two lists. When both lists are
 * empty, firstRunNames splits the reply. Otherwise namesStillOffered filters each list against the
 * reply, keeping the list's own order, and the loop appends any reply names that neither list
 * holds. The "热门" swap runs after either branch.
 */
#include "articles/ArticleCategoryMerge.h"

#include <algorithm>
#include <utility>

namespace tvk {

namespace {

constexpr size_t kFirstRunSelectedCount = 10;
constexpr const char* kHotCategoryName = "热门";

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

ArticleCategoryNames firstRunNames(const std::vector<std::string>& replyNames) {
    // std::min keeps the split inside the reply. With 4 names the split is end(), giving 4
    // selected names and an empty unselected list; with 15 names it gives 10 and 5.
    const auto split = replyNames.begin() + std::min(replyNames.size(), kFirstRunSelectedCount);
    return {{replyNames.begin(), split}, {split, replyNames.end()}};
}

std::vector<std::string> namesStillOffered(const std::vector<std::string>& names,
                                           const std::vector<std::string>& replyNames) {
    std::vector<std::string> kept;
    std::copy_if(names.begin(), names.end(), std::back_inserter(kept),
                 [&](const std::string& name) { return contains(replyNames, name); });
    return kept;
}

}  // namespace

ArticleCategoryNames mergeArticleCategoryNames(const std::vector<std::string>& replyNames,
                                               const ArticleCategoryNames& current) {
    ArticleCategoryNames merged;
    if (current.selected.empty() && current.unselected.empty()) {
        merged = firstRunNames(replyNames);
    } else {
        merged.selected = namesStillOffered(current.selected, replyNames);
        merged.unselected = namesStillOffered(current.unselected, replyNames);
        for (const auto& name : replyNames) {
            if (!contains(merged.selected, name) && !contains(merged.unselected, name)) {
                merged.unselected.push_back(name);
            }
        }
    }
    // This is a swap, not a shift: selected A, B, 热门, C becomes 热门, B, A, C. Without that name the
    // list is left as it is.
    const auto hot = std::find(merged.selected.begin(), merged.selected.end(), kHotCategoryName);
    if (hot != merged.selected.end()) std::iter_swap(merged.selected.begin(), hot);
    return merged;
}

}  // namespace tvk
