#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace web {

// What the view does with the page's picture: the metrics it is laid out and pictured at, its pictures,
// scrolling and taps, each taking its turn.
//
// While the browser takes a picture it emulates the page again at the picture's scale, and puts back
// what it found when done: a mouse event the page gets meanwhile is read at that scale (its point
// halved), and of two pictures at once the later puts back the earlier's scale and leaves the page at
// it; metrics set meanwhile are undone. So the page takes one turn at a time: its metrics, one tap or
// one picture.
class PageTurns {
  public:
    using Json = nlohmann::json;
    using Reply = std::function<void(const Json& result, const std::optional<std::string>& error)>;
    // Sends a command to the page's session; the reply comes later on the main loop.
    using Send = std::function<void(const std::string& method, const Json& params, Reply reply)>;

    // How long a tap waits for its page to be shown before it is dropped.
    static constexpr base::TimeInterval kTapTimeout = 2;

    struct Output {
        // A fresh picture of the viewport at its scroll position.
        std::function<void(const gfx::Image&)> picture;
        // The page's whole size in points.
        std::function<void(const gfx::Size&)> contentSize;
    };
    // `loading` tells whether a navigation is under way: its page redraws when it has loaded.
    PageTurns(Send send, std::function<bool()> loading, Output output);
    ~PageTurns();

    // The size in points the page lays out in, and the pixels per point it is pictured at. False when
    // nothing changed. Once `attached`, the page is given them at its next turn.
    bool setViewport(const gfx::Size& size, double scale, bool attached);
    // The metrics the page is given (Emulation.setDeviceMetricsOverride's parameters).
    Json deviceMetrics() const;

    // Measures the page for the view, then takes a fresh picture.
    void redraw();
    void scrollTo(const gfx::Point& offset);
    // A tap at a point of the viewport, in points, delivered in its turn.
    void tap(const gfx::Point& point);
    // The document is gone: its pictures and taps hold nothing up, as the browser never answers for a
    // picture a navigation overtook.
    void documentChanged();
    // The page's target is gone; a new one is given the metrics as it attaches.
    void targetClosed();

  private:
    // A picture taken for other metrics than the current ones (the browser had not redrawn for a new
    // size or scale yet) is never handed on: it is taken again, a few times at most.
    void capture(int attempt = 0);
    void pictureTaken(uint64_t serial, int attempt, const Json& result,
                      const std::optional<std::string>& error);
    // Starts what waits its turn: the metrics, else a tap, else a picture.
    void nextTurn();
    void deliverTap(const gfx::Point& point);
    void tapDropped(uint64_t tap, uint64_t epoch);
    // The page's own pixel under a point of the view, or a scroll offset in points as the page's.
    gfx::Point pagePoint(const gfx::Point& point) const;

    Send send_;
    std::function<bool()> loading_;
    Output output_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The browser lays pages out in whole points.
    gfx::Size viewport_{375, 667};
    double scale_ = 2;
    // Points of the view per pixel of the page, as the browser last showed it. A page without a
    // viewport meta tag is laid out wider than the view and shown zoomed out to fit, as on a phone:
    // its size, scroll offsets and taps are scaled by it to match its picture.
    double pageScale_ = 1;
    uint64_t captureSerial_ = 0;
    bool capturing_ = false;
    bool tapping_ = false;
    bool settingMetrics_ = false;
    // The metrics are to be set (again): they changed, or a picture that was never answered may have
    // left the page at its scale.
    bool metricsDue_ = false;
    // The attempt of the newest picture asked while the page was busy.
    std::optional<int> pictureWanted_;
    std::deque<gfx::Point> tapsWaiting_;
    // Moves on when turns are forgotten; their late answers change nothing.
    uint64_t turnEpoch_ = 0;
    // Moves on with each tap delivered; a tap's time limit for an earlier one changes nothing.
    uint64_t tapSerial_ = 0;
};

}  // namespace web
