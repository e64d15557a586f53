#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace web {

// The page's history as the view walks it, read from the browser's navigation history, without the
// entries of failed loads: the browser commits its error page as an entry, where a failed load leaves
// no step in the history of the other engines.
class PageHistory {
  public:
    struct Entry {
        int id = 0;
        std::string url;
        std::string title;
    };

    // The browser's history (Page.getNavigationHistory's result); an answer of another shape changes
    // nothing.
    void update(const nlohmann::json& history);
    // The browser committed its error page: the entry it took, seen at the next update, is a failure's.
    void errorPageCommitted() { errorPageCommitted_ = true; }
    // An entry the view never showed (a refused page's): no step of the history.
    void leaveOut(int entryId) { leftOut_.insert(entryId); }
    void clear() { *this = PageHistory(); }

    // The entry on show, and the one a step back; nothing when there is none.
    std::optional<Entry> shown() const { return at(currentIndex_); }
    std::optional<Entry> previous() const { return canGoBack() ? at(currentIndex_ - 1) : std::nullopt; }
    // The target starts on a blank entry, which is no page of the view's own to go back to.
    bool canGoBack() const { return currentIndex_ > firstIndex_; }

  private:
    std::optional<Entry> at(int index) const;

    std::vector<Entry> entries_;
    // Entries of failed loads and of refused pages.
    std::set<int> leftOut_;
    // Entries the history showed so far, and whether an error page took an entry since it was last read.
    std::set<int> seenEntries_;
    bool errorPageCommitted_ = false;
    int currentIndex_ = 0;
    // The first entry of the page's own history.
    int firstIndex_ = 0;
};

}  // namespace web
