/*
 * Sends the member's money requests and turns their answers into completions. Each operation hands
 * an endpoint, serialized login info (the ranking sends no body) and a queue to startModelRequest,
 * then passes the error and a parsing step to finishModelAnswer. That step parses the answer,
 * writes any balance into the member record and stores lists in the cache. The withdrawal is
 * checked locally first and only sent when every check passes; the three record lists share
 * finishRecords.
 */
#include "earnings/MMoney.h"

#include <stdexcept>

#include "accounts/MUser.h"
#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/util/StringUtils.h"
#include "proto/IncomeValues.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

// The balance the withdrawal check compares against; 0 with nobody logged in, so an amount of 5
// then fails as "现有余额不足以提现".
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
    // The record is copied, changed and stored whole, because setCurrentUser is the only way a
    // changed balance reaches the screens.
    PBUser changed = *user;
    changed.set_balance(answer.balance());
    MUser::setCurrentUser(changed);
}

// The message of the first failing withdrawal check, by the checks' priority: the amount, then the
// balance, then the type and the Alipay fields.
std::optional<std::string> cashCheckMessage(const PBApplyCashParams& params) {
    // Every check runs and each failing one overwrites `message`, so the last assignment wins: an
    // Alipay form with an empty name and an amount of 0 reports "请输入提现金额", not the name error.
    std::optional<std::string> message;
    // A type outside CashTypeAlipay..CashTypeWechat is wrong; the amount and balance checks below
    // can still replace this message.
    if (params.cashtype() < CashTypeAlipay || params.cashtype() > CashTypeWechat) message = "提现类型错误";
    // Only an Alipay withdrawal needs the name and account; the name is checked first, so with
    // both empty only the name message is set.
    if (params.cashtype() == CashTypeAlipay) {
        if (isEmptyString(params.alipayname())) {
            message = "支付宝姓名不能为空";
        } else if (isEmptyString(params.alipayaccount())) {
            message = "支付宝账号不能为空";
        }
    }
    // Anything below one cent, 0 and negative amounts included, counts as no amount entered; an
    // amount equal to the balance passes.
    if (static_cast<double>(params.money()) < 0.01) {
        message = "请输入提现金额";
    } else if (params.money() > currentBalance()) {
        message = "现有余额不足以提现";
    }
    return message;
}

// Copies the answer's repeated recordarray into a std::vector whose element type is deduced from
// the iterators.
template <class List>
auto recordsOf(const List& list) {
    return std::vector(list.recordarray().begin(), list.recordarray().end());
}

// The common end of the record lists: parse, keep, hand over.
template <class List, class Completion>
void finishRecords(const std::optional<base::Bytes>& result, const std::optional<base::Error>& error,
                   const Completion& completion, void (*keep)(const List&)) {
    // `keep` runs before the list is returned, so the cache is refreshed even when the completion
    // is empty.
    finishModelAnswer(error, completion, [&] {
        const auto list = parseAnswer<List>(result);
        keep(list);
        return std::optional(recordsOf(list));
    });
}

}  // namespace

// Owned by classOwner<MMoney>() rather than an instance, so no caller has to keep an MMoney alive;
// it runs on the user queue.
void MMoney::userCheckIn(CheckInCompletion completion) {
    startModelRequest(classOwner<MMoney>(), "income/checkIn", serializedBytes(MUser::loginInfo()),
                      RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           std::optional<base::Error> error) {
                          finishModelAnswer(
                              error,
                              [&](std::optional<float> income, std::optional<base::Error> failure) {
                                  // A failure arrives with no income, which becomes 0 next to the
                                  // error.
                                  completion(std::move(failure), income.value_or(0));
                              },
                              [&] {
                                  // A check-in the server confirmed without a result is not a bonus
                                  // of nothing: the member is told it failed instead of seeing 0.00.
                                  if (!result || result->empty())
                                      throw std::runtime_error("the check-in has no result");
                                  // Parsing comes only after the empty-result check above, so an
                                  // empty answer is never read as a zero income.
                                  const auto answer = parseAnswer<PBUserCheckInResponse>(result);
                                  // The new balance is stored before the income is handed over, so
                                  // screens refreshed by the completion already see it.
                                  storeBalanceOf(answer);
                                  return std::optional(answer.income());
                              });
                      });
}

// No parsing step: the body is ignored and only the transport error reaches the completion.
void MMoney::notifyFollowers(ErrorCompletion completion) {
    startModelRequest(
        classOwner<MMoney>(), "income/notifyFollowers", serializedBytes(MUser::loginInfo()),
        RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>&,
                                             const std::optional<base::Error>& error) { completion(error); });
}

void MMoney::applyCashWithParams(PBApplyCashParams& params, ErrorCompletion completion) {
    // The check runs before anything is filled in or sent, and the failure is reported at once
    // under kCashErrorDomain with code 0.
    if (auto message = cashCheckMessage(params)) {
        completion(base::Error::make(kCashErrorDomain, 0, *message));
        return;
    }
    *params.mutable_logininfo() = MUser::loginInfo();
    // A copy is sent and captured by value; the callback compares and caches this copy, not the
    // editable form.
    PBApplyCashParams sent = params;
    // The Alipay pair is personal data: it goes only where it is needed.
    if (sent.cashtype() != CashTypeAlipay) {
        sent.clear_alipayaccount();
        sent.clear_alipayname();
    }
    // The form stays editable while the request runs: the answer works with what was sent.
    startModelRequest(*this, "income/applyCash", serializedBytes(sent), RequestQueue::User,
                      [sent, completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, std::optional<base::Error> error) {
                          finishModelAnswer(error, completion, [&] {
                              // An answer without a balance leaves the stored balance untouched;
                              // an unreadable one fails in parseAnswer before the Alipay pair is
                              // kept.
                              storeBalanceOf(parseAnswer<PBUserBalance>(result));
                              // The pair is kept only after a successful Alipay withdrawal, using
                              // the values actually sent.
                              if (sent.cashtype() == CashTypeAlipay)
                                  cacheAlipayAccount(sent.alipayaccount(), sent.alipayname());
                          });
                      });
}

void MMoney::getUserCashRecords(RecordsCompletion<CashRecords> completion) {
    startModelRequest(*this, "income/getCashRecords", serializedBytes(MUser::loginInfo()), RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          // Cash records are stored through the private cacheUserCashRecords; the
                          // other two lists use their public counterparts.
                          finishRecords<PBCashRecordList>(result, error, completion, &cacheUserCashRecords);
                      });
}

void MMoney::getUserMissionIncomeRecords(RecordsCompletion<MissionIncomeRecords> completion) {
    startModelRequest(
        *this, "income/getMissionIncomeRecords", serializedBytes(MUser::loginInfo()), RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            finishRecords<PBMissionIncomeRecordList>(result, error, completion, &cacheMissionIncomeRecords);
        });
}

void MMoney::getUserInviteIncomeRecords(RecordsCompletion<InviteIncomeRecords> completion) {
    startModelRequest(
        *this, "income/getInviteIncomeRecords", serializedBytes(MUser::loginInfo()), RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            finishRecords<PBInviteIncomeRecordList>(result, error, completion, &cacheInviteIncomeRecords);
        });
}

void MMoney::getUserIncomeRank(RecordsCompletion<IncomeRanks> completion) {
    // No body and the shared queue: the ranking is the same for every member and needs no login
    // info.
    startModelRequest(*this, "income/getIncomeRanks", std::nullopt, RequestQueue::Shared,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              parseAnswer<PBUserIncomeRankList>(result);  // throws for an unreadable answer
                              // The raw bytes, not the parsed message, are cached, so
                              // userIncomeRankCache can rebuild the numbered rows later with the
                              // same parser.
                              const base::Bytes data = result.value_or(base::Bytes());
                              cacheIncomeRankWithData(data);
                              // The rows are numbered from the same bytes that were cached, so the
                              // screen and the cache agree.
                              return std::optional(parseIncomeRanksWithData(data));
                          });
                      });
}

}  // namespace tvk
