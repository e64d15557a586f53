/*
 * Picks what the invite share carries for each target and opens the share picker. The picker's
 * callback reads the member record only when a target is chosen, so the share reflects who is
 * logged in at that moment.
 */
#include "accounts/MUser.h"
#include "earnings/MMoney.h"
#include "shell/MGlobal.h"
#include "shell/MShare.h"
#include "widgets/HubHelper.h"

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

void MMoney::shareInviteURLWithVC(std::weak_ptr<ui::ViewController> vc) {
    // The view controller is captured weakly, so an open picker does not keep it alive.
    MShare::openShareToobarWithTitle(kInviteSharePickerTitle, [vc](SharePlatform platform) {
        const InviteShareContent content = inviteShareContentForPlatform(platform);
        MShare::shareTitle(kInviteShareTitle, MGlobal::viewConfig()->inviteusertitleforshare(),
                           content.imageURL, content.url, platform, vc, [](bool success) {
                               if (success) HubHelper::showSuccessWithMessage("分享成功");
                           });
    });
}

}  // namespace tvk
