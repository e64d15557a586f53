/*
 * Answers the profile requests of the sample server for the logged-in member: reading and changing
 * the detail info, replacing the avatar and submitting the identity card. Each uploaded picture is
 * checked for a JPEG or PNG signature and stored through keepUpload, and the picture it replaces
 * is dropped. An answer's profile is the member's stored profile with the current user record laid
 * over it.
 */
#include "core/util/StringUtils.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

constexpr int32_t kIdCardUnderReview = 2;

bool isPicture(const base::Bytes& bytes) {
    // Only the JPEG and PNG file signatures are checked; the size must exceed the signature
    // length, so a bare signature is refused.
    const bool jpeg = bytes.size() > 3 && bytes.compare(0, 3, "\xFF\xD8\xFF") == 0;
    const bool png = bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0;
    return jpeg || png;
}

PBUserInfo profileOf(const Member& member) {
    // The user record inside the stored profile is replaced with the member's current one, which
    // holds the live balance, nickname and avatar.
    PBUserInfo info = member.profile;
    *info.mutable_user() = member.user;
    return info;
}

Answer detailInfo(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    return ok(profileOf(*member));
}

// Only the fields the request carries change.
Answer changeDetailInfo(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBChangeUserInfoParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    // Every text is checked before anything is written, so a refused request changes nothing;
    // fields not sent are checked as their empty defaults.
    for (const std::string* text :
         {&params.nickname(), &params.agesection(), &params.province(), &params.city(), &params.location(),
          &params.industry(), &params.income()}) {
        if (tooLong(*text)) return textTooLong();
    }
    if (params.has_nickname() && tvk::isEmptyString(params.nickname())) return fail(0, "昵称不能为空");
    // Sex must be 0, 1 or 2.
    if (params.has_sex() && (params.sex() < 0 || params.sex() > 2)) return fail(0, "性别不正确");
    PBUserInfo& profile = member->profile;
    if (params.has_agesection()) profile.set_agesection(params.agesection());
    if (params.has_province()) profile.set_province(params.province());
    if (params.has_city()) profile.set_city(params.city());
    if (params.has_location()) profile.set_location(params.location());
    if (params.has_industry()) profile.set_industry(params.industry());
    if (params.has_income()) profile.set_income(params.income());
    // Nickname and sex live in the user record, the other fields in the profile.
    if (params.has_nickname()) member->user.set_nickname(params.nickname());
    if (params.has_sex()) member->user.set_sex(params.sex());
    return ok(profileOf(*member));
}

// Answered with the new address as text, not with a message.
Answer changeAvatar(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBChangeUserAvatarParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    if (!isPicture(params.avatardata())) return fail(0, "头像图片无效");
    // The picture it replaces is dropped: a member keeps one avatar and one card photo.
    world.dropUpload(member->user.avatarurl());
    member->user.set_avatarurl(world.keepUpload(params.avatardata()));
    return okText(member->user.avatarurl());
}

Answer changeIdCard(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBChangeIdCardInfoParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    if (tvk::isEmptyString(params.name())) return fail(0, "姓名不能为空");
    // Nothing is stored until the name and the picture have both passed their checks.
    if (tooLong(params.name())) return textTooLong();
    if (!isPicture(params.carddata())) return fail(0, "身份证照片无效");
    member->idCard.set_name(params.name());
    world.dropUpload(member->idCard.cardurl());
    member->idCard.set_cardurl(world.keepUpload(params.carddata()));
    // A new card puts both the card and the user record back under review, whatever their status
    // was.
    member->idCard.set_status(kIdCardUnderReview);
    member->user.set_idcardstatus(kIdCardUnderReview);
    return ok(member->idCard);
}

Answer idCard(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    return ok(member->idCard);
}

}  // namespace

void addProfileOperations(OperationTable& table) {
    table["userInfo/getUserDetailInfo"] = detailInfo;
    table["userInfo/changeUserDetailInfo"] = changeDetailInfo;
    table["userInfo/changeUserAvatar"] = changeAvatar;
    table["userInfo/changeUserIdCardInfo"] = changeIdCard;
    table["userInfo/getUserIdCardInfo"] = idCard;
}

}  // namespace sample
