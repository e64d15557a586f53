/*
 * Rebuilds the walked history from each browser answer, while leftOut_ and seenEntries_ last
 * across answers. When an error page is committed, only entries first seen at the next update are
 * marked.
 */
#include "platform/web/PageHistory.h"

#include <algorithm>

#include "platform/web/DevToolsMessage.h"

namespace web {

void PageHistory::update(const nlohmann::json& history) {
    const nlohmann::json& entries = member(history, "entries");
    if (!entries.is_array()) return;
    // shownIndex counts all of the browser's entries, left-out ones included, while currentIndex_
    // counts only what is kept: with [A, B, C], B left out and 2 shown, entries_ is [A, C] and
    // currentIndex_ is 1.
    const int shownIndex = intOf(member(history, "currentIndex"));
    entries_.clear();
    // Stays -1 when no entry is at the shown index, so shown() gives nothing.
    currentIndex_ = -1;
    int index = 0;
    for (const nlohmann::json& entry : entries) {
        const int entryId = intOf(member(entry, "id"));
        if (index == shownIndex) {
            // Shown now, it has loaded, whatever an earlier load of it did.
            leftOut_.erase(entryId);
            currentIndex_ = static_cast<int>(entries_.size());
        } else if (errorPageCommitted_ && !seenEntries_.count(entryId)) {
            // Committed since the last look and never shown loaded: an error page's.
            leftOut_.insert(entryId);
        }
        seenEntries_.insert(entryId);
        ++index;
        if (leftOut_.count(entryId)) continue;
        entries_.push_back({entryId, textOf(member(entry, "url")), textOf(member(entry, "title"))});
    }
    errorPageCommitted_ = false;
    firstIndex_ = currentIndex_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].url != "about:blank") {
            firstIndex_ = std::min(static_cast<int>(i), currentIndex_);
            break;
        }
    }
}

std::optional<PageHistory::Entry> PageHistory::at(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return std::nullopt;
    return entries_[static_cast<size_t>(index)];
}

}  // namespace web
