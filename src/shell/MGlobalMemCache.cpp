/*
 * Keeps the global area's state for the run in memory and writes the configuration and the intro
 * and guide flags to the keychain. Each getter serves its memory copy and reads the keychain only
 * while that copy is missing, so a failed or empty read is tried again on the next call. The
 * WeChat account is built from the configuration and the application's URL schemes. The update
 * alert joins three parts: the stored answer, a one-shot timer started by createUpdateAlertTimer,
 * and the block that shows the message when the timer fires.
 */
#include "shell/MGlobalMemCache.h"

#include "config/BuildConfig.h"
#include "core/net/ScrambledCache.h"
#include "core/store/TVKCache.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/base/Testing.h"
#include "platform/base/Timer.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

constexpr const char* kAppConfigKey = "MGlobalAppConfigCache";
constexpr const char* kDidShowIntroViewKey = "DidShowIntroView";
constexpr const char* kShowGuideDictionaryKey = "ShowGuideDictionary";
constexpr base::TimeInterval kUpdateAlertDelay = 8.0;

// A stored flag may be a bool or a number. A bool is taken as it is, and a number counts as true
// when it is nonzero, so a stored 2 reads as true. Any other value reads as 0, which is false.
bool boolOf(const base::Value& number) {
    if (auto flag = number.boolValue()) return *flag;
    return number.numberValue().value_or(0) != 0;
}

}  // namespace

std::shared_ptr<MGlobalMemCache> MGlobalMemCache::instance() {
    return base::sharedInstance<MGlobalMemCache>();
}

// Invalidates a pending alert timer, so it cannot outlive the cache.
MGlobalMemCache::~MGlobalMemCache() { stopUpdateAlertTimer(); }

std::shared_ptr<const PBConfig> MGlobalMemCache::appConfig() {
    if (appConfig_) return appConfig_;
    // Reached only while no memory copy is held. A parse failure leaves appConfig_ empty, so this
    // method can still return nothing.
    auto config = scrambledMessageForKey<PBConfig>(kAppConfigKey, TVKCacheTypeKeychain);
    if (config) appConfig_ = std::make_shared<const PBConfig>(std::move(*config));
    return appConfig_;
}

void MGlobalMemCache::setAppConfig(std::shared_ptr<const PBConfig> config) {
    appConfig_ = std::move(config);
    // An empty configuration scrambles to nothing as well, and nothing stored reads as an empty one.
    setScrambledMessage(appConfig_.get(), kAppConfigKey, TVKCacheTypeKeychain);
}

PBWeChatAccount MGlobalMemCache::weChatAuthAccount() {
    if (auto config = appConfig()) {
        const PBWeChatAccount& account = config->wechatauthaccount();
        // Falls back to the built-in credentials from the build config when there is no
        // configuration, when its key is empty, or when the key is not registered as a URL scheme.
        if (!isEmptyString(account.key()) && weChatKeyDidInside(account.key())) return account;
    }
    PBWeChatAccount builtIn;
    builtIn.set_key(config::kWeChatAppId);
    builtIn.set_secret(config::kWeChatAppSecret);
    return builtIn;
}

bool MGlobalMemCache::weChatKeyDidInside(const std::string& key) const {
    for (const auto& schemes : base::Bundle::main().urlTypeSchemes()) {
        // Only the first scheme of each URL type counts.
        if (!schemes.empty() && schemes.front() == key) return true;
    }
    return false;
}

bool MGlobalMemCache::didShowIntroView() {
    // Only a set flag stays cached. An unset one falls through to the keychain read below.
    if (didShowIntroView_) return true;
    auto stored = TVKCache::numberObjectForKey(kDidShowIntroViewKey, TVKCacheTypeKeychain);
    // A missing value, or a stored false or 0, gives false.
    didShowIntroView_ = stored && boolOf(*stored);
    return didShowIntroView_;
}

void MGlobalMemCache::setDidShowIntroView(bool didShow) {
    didShowIntroView_ = didShow;
    TVKCache::setObject(base::Value(didShow), kDidShowIntroViewKey, TVKCacheTypeKeychain);
}

const std::optional<base::ValueDict>& MGlobalMemCache::showGuideDictionary() {
    if (!showGuideDictionary_) {
        showGuideDictionary_ =
            TVKCache::dictionaryObjectForKey(kShowGuideDictionaryKey, TVKCacheTypeKeychain);
    }
    return showGuideDictionary_;
}

void MGlobalMemCache::setShowGuideDictionary(base::ValueDict guides) {
    // Stores before the move, because base::Value(guides) still needs the dictionary.
    TVKCache::setObject(base::Value(guides), kShowGuideDictionaryKey, TVKCacheTypeKeychain);
    showGuideDictionary_ = std::move(guides);
}

void MGlobalMemCache::createUpdateAlertTimer() {
    if (!updateInfo_ || isEmptyString(updateInfo_->instru())) return;
    // Drops any earlier timer, so at most one alert is pending.
    stopUpdateAlertTimer();
    // The timer holds only a weak reference. If the cache is gone when it fires, nothing runs.
    std::weak_ptr<MGlobalMemCache> weakSelf = weak_from_this();
    updateAlertTimer_ = base::Timer::scheduled(kUpdateAlertDelay, false, weakSelf, [weakSelf] {
        if (auto self = weakSelf.lock()) self->updateTimerHandle();
    });
}

void MGlobalMemCache::updateTimerHandle() {
    if (showUpdateAlertBlock_ && updateInfo_) {
        // Copies: the block may replace itself or the answer while it runs.
        auto block = showUpdateAlertBlock_;
        const std::string message = updateInfo_->instru();
        block(message);
    }
    // The timer is released after every firing, even when there is no block or no update answer.
    stopUpdateAlertTimer();
}

void MGlobalMemCache::stopUpdateAlertTimer() {
    if (!updateAlertTimer_) return;
    // Invalidates before dropping the reference, so the timer cannot fire later.
    updateAlertTimer_->invalidate();
    updateAlertTimer_ = nullptr;
}

}  // namespace tvk
