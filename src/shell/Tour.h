#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Driver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace tvk {

// What a tour stop works with: the launched app in its key window, on the real clock, with the
// sample server behind it.
class TourContext {
  public:
    explicit TourContext(std::shared_ptr<ui::Window> window);

    ui::Window& window() const { return *window_; }
    ui::Driver& driver() { return driver_; }
    // The navigation controller around the tab frame: full-screen pages are pushed here.
    std::shared_ptr<ui::NavigationController> mainNavigation() const;
    // Runs the main loop until the predicate holds (answers arrived, a view shows) or time runs out; on
    // a test's manual clock, the time moves on while it waits.
    bool waitUntil(const std::function<bool()>& pred, double seconds = 5);
    // Runs the main loop for a while, so that answers arrive and animations end; on a test's manual
    // clock, the time passes at once.
    void settle(double seconds = 0.8);

    // The sample member with money, records, a buyer account and orders.
    static constexpr const char* kSampleMemberPhone = "13800138000";
    static constexpr const char* kSampleMemberPassword = "tovika123";
    // A member of the sample content logged in through the sample server (another member logged in logs
    // out first); whether a member is logged in after.
    bool logIn(const std::string& phone = kSampleMemberPhone,
               const std::string& password = kSampleMemberPassword);
    // The tab selected in the frame; its navigation controller.
    std::shared_ptr<ui::NavigationController> selectTab(size_t index);
    // A full-screen page pushed over the frame, without the tab bar.
    void pushOnFrame(const std::shared_ptr<ui::ViewController>& screen);

  private:
    std::shared_ptr<ui::Window> window_;
    ui::Driver driver_;
};

// One screen of the tour: `show` brings it up from the tab frame (the first tab selected, nothing pushed
// or presented); the walker then lets it settle, waits for the pictures its rows asked for, writes
// <name>.png and goes back to the frame.
struct TourStop {
    std::string name;
    std::function<void(TourContext&)> show;
};

class Tour {
  public:
    void add(std::string name, std::function<void(TourContext&)> show);
    const std::vector<TourStop>& stops() const { return stops_; }

  private:
    std::vector<TourStop> stops_;
};

// Each area adds its screens from a file of its own.
void addShellTourStops(Tour& tour);     // shell/ShellTour.cpp
void addShareTourStops(Tour& tour);     // shell/ShareTour.cpp
void addAccountsTourStops(Tour& tour);  // accounts/AccountsTour.cpp
void addArticlesTourStops(Tour& tour);  // articles/ArticlesTour.cpp
void addEarningsTourStops(Tour& tour);  // earnings/EarningsTour.cpp
void addShoppingTourStops(Tour& tour);  // shopping/ShoppingTour.cpp

// Every area's stops, shell first.
Tour appTour();

// Whether the tab frame is up in the key window (the launch screen has moved on).
bool tabFrameShown();

// Walks the tour in the key window: each stop is shown from the tab frame and has settled (its pictures
// too) when `atStop` looks at it. The number of stops it answered true for.
int walkTour(const Tour& tour, const std::function<bool(const TourStop&, TourContext&)>& atStop);

// Walks the tour and writes one screenshot per stop into the folder, naming each file written on the
// log when there is one; the number of screenshots written.
int walkTour(const Tour& tour, const std::filesystem::path& folder, std::FILE* log = stdout);

}  // namespace tvk
