#pragma once

#include <string>

namespace ui {

// Opens a web link outside the application: the desktop's browser in a window host. Headless runs
// and tests install none, or one that only records.
class URLOpener {
  public:
    virtual ~URLOpener() = default;
    // Whether the link was handed over.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace ui
