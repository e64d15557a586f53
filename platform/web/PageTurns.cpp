/*
 * Runs the page's work one turn at a time. capturing_, tapping_ and settingMetrics_ mark the turn
 * in flight, and metricsDue_, tapsWaiting_ and pictureWanted_ hold what waits. Each reply clears
 * its flag and calls nextTurn to start the next turn. turnEpoch_ makes replies from before a
 * document change do nothing, and captureSerial_ keeps only the newest picture.
 */
#include "platform/web/PageTurns.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/gfx/ImageCodec.h"
#include "platform/web/DevToolsMessage.h"

namespace web {

namespace {

// Attempts run from 0 through 3, so a picture of the wrong size is retaken up to three times.
constexpr int kCaptureAttempts = 4;

}  // namespace

PageTurns::PageTurns(Send send, std::function<bool()> loading, Output output)
    : send_(std::move(send)), loading_(std::move(loading)), output_(std::move(output)) {}

// Expires the weak copies taken by the tap limit and by callbacks that call out, so they stop once
// this object is gone.
PageTurns::~PageTurns() { alive_.reset(); }

bool PageTurns::setViewport(const gfx::Size& size, double scale, bool attached) {
    // A size below one point or a non-positive scale is refused, returning false like an unchanged
    // one.
    if (size.width < 1 || size.height < 1 || scale <= 0) return false;
    if (size.width == viewport_.width && size.height == viewport_.height && scale == scale_) return false;
    viewport_ = size;
    scale_ = scale;
    // Before attaching, the values are only stored, and deviceMetrics() hands them over as the
    // target attaches.
    if (!attached) return true;
    metricsDue_ = true;
    nextTurn();
    return true;
}

PageTurns::Json PageTurns::deviceMetrics() const {
    return {{"width", static_cast<int>(viewport_.width)},
            {"height", static_cast<int>(viewport_.height)},
            {"deviceScaleFactor", scale_},
            {"mobile", true}};
}

void PageTurns::capture(int attempt) {
    // Only the newest picture counts; the browser may never answer an ask that a navigation overtook.
    uint64_t serial = ++captureSerial_;
    // A busy page defers the picture. The serial has already moved on, so a picture in flight is
    // discarded when it lands, and pictureWanted_ keeps only the latest attempt asked.
    if (capturing_ || tapping_ || settingMetrics_ || metricsDue_ || !tapsWaiting_.empty()) {
        pictureWanted_ = attempt;
        return nextTurn();
    }
    capturing_ = true;
    send_("Page.captureScreenshot", {{"format", "png"}},
          [this, serial, attempt, epoch = turnEpoch_](const Json& result,
                                                      const std::optional<std::string>& error) {
              // Taken before pictureTaken, whose picture handler may free this object.
              std::weak_ptr<bool> alive = alive_;
              // After documentChanged, capturing_ may belong to a newer capture, so a reply from
              // an older epoch leaves it alone.
              if (epoch == turnEpoch_) capturing_ = false;
              pictureTaken(serial, attempt, result, error);
              if (!alive.expired()) nextTurn();
          });
}

void PageTurns::pictureTaken(uint64_t serial, int attempt, const Json& result,
                             const std::optional<std::string>& error) {
    if (serial != captureSerial_) return;
    if (error || !member(result, "data").is_string()) return;
    auto bytes = decodeBase64(textOf(member(result, "data")));
    if (!bytes) return;
    auto image = gfx::decodeImage(*bytes, scale_);
    if (!image) return;
    // Pixels must equal points times scale, rounded: a 375 × 667 viewport at scale 2 needs 750 ×
    // 1334.
    const bool fits = image->pixelWidth() == std::lround(static_cast<int>(viewport_.width) * scale_) &&
                      image->pixelHeight() == std::lround(static_cast<int>(viewport_.height) * scale_);
    if (!fits) {
        // capturing_ is already false here, so the retake can start at once. After attempt 3 the
        // picture is dropped and nothing is handed on.
        if (attempt + 1 < kCaptureAttempts) capture(attempt + 1);
        return;
    }
    if (output_.picture) output_.picture(*image);
}

void PageTurns::nextTurn() {
    // A turn in flight blocks every other, and its reply calls back here.
    if (capturing_ || tapping_ || settingMetrics_) return;
    if (metricsDue_) {
        metricsDue_ = false;
        settingMetrics_ = true;
        // The picture on show was taken for the old metrics: a fresh one follows the browser's redraw.
        send_("Emulation.setDeviceMetricsOverride", deviceMetrics(),
              [this, epoch = turnEpoch_](const Json&, const std::optional<std::string>& error) {
                  if (epoch != turnEpoch_) return;
                  settingMetrics_ = false;
                  if (!error && !loading_()) redraw();
                  nextTurn();
              });
        return;
    }
    if (!tapsWaiting_.empty()) {
        const gfx::Point point = tapsWaiting_.front();
        tapsWaiting_.pop_front();
        deliverTap(point);
    } else if (auto wanted = std::exchange(pictureWanted_, std::nullopt)) {
        capture(*wanted);
    }
}

void PageTurns::documentChanged() {
    ++turnEpoch_;
    // A metrics change or an unanswered picture may have left the emulation wrong, so the metrics
    // are marked due again. Nothing here starts a turn, so the next call that reaches nextTurn
    // sends them.
    if (capturing_ || settingMetrics_) metricsDue_ = true;
    capturing_ = tapping_ = settingMetrics_ = false;
    tapsWaiting_.clear();
    pictureWanted_.reset();
}

void PageTurns::targetClosed() {
    documentChanged();
    // A new target gets the metrics as it attaches, so none are kept due.
    metricsDue_ = false;
}

void PageTurns::redraw() {
    send_("Runtime.evaluate",
          {{"expression",
            "[document.documentElement.scrollWidth, document.documentElement.scrollHeight, "
            "visualViewport.scale]"},
           {"returnByValue", true}},
          [this](const Json& result, const std::optional<std::string>& error) {
              const Json value = error ? Json() : member(member(result, "result"), "value");
              // A failed or malformed measure still ends in a picture, with pageScale_ and the
              // content size left as they were.
              if (value.is_array() && value.size() == 3 && value[0].is_number() && value[1].is_number() &&
                  value[2].is_number()) {
                  if (const double scale = value[2].get<double>(); std::isfinite(scale) && scale > 0) {
                      pageScale_ = scale;
                  }
                  if (output_.contentSize) {
                      std::weak_ptr<bool> alive = alive_;
                      // Scroll size in page pixels times points per page pixel: a page 980 pixels
                      // wide at scale 0.383 reports about 375 points.
                      output_.contentSize(
                          {value[0].get<double>() * pageScale_, value[1].get<double>() * pageScale_});
                      if (alive.expired()) return;
                  }
              }
              capture();
          });
}

gfx::Point PageTurns::pagePoint(const gfx::Point& point) const {
    // With a pageScale_ of 0.5, the view point (100, 40) is the page's (200, 80).
    return {point.x / pageScale_, point.y / pageScale_};
}

void PageTurns::scrollTo(const gfx::Point& offset) {
    const gfx::Point page = pagePoint(offset);
    // Scrolling takes no turn itself. The picture after it waits for one, and a failed scroll asks
    // for none.
    send_("Runtime.evaluate",
          {{"expression", "window.scrollTo(" + std::to_string(page.x) + ", " + std::to_string(page.y) + ")"}},
          [this](const Json&, const std::optional<std::string>& error) {
              if (!error) capture();
          });
}

void PageTurns::tap(const gfx::Point& point) {
    tapsWaiting_.push_back(point);
    nextTurn();
}

void PageTurns::deliverTap(const gfx::Point& point) {
    // tapping_ holds up every other turn until the release is answered or the limit drops the tap.
    tapping_ = true;
    const uint64_t tap = ++tapSerial_;
    const uint64_t epoch = turnEpoch_;
    // A page that never says it is shown (another came in front, or it says so itself) holds up
    // nothing past the limit.
    std::weak_ptr<bool> alive = alive_;
    const base::RunLoop::TaskId limit =
        base::RunLoop::main().postAfter(kTapTimeout, [this, alive, tap, epoch] {
            if (!alive.expired()) tapDropped(tap, epoch);
        });
    // Touched once the page knows it is shown; its answer also comes after it has put back its own
    // scale from the last picture, which the browser's answer for that picture does not wait for.
    send_("Runtime.evaluate",
          {{"expression",
            "document.visibilityState === 'visible' || new Promise(shown => document.addEventListener("
            "'visibilitychange', () => document.visibilityState === 'visible' && shown(true)))"},
           {"awaitPromise", true}},
          [this, point, epoch, tap, limit](const Json&, const std::optional<std::string>&) {
              // A tap dropped by its limit has moved tapSerial_ on, so its late answer is ignored
              // here.
              if (epoch != turnEpoch_ || tap != tapSerial_) return;
              base::RunLoop::main().cancel(limit);
              // Input points are the page's own (CSS) pixels, whatever the device scale; read now, after
              // the measure of a page that has just loaded has come back.
              const gfx::Point page = pagePoint(point);
              Json press{{"type", "mousePressed"},
                         {"x", page.x},
                         {"y", page.y},
                         {"button", "left"},
                         {"clickCount", 1}};
              Json release = press;
              release["type"] = "mouseReleased";
              send_("Input.dispatchMouseEvent", press, nullptr);
              send_("Input.dispatchMouseEvent", release,
                    [this, epoch](const Json&, const std::optional<std::string>& error) {
                        if (epoch != turnEpoch_) return;
                        tapping_ = false;
                        // What the tap changed shows once the page has had it (a link's page redraws when it
                        // loads).
                        if (!error && !loading_()) {
                            // The redraw takes its own picture, so a picture waiting from before
                            // the tap is not taken as well.
                            pictureWanted_.reset();
                            redraw();
                        }
                        nextTurn();
                    });
          });
}

void PageTurns::tapDropped(uint64_t tap, uint64_t epoch) {
    if (tap != tapSerial_ || epoch != turnEpoch_ || !tapping_) return;
    // Moving the serial on makes the visibility answer skip the tap, if that answer ever comes.
    ++tapSerial_;
    tapping_ = false;
    std::fprintf(stderr, "web engine: a tap was dropped: its page was not shown within %g s\n", kTapTimeout);
    nextTurn();
}

}  // namespace web
