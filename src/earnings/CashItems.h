#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvk {

// One row of the withdrawal form.
struct CashCellItem {
    std::string title;
    std::string placeholder;

    // Account and name, then the amount in a section of its own.
    static std::vector<std::vector<CashCellItem>> alipayItems();
    // The amount alone.
    static std::vector<std::vector<CashCellItem>> items();
};

// One way to withdraw, as the type popup offers it.
struct CashTypeItem {
    uint32_t type = 0;
    std::string logo;
    std::string name;
    bool disable = false;

    // Alipay, then WeChat red packet, which needs the member to follow the WeChat account (read now).
    static std::vector<CashTypeItem> items();
};

}  // namespace tvk
