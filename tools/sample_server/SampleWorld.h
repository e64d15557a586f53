#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "proto/Article.pb.h"
#include "proto/GlobalInfo.pb.h"
#include "proto/HongBao.pb.h"
#include "proto/Income.pb.h"
#include "proto/Shopping.pb.h"
#include "proto/User.pb.h"
#include "proto/UserInfo.pb.h"
#include "tools/sample_server/ContentJson.h"

namespace sample {

// One sample member and everything the server keeps for them while it runs.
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
    std::map<int32_t, PBReceiveHongBaoResult> grabs;    // by wave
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

// The sample content read from its folder and the state that the calls change. Not thread-safe: the
// server runs one call at a time.
class SampleWorld {
  public:
    using Clock = std::function<int32_t()>;
    // Reads every content file; times in the content are relative to `start` (seconds since 1970). The
    // clock is the system's unless one is given.
    SampleWorld(const std::filesystem::path& contentDir, std::string baseUrl, int32_t start,
                Clock clock = {});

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

    // Red-packet waves, in order of their start.
    std::vector<Wave>& waves();
    Wave* wave(int32_t idx);
    std::vector<int32_t> upcomingStartTimes();
    const std::vector<PBUserBaseInfo>& crowd() const { return crowd_; }

    // Members.
    Member* memberWithPhone(const std::string& phone);
    Member* memberWithUnionId(const std::string& unionId);
    // The member of a login info, or nothing when its token is not one the server handed out to them.
    Member* memberWithLogin(const PBUserTokenParams& login);
    bool passwordMatches(const Member& member, const std::string& password) const;
    void setPassword(Member& member, const std::string& password);
    // 32 random hexadecimal digits.
    std::string unguessableName();
    // A fresh token for the member.
    std::string issueToken(Member& member);
    Member& addMember(const std::string& phone, const std::string& password);
    PBUserBaseInfo baseInfoOf(const Member& member) const;

    // Verify codes by phone.
    std::map<std::string, VerifyCode>& verifyCodes() { return verifyCodes_; }
    std::string newVerifyCode();

    int32_t nextId() { return nextId_++; }
    // Uploaded pictures served under "uploads/".
    std::map<std::string, std::string>& uploads() { return uploads_; }
    std::mt19937& random() { return random_; }

  private:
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
    std::deque<Member> members_;             // a deque keeps members in place as new ones join
    std::map<std::string, int32_t> tokens_;  // token to uid
    std::map<std::string, VerifyCode> verifyCodes_;
    std::map<std::string, std::string> uploads_;
    int32_t nextId_ = 100000;
    std::mt19937 random_{std::random_device{}()};
};

}  // namespace sample
