#pragma once

#include <string>
#include <vector>

namespace tvk {

// One row of the settings: the name of its icon image and its title.
struct SettingItem {
    std::string logo;
    std::string title;

    // The settings' rows in their three groups: account, cache and rating, about and privacy.
    static std::vector<std::vector<SettingItem>> items();
};

}  // namespace tvk
