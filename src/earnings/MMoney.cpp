#include "earnings/MMoney.h"

#include "accounts/MUser.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/net/TVKURL.h"
#include "core/util/StringUtils.h"
#include "proto/IncomeValues.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

enum class Queue { Shared, User };

base::Bytes serialized(const google::protobuf::MessageLite& message) {
    base::Bytes bytes;
    message.SerializePartialToString(&bytes);
    return bytes;
}

// One call of the owner: the owner holds the request until its completion has run, so freeing the owner
// cancels the request and the completion never runs.
void startRequest(MXObject& owner, const char* path, const std::optional<base::Bytes>& data, Queue queue,
                  TVKConnectionCompletion completion) {
    auto connection = std::make_shared<TVKConnection>();
    mx_addStrongObject(owner, connection);
    std::weak_ptr<TVKConnection> weakConnection = connection;
    auto finish = [weakConnection, completion = std::move(completion)](
                      const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
        completion(result, error);
        if (auto done = weakConnection.lock()) mx_removeStrongObjectFromOwner(*done);
    };
    const std::string url = TVKURL::apiUrl(path);
    if (queue == Queue::User) {
        connection->startUserConnectionWithURL(url, data, std::move(finish));
    } else {
        connection->startConnectionWithURL(url, data, std::move(finish));
    }
}

// The login info of the member current at the moment of the call.
PBUserTokenParams tokenParams() {
    PBUserTokenParams params;
    auto user = MUser::currentUser();
    params.set_uid(user ? user->uid() : 0);
    if (auto token = MUser::currentToken()) params.set_token(*token);
    return params;
}

float currentBalance() {
    auto user = MUser::currentUser();
    return user ? user->balance() : 0.0f;
}

// An answer without a balance (none sent, or not the expected message) leaves the member's balance as
// it is rather than turning it into 0.
template <class Answer>
void storeBalanceOf(const Answer& answer) {
    if (!answer.has_balance()) return;
    auto user = MUser::currentUser();
    if (!user) return;
    PBUser changed = *user;
    changed.set_balance(answer.balance());
    MUser::setCurrentUser(changed);
}

// The message of the first failing withdrawal check, by the checks' priority: the amount, then the
// balance, then the type and the Alipay fields.
std::optional<std::string> cashCheckMessage(const PBApplyCashParams& params) {
    std::optional<std::string> message;
    if (params.cashtype() < CashTypeAlipay || params.cashtype() > CashTypeWechat) message = "提现类型错误";
    if (params.cashtype() == CashTypeAlipay) {
        if (isEmptyString(params.alipayname())) {
            message = "支付宝姓名不能为空";
        } else if (isEmptyString(params.alipayaccount())) {
            message = "支付宝账号不能为空";
        }
    }
    if (static_cast<double>(params.money()) < 0.01) {
        message = "请输入提现金额";
    } else if (params.money() > currentBalance()) {
        message = "现有余额不足以提现";
    }
    return message;
}

template <class List>
auto recordsOf(const List& list) {
    return std::vector(list.recordarray().begin(), list.recordarray().end());
}

// The common end of the record lists: parse, keep, hand over, the first two inside the guarded step.
template <class List, class Records>
void finishRecords(const std::optional<base::Bytes>& result, const std::optional<base::Error>& error,
                   const MMoney::RecordsCompletion<Records>& completion, void (*keep)(const List&)) {
    if (error) {
        if (completion) completion(std::nullopt, error);
        return;
    }
    std::optional<Records> records;
    auto parseError = NetDataParser::parseDataSafety([&] {
        // Bytes that are not a list read as an empty one, which also clears the cached copy.
        const List list = parseMessage<List>(result.value_or(base::Bytes())).value_or(List());
        records = recordsOf(list);
        keep(list);
    });
    if (parseError) records.reset();
    if (completion) completion(std::move(records), std::move(parseError));
}

}  // namespace

void MMoney::userCheckIn(CheckInCompletion completion) {
    startRequest(classOwner<MMoney>(), "income/checkIn", serialized(tokenParams()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      std::optional<base::Error> error) {
                     float income = 0;
                     if (!error) {
                         error = NetDataParser::parseDataSafety([&] {
                             auto answer = parseMessage<PBUserCheckInResponse>(result.value_or(base::Bytes()))
                                               .value_or(PBUserCheckInResponse());
                             storeBalanceOf(answer);
                             income = answer.income();
                         });
                     }
                     if (error) income = 0;
                     if (completion) completion(std::move(error), income);
                 });
}

void MMoney::notifyFollowers(ErrorCompletion completion) {
    startRequest(classOwner<MMoney>(), "income/notifyFollowers", serialized(tokenParams()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>&,
                                                      const std::optional<base::Error>& error) {
                     if (completion) completion(error);
                 });
}

void MMoney::applyCashWithParams(PBApplyCashParams& params, ErrorCompletion completion) {
    if (auto message = cashCheckMessage(params)) {
        if (completion) completion(base::Error::make(kCashErrorDomain, 0, *message));
        return;
    }
    *params.mutable_logininfo() = tokenParams();
    // The form stays editable while the request runs: the answer works with what was sent.
    startRequest(*this, "income/applyCash", serialized(params), Queue::User,
                 [sent = params, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                                     std::optional<base::Error> error) {
                     if (!error) {
                         error = NetDataParser::parseDataSafety([&] {
                             storeBalanceOf(parseMessage<PBUserBalance>(result.value_or(base::Bytes()))
                                                .value_or(PBUserBalance()));
                             if (sent.cashtype() == CashTypeAlipay)
                                 cacheAlipayAccount(sent.alipayaccount(), sent.alipayname());
                         });
                     }
                     if (completion) completion(std::move(error));
                 });
}

void MMoney::getUserCashRecords(RecordsCompletion<CashRecords> completion) {
    startRequest(*this, "income/getCashRecords", serialized(tokenParams()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     finishRecords<PBCashRecordList>(result, error, completion, &cacheUserCashRecords);
                 });
}

void MMoney::getUserMissionIncomeRecords(RecordsCompletion<MissionIncomeRecords> completion) {
    startRequest(*this, "income/getMissionIncomeRecords", serialized(tokenParams()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     finishRecords<PBMissionIncomeRecordList>(result, error, completion,
                                                              &cacheMissionIncomeRecords);
                 });
}

void MMoney::getUserInviteIncomeRecords(RecordsCompletion<InviteIncomeRecords> completion) {
    startRequest(*this, "income/getInviteIncomeRecords", serialized(tokenParams()), Queue::User,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     finishRecords<PBInviteIncomeRecordList>(result, error, completion,
                                                             &cacheInviteIncomeRecords);
                 });
}

void MMoney::getUserIncomeRank(RecordsCompletion<IncomeRanks> completion) {
    startRequest(*this, "income/getIncomeRanks", std::nullopt, Queue::Shared,
                 [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                      const std::optional<base::Error>& error) {
                     std::optional<IncomeRanks> ranks;
                     if (!error) {
                         const base::Bytes data = result.value_or(base::Bytes());
                         ranks = parseIncomeRanksWithData(data);
                         cacheIncomeRankWithData(data);
                     }
                     if (completion) completion(std::move(ranks), error);
                 });
}

}  // namespace tvk
