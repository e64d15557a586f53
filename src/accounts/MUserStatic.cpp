/*
 * Holds the process-wide account state behind MUser: the login, kept in memory and mirrored into
 * the keychain cache, the phone number stored scrambled in the keychain, and the verify-code
 * countdown. The countdown is a repeating one-second timer that counts currentTime_ down from 60
 * and reports each tick to the single listener, stopping itself after the finished tick.
 */
#include "accounts/MUserStatic.h"

#include "core/net/ScrambledCache.h"
#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "platform/base/Timer.h"

namespace tvk {
namespace {

constexpr const char* kUserLoginResponseKey = "UserLoginResponse";
constexpr const char* kUserLoginAccountKey = "UserLoginAccount";
constexpr int kVerifyCodeSeconds = 60;
constexpr base::TimeInterval kVerifyCodeTickInterval = 1.0;

}  // namespace

std::shared_ptr<MUserStatic> MUserStatic::instance() { return base::sharedInstance<MUserStatic>(); }

// Invalidates the repeating timer so that it does not outlive the state it ticks.
MUserStatic::~MUserStatic() { stopTimer(); }

std::shared_ptr<const PBUserLoginResponse> MUserStatic::loginResponse() {
    // Once read, the login stays in memory, and later calls do not touch the keychain.
    if (loginResponse_) return loginResponse_;
    auto stored = TVKCache::objectForKey(kUserLoginResponseKey, TVKCacheTypeKeychain);
    if (!stored) return nullptr;
    // A foreign entry counts as no login and is read again next time.
    loginResponse_ = std::dynamic_pointer_cast<const PBUserLoginResponse>(stored->message());
    return loginResponse_;
}

void MUserStatic::setLoginResponse(std::shared_ptr<const PBUserLoginResponse> login) {
    loginResponse_ = std::move(login);
    if (loginResponse_) {
        TVKCache::setObject(base::Value(base::MessagePtr(loginResponse_)), kUserLoginResponseKey,
                            TVKCacheTypeKeychain);
    } else {
        TVKCache::setObject(base::Value(), kUserLoginResponseKey, TVKCacheTypeKeychain);
    }
}

void MUserStatic::cacheUserLoginAccount(const std::optional<std::string>& account) {
    // Empty text scrambles to nothing, which removes the entry as well.
    setScrambledData(account, kUserLoginAccountKey, TVKCacheTypeKeychain);
}

std::optional<std::string> MUserStatic::userLoginAccount() const {
    return scrambledDataForKey(kUserLoginAccountKey, TVKCacheTypeKeychain);
}

void MUserStatic::startVerifyCodeTimer() {
    // A value of 1 or more means a countdown is running; 0 (never started) and -1 (ended) both
    // start a new one.
    if (currentTime_ >= 1) return;
    stopTimer();
    currentTime_ = kVerifyCodeSeconds;
    std::weak_ptr<MUserStatic> weakSelf = weak_from_this();
    timer_ = base::Timer::scheduled(kVerifyCodeTickInterval, true, weakSelf, [weakSelf] {
        if (auto self = weakSelf.lock()) self->verifyCodeTimerHandle();
    });
    // Firing at once gives the first tick at 60 without waiting a second.
    timer_->fire();
}

void MUserStatic::verifyCodeTimerHandle() {
    // Trace: the ticks report 60 down to 1 as counting and 0 as finished, then currentTime_
    // becomes -1 and the timer stops, so one countdown makes 61 ticks.
    const int seconds = currentTime_;
    if (verifyCodeTimerBlock_) {
        // A copy: the listener may install another one while it runs.
        auto block = verifyCodeTimerBlock_;
        block(seconds != 0 ? VerifyCodeTimerStateCounting : VerifyCodeTimerStateFinished, seconds);
    }
    currentTime_ = seconds - 1;
    if (currentTime_ < 0) stopTimer();
}

void MUserStatic::stopTimer() {
    if (!timer_) return;
    timer_->invalidate();
    timer_ = nullptr;
}

}  // namespace tvk
