#pragma once

#include <functional>

namespace tvk {

// What the other areas must do when the member changes. The user model is the only caller; its block
// finishes its own work. Main thread; both run to the end before they return.
class AppConfig {
  public:
    // The launch work that keeps the models fresh; nothing waits for it. The block is never called.
    static void prepareForAppLaunch(const std::function<void()>& block = {});
    // After the new login is stored: drops the per-member article lists, binds the member's push alias,
    // then calls the block.
    static void prepareForUserDidLogin(const std::function<void()>& block = {});
    // While the member is still logged in: drops the per-member memory caches, cancels the user queue and
    // removes the member's push alias, then calls the block (which clears the stored login). What is
    // stored under the member's keys stays for their next login.
    static void prepareForUserLogout(const std::function<void()>& block = {});
};

}  // namespace tvk
