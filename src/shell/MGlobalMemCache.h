#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"
#include "proto/GlobalInfo.pb.h"

namespace base {
class Timer;
}

namespace tvk {

// The overlay guides whose flags are kept.
enum GuideType : int {
    GuideTypeHome = 1,     // the channel guide over the Articles tab
    GuideTypeArticle = 2,  // the guide over the article page
};

// The global area's state for the whole run: the configuration, the intro and guide flags (all three
// kept in the keychain and read from it lazily), the update answer and its pending alert.
class MGlobalMemCache : public std::enable_shared_from_this<MGlobalMemCache> {
  public:
    using ShowUpdateAlertBlock = std::function<void(const std::string& message)>;

    static std::shared_ptr<MGlobalMemCache> instance();

    MGlobalMemCache() = default;
    ~MGlobalMemCache();
    MGlobalMemCache(const MGlobalMemCache&) = delete;
    MGlobalMemCache& operator=(const MGlobalMemCache&) = delete;

    // The memory copy, read from the keychain while there is none: nothing stored reads as an empty
    // configuration; stored bytes that do not parse give nothing and are read again next time. The
    // record is never changed in place: a change is a new one passed to setAppConfig.
    std::shared_ptr<const PBConfig> appConfig();
    // Replaces the memory copy and stores it scrambled; nothing removes the stored one.
    void setAppConfig(std::shared_ptr<const PBConfig> config);

    // The configuration's account when its key is one of our URL schemes, else the built-in one.
    PBWeChatAccount weChatAuthAccount();
    // Whether the key is the first scheme of one of the application's URL types.
    bool weChatKeyDidInside(const std::string& key) const;

    // A set flag is served from memory; an unset one is read from the keychain again on every call.
    bool didShowIntroView();
    void setDidShowIntroView(bool didShow);

    // Guide type -> shown; nothing while none is stored (read again on the next call).
    const std::optional<base::ValueDict>& showGuideDictionary();
    // Keeps the dictionary and stores it.
    void setShowGuideDictionary(base::ValueDict guides);

    std::shared_ptr<const PBUpdateInfo> updateInfo() const { return updateInfo_; }
    void setUpdateInfo(std::shared_ptr<const PBUpdateInfo> info) { updateInfo_ = std::move(info); }
    // With an update message, (re)starts the one-shot timer that shows it; without one, does nothing.
    void createUpdateAlertTimer();
    // Hands the update message to the alert block, if one is set, and lets the timer go.
    void updateTimerHandle();
    const std::shared_ptr<base::Timer>& updateAlertTimer() const { return updateAlertTimer_; }

    const ShowUpdateAlertBlock& showUpdateAlertBlock() const { return showUpdateAlertBlock_; }
    void setShowUpdateAlertBlock(ShowUpdateAlertBlock block) { showUpdateAlertBlock_ = std::move(block); }

  private:
    void stopUpdateAlertTimer();

    std::shared_ptr<const PBConfig> appConfig_;
    bool didShowIntroView_ = false;
    std::optional<base::ValueDict> showGuideDictionary_;
    std::shared_ptr<const PBUpdateInfo> updateInfo_;
    std::shared_ptr<base::Timer> updateAlertTimer_;
    ShowUpdateAlertBlock showUpdateAlertBlock_;
};

}  // namespace tvk
