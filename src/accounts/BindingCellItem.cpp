/*
 * Supplies the binding table's data: one section with the WeChat row.
 */
#include "accounts/BindingCellItem.h"

namespace tvk {

std::vector<std::vector<BindingCellItem>> BindingCellItem::items() {
    return {{BindingCellItem("user_icon_weixin", "绑定微信", "去微信授权")}};
}

}  // namespace tvk
