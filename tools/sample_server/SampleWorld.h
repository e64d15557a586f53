#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "proto/Article.pb.h"
#include "proto/GlobalInfo.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/Income.pb.h"
#include "proto/Shopping.pb.h"
#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/ContentJson.h"

namespace tvk {
class MXDatabase;
}

namespace sample {

// One sample member and everything the server keeps for them.
struct Member {
    std::string phone;
    std::string passwordSalt;
    std::string passwordDigest;
    std::string wechatUnionId;
    PBUser user;
    PBUserInfo profile;  // its `user` is filled from `user` when answered
    PBUserIdCardInfo idCard;
    std::vector<int32_t> favourites;  // newest first
    std::vector<PBCashRecord> cashRecords;
    std::vector<PBMissionIncomeRecord> missionRecords;
    std::vector<PBInviteIncomeRecord> inviteRecords;
    std::vector<PBBuyerAccount> buyerAccounts;
    std::map<int32_t, PBShoppingItemOrderInfo> orders;  // by item
    std::string lastCheckInDay;
    std::string lastNotifyDay;
};

// A red-packet wave with how many packets it holds.
struct Wave {
    PBHongBao hongBao;
    int packets = 0;
};

// Marks the receivers of a wave: the largest amount has the best luck, the earliest of the others was
// the fastest, the rest are lucky.
void rankReceivers(PBHongBao& wave);

struct VerifyCode {
    std::string code;
    int32_t type = 0;
    int32_t issuedAt = 0;
};

// The newest build the content announces and what its update message says.
struct UpdateNotice {
    int32_t latestBuild = 0;
    std::string verName;
    std::string downloadUrl;
    std::string instru;
};

// A plain page of the content.
struct ContentPage {
    std::string title;
    std::vector<std::string> paragraphs;
};

// When red-packet waves open: `first` seconds after the start, then every `every` seconds; each is
// posted `announce` seconds before it opens; `past` of them opened before the start, `ahead` are
// always coming.
struct WaveSchedule {
    int32_t first = 0;
    int32_t every = 1;
    int32_t announce = 0;
    int32_t past = 0;
    int32_t ahead = 1;
    int32_t packets = 1;
};

struct ShoppingItem {
    PBShoppingItemDetailInfo detail;  // without the member's order and the shop details
    PBShoppingItemMoreInfo moreInfo;  // shown once the member's application is approved
};

// The sample content read from its folder, and what members do kept in an SQLite database: members,
// logins, verify codes, uploads, red-packet grabs and the items' counts. The content seeds a new
// database with its members. Not thread-safe: the server runs one call at a time.
class SampleWorld {
  public:
    using Clock = std::function<int32_t()>;
    // Reads every content file; times in the content are relative to `start` (seconds since 1970). The
    // clock is the system's unless one is given. The database is made when missing; without one the
    // world lives in memory and ends with the server.
    SampleWorld(const std::filesystem::path& contentDir, std::string baseUrl, int32_t start, Clock clock = {},
                const std::filesystem::path& database = {});
    ~SampleWorld();
    SampleWorld(const SampleWorld&) = delete;
    SampleWorld& operator=(const SampleWorld&) = delete;

    // Runs one call as one transaction: what it changed is stored whole, or, when any part of it fails,
    // nothing is and the call answers an error.
    Answer run(const Operation& operation, const base::Bytes& request);

    const std::string& baseUrl() const { return baseUrl_; }
    int32_t start() const { return start_; }
    // The server's clock, in whole seconds since 1970.
    int32_t now() const;
    // A time in the machine's time zone, the one the app shows times in, in a strftime format:
    // "%Y-%m-%d" gives the day that check-ins count by.
    static std::string localTimeText(int32_t time, const char* format);
    static std::string dayOf(int32_t time) { return localTimeText(time, "%Y-%m-%d"); }

    // Content.
    const PBConfig& config() const { return config_; }
    const PBArticleCategoryList& channels() const { return channels_; }
    // Newest first.
    const std::vector<PBArticle>& articles() const { return articles_; }
    const PBArticle* article(int32_t aid) const;
    const std::vector<int32_t>& channelsOf(int32_t aid) const;
    // Paragraphs of an article's page.
    std::vector<std::string> articleBody(int32_t aid) const;
    const std::vector<PBMessage>& announcements() const { return announcements_; }
    const std::vector<int32_t>& homeArticleIds() const { return homeArticleIds_; }
    const std::vector<PBMessage>& systemMessages() const { return systemMessages_; }
    const UpdateNotice& update() const { return update_; }
    const ContentPage* page(const std::string& name) const;
    const std::vector<PBHongBaoAd>& sponsorMessages() const { return sponsorMessages_; }
    const std::vector<PBUserIncomeRank>& incomeRanks() const { return incomeRanks_; }
    float checkInReward() const { return checkInReward_; }
    const std::string& checkInRecordText() const { return checkInRecordText_; }
    const std::vector<int32_t>& shoppingItemOrder() const { return shoppingItemOrder_; }
    ShoppingItem* shoppingItem(int32_t idx);
    std::string orderStatusText(int32_t status) const;

    // Red-packet waves around now, in order of their start, with the crowd's grabs; the schedule counts
    // from the day the world was made, so a wave keeps its number across restarts.
    const std::vector<Wave>& waves();
    const Wave* wave(int32_t idx);
    std::vector<int32_t> upcomingStartTimes();
    // The wave with the members' grabs too, ranked.
    PBHongBao withReceivers(const Wave& wave);
    std::optional<PBReceiveHongBaoResult> grabOf(const Member& member, int32_t wave);
    void addGrab(int32_t wave, const Member& member, const PBReceiveHongBaoResult& result);

    // Members, read for the call that asks and stored when it ends when they changed. A member stays
    // where it is until the call ends.
    Member* memberWithPhone(const std::string& phone);
    Member* memberWithUnionId(const std::string& unionId);
    // A login lasts this long from when its token was handed out; a member keeps this many at most
    // (a phone each), the oldest dropped for a new one.
    static constexpr int32_t kLoginLifetime = 30 * 86400;
    static constexpr int kMostLogins = 10;
    // The member of a login info, or nothing when its token is not one the server handed out to them or
    // has expired (it is then forgotten).
    Member* memberWithLogin(const PBUserTokenParams& login);
    bool passwordMatches(const Member& member, const std::string& password) const;
    void setPassword(Member& member, const std::string& password);
    // A fresh token for the member.
    std::string issueToken(Member& member);
    // Ends every login of the member but the one with the kept token, if any.
    void endLogins(const Member& member, const std::string& keptToken = {});
    Member& addMember(const std::string& phone, const std::string& password);
    static PBUserBaseInfo baseInfoOf(const PBUser& user);

    // Verify codes by phone; keeping one drops those older than the lifetime.
    std::optional<VerifyCode> verifyCode(const std::string& phone);
    void setVerifyCode(const std::string& phone, const VerifyCode& code, int32_t lifetime);
    void dropVerifyCode(const std::string& phone);
    std::string newVerifyCode();

    int32_t nextId();
    // Uploaded pictures served under "uploads/": keeping one gives its address.
    std::string keepUpload(const base::Bytes& data);
    std::optional<base::Bytes> upload(const std::string& name);
    // Drops the upload at an address; an address of something else is left alone.
    void dropUpload(const std::string& url);
    std::mt19937& random() { return random_; }

  private:
    struct LoadedMember {
        Member member;
        std::string stored;  // what is stored for it, to write only what changed
    };
    struct ItemCounts {
        int32_t stock = 0;
        int32_t applyCount = 0;
        int32_t confirmCount = 0;
        bool operator==(const ItemCounts&) const = default;
    };

    // 32 random hexadecimal digits.
    std::string unguessableName();
    void openDatabase(const std::filesystem::path& path);
    void keepLoginTimes();
    void forgetOldLogins();
    void seedMembers();
    std::optional<int64_t> worldValue(const std::string& key);
    void setWorldValue(const std::string& key, int64_t value);
    std::optional<int32_t> uidWhere(const std::string& sql, const base::Value& value);
    Member* loadMember(int32_t uid);
    void storeMember(const Member& member);
    std::string encodeMember(const Member& member) const;
    void saveLoaded();
    void loadItemCounts();
    // Addresses of this server are stored without it: the next run may listen on another port.
    std::string storedUrl(const std::string& url) const;
    std::string servedUrl(const std::string& url) const;
    void loadPages(const Json& json);
    void loadMembers(const Json& json);
    void loadArticles(const Json& json);
    void loadHongBao(const Json& json);
    void scheduleWaves();
    void loadShopping(const Json& json);
    void fillMemberLinks(Member& member) const;
    void checkReferences() const;

    std::string baseUrl_;
    int32_t start_;
    Clock clock_;
    PBConfig config_;
    PBArticleCategoryList channels_;
    std::vector<PBArticle> articles_;
    std::map<int32_t, std::vector<int32_t>> articleChannels_;
    std::map<int32_t, std::vector<std::string>> articleBodies_;
    std::map<int32_t, std::vector<std::string>> channelBodies_;
    std::vector<PBMessage> announcements_;
    std::vector<int32_t> homeArticleIds_;
    std::vector<PBMessage> systemMessages_;
    UpdateNotice update_;
    std::map<std::string, ContentPage> pages_;
    float checkInReward_ = 0;
    std::string checkInRecordText_;
    PBUser newMember_;
    std::string newMemberNicknamePrefix_;
    std::map<int32_t, std::string> orderStatusTexts_;
    std::vector<PBHongBaoAd> sponsorMessages_;
    std::vector<PBUserIncomeRank> incomeRanks_;
    std::map<int32_t, ShoppingItem> shoppingItems_;
    std::vector<int32_t> shoppingItemOrder_;
    std::vector<Wave> waves_;
    std::vector<PBUserBaseInfo> wavePushers_;
    std::vector<PBHongBao> waveLooks_;  // name, content and pusher of the waves in turn
    WaveSchedule waveSchedule_;
    std::vector<PBUserBaseInfo> crowd_;
    std::vector<Member> seedMembers_;  // the content's, stored when the database is new
    int32_t epoch_ = 0;                // when the world was made
    std::unique_ptr<tvk::MXDatabase> db_;
    std::map<int32_t, LoadedMember> loaded_;  // by uid, for the call running
    std::map<int32_t, ItemCounts> contentItemCounts_;
    std::map<int32_t, ItemCounts> storedItemCounts_;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace sample
