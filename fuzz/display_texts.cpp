// The display-text helpers over server records: the first byte picks a record type, the rest is
// the record as the server sends it; every helper of that type runs on it.
#include <functional>

#include "accounts/MemberDisplayTexts.h"
#include "articles/ArticleDisplayTexts.h"
#include "core/util/DateTexts.h"
#include "core/util/StringUtils.h"
#include "earnings/HongBaoDisplayTexts.h"
#include "earnings/IncomeDisplayTexts.h"
#include "fuzz/FuzzTarget.h"
#include "platform/base/Testing.h"
#include "shopping/ShoppingDisplayTexts.h"

namespace {

using namespace tvk;

using Reader = std::function<void(const base::Bytes&)>;

template <class Message>
Reader texts(std::function<void(const Message&)> show) {
    return [show = std::move(show)](const base::Bytes& bytes) {
        Message m;
        if (m.ParsePartialFromString(bytes)) show(m);
    };
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> table = {
        texts<PBUser>([](const PBUser& u) {
            uidString(u), sexString(u), balanceString(u), dailyIncomeString(u), missionIncomeString(u);
            inviteIncomeString(u), yesterdayInviteIncomeString(u), yesterdayinviteAmountString(u);
            inviteAmountString(u), levelImageName(u);
        }),
        texts<PBUserInfo>([](const PBUserInfo& i) { areaString(i); }),
        texts<PBUserIdCardInfo>([](const PBUserIdCardInfo& i) { idCardStatusString(i); }),
        texts<PBArticle>(
            [](const PBArticle& a) { readNumString(a), shareNumString(a), timeString(a), descString(a); }),
        texts<PBHongBao>([](const PBHongBao& h) { startTimeString(h); }),
        texts<PBHongBaoReceiveInfo>(
            [](const PBHongBaoReceiveInfo& i) { infoAttributedString(i), timeString(i), moneyString(i); }),
        texts<PBApplyCashParams>([](const PBApplyCashParams& p) { moneyString(p); }),
        texts<PBCashRecord>([](const PBCashRecord& r) { moneyString(r), statusString(r), timeString(r); }),
        texts<PBInviteIncomeRecord>(
            [](const PBInviteIncomeRecord& r) { inviteIncomeString(r), missionIncomeString(r); }),
        texts<PBMissionIncomeRecord>(
            [](const PBMissionIncomeRecord& r) { incomeString(r), incomeTimeString(r); }),
        texts<PBUserIncomeRank>([](const PBUserIncomeRank& r) { incomeString(r), inviteAmountString(r); }),
        texts<PBShoppingItemBaseInfo>([](const PBShoppingItemBaseInfo& i) {
            commissionString(i), priceString(i), backString(i), orderPriceString(i), paybackString(i);
            detailOrderPriceString(i), detailPaybackString(i), amountString(i), commissionAttributeString(i);
            priceAttributeString(i), orderListPriceString(i);
        }),
        texts<PBShoppingItemMoreInfo>(
            [](const PBShoppingItemMoreInfo& i) { shopString(i), moreAttributeString(i); }),
        texts<PBShoppingItemOrderInfo>([](const PBShoppingItemOrderInfo& i) { tipsString(i); }),
        texts<PBShoppingItemDetailInfo>([](const PBShoppingItemDetailInfo& d) {
            itemInfos(d), makeMissionSteps(d), makeRequirements(d), makeKeywordInfos(d), unapplyTips(d);
            submitPlaceholder(d), applyCountString(d), confirmCountString(d), finishCountString(d);
        }),
        // Texts and numbers as they come: dates from seconds, amounts, sizes.
        [](const base::Bytes& bytes) {
            double seconds = 0;
            std::memcpy(&seconds, bytes.data(), std::min(bytes.size(), sizeof seconds));
            const base::Date date{seconds};
            cusString(date), shortString(date), longString(date), dateString(date), age(date);
            constellation(date), timeStringAwayFromNow(date), dateStringWithFormat(date, bytes);
            float amount = 0;
            std::memcpy(&amount, bytes.data(), std::min(bytes.size(), sizeof amount));
            moneyStringFromValue(amount);
            uint64_t count = 0;
            std::memcpy(&count, bytes.data(), std::min(bytes.size(), sizeof count));
            byteStringForLength(count);
            isEmptyString(bytes), isPhoneNumber(bytes);
        },
    };
    return table;
}

template <class Message>
base::Bytes record(char kind, const Message& message) {
    std::string out;
    message.SerializePartialToString(&out);
    return kind + out;
}

}  // namespace

std::vector<base::Bytes> fuzz::seeds() {
    PBUser user;
    user.set_uid(42);
    user.set_balance(12.5);
    user.set_level(3);
    PBArticle article;
    article.set_title("标题");
    article.set_readnum(12000);
    PBCashRecord cash;
    cash.set_money(1.5);
    cash.set_status(1);
    PBShoppingItemDetailInfo detail;
    detail.set_missionstep("搜索_||_下单");
    detail.mutable_moreinfo()->set_requirements("<p>一</p><p>二</p>");
    detail.mutable_baseinfo()->set_price(19.9);
    const double when = 1773540000.0;
    return {record(0, user), record(3, article), record(7, cash), record(14, detail),
            base::Bytes(1, 15) + base::Bytes(reinterpret_cast<const char*>(&when), sizeof when) +
                "yyyy-MM-dd E a"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    readers()[data[0] % readers().size()](fuzz::bytesOf(data + 1, size - 1));
    base::testing::resetAll();
    return 0;
}
