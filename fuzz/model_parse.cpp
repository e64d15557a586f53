// Each model's parse step, for every call the server answers: the first byte picks a model call, the
// rest is the message (or text) the server's success envelope carries; the call runs through the API
// connection against a local server.
#include <functional>

#include "accounts/MUser.h"
#include "accounts/MUserInfo.h"
#include "articles/MArticle.h"
#include "earnings/MHongBao.h"
#include "earnings/MMoney.h"
#include "fuzz/AnswerServer.h"
#include "fuzz/FuzzTarget.h"
#include "platform/base/Testing.h"
#include "platform/sdk/Clients.h"
#include "platform/sdk/FakeSocialClient.h"
#include "proto/IncomeValues.h"
#include "shell/MGlobal.h"
#include "shell/MHome.h"
#include "shopping/MShopping.h"
#include "tests/support/Session.h"

namespace {

using namespace tvk;

// Each call takes the completion that marks the run done.
using Call = std::function<void(std::function<void()> done)>;

// Each Model type has one static pointer, and each call replaces it with a fresh Model. That
// pointer keeps the newest object alive after the calling statement ends, so a reply handled later
// while the run loop spins still reaches its model. The next call for the same type drops the old
// object.
template <class Model>
std::shared_ptr<Model> model() {
    static std::shared_ptr<Model> instance;
    instance = std::make_shared<Model>();
    return instance;
}

// These fixed credentials are used by the registration and WeChat login calls. They carry the same
// three strings the fake social client is scripted with in the fuzz entry.
PBUserWechatAuthInfo wechatAuth() {
    PBUserWechatAuthInfo auth;
    auth.set_accesstoken("access");
    auth.set_openid("open");
    auth.set_unionid("union");
    return auth;
}

// The generic parameter pack takes whatever arguments a model's completion receives and ignores
// them, so this one adapter fits every callback shape in the table.
auto finish(std::function<void()> done) {
    return [done = std::move(done)](const auto&...) { done(); };
}

// The position of each entry is the index the first input byte selects and that the seeds name.
// Inserting or reordering an entry shifts every later index: index 27 is the username login and
// index 43 the avatar change. With the 46 entries here, a byte of 46 wraps to entry 0.
const std::vector<Call>& calls() {
    static const std::vector<Call> table = {
        [](auto done) { model<MArticle>()->getArticleCategorys(finish(done)); },
        [](auto done) { model<MArticle>()->getArticlesWithCategoryId(1, 0, finish(done)); },
        [](auto done) { model<MArticle>()->getArticleWithId(1, finish(done)); },
        [](auto done) { model<MArticle>()->getArticleRankWithType(1, finish(done)); },
        [](auto done) { MArticle::getUserFavoriteArticles(finish(done)); },
        [](auto done) { model<MArticle>()->getArticleSharedShortURLWithId(1, finish(done)); },
        [](auto done) { MShopping::getBuyerAccountList(finish(done)); },
        [](auto done) { model<MShopping>()->getShoppingItemListWithType(1, 1, finish(done)); },
        [](auto done) { model<MShopping>()->getShoppingItemDetailWithIdx(1, finish(done)); },
        [](auto done) { model<MShopping>()->applyShoppingWithIdx(1, 1, finish(done)); },
        [](auto done) { model<MShopping>()->getOrderListWithStatus(1, 1, finish(done)); },
        [](auto done) { MMoney::userCheckIn(finish(done)); },
        [](auto done) { model<MMoney>()->getUserCashRecords(finish(done)); },
        [](auto done) { model<MMoney>()->getUserMissionIncomeRecords(finish(done)); },
        [](auto done) { model<MMoney>()->getUserInviteIncomeRecords(finish(done)); },
        [](auto done) { model<MMoney>()->getUserIncomeRank(finish(done)); },
        [](auto done) { MHongBao::getHongBaoTimer(finish(done)); },
        [](auto done) { model<MHongBao>()->getHongBaoListWithPushTime(0, 0, finish(done)); },
        [](auto done) { model<MHongBao>()->qiangHongBaoLaLaLa(1, finish(done)); },
        [](auto done) { MHongBao::getHongBaoAds(finish(done)); },
        [](auto done) { MGlobal::getAppConfigFromNet(finish(done)); },
        [](auto done) { model<MGlobal>()->getSystemMessageWithPage(1, finish(done)); },
        [](auto done) { MGlobal::checkUpdate(finish(done)); },
        [](auto done) { model<MHome>()->getHomeInfo(finish(done)); },
        [](auto done) { model<MUserInfo>()->getUserDetailInfo(finish(done)); },
        [](auto done) { model<MUserInfo>()->getUserIdCardInfo(finish(done)); },
        [](auto done) { MUser::refreshUserFromNet(finish(done)); },
        [](auto done) { model<MUser>()->loginWithUsername("13800000000", "password", finish(done)); },
        [](auto done) { model<MArticle>()->operate(ArticleOperateReport, 1, finish(done)); },
        [](auto done) { model<MArticle>()->operate(ArticleOperateFavorite, 1, finish(done)); },
        [](auto done) { model<MHongBao>()->getHongBaoReceiveInfoListWithIdx(1, 0, 20, finish(done)); },
        [](auto done) {
            // The parameters are built inside the lambda, so each run sends a new message with the
            // same two fields set.
            PBApplyCashParams params;
            params.set_cashtype(CashTypeWechat);
            params.set_money(1);
            model<MMoney>()->applyCashWithParams(params, finish(done));
        },
        [](auto done) { MMoney::notifyFollowers(finish(done)); },
        [](auto done) { model<MShopping>()->addBuyerAccount("buyer", finish(done)); },
        [](auto done) { model<MShopping>()->deleteBuyerAccountWithId(1, finish(done)); },
        [](auto done) { model<MShopping>()->submitMissionWithIdx(1, "order", finish(done)); },
        [](auto done) { model<MShopping>()->cancelOrderWithIdx(1, finish(done)); },
        [](auto done) { MUser::bindingWechatInVC({}, finish(done)); },
        [](auto done) { model<MUser>()->changePasswordWithOldPassword("old", "new", finish(done)); },
        [](auto done) { model<MUser>()->requestVerifyCodeWithPhone("13800000000", 1, finish(done)); },
        [](auto done) {
            model<MUser>()->registerWithUsername("13800000000", "password", "1234", wechatAuth(), finish(done));
        },
        [](auto done) {
            model<MUser>()->resetPasswordWithUsername("13800000000", "password", "1234", finish(done));
        },
        [](auto done) { model<MUser>()->loginWithWechatAuthInfo(wechatAuth(), finish(done)); },
        [](auto done) { model<MUserInfo>()->changeUserAvatar(gfx::Image(4, 4), finish(done)); },
        [](auto done) { model<MUserInfo>()->changeUserDetailInfo(PBUserInfo(), finish(done)); },
        [](auto done) { model<MUserInfo>()->changeUserIdCardInfoWithName("张三", gfx::Image(4, 4), finish(done)); },
    };
    return table;
}

// Partial serialization skips protobuf's required-field check, so a seed message with unset
// required fields still turns into bytes. The returned string becomes base::Bytes on return.
template <class Message>
base::Bytes serialized(const Message& message) {
    std::string out;
    message.SerializePartialToString(&out);
    return out;
}

}  // namespace

// Each seed is one byte naming an entry of calls(), followed by the payload the local server will
// answer with. Index 43 carries plain text, a link, instead of a serialized message.
std::vector<base::Bytes> fuzz::seeds() {
    PBArticle article;
    article.set_id_p(1);
    article.set_title("标题");
    PBArticleList articles;
    *articles.add_articlearray() = article;
    PBArticleCategoryList categories;
    categories.add_catearray()->set_name("热门");
    PBShoppingItemDetailInfo detail;
    detail.mutable_baseinfo()->set_idx(1);
    detail.set_missionstep("搜索_||_下单");
    PBUser user;
    user.set_uid(42);
    user.set_nickname("读者");
    PBUserLoginResponse login;
    *login.mutable_user() = user;
    login.set_token("token");
    PBHongBaoList hongBaos;
    hongBaos.add_hongbaoarray()->set_idx(3);
    PBCashRecordList cash;
    cash.add_recordarray()->set_money(1.5);
    PBHongBaoReceiveInfoList receivers;
    receivers.add_receiveinfoarray()->mutable_result()->set_money(0.5);
    PBUserBalance balance;
    balance.set_balance(99);
    PBUserInfo info;
    *info.mutable_user() = user;
    info.set_province("广东");
    PBUserIdCardInfo card;
    card.set_name("张三");
    card.set_status(2);
    // Indexes into calls().
    const std::pair<int, base::Bytes> picks[] = {
        {0, serialized(categories)}, {1, serialized(articles)}, {2, serialized(article)},
        {8, serialized(detail)},     {13, serialized(cash)},    {18, serialized(hongBaos)},
        {26, serialized(user)},      {27, serialized(login)},   {30, serialized(receivers)},
        {31, serialized(balance)},   {40, serialized(login)},   {43, "http://127.0.0.1/avatar.jpg"},
        {44, serialized(info)},      {45, serialized(card)},
    };
    std::vector<base::Bytes> out;
    // Adding a char to the bytes puts the index as the first byte, ahead of the payload.
    for (const auto& [call, message] : picks) out.push_back(static_cast<char>(call) + message);
    return out;
}

// Each run answers exactly one model call with the fuzzed payload, then clears all shared state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The server lives for the whole process. Only its answer body changes from run to run.
    static fuzz::AnswerServer server;
    // An empty input has no byte to pick a call with.
    if (size == 0) return 0;
    // Everything after the first byte is wrapped as the payload of the envelope the server sends
    // back.
    server.setBody(fuzz::envelopeBody(1, "", fuzz::bytesOf(data + 1, size - 1)));
    // A logged-in member is set up again on every run, because resetAll at the end of the previous
    // run cleared the session.
    PBUser member;
    member.set_uid(42);
    member.set_balance(100);
    testsupport::logIn(member, "token");
    // The WeChat sign-in before a binding answers with an account.
    auto social = std::make_shared<sdk::FakeSocialClient>();
    social->scriptLoginResponse(sdk::kSocialResponseSuccess, sdk::SocialAccount{"access", "open", "union"});
    sdk::Clients::setSocial(social);
    // The completion sets the flag, and runUntil spins the loop until the model's reply has been
    // delivered.
    bool done = false;
    calls()[data[0] % calls().size()]([&done] { done = true; });
    fuzz::runUntil(done);
    // Clearing the state here means the login, the social client and any cached model state from
    // this run cannot leak into the next one.
    base::testing::resetAll();
    return 0;
}
