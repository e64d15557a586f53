#pragma once

#include <cstdlib>
#include <filesystem>

#include "config/BuildConfig.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"

namespace bench {

// Points the app's home at a folder of the benchmark's own and names the package, as the app does at start.
inline void useAppHome(const std::filesystem::path& home) {
    std::filesystem::create_directories(home);
    ::setenv("TOVIKA_HOME", home.c_str(), 1);
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
}

}  // namespace bench
