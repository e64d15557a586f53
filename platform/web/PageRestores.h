#pragma once

#include <optional>

namespace web {

// How often in a row a page that keeps moving to refused addresses has been put back, and how it is put
// back next. Only a page moving by itself is counted: the member's touch, or a navigation the client or
// the page took somewhere allowed, starts the count afresh.
class PageRestores {
  public:
    // Past this many restores in a row the page stays where it went and its load fails.
    static constexpr int kMax = 3;

    struct Restore {
        // Without the page's own scripts, which would move it again as it loads.
        bool quiet = false;
        // Without its refresh either: a page put back once already moves again by that too.
        bool sandboxed = false;
    };

    // The page showed a refused address: how to put it back, or nothing once it moved too often.
    std::optional<Restore> next(bool movedWhileLoading) {
        if (++count_ > kMax) return std::nullopt;
        const bool again = count_ > 1;
        return Restore{movedWhileLoading || again, again};
    }
    void startAfresh() { count_ = 0; }

  private:
    int count_ = 0;
};

}  // namespace web
