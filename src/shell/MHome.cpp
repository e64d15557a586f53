/*
 * Builds the Home tab's sections from a home answer. The answer comes from the network or from its
 * raw bytes kept in the file cache. Both paths go through parseHomeInfo, so the cached view and
 * the fresh view are ordered alike.
 */
#include "shell/MHome.h"

#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/store/TVKCache.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

constexpr const char* kHomeInfoCacheKey = "HomeInfoCache";

template <class Record, class Repeated>
std::vector<std::shared_ptr<const Record>> sharedRecords(const Repeated& records) {
    std::vector<std::shared_ptr<const Record>> shared;
    for (const auto& record : records) shared.push_back(std::make_shared<const Record>(record));
    return shared;
}

}  // namespace

MHome::HomeItems MHome::parseHomeInfo(const std::optional<PBHomeInfo>& info) {
    HomeItems items;
    // The announcements section appears only when the answer carries at least one message.
    if (info && info->messagearray_size() > 0) {
        items.push_back(HomeItem{HomeItemTypeMessage, HomeSectionItem("最新公告", "更多", false),
                                 sharedRecords<PBMessage>(info->messagearray())});
    }
    // Added unconditionally, with monostate infos, so every result has at least this one section.
    items.push_back(
        HomeItem{HomeItemTypeHongBao, HomeSectionItem(std::nullopt, "每天准点抢红包不停", true), {}});
    if (info && info->articlearray_size() > 0) {
        items.push_back(HomeItem{HomeItemTypeArticle,
                                 HomeSectionItem("高收益文章", "分享后的文章被你朋友阅读+0.05元", true),
                                 sharedRecords<PBArticle>(info->articlearray())});
    }
    return items;
}

MHome::HomeItems MHome::homeInfoCache() {
    auto stored = TVKCache::dataObjectForKey(kHomeInfoCacheKey, TVKCacheTypeFile);
    // With no stored bytes, the result is the red-packet entry alone. Stored bytes that
    // parseMessage cannot read give the same result.
    if (!stored) return parseHomeInfo(std::nullopt);
    return parseHomeInfo(parseMessage<PBHomeInfo>(*stored));
}

void MHome::getHomeInfo(HomeItemsCompletion completion) {
    // Sends no parameters and runs on the shared request queue.
    startModelRequest(*this, "global/getHomeInfo", std::nullopt, RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto items = parseHomeInfo(parseAnswer<PBHomeInfo>(result));
                              // The raw answer is stored, not the parsed sections. When there is
                              // no result, an empty value is written over the earlier answer.
                              TVKCache::setObject(result ? base::Value::bytes(*result) : base::Value(),
                                                  kHomeInfoCacheKey, TVKCacheTypeFile);
                              return std::optional(std::move(items));
                          });
                      });
}

}  // namespace tvk
