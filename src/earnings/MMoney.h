#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/net/ModelRequest.h"
#include "core/util/StrongObjects.h"
#include "platform/base/Error.h"
#include "platform/base/Types.h"
#include "proto/Income.pb.h"

namespace ui {
class ViewController;
}

namespace tvk {

// The withdrawal checks report under this domain, with code 0 and the message as failure reason.
inline constexpr const char* kCashErrorDomain = "提现错误";
// The title of the share picker offered for the invite link, and the title of the share itself.
inline constexpr const char* kInviteSharePickerTitle = "分享收徒链接";
inline constexpr const char* kInviteShareTitle = "收徒链接";

// The member's money: check-in, follower wake-up, withdrawal, the withdrawal and income records, the
// income ranking and what the invite share carries.
// Instance operations run on a fresh MMoney that the caller keeps alive until the completion has run;
// freeing it first cancels the request and no completion runs. The check-in and the wake-up are held by
// the class and complete unless logout empties the user queue. Every completion runs on the main thread,
// at most once, and may be empty: the caching and the member update happen all the same. A changed
// balance reaches the screens only through MUser::setCurrentUser.
class MMoney : public MXObject {
  public:
    using ErrorCompletion = ModelCompletion<void(std::optional<base::Error> error)>;
    // The income is 0 whenever there is an error.
    using CheckInCompletion = ModelCompletion<void(std::optional<base::Error> error, float income)>;

    using CashRecords = std::vector<PBCashRecord>;
    using MissionIncomeRecords = std::vector<PBMissionIncomeRecord>;
    using InviteIncomeRecords = std::vector<PBInviteIncomeRecord>;
    // One row of the income ranking as this model parses it: the server's row and its position text,
    // "NO.1" for the first.
    struct IncomeRank {
        PBUserIncomeRank rank;
        std::string numberString;
    };
    using IncomeRanks = std::vector<IncomeRank>;

    // Nothing with an error (an answer that is not a list is the parse error); the whole list otherwise
    // (no paging).
    template <class Records>
    using RecordsCompletion =
        ModelCompletion<void(std::optional<Records> records, std::optional<base::Error> error)>;

    // What the invite share carries to one target: the link or the QR-code image, never both.
    struct InviteShareContent {
        std::optional<std::string> imageURL;
        std::optional<std::string> url;
        bool operator==(const InviteShareContent&) const = default;
    };

    // Today's reward; the answer's balance goes into the member record. The refusal of a second check-in
    // is a server error, passed on unchanged.
    static void userCheckIn(CheckInCompletion completion);
    // Wakes the member's inactive followers; the answer carries nothing to read.
    static void notifyFollowers(ErrorCompletion completion);

    // Checks the form's request first and reports the first failing check at once, before returning,
    // sending nothing. Otherwise fills in the request's login info and sends it (the Alipay pair only
    // with an Alipay withdrawal); on success the answer's
    // balance goes into the member record and, for an Alipay withdrawal, the account and holder name sent
    // are kept for the next form.
    void applyCashWithParams(PBApplyCashParams& params, ErrorCompletion completion);

    // Each answer replaces the member's cached copy of that list.
    void getUserCashRecords(RecordsCompletion<CashRecords> completion);
    void getUserMissionIncomeRecords(RecordsCompletion<MissionIncomeRecords> completion);
    void getUserInviteIncomeRecords(RecordsCompletion<InviteIncomeRecords> completion);
    // On the shared queue, so it survives logout; one cached copy for every member.
    void getUserIncomeRank(RecordsCompletion<IncomeRanks> completion);

    // Keys of the current member, formed anew for each use (uid 0 when logged out).
    static std::string alipayAccountCacheKey();
    static std::string alipayNameCacheKey();
    static std::string userCashRecordsCacheKey();
    static std::string userMissionIncomeRecordsCacheKey();
    static std::string userInviteIncomeRecordsCacheKey();

    // The member's last Alipay account and holder name, kept across logouts; nothing when none is stored
    // or it is not text.
    static std::optional<std::string> alipayAccountCache();
    static std::optional<std::string> alipayNameCache();
    // Stores both only when neither is blank; otherwise stores neither and keeps the old pair.
    static void cacheAlipayAccount(const std::string& account, const std::string& name);

    // The cached lists; empty when nothing is stored or it does not read back.
    static CashRecords userCashRecordsCache();
    static MissionIncomeRecords missionIncomeRecordsCache();
    static InviteIncomeRecords inviteIncomeRecordsCache();
    // Kept scrambled; an empty list removes the entry.
    static void cacheMissionIncomeRecords(const PBMissionIncomeRecordList& list);
    static void cacheInviteIncomeRecords(const PBInviteIncomeRecordList& list);

    // The cached ranking with its position texts; empty when nothing is stored.
    static IncomeRanks userIncomeRankCache();
    // Keeps the raw answer scrambled; empty bytes remove the entry.
    static void cacheIncomeRankWithData(const base::Bytes& data);
    // The rows of a ranking answer numbered from 1; empty for bytes that are not a ranking.
    static IncomeRanks parseIncomeRanksWithData(const base::Bytes& data);

    // For a share target (SharePlatform): QQ (3), QZone (4) and copy link (6) carry the member's invite
    // link; WeChat moments (1), WeChat friend (2) and Weibo (5) the invite QR-code image. The member
    // record is read now: logged out, or for another target, the share carries neither.
    static InviteShareContent inviteShareContentForPlatform(int platform);
    // Offers the share picker for the invite link and shares to the target picked, with the member record
    // of that moment; "分享成功" follows a share that reports success.
    static void shareInviteURLWithVC(std::weak_ptr<ui::ViewController> vc);

  private:
    // The cash records are cached only by their own call.
    static void cacheUserCashRecords(const PBCashRecordList& list);
};

}  // namespace tvk
