#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "proto/UserInfo.pb.h"

namespace tvk {

// The profile model: the detailed profile, the avatar and the identity card of the current member, the
// option tables of the profile screen and the member's two profile caches. Request operations run on a
// fresh MUserInfo that the caller keeps alive until the completion has run; freeing it first cancels the
// request and no completion runs. They go through the user queue, which logout empties, and complete on
// the main thread, at most once.
class MUserInfo : public MXObject {
  public:
    // Answers are parsed afresh and never changed afterwards.
    using UserInfoCompletion =
        ModelCompletion<void(std::shared_ptr<const PBUserInfo> info, std::optional<base::Error> error)>;
    using IdCardInfoCompletion =
        ModelCompletion<void(std::shared_ptr<const PBUserIdCardInfo> info, std::optional<base::Error> error)>;
    using Completion = ModelCompletion<void(std::optional<base::Error> error)>;
    using PhotoCompletion = ModelCompletion<void(std::optional<gfx::Image> photo)>;

    // The choices the profile screen offers, in the order shown. The industries are the package's
    // "Industry" property list, read once; empty without it.
    static std::vector<std::string> ageSectionArray();
    static std::vector<std::string> incomeArray();
    static std::vector<std::string> industryArray();

    // The first entry equal to the text; 0 when none is, for nothing and for an empty table, since the
    // index only picks the picker's starting row.
    static long indexOfAgeSection(const std::optional<std::string>& text);
    static long indexOfIncome(const std::optional<std::string>& text);
    static long indexOfIndustry(const std::optional<std::string>& text);

    // The caches of the current member (member 0 when logged out), kept across logout. Nothing when
    // nothing or another kind of object is stored; setting nothing removes the entry.
    static std::shared_ptr<const PBUserInfo> userInfoCache();
    static void setUserInfoCache(std::shared_ptr<const PBUserInfo> info);
    static std::shared_ptr<const PBUserIdCardInfo> userIdCardInfoCache();
    static void setUserIdCardInfoCache(std::shared_ptr<const PBUserIdCardInfo> info);
    // Formed anew for each use, from the member current at that moment.
    static std::string userInfoCacheKey();
    static std::string userIdCardInfoCacheKey();

    // The detailed profile, kept in the profile cache.
    void getUserDetailInfo(UserInfoCompletion completion);
    // Saves the edited profile. The answer's member record replaces the current one and the profile that
    // was sent is kept in the profile cache.
    void changeUserDetailInfo(const PBUserInfo& info, UserInfoCompletion completion);
    // Uploads the already cropped avatar as JPEG. The answer is the new address as text; the image is kept
    // in the image cache under it and the member record takes it.
    void changeUserAvatar(const gfx::Image& image, Completion completion);
    // Submits the name and the photo of the identity card, after checking locally that both are there
    // (a null image counts as no photo). The answer is kept in the identity-card cache, and the photo
    // under the answer's address in the owner-only identity-card photo store.
    void changeUserIdCardInfoWithName(const std::optional<std::string>& name,
                                      const std::optional<gfx::Image>& photo,
                                      IdCardInfoCompletion completion);
    // The identity card, kept in the identity-card cache; its status is copied into the member record.
    void getUserIdCardInfo(IdCardInfoCompletion completion);
    // The identity-card photo at the address: from the owner-only store, or downloaded on the user queue
    // and kept there; nothing when it cannot be had. Completes inside the call when the photo is stored.
    void getIdCardPhoto(const std::string& url, PhotoCompletion completion);
    // At logout: the photos of the member go with the login.
    static void removeIdCardPhotos();
};

}  // namespace tvk
