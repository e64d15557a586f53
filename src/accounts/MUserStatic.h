#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "proto/User.pb.h"

namespace base {
class Timer;
}

namespace tvk {

// What the countdown listener is told: still counting (show the seconds) or finished.
enum VerifyCodeTimerState : int {
    VerifyCodeTimerStateCounting = 1,
    VerifyCodeTimerStateFinished = 2,
};

// The account state of the whole process: the stored login, the phone number last used to log in, and
// the one countdown that throttles SMS verify-code requests. Only MUser talks to it.
class MUserStatic : public std::enable_shared_from_this<MUserStatic> {
  public:
    using VerifyCodeTimerBlock = std::function<void(int state, int seconds)>;

    static std::shared_ptr<MUserStatic> instance();

    MUserStatic() = default;
    ~MUserStatic();
    MUserStatic(const MUserStatic&) = delete;
    MUserStatic& operator=(const MUserStatic&) = delete;

    // The login held in memory, read from the keychain on first need. The record is shared and never
    // changed: a change is a new login passed to setLoginResponse.
    std::shared_ptr<const PBUserLoginResponse> loginResponse();
    // Holds and stores the login; nothing removes the stored one.
    void setLoginResponse(std::shared_ptr<const PBUserLoginResponse> login);

    // Stores the phone number scrambled; nothing or an empty text removes it.
    void cacheUserLoginAccount(const std::optional<std::string>& account);
    std::optional<std::string> userLoginAccount() const;

    // Starts the 60-second countdown with an immediate first tick, unless one is running.
    void startVerifyCodeTimer();
    // One tick; the timer calls it once a second.
    void verifyCodeTimerHandle();

    // Seconds left: 0 before any countdown, 60 at its start, -1 after it ended.
    int currentTime() const { return currentTime_; }
    void setCurrentTime(int seconds) { currentTime_ = seconds; }
    // The one listener of the countdown; the last one set wins.
    const VerifyCodeTimerBlock& verifyCodeTimerBlock() const { return verifyCodeTimerBlock_; }
    void setVerifyCodeTimerBlock(VerifyCodeTimerBlock block) { verifyCodeTimerBlock_ = std::move(block); }

  private:
    void stopTimer();

    std::shared_ptr<const PBUserLoginResponse> loginResponse_;
    std::shared_ptr<base::Timer> timer_;
    int currentTime_ = 0;
    VerifyCodeTimerBlock verifyCodeTimerBlock_;
};

}  // namespace tvk
