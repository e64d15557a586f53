/*
 * Implements the profile model: each request operation sends the current member's login info with
 * its own fields on the user queue under the model. On success it parses the answer, updates the
 * per-member file caches and, where the answer touches the member record, replaces that record
 * through changeCurrentUser. The identity-card submission first encodes the photo on a background
 * queue and comes back to the main thread before sending, held by the model like a request.
 * Identity-card photos are read from the owner-only photo store before any download, and
 * downloaded ones are kept there. The option tables are fixed lists, except the industries, which
 * are read once from the bundle.
 */
#include "accounts/MUserInfo.h"

#include <algorithm>

#include "accounts/IdCardPhotoJPEG.h"
#include "accounts/IdCardPhotoStore.h"
#include "accounts/MUser.h"
#include "core/net/MXURLConnection.h"
#include "core/net/ModelRequest.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/store/TVKCache.h"
#include "core/util/StringUtils.h"
#include "platform/base/Bundle.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Format.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Testing.h"
#include "platform/gfx/ImageCache.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/ImageLoader.h"
#include "proto/ParseMessage.h"

namespace tvk {
namespace {

// Quality handed to encodeJPEG for the avatar upload.
constexpr double kJPEGQuality = 0.6;

template <class T>
std::shared_ptr<const T> sharedAnswer(const std::optional<base::Bytes>& result) {
    // Parses the answer bytes into a fresh T and shares it as const, so one parsed message can go
    // both to the cache and to the completion.
    return std::make_shared<const T>(parseAnswer<T>(result));
}

template <class T>
std::shared_ptr<const T> cachedMessage(const std::string& key) {
    // Reads from the file cache; a stored value of another message type casts to null, so the
    // caller gets nothing rather than a wrong type.
    auto stored = TVKCache::objectForKey(key, TVKCacheTypeFile);
    if (!stored) return nullptr;
    return std::dynamic_pointer_cast<const T>(stored->message());
}

template <class T>
void cacheMessage(std::shared_ptr<const T> message, const std::string& key) {
    // A null message is stored as an empty value under the key.
    TVKCache::setObject(message ? base::Value(base::MessagePtr(std::move(message))) : base::Value(), key,
                        TVKCacheTypeFile);
}

// The package's industry names, read on first use.
struct IndustryTable {
    std::vector<std::string> names;

    // Any failed step (no resource, unreadable list, top level not an array) leaves the table
    // empty; entries that are not text are skipped, so indexes count only the text entries.
    IndustryTable() {
        auto path = base::Bundle::main().pathForResource("Industry", "plist");
        if (!path) return;
        auto list = base::readPropertyList(*path);
        const base::ValueArray* entries = list ? list->array() : nullptr;
        if (!entries) return;
        for (const auto& entry : *entries) {
            if (const std::string* name = entry.text()) names.push_back(*name);
        }
    }
};

// Linear search for the first equal entry: incomeArray with "5001-8000" gives 2, while an unknown
// text and the first entry both give 0.
long indexIn(const std::vector<std::string>& table, const std::optional<std::string>& text) {
    if (!text) return 0;
    auto found = std::find(table.begin(), table.end(), *text);
    return found == table.end() ? 0 : static_cast<long>(found - table.begin());
}

// Replaces the member record with a changed copy; logged out there is no record to change.
void changeCurrentUser(const std::function<void(PBUser&)>& change) {
    // The record is shared and const, so it is copied, changed and handed back whole; earlier
    // holders keep the old record, and setCurrentUser posts the change notification.
    auto user = MUser::currentUser();
    if (!user) return;
    PBUser changed = *user;
    change(changed);
    MUser::setCurrentUser(changed);
}

// One download of an identity-card photo, held by the model that asked for it; freeing it stops it.
struct IdCardPhotoDownload : MXObject {
    std::shared_ptr<MXURLConnection> connection;
    // Cancelling here ties the download to its holder: when the model drops the download, the
    // connection stops.
    ~IdCardPhotoDownload() override {
        if (connection) connection->cancel();
    }
};

// An identity card waiting for its photo to be encoded.
struct IdCardSubmission : MXObject {
    PBChangeIdCardInfoParams params;
    MUserInfo::IdCardInfoCompletion completion;
};

void sendIdCard(MXObject& owner, PBChangeIdCardInfoParams params, const base::Bytes& jpeg,
                MUserInfo::IdCardInfoCompletion completion) {
    // The JPEG goes into the request and is also captured for the answer, so the stored photo is
    // exactly the bytes that were sent.
    params.set_carddata(jpeg);
    startModelRequest(
        owner, "userInfo/changeUserIdCardInfo", serializedBytes(params), RequestQueue::User,
        [jpeg, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                   const std::optional<base::Error>& error) {
            finishModelAnswer(error, completion, [&] {
                // The photo is stored only when the answer gives an address to key it by.
                auto card = sharedAnswer<PBUserIdCardInfo>(result);
                // Personal data: kept owner-only, not in the shared image cache.
                if (!isEmptyString(card->cardurl())) IdCardPhotoStore::storePhoto(card->cardurl(), jpeg);
                // A card not bound (status 0) leaves the member's status as it is.
                if (card->status() >= 1) {
                    changeCurrentUser([&](PBUser& user) { user.set_idcardstatus(card->status()); });
                }
                // Cached under the key of the member who is current when the answer arrives.
                MUserInfo::setUserIdCardInfoCache(card);
                return card;
            });
        });
}

}  // namespace

std::vector<std::string> MUserInfo::ageSectionArray() {
    return {"18岁以下", "18-22岁", "23-26岁", "27-30岁", "31-35岁", "36-40岁", "40岁以上"};
}

std::vector<std::string> MUserInfo::incomeArray() {
    return {"3000以下", "3000-5000", "5001-8000", "8001-10000", "10000以上"};
}

// sharedInstance builds the table on the first call; each call returns a copy of its names.
std::vector<std::string> MUserInfo::industryArray() { return base::sharedInstance<IndustryTable>()->names; }

long MUserInfo::indexOfAgeSection(const std::optional<std::string>& text) {
    return indexIn(ageSectionArray(), text);
}

long MUserInfo::indexOfIncome(const std::optional<std::string>& text) { return indexIn(incomeArray(), text); }

long MUserInfo::indexOfIndustry(const std::optional<std::string>& text) {
    return indexIn(industryArray(), text);
}

std::shared_ptr<const PBUserInfo> MUserInfo::userInfoCache() {
    return cachedMessage<PBUserInfo>(userInfoCacheKey());
}

void MUserInfo::setUserInfoCache(std::shared_ptr<const PBUserInfo> info) {
    cacheMessage(std::move(info), userInfoCacheKey());
}

std::shared_ptr<const PBUserIdCardInfo> MUserInfo::userIdCardInfoCache() {
    return cachedMessage<PBUserIdCardInfo>(userIdCardInfoCacheKey());
}

void MUserInfo::setUserIdCardInfoCache(std::shared_ptr<const PBUserIdCardInfo> info) {
    cacheMessage(std::move(info), userIdCardInfoCacheKey());
}

std::string MUserInfo::userInfoCacheKey() { return memberCacheKey("UserInfoCache", "__"); }

std::string MUserInfo::userIdCardInfoCacheKey() { return memberCacheKey("UserIdCardInfoCache", "__"); }

void MUserInfo::getUserDetailInfo(UserInfoCompletion completion) {
    // The login info is taken when the call is made, so the request speaks for the member who is
    // current at that moment.
    const PBUserTokenParams params = MUser::loginInfo();
    startModelRequest(*this, "userInfo/getUserDetailInfo", serializedBytes(params), RequestQueue::User,
                      [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                           const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto info = sharedAnswer<PBUserInfo>(result);
                              // The fetched profile replaces the cached one before the completion
                              // receives it.
                              setUserInfoCache(info);
                              return info;
                          });
                      });
}

void MUserInfo::changeUserDetailInfo(const PBUserInfo& info, UserInfoCompletion completion) {
    PBChangeUserInfoParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    // Only the fields set in the edited profile are sent; an unset field is left out of the
    // request rather than sent empty. The sex is always sent, so an unset one goes as its default
    // value.
    if (info.has_agesection()) params.set_agesection(info.agesection());
    if (info.has_province()) params.set_province(info.province());
    if (info.has_city()) params.set_city(info.city());
    if (info.has_location()) params.set_location(info.location());
    if (info.has_industry()) params.set_industry(info.industry());
    if (info.has_income()) params.set_income(info.income());
    if (info.user().has_nickname()) params.set_nickname(info.user().nickname());
    params.set_sex(info.user().sex());
    // A copy taken now, so the cache later holds exactly what was sent even if the caller's
    // profile changes in the meantime.
    auto sent = std::make_shared<const PBUserInfo>(info);
    startModelRequest(*this, "userInfo/changeUserDetailInfo", serializedBytes(params), RequestQueue::User,
                      [sent, completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                                                 const std::optional<base::Error>& error) {
                          finishModelAnswer(error, completion, [&] {
                              auto answer = sharedAnswer<PBUserInfo>(result);
                              // An answer without a member record must not wipe the current one.
                              if (answer->has_user()) MUser::setCurrentUser(answer->user());
                              // The cache keeps the profile that was sent, not the answer.
                              setUserInfoCache(sent);
                              return answer;
                          });
                      });
}

void MUserInfo::changeUserAvatar(const gfx::Image& image, Completion completion) {
    PBChangeUserAvatarParams params;
    *params.mutable_logininfo() = MUser::loginInfo();
    // Encoded once, so the same bytes are uploaded and, on success, stored in the image cache.
    const auto jpeg = gfx::encodeJPEG(image, kJPEGQuality);
    params.set_avatardata(jpeg.value_or(base::Bytes()));
    startModelRequest(*this, "userInfo/changeUserAvatar", serializedBytes(params), RequestQueue::User,
                      [image, jpeg, completion = std::move(completion)](
                          const std::optional<base::Bytes>& result, const std::optional<base::Error>& error) {
                          // The answer here is plain text, so it is checked by hand rather than
                          // parsed as a message; a request error goes straight to the completion.
                          if (error) {
                              completion(error);
                              return;
                          }
                          // The address is text; bytes that are not UTF-8 are no address.
                          if (isEmptyString(result) || !isUTF8Text(*result)) {
                              completion(NetDataParser::parseDataError());
                              return;
                          }
                          // The answer bytes are taken as the address text.
                          const std::string url = *result;
                          // The uploaded bytes are what the address serves: the disk cache keeps them.
                          gfx::ImageCache::shared()->storeImage(image, url, jpeg);
                          // If the member logged out in the meantime, the record is left alone but
                          // the completion still reports success.
                          changeCurrentUser([&](PBUser& user) { user.set_avatarurl(url); });
                          completion(std::nullopt);
                      });
}

void MUserInfo::changeUserIdCardInfoWithName(const std::optional<std::string>& name,
                                             const std::optional<gfx::Image>& photo,
                                             IdCardInfoCompletion completion) {
    // Both checks complete at once, inside the call, and nothing is sent.
    if (isEmptyString(name)) {
        completion(nullptr, base::Error::make("", 0, "请填写姓名"));
        return;
    }
    if (!photo || photo->isNull()) {
        completion(nullptr, base::Error::make("", 0, "请上传身份证照片"));
        return;
    }
    // The submission carries the login info taken now and the completion until the photo is
    // encoded; the token is compared again when the photo comes back.
    auto submission = std::make_shared<IdCardSubmission>();
    *submission->params.mutable_logininfo() = MUser::loginInfo();
    submission->params.set_name(*name);
    submission->completion = std::move(completion);
    // Held like a request: a model freed while the photo is encoded sends nothing.
    mx_addStrongObject(*this, submission);
    std::weak_ptr<IdCardSubmission> weak = submission;
    // The photo is copied into the background task and only a weak pointer travels with it, so the
    // model alone keeps the submission alive.
    base::dispatchGlobal([weak, photo = *photo] {
        auto jpeg = idCardPhotoJPEG(photo);
        base::dispatchMain([weak, jpeg = std::move(jpeg)] {
            auto held = weak.lock();
            if (!held) return;
            // The owner is read before the submission is released from it; after the release, the
            // local lock keeps the submission alive until this block ends.
            MXObject* owner = held->strongObjectManager().owner();
            mx_removeStrongObjectFromOwner(*held);
            // The member left meanwhile: dropped, as logout drops the requests of the user queue.
            if (!owner || MUser::currentToken().value_or("") != held->params.logininfo().token()) return;
            // A photo that could not be encoded fails with a message asking for another photo, and
            // no request is sent.
            if (!jpeg) {
                held->completion(nullptr, base::Error::make("", 0, "身份证照片无法处理，请换一张照片"));
                return;
            }
            // Sent under the same model, so freeing the model now cancels this request like any
            // other.
            sendIdCard(*owner, std::move(held->params), *jpeg, std::move(held->completion));
        });
    });
}

void MUserInfo::getUserIdCardInfo(IdCardInfoCompletion completion) {
    const PBUserTokenParams params = MUser::loginInfo();
    startModelRequest(
        *this, "userInfo/getUserIdCardInfo", serializedBytes(params), RequestQueue::User,
        [completion = std::move(completion)](const std::optional<base::Bytes>& result,
                                             const std::optional<base::Error>& error) {
            finishModelAnswer(error, completion, [&] {
                auto card = sharedAnswer<PBUserIdCardInfo>(result);
                auto user = MUser::currentUser();
                // The status is copied only when it differs, so an unchanged card posts no change
                // notification; unlike the submission, a status of 0 is copied too.
                if (user && user->idcardstatus() != card->status()) {
                    changeCurrentUser([&](PBUser& changed) { changed.set_idcardstatus(card->status()); });
                }
                setUserIdCardInfoCache(card);
                return card;
            });
        });
}

void MUserInfo::getIdCardPhoto(const std::string& url, PhotoCompletion completion) {
    // An empty address completes at once with nothing.
    if (url.empty()) {
        completion(std::nullopt);
        return;
    }
    // Stored bytes that no longer decode fall through to a fresh download.
    if (auto stored = IdCardPhotoStore::photoData(url)) {
        if (auto photo = gfx::ImageLoader::decodeToShow(*stored)) {
            completion(std::move(photo));
            return;
        }
    }
    auto download = std::make_shared<IdCardPhotoDownload>();
    // The model holds the download, and the response block captures only a weak pointer, so the
    // connection's block does not keep its own holder alive.
    mx_addStrongObject(*this, download);
    net::URLRequest request;
    request.url = url;
    request.timeoutInterval = kRequestTimeout;
    download->connection = MXURLConnection::initWithRequest(std::move(request));
    std::weak_ptr<IdCardPhotoDownload> weak = download;
    download->connection->setResponseBlock(
        [weak, url, completion = std::move(completion)](MXURLConnection& connection,
                                                        const std::optional<base::Bytes>& data,
                                                        const std::optional<base::Error>& error) {
            // Without a response the status counts as 0, which fails the 2xx check.
            const int status = connection.response() ? connection.response()->statusCode : 0;
            std::optional<gfx::Image> photo;
            // Only shown, never sent again: reduced as any picture from outside, never its full size.
            if (!error && data && status >= 200 && status < 300)
                photo = gfx::ImageLoader::decodeToShow(*data);
            // Only bytes that decoded are stored, so a failed download never lands in the store.
            if (photo) IdCardPhotoStore::storePhoto(url, *data);
            // Let go before the completion, which may free the model and with it the download.
            if (auto done = weak.lock()) {
                done->connection = nullptr;
                mx_removeStrongObjectFromOwner(*done);
            }
            completion(std::move(photo));
        });
    // The user queue: a download still running at logout is cancelled with it and stores nothing.
    download->connection->startInQueue(TVKConnection::userConnectionQueue());
}

void MUserInfo::removeIdCardPhotos() { IdCardPhotoStore::removeAllPhotos(); }

}  // namespace tvk
