/*
 * Serves the app's global settings and system messages. Config parts are read through appConfig,
 * which uses the memory cache or falls back to an empty config, and getAppConfigFromNet replaces
 * the cached config. Messages are read from a file cache, and each fetch rewrites that cache.
 * Guide flags live in a dictionary in the memory cache, keyed by the guide type's integer value.
 * Network calls go through startModelRequest and finishModelAnswer.
 */
#include "shell/MGlobal.h"

#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/net/TVKURL.h"
#include "core/store/TVKCache.h"
#include "core/util/AppVersion.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

constexpr const char* kMessagesCacheKey = "MessagesCache";

// Each message is copied into its own shared pointer; an empty list gives an empty vector.
MGlobal::Messages messagesOf(const PBMessageList& list) {
    MGlobal::Messages messages;
    for (const auto& message : list.messagearray())
        messages.push_back(std::make_shared<const PBMessage>(message));
    return messages;
}

// Aliases the part into the configuration, so it stays valid while the caller holds it.
template <class Part>
std::shared_ptr<const Part> partOf(const std::shared_ptr<const PBConfig>& config,
                                   const Part& (PBConfig::*part)() const) {
    // The aliasing constructor shares ownership of the whole config while pointing at the member,
    // so the returned part keeps the config alive.
    return std::shared_ptr<const Part>(config, &((*config).*part)());
}

}  // namespace

std::shared_ptr<const PBConfig> MGlobal::appConfig() {
    if (auto config = MGlobalMemCache::instance()->appConfig()) return config;
    // With no cached config, a fresh empty one is returned, so parts read from it hold their
    // defaults.
    return std::make_shared<const PBConfig>();
}

std::shared_ptr<const PBBrowserShareConfig> MGlobal::browserShareConfig() {
    return partOf(appConfig(), &PBConfig::browsershareconfig);
}

std::shared_ptr<const PBViewConfig> MGlobal::viewConfig() {
    return partOf(appConfig(), &PBConfig::viewconfig);
}

std::shared_ptr<const PBHongBaoConfig> MGlobal::hongBaoConfig() {
    return partOf(appConfig(), &PBConfig::hongbaoconfig);
}

std::shared_ptr<const PBAdConfig> MGlobal::adConfig() { return partOf(appConfig(), &PBConfig::adconfig); }

PBWeChatAccount MGlobal::weChatAuthAccount() { return MGlobalMemCache::instance()->weChatAuthAccount(); }

void MGlobal::getAppConfigFromNet(ErrorCompletion completion) {
    startModelRequest(classOwner<MGlobal>(), "global/getConfig", std::nullopt, RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           std::optional<base::Error> error) {
                          // An unreadable answer is no success, and it must not wipe the last run's copy.
                          finishModelAnswer(error, completion, [&] {
                              // A readable answer replaces the cached config that every part
                              // accessor reads from.
                              MGlobalMemCache::instance()->setAppConfig(
                                  std::make_shared<const PBConfig>(parseAnswer<PBConfig>(result)));
                          });
                      });
}

MGlobal::Messages MGlobal::systemMessagesCache() {
    auto stored = TVKCache::dataObjectForKey(kMessagesCacheKey, TVKCacheTypeFile);
    // A missing cache entry is parsed as empty bytes. If parsing yields nothing, the result is an
    // empty list.
    auto list = parseMessage<PBMessageList>(stored.value_or(base::Bytes()));
    return list ? messagesOf(*list) : Messages();
}

void MGlobal::getSystemMessageWithPage(int32_t page, MessagesCompletion completion) {
    PBGetMessageListParams params;
    params.set_page(page);
    startModelRequest(*this, "global/getSystemMessages", serializedBytes(params), RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto messages = messagesOf(parseAnswer<PBMessageList>(result));
                              // The raw answer bytes are stored so systemMessagesCache can parse
                              // them later. Each page's answer overwrites the same key, so the
                              // cache holds the last page fetched.
                              TVKCache::setObject(result ? base::Value::bytes(*result) : base::Value(),
                                                  kMessagesCacheKey, TVKCacheTypeFile);
                              return std::optional(std::move(messages));
                          });
                      });
}

bool MGlobal::didShowIntroGuide() { return MGlobalMemCache::instance()->didShowIntroView(); }

void MGlobal::setDidShowIntroGuide(bool didShow) {
    MGlobalMemCache::instance()->setDidShowIntroView(didShow);
}

bool MGlobal::didShowGuideOrNotWithType(GuideType type) {
    const auto& guides = MGlobalMemCache::instance()->showGuideDictionary();
    if (!guides) return false;
    // Guides are keyed by the enum's integer value, which is the same key that the setters write.
    auto entry = guides->find(static_cast<int64_t>(type));
    if (entry == guides->end()) return false;
    const base::Value& flag = entry->second;
    // A flag may be stored as a bool or as a number, and a nonzero number counts as true. A value
    // of any other kind counts as false.
    if (auto value = flag.boolValue()) return *value;
    return flag.numberValue().value_or(0) != 0;
}

void MGlobal::setGuideShowOrNot(bool show, GuideType type) {
    // The dictionary is written only when the flag changes. For example, setting false for a type
    // with no entry reads false, matches, and writes nothing.
    if (didShowGuideOrNotWithType(type) == show) return;
    auto cache = MGlobalMemCache::instance();
    base::ValueDict guides = cache->showGuideDictionary().value_or(base::ValueDict());
    guides[static_cast<int64_t>(type)] = show;
    cache->setShowGuideDictionary(std::move(guides));
}

// Only types already in the dictionary are rewritten; an empty or missing dictionary stays empty.
void MGlobal::setAllGuideShowOrNot(bool show) {
    auto cache = MGlobalMemCache::instance();
    base::ValueDict guides;
    for (const auto& [type, flag] : cache->showGuideDictionary().value_or(base::ValueDict()))
        guides[type] = show;
    cache->setShowGuideDictionary(std::move(guides));
}

void MGlobal::setShowUpdateAlertBlock(MGlobalMemCache::ShowUpdateAlertBlock block) {
    // Starts an update check with no completion each time a block is set.
    checkUpdate(nullptr);
    MGlobalMemCache::instance()->setShowUpdateAlertBlock(std::move(block));
}

void MGlobal::checkUpdate(ErrorCompletion completion) {
    PBCheckUpdateParams params;
    // The check sends the app's build version and an empty package name.
    params.set_vercode(appBuildVersion());
    params.set_packagename("");
    startModelRequest(
        classOwner<MGlobal>(), "global/checkUpdate", serializedBytes(params), RequestQueue::Shared,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            // An unreadable answer changes nothing: the last update message stays.
            finishModelAnswer(error, completion, [&] {
                auto info = std::make_shared<const PBUpdateInfo>(parseAnswer<PBUpdateInfo>(result));
                auto cache = MGlobalMemCache::instance();
                cache->setUpdateInfo(std::move(info));
                // The alert timer is created only after the new update info is stored.
                cache->createUpdateAlertTimer();
            });
        });
}

}  // namespace tvk
