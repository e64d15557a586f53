#include "accounts/MUser.h"
#include "earnings/MMoney.h"

namespace tvk {

MMoney::InviteShareContent MMoney::inviteShareContentForPlatform(int platform) {
    auto user = MUser::currentUser();
    if (!user) return {};
    switch (platform) {
        case 3:  // QQ friend
        case 4:  // QZone
        case 6:  // copy link
            return {std::nullopt, user->inviteurl()};
        case 1:  // WeChat moments
        case 2:  // WeChat friend
        case 5:  // Weibo
            return {user->qrcodeurl(), std::nullopt};
        default:
            return {};
    }
}

}  // namespace tvk
