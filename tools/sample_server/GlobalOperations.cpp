/*
 * Answers the global requests of the sample server: configuration, the home page, paged system
 * messages and the update check, all read from SampleWorld.
 */
#include <algorithm>

#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

constexpr size_t kMessagesPerPage = 10;

Answer homeInfo(SampleWorld& world, const base::Bytes&) {
    PBHomeInfo home;
    for (const auto& message : world.announcements()) *home.add_messagearray() = message;
    for (int32_t aid : world.homeArticleIds()) {
        // Home article ids that name no article are skipped.
        if (const auto* article = world.article(aid)) *home.add_articlearray() = *article;
    }
    for (int32_t idx : world.shoppingItemOrder()) {
        // Only the first three shopping items in the world's order reach the home page.
        if (home.shoppingitemarray_size() >= 3) break;
        *home.add_shoppingitemarray() = world.shoppingItem(idx)->detail.baseinfo();
    }
    return ok(home);
}

Answer systemMessages(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetMessageListParams>(request);
    PBMessageList list;
    const auto& all = world.systemMessages();
    // A negative page counts as page 0; page 2 covers messages 20 to 29, and a page past the end
    // answers an empty list.
    const size_t first = static_cast<size_t>(std::max(0, params.page())) * kMessagesPerPage;
    for (size_t i = first; i < all.size() && i < first + kMessagesPerPage; ++i)
        *list.add_messagearray() = all[i];
    return ok(list);
}

// The app sends its build number; a newer build named in the content brings the update message.
Answer checkUpdate(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBCheckUpdateParams>(request);
    const UpdateNotice& update = world.update();
    PBUpdateInfo info;
    info.set_downloadurl(update.downloadUrl);
    info.set_vername(update.verName);
    // Instructions go only to an older build, e.g. build 5 against latest 7; the address and
    // version name are always filled.
    info.set_instru(params.vercode() < update.latestBuild ? update.instru : "");
    return ok(info);
}

}  // namespace

void addGlobalOperations(OperationTable& table) {
    table["global/getConfig"] = [](SampleWorld& world, const base::Bytes&) { return ok(world.config()); };
    table["global/getHomeInfo"] = homeInfo;
    table["global/getSystemMessages"] = systemMessages;
    table["global/checkUpdate"] = checkUpdate;
}

}  // namespace sample
