#pragma once

#include <string>
#include <vector>

#include "platform/ui/URLOpener.h"

namespace testsupport {

// Stands for the desktop's browser: keeps every link it is handed and opens nothing.
class RecordingURLOpener : public ui::URLOpener {
  public:
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace testsupport
