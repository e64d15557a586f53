#pragma once

#include <cstdint>

// Values the server carries in plain int32 fields of the account messages.

// PBUser.sex, PBUserBaseInfo.sex
enum UserSex : int32_t {
    UserSexUnknown = 0,
    UserSexMale = 1,
    UserSexFemale = 2,
};

// PBUser.level, PBUserBaseInfo.level; other values have no badge.
enum UserLevel : int32_t {
    UserLevelBronze = 1,
    UserLevelSilver = 2,
    UserLevelGold = 3,
    UserLevelDrill = 4,
};

// PBUser.idCardStatus, PBUserIdCardInfo.status
enum IdCardStatus : int32_t {
    IdCardStatusUnbound = 0,
    IdCardStatusApproved = 1,
    IdCardStatusReviewing = 2,
    IdCardStatusRejected = 3,
};

// PBUserGetVerifyCodeParams.codeType
enum VerifyCodeType : int32_t {
    VerifyCodeTypeRegister = 1,  // registration and phone binding
    VerifyCodeTypeResetPassword = 2,
};
