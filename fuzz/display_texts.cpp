// The display-text helpers over server records: the first byte picks a record type, the rest is
// the record as the server sends it; every helper of that type runs on it. The last type is a label's
// text as it comes, a member's name in it, laid out and drawn in any number of lines, in a time
// bounded by its benchmark.
#include <cmath>
#include <ctime>
#include <functional>

#include "accounts/MemberDisplayTexts.h"
#include "articles/ArticleDisplayTexts.h"
#include "core/util/DateTexts.h"
#include "core/util/StringUtils.h"
#include "earnings/HongBaoDisplayTexts.h"
#include "earnings/IncomeDisplayTexts.h"
#include "fuzz/FuzzTarget.h"
#include "platform/base/Testing.h"
#include "platform/base/Utf8.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shopping/ShoppingDisplayTexts.h"
#include "tests/support/RepeatedText.h"
#include "widgets/MemberText.h"

namespace {

using namespace tvk;
using testsupport::repeated;

using Reader = std::function<void(const base::Bytes&)>;

// The most processor time a label's text may take to be measured, laid out and drawn here. The
// heaviest texts of bench/long_texts take about 60 ms of it optimised, and the sanitizers make this
// build about ten times slower: a text past this costs more than any known, as texts joined by ZWJ
// once cost minutes. Processor time, so that a busy machine fails nothing.
constexpr double kLongestLayoutSeconds = 2;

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
        // A label's text from the server: the first byte picks its lines (0: all), truncation and
        // alignment, the second its width (0: one line, unwrapped); the rest is the app's words, a NUL,
        // a member's name, a NUL and more words. The same text fills a field too.
        [](const base::Bytes& bytes) {
            if (bytes.size() < 2) return;
            const auto shape = uint8_t(bytes[0]);
            const int lines = shape % 4;
            const double width = 2.0 * uint8_t(bytes[1]);
            const std::string_view rest = std::string_view(bytes).substr(2);
            const size_t nameAt = std::min(rest.find('\0'), rest.size());
            const std::string_view words = rest.substr(0, nameAt);
            const std::string_view afterWords = rest.substr(std::min(nameAt + 1, rest.size()));
            const std::string_view name =
                afterWords.substr(0, std::min(afterWords.find('\0'), afterWords.size()));
            const std::string_view after = afterWords.substr(std::min(name.size() + 1, afterWords.size()));
            gfx::AttributedString text(std::string(words) + std::string(name) + std::string(after));
            markMemberText(text, base::utf16Length(words), name);

            const std::clock_t started = std::clock();
            ui::Label label;
            label.setNumberOfLines(lines);
            label.setLineBreakMode(gfx::LineBreakMode(shape / 4 % 6));
            label.setTextAlignment(gfx::TextAlignment(shape / 24 % 5));
            label.setAttributedText(text);
            const gfx::Size fit = label.sizeThatFits({width, 0});
            label.setFrame({0, 0, fit.width, fit.height});
            const gfx::Rect shown = label.textRectForBounds(label.bounds(), lines);
            const gfx::TextLayout& layout = label.textLayouts().layout(
                label.displayedText(), label.layoutDefaults(), shown.width(), lines);
            if (lines > 0 && layout.lineCount() > lines) std::abort();
            if (!std::isfinite(layout.size().width) || !std::isfinite(layout.size().height) ||
                layout.size().width < 0 || layout.size().height < 0)
                std::abort();
            layout.visualLines();
            layout.isSameLaidOutIn(width);
            gfx::Canvas canvas({32, 32});
            layout.draw(canvas, {-width / 4, -fit.height / 2});
            if (double(std::clock() - started) / CLOCKS_PER_SEC > kLongestLayoutSeconds) std::abort();

            ui::TextField field(gfx::Rect{0, 0, width, 44});
            field.setText(std::string(rest));
            field.layoutSubviews();
            field.windowText();
            field.caretRect();
            field.offsetAt({width / 2, 22});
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
    // Labels: all lines at 300 points with a right-to-left name that leaves an override open; all
    // lines unwrapped, longer than any line shows; two lines of many, truncated in the middle; a chain
    // of ideographs joined by ZWJ.
    const auto label = [](uint8_t shape, uint8_t width, const std::string& text) {
        return base::Bytes{char(16), char(shape), char(width)} + text;
    };
    std::string many;
    for (int i = 0; i < 400; ++i) many += "第" + std::to_string(i) + "行\n";
    return {record(0, user),
            record(3, article),
            record(7, cash),
            record(14, detail),
            base::Bytes(1, 15) + base::Bytes(reinterpret_cast<const char*>(&when), sizeof when) +
                "yyyy-MM-dd E a",
            label(0, 150, std::string("恭喜 ") + '\0' + "שלום\u202E abc" + '\0' + " 领取了红包 1.50 元"),
            label(0, 0, std::string(6000, 'x') + '\0' + "名字" + '\0' + std::string(20000, 'y')),
            label(2 + 4 * 5, 60, many + '\0' + "\u2067name" + '\0' + many),
            label(0, 150,
                  repeated("文\u200D", 2000) + '\0' + "\U0001F468\u200D\U0001F469\u200D\U0001F467" + '\0')};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    readers()[data[0] % readers().size()](fuzz::bytesOf(data + 1, size - 1));
    base::testing::resetAll();
    return 0;
}
