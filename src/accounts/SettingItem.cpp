/*
 * Lists the settings rows as icon-name and title pairs in three groups; SettingVC picks each row's
 * action by its section and row position.
 */
#include "accounts/SettingItem.h"

namespace tvk {

std::vector<std::vector<SettingItem>> SettingItem::items() {
    return {
        {{"install_set", "账号绑定"}, {"install_edit", "编辑资料"}, {"install_revise", "修改登录密码"}},
        {{"install_clear", "清理缓存"}, {"install_score", "去评分"}},
        {{"install_about", "关于Tovika"}, {"install_hide", "隐私保护"}},
    };
}

}  // namespace tvk
