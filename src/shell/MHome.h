#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "proto/GlobalInfo.pb.h"

namespace tvk {

// The kinds of Home section; 2 is never made.
enum HomeItemType : long {
    HomeItemTypeMessage = 1,  // latest announcements
    HomeItemTypeArticle = 3,  // high-income articles
    HomeItemTypeHongBao = 4,  // the red-packet entry: a header without rows
};

// The header of a Home section.
struct HomeSectionItem {
    HomeSectionItem(std::optional<std::string> title, std::string subTitle, bool shouldTouched)
        : title(std::move(title)), subTitle(std::move(subTitle)), shouldTouched(shouldTouched) {}

    std::optional<std::string> title;  // nothing for the red-packet entry
    std::string subTitle;              // for the announcements, the caption of their "more" button
    bool shouldTouched = false;        // kept for the Home tab, which does not consult it
};

// One Home section and its rows, of the kind its type names.
struct HomeItem {
    using Messages = std::vector<std::shared_ptr<const PBMessage>>;
    using Articles = std::vector<std::shared_ptr<const PBArticle>>;
    // Nothing for the red-packet entry.
    using Infos = std::variant<std::monostate, Messages, Articles>;

    long type = 0;
    HomeSectionItem sectionItem;
    Infos infos;
};

// The Home tab's content: fetched, kept in the file cache, and turned into its ordered sections. The
// request runs on a fresh MHome that the caller keeps alive; freeing it first cancels the request and no
// completion runs. The completion runs on the main thread, at most once.
class MHome : public MXObject {
  public:
    using HomeItems = std::vector<HomeItem>;
    using HomeItemsCompletion =
        ModelCompletion<void(std::optional<HomeItems> items, std::optional<base::Error> error)>;

    // Announcements when there are any, the red-packet entry always, then high-income articles when there
    // are any; the trial items are left out. Nothing gives the red-packet entry alone.
    static HomeItems parseHomeInfo(const std::optional<PBHomeInfo>& info);
    // The sections of the stored answer; at least the red-packet entry.
    static HomeItems homeInfoCache();
    void getHomeInfo(HomeItemsCompletion completion);
};

}  // namespace tvk
