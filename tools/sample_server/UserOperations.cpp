/*
 * Handlers for account calls: login by phone and password or by WeChat, registration, WeChat
 * binding, reading the user, resetting or changing the password, and asking for a verify code.
 * Each handler checks its input, then reads or changes members in the shared SampleWorld and
 * answers through the Answer helpers. Calls that log the member in get a fresh token from loginOf.
 * verifyCode stores one code per phone, and register or resetPassword uses it up through
 * takeVerifyCode, so a code must be asked for before either.
 */
#include <iostream>

#include "core/util/StringUtils.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

// The same code type must be used when asking for a code and when using it.
constexpr int32_t kRegisterCode = 1;
constexpr int32_t kResetPasswordCode = 2;
// In seconds: a code lasts 600, and a new one may be asked for after 60.
constexpr int32_t kCodeLifetime = 10 * 60;
constexpr int32_t kCodeInterval = 60;
constexpr size_t kShortestPassword = 6;

Answer loginOf(SampleWorld& world, Member& member) {
    PBUserLoginResponse login;
    *login.mutable_user() = member.user;
    // Every login issues a new token, so repeated logins each hold their own.
    login.set_token(world.issueToken(member));
    return ok(login);
}

// A code is good once: for the phone, of the kind asked, and not older than its lifetime.
bool takeVerifyCode(SampleWorld& world, const std::string& phone, const std::string& code, int32_t type) {
    const auto kept = world.verifyCode(phone);
    // Lifetime edge: a code issued at 1000 still passes at 1600 and fails at 1601.
    if (!kept || kept->code != code || kept->type != type || world.now() - kept->issuedAt > kCodeLifetime) {
        return false;
    }
    // The code is dropped only on success, so a wrong guess leaves it usable until it expires.
    world.dropVerifyCode(phone);
    return true;
}

Answer login(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserLoginParams>(request);
    Member* member = world.memberWithPhone(params.username());
    // An unknown phone and a wrong password get the same message.
    if (!member || !world.passwordMatches(*member, params.password())) return fail(0, "手机号或密码错误");
    return loginOf(world, *member);
}

Answer registerMember(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserRegisterParams>(request);
    if (!tvk::isPhoneNumber(params.username())) return fail(0, "请输入正确的手机号");
    if (world.memberWithPhone(params.username())) return fail(0, "该手机号已注册");
    if (params.password().size() < kShortestPassword) return fail(0, "密码至少6位");
    if (tooLong(params.wechatinfo().unionid())) return textTooLong();
    if (params.has_wechatinfo() && world.memberWithUnionId(params.wechatinfo().unionid())) {
        return fail(0, "该微信已绑定其他账号");
    }
    // The code is checked last, so a request refused above does not use it up.
    if (!takeVerifyCode(world, params.username(), params.verifycode(), kRegisterCode)) {
        return fail(0, "验证码错误或已过期");
    }
    Member& member = world.addMember(params.username(), params.password());
    // An empty union id binds nothing, even when wechatinfo is present.
    if (params.has_wechatinfo() && !params.wechatinfo().unionid().empty()) {
        member.wechatUnionId = params.wechatinfo().unionid();
        member.user.set_didbindingwechat(true);
    }
    return loginOf(world, member);
}

// A WeChat account no member has bound yet answers -1: the app then asks for a phone to bind.
Answer wechatLogin(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserWechatAuthInfo>(request);
    Member* member = world.memberWithUnionId(params.unionid());
    if (!member) return fail(-1, "该微信尚未绑定手机号，请先绑定");
    return loginOf(world, *member);
}

Answer bindWechat(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserBindingWechatParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    const std::string& unionId = params.wechatinfo().unionid();
    if (unionId.empty() || tooLong(unionId)) return fail(0, "微信授权信息无效");
    Member* holder = world.memberWithUnionId(unionId);
    // Binding the same union id again to its own holder is allowed and changes nothing.
    if (holder && holder != member) return fail(0, "该微信已绑定其他账号");
    member->wechatUnionId = unionId;
    member->user.set_didbindingwechat(true);
    return ok();
}

Answer baseUser(SampleWorld& world, const base::Bytes& request) {
    Member* member = world.memberWithLogin(parseRequest<PBUserTokenParams>(request));
    if (!member) return tokenError();
    return ok(member->user);
}

Answer resetPassword(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserResetPasswordParams>(request);
    Member* member = world.memberWithPhone(params.phone());
    if (!member) return fail(0, "该手机号尚未注册");
    if (params.npassword().size() < kShortestPassword) return fail(0, "密码至少6位");
    if (!takeVerifyCode(world, params.phone(), params.verifycode(), kResetPasswordCode)) {
        return fail(0, "验证码错误或已过期");
    }
    world.setPassword(*member, params.npassword());
    // Whoever knew the old password is logged out everywhere.
    world.endLogins(*member);
    return ok();
}

Answer changePassword(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserChangePasswordParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    if (!world.passwordMatches(*member, params.opassword())) return fail(0, "原密码错误");
    if (params.npassword().size() < kShortestPassword) return fail(0, "密码至少6位");
    world.setPassword(*member, params.npassword());
    // The member's other phones are logged out; this one keeps its login until the app logs out, so
    // that its calls still under way are not answered with a token error.
    world.endLogins(*member, params.logininfo().token());
    return ok();
}

// No text messages go out from here: the code is written to the server's log instead.
Answer verifyCode(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBUserGetVerifyCodeParams>(request);
    if (!tvk::isPhoneNumber(params.phone())) return fail(0, "请输入正确的手机号");
    // Registration codes go only to new phones and reset codes only to registered ones. Any other
    // type is refused after these checks.
    if (params.codetype() == kRegisterCode && world.memberWithPhone(params.phone())) {
        return fail(0, "该手机号已注册");
    }
    if (params.codetype() == kResetPasswordCode && !world.memberWithPhone(params.phone())) {
        return fail(0, "该手机号尚未注册");
    }
    if (params.codetype() != kRegisterCode && params.codetype() != kResetPasswordCode) {
        return fail(0, "验证码类型错误");
    }
    const auto previous = world.verifyCode(params.phone());
    // Resend edge: a code issued at 1000 blocks a new one until 1060.
    if (previous && world.now() - previous->issuedAt < kCodeInterval) {
        return fail(0, "验证码已发送，请稍后再试");
    }
    // Setting replaces any earlier code for the phone, so only the newest code is accepted.
    VerifyCode code{world.newVerifyCode(), params.codetype(), world.now()};
    std::cerr << "verify code for " << params.phone() << ": " << code.code
              << (code.type == kRegisterCode ? " (register)" : " (reset password)") << std::endl;
    world.setVerifyCode(params.phone(), code, kCodeLifetime);
    return ok();
}

}  // namespace

void addUserOperations(OperationTable& table) {
    table["user/login"] = login;
    table["user/register"] = registerMember;
    table["user/wechatAuthLogin"] = wechatLogin;
    table["user/bindingWechat"] = bindWechat;
    table["user/getBaseUser"] = baseUser;
    table["user/resetPassword"] = resetPassword;
    table["user/changePassword"] = changePassword;
    table["user/getVerifyCode"] = verifyCode;
}

}  // namespace sample
