#pragma once

#include <string>
#include <vector>

namespace tvk {

// One row of the account binding screen: an outside account that can be bound.
struct BindingCellItem {
    BindingCellItem(std::string logo, std::string title, std::string subTitle)
        : logo(std::move(logo)), title(std::move(title)), subTitle(std::move(subTitle)) {}

    // The table's sections; WeChat is the one entry.
    static std::vector<std::vector<BindingCellItem>> items();

    std::string logo;
    std::string title;
    std::string subTitle;
};

}  // namespace tvk
