#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "proto/GlobalInfo.pb.h"
#include "shell/MGlobalMemCache.h"

namespace tvk {

// The model of the global area: the configuration and its readers, the WeChat credentials, the intro
// and guide flags, the system messages and the update check. Readers see the configuration cached at
// the previous run until this run's answer has replaced it. Every completion runs on the main thread,
// at most once; the class operations' requests are held by classOwner<MGlobal>().
class MGlobal : public MXObject {
  public:
    // Messages are parsed afresh for every answer and never changed afterwards.
    using Messages = std::vector<std::shared_ptr<const PBMessage>>;
    using ErrorCompletion = ModelCompletion<void(std::optional<base::Error> error)>;
    using MessagesCompletion =
        ModelCompletion<void(std::optional<Messages> messages, std::optional<base::Error> error)>;

    // Never nothing: without a usable copy, an empty configuration.
    static std::shared_ptr<const PBConfig> appConfig();
    // The named part of the configuration; an empty one when it lacks it.
    static std::shared_ptr<const PBBrowserShareConfig> browserShareConfig();
    static std::shared_ptr<const PBViewConfig> viewConfig();
    static std::shared_ptr<const PBHongBaoConfig> hongBaoConfig();
    static std::shared_ptr<const PBAdConfig> adConfig();
    static PBWeChatAccount weChatAuthAccount();

    // Fetches and stores the configuration; the completion may be empty.
    static void getAppConfigFromNet(ErrorCompletion completion);

    // The messages of the last stored answer; empty when nothing usable is stored.
    static Messages systemMessagesCache();
    // One page of system messages (0 is the first); every answer is stored, whatever its page.
    void getSystemMessageWithPage(int32_t page, MessagesCompletion completion);

    static bool didShowIntroGuide();
    static void setDidShowIntroGuide(bool didShow);
    // False when never set.
    static bool didShowGuideOrNotWithType(GuideType type);
    // Writes only when the flag changes.
    static void setGuideShowOrNot(bool show, GuideType type);
    // Sets every flag already stored to one value.
    void setAllGuideShowOrNot(bool show);

    // Starts the update check, then keeps the block that shows the update message 8 seconds after an
    // answer that carries one.
    static void setShowUpdateAlertBlock(MGlobalMemCache::ShowUpdateAlertBlock block);
    // The completion may be empty.
    static void checkUpdate(ErrorCompletion completion);
};

}  // namespace tvk
