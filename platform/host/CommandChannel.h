#pragma once

#include <functional>
#include <string>

namespace host {

// Driving commands for the running app, one per line on standard input, each answered with one line
// on standard output; the next is read only once the last is answered. Texts are UTF-8 to the line end.
//   wait-text <seconds> <text>   "ok" once a shown view shows the text, "timeout" after the seconds
//   wait <seconds>               "ok" after running the app for that long
//   wait-still <seconds>         "ok" once nothing on screen moves (no view animates, no list scrolls or
//                                settles), "timeout" after the seconds
//   tap-text <text>              "ok" after tapping the first shown view with the text, else "missing"
//   tap <x> <y>                  "ok" after a tap at that point of the key window (points)
//   drag <x1> <y1> <x2> <y2>     "ok" after a finger's drag between the points (about 0.2 s)
//   selected-tab                 the selected index of the shown tab bar, or "none"
//   keyboard                     "shown" while the phone keyboard is drawn (or slides), else "hidden"
//   screenshot <path>            "ok" after writing the key window as PNG (@2x), else "error"
//   quit                         the app quits
class CommandChannel {
  public:
    // Starts reading on a thread of its own; commands run on the main loop.
    static void start();
    // One command, on the main thread; the answer line.
    static std::string run(const std::string& line);
};

}  // namespace host
