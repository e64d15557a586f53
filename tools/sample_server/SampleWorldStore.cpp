// What members do, kept in the world's database: one transaction per operation, values always bound.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "core/store/MXDatabase.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

using base::Value;
using Row = std::vector<tvk::MXField>;

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS world (key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS members (uid INTEGER PRIMARY KEY, phone TEXT NOT NULL UNIQUE, "
    "password_salt TEXT NOT NULL, password_digest TEXT NOT NULL, wechat_union_id TEXT NOT NULL, "
    "last_check_in_day TEXT NOT NULL, last_notify_day TEXT NOT NULL, user BLOB NOT NULL, "
    "profile BLOB NOT NULL, id_card BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS members_by_union_id ON members (wechat_union_id)",
    // A member's lists, one row per entry in its order: `key` is the article of a favourite and the
    // item of an order, `record` the entry's message.
    "CREATE TABLE IF NOT EXISTS member_records (uid INTEGER NOT NULL, kind INTEGER NOT NULL, "
    "position INTEGER NOT NULL, key INTEGER NOT NULL, record BLOB NOT NULL, PRIMARY KEY (uid, kind, "
    "position))",
    // A login: its token, its member and when it was handed out.
    "CREATE TABLE IF NOT EXISTS tokens (token TEXT PRIMARY KEY, uid INTEGER NOT NULL, issued_at INTEGER NOT "
    "NULL)",
    "CREATE TABLE IF NOT EXISTS verify_codes (phone TEXT PRIMARY KEY, code TEXT NOT NULL, "
    "type INTEGER NOT NULL, issued_at INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS uploads (name TEXT PRIMARY KEY, bytes BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS grabs (wave INTEGER NOT NULL, uid INTEGER NOT NULL, result BLOB NOT NULL, "
    "PRIMARY KEY (wave, uid))",
    "CREATE TABLE IF NOT EXISTS items (idx INTEGER PRIMARY KEY, stock INTEGER NOT NULL, "
    "apply_count INTEGER NOT NULL, confirm_count INTEGER NOT NULL)",
};

// These numbers are stored in member_records.kind, and loadMember sorts by them, so existing
// values must keep their meaning; they run from kFavourite = 1 to kOrder = 6, and a new kind goes
// at the end.
enum RecordKind : int {
    kFavourite = 1,
    kCashRecord,
    kMissionRecord,
    kInviteRecord,
    kBuyerAccount,
    kOrder,
};

// A step of an operation that did not reach the database ends the operation; it is undone whole.
void must(bool done, const char* what) {
    // Throwing instead of returning lets run catch any failed step in one place, roll the whole
    // transaction back and answer an error; outside run the exception passes to whoever called.
    if (!done) throw std::runtime_error(std::string("the world's database failed to ") + what);
}

// A NULL or non-integer field reads as 0. A missing column makes row.at throw std::out_of_range,
// which run treats like any other failure.
int64_t integer(const Row& row, size_t column) { return row.at(column).value.intValue().value_or(0); }

// A field that holds no text reads as the empty string.
std::string text(const Row& row, size_t column) {
    const std::string* t = row.at(column).value.text();
    return t ? *t : "";
}

// A field that holds no bytes reads as empty, so parsing it gives a default message.
base::Bytes bytes(const Row& row, size_t column) {
    const base::Bytes* b = row.at(column).value.bytesValue();
    return b ? *b : "";
}

// The partial serializer writes the message even when required fields are unset, so a half-filled
// message is stored instead of failing the call.
Value blob(const google::protobuf::MessageLite& message) {
    return Value::bytes(message.SerializePartialAsString());
}

// The parse result is not checked: bad data yields a default or partly filled message, so a
// damaged row loads instead of ending the call.
template <class Message>
Message parsed(const base::Bytes& data) {
    Message m;
    m.ParsePartialFromString(data);
    return m;
}

// Two lowercase digits per byte, zero-padded: bytes 0x0a, 0xff give "0aff". std::hex and setfill
// stay set, but setw resets after each output, so it is given again for every byte.
std::string hex(const unsigned char* data, size_t length) {
    std::ostringstream out;
    for (size_t i = 0; i < length; ++i) out << std::hex << std::setw(2) << std::setfill('0') << int(data[i]);
    return out.str();
}

// EVP_Digest sets length to the digest's size, 32 bytes for SHA-256, so the result is 64 hex
// digits; EVP_MAX_MD_SIZE fits any digest.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return hex(digest, length);
}

// Tokens, salts and upload names come from the system's secure generator.
std::string randomHex(size_t count) {
    // count bytes give 2 × count hex digits: randomHex(16) gives the 32 digits unguessableName
    // promises. A generator failure throws, which inside run undoes the call.
    std::vector<unsigned char> buffer(count);
    if (RAND_bytes(buffer.data(), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
    return hex(buffer.data(), count);
}

}  // namespace

// Order matters: the tables come first, then keepLoginTimes adds issued_at to a tokens table made
// before it existed, then the index over issued_at, which would fail on such a table, and last the
// expiry sweep over the now-timed rows.
void SampleWorld::openDatabase(const std::filesystem::path& path) {
    db_ = std::make_unique<tvk::MXDatabase>(path.empty() ? ":memory:" : path.string());
    if (!db_->isOpen()) throw std::runtime_error("cannot open the world's database " + path.string());
    for (const char* statement : kSchema) must(db_->executeUpdate(statement), "make its tables");
    keepLoginTimes();
    must(db_->executeUpdate("CREATE INDEX IF NOT EXISTS tokens_by_member ON tokens (uid, issued_at)"),
         "make its tables");
    forgetOldLogins();
}

// Worlds saved before logins expired kept no time with them: those logins count from now.
void SampleWorld::keepLoginTimes() {
    bool timed = false;
    must(db_->executeQuery("PRAGMA table_info(tokens)", {},
                           [&](Row row) { timed = timed || text(row, 1) == "issued_at"; }),
         "read its tables");
    if (timed) return;
    must(db_->beginTransaction(), "begin");
    must(db_->executeUpdate("ALTER TABLE tokens ADD COLUMN issued_at INTEGER NOT NULL DEFAULT 0"),
         "time its logins");
    // Without this step every old login would keep the default 0, and forgetOldLogins, which runs
    // right after, would delete them all as expired; setting them to now gives each a full
    // kLoginLifetime.
    must(db_->executeUpdate("UPDATE tokens SET issued_at = ?", {now()}), "time its logins");
    must(db_->commit(), "commit");
}

// Expired logins go, and each member's beyond the most they keep, oldest first.
void SampleWorld::forgetOldLogins() {
    // A login issued at t goes once now reaches t + kLoginLifetime. With lifetime 2592000, a login
    // issued at 1000 is deleted at now = 2593000, since the cutoff is 1000 and the test is <=.
    // This matches memberWithLogin's >= test, so both agree on the boundary second.
    must(db_->executeUpdate("DELETE FROM tokens WHERE issued_at <= ?",
                            {static_cast<int64_t>(now()) - kLoginLifetime}),
         "forget old logins");
    // row_number counts each member's logins from the newest (1) down, with rowid breaking ties
    // between tokens issued in the same second. Rows numbered above kMostLogins are deleted, so a
    // member with 11 logins loses only its oldest.
    must(db_->executeUpdate(
             "DELETE FROM tokens WHERE rowid IN (SELECT rowid FROM (SELECT rowid, row_number() "
             "OVER (PARTITION BY uid ORDER BY issued_at DESC, rowid DESC) AS newer FROM tokens) "
             "WHERE newer > ?)",
             {kMostLogins}),
         "forget old logins");
}

// A new world starts with the content's members.
void SampleWorld::seedMembers() {
    // An epoch key means the database was already seeded. Its stored epoch is reused so wave
    // numbers counted from it stay the same across restarts, and the content's members are not
    // written again over what members have since changed.
    if (const auto epoch = worldValue("epoch")) {
        epoch_ = static_cast<int32_t>(*epoch);
        return;
    }
    // A new world takes the start time as its epoch. The epoch and the seeded members are
    // committed in one transaction.
    epoch_ = start_;
    must(db_->beginTransaction(), "begin");
    setWorldValue("epoch", epoch_);
    for (const auto& member : seedMembers_) storeMember(member);
    must(db_->commit(), "commit");
}

// Gives nothing when the key has no row; the value column is NOT NULL, so a present key reads as
// its integer.
std::optional<int64_t> SampleWorld::worldValue(const std::string& key) {
    std::optional<int64_t> value;
    must(db_->executeQuery("SELECT value FROM world WHERE key = ?", {key},
                           [&](Row row) { value = integer(row, 0); }),
         "read the world");
    return value;
}

// INSERT OR REPLACE on the primary key makes this an insert-or-update.
void SampleWorld::setWorldValue(const std::string& key, int64_t value) {
    must(db_->executeUpdate("INSERT OR REPLACE INTO world (key, value) VALUES (?, ?)", {key, value}),
         "write the world");
}

// An operation changes members in memory through loaded_; saveLoaded writes the changed ones just
// before commit. So a throw from the operation, from saving or from commit rolls back every write
// of the call, and any answer already built is replaced by the error answer with code 0. The cause
// is logged to stderr.
Answer SampleWorld::run(const Operation& operation, const base::Bytes& request) {
    Answer answer;
    bool stored = false;
    try {
        must(db_->beginTransaction(), "begin");
        answer = operation(*this, request);
        saveLoaded();
        must(db_->commit(), "commit");
        stored = true;
    } catch (const std::exception& e) {
        db_->rollback();
        std::cerr << "call undone: " << e.what() << std::endl;
        answer = fail(0, "服务器繁忙，请稍后再试");
    }
    // The next call reads the members as they are stored, and after a failure the items too.
    loaded_.clear();
    if (!stored) loadItemCounts();
    return answer;
}

// --- members

std::string SampleWorld::storedUrl(const std::string& url) const {
    // rfind(x, 0) == 0 is a prefix test: with baseUrl_ B, the address B + "uploads/a.jpg" is
    // stored as "{base}uploads/a.jpg"; any other address is kept as given.
    return url.rfind(baseUrl_, 0) == 0 ? "{base}" + url.substr(baseUrl_.size()) : url;
}

// The reverse of storedUrl: a leading "{base}" becomes the current baseUrl_, so stored addresses
// follow the server to a new port.
std::string SampleWorld::servedUrl(const std::string& url) const {
    static const std::string marker = "{base}";
    return url.rfind(marker, 0) == 0 ? baseUrl_ + url.substr(marker.size()) : url;
}

// One text of everything stored for a member: unchanged members are not written again.
std::string SampleWorld::encodeMember(const Member& member) const {
    // Used only to compare a member with its snapshot. Fields are split by '\0' and messages
    // prefixed with their length, like "12:" and then 12 bytes, so one value's bytes don't run
    // into the next. Any field that storeMember writes must be added here too, or a change to it
    // alone is never stored.
    std::string all = member.phone + '\0' + member.passwordSalt + '\0' + member.passwordDigest + '\0' +
                      member.wechatUnionId + '\0' + member.lastCheckInDay + '\0' + member.lastNotifyDay +
                      '\0';
    const auto add = [&](const google::protobuf::MessageLite& m) {
        const std::string data = m.SerializePartialAsString();
        all += std::to_string(data.size()) + ':' + data;
    };
    add(member.user), add(member.profile), add(member.idCard);
    for (int32_t aid : member.favourites) all += std::to_string(aid) + ',';
    for (const auto& r : member.cashRecords) add(r);
    for (const auto& r : member.missionRecords) add(r);
    for (const auto& r : member.inviteRecords) add(r);
    for (const auto& r : member.buyerAccounts) add(r);
    // The comma operator appends the item number first, then its order.
    for (const auto& [item, order] : member.orders) all += std::to_string(item) + ',', add(order);
    return all;
}

// Converts this server's addresses on copies, so the in-memory member keeps served addresses. The
// member's lists are rewritten whole: every record row of the uid is deleted, then reinserted with
// one position counter shared by all kinds (0, 1, 2, …). Positions are therefore unique per uid
// and rise in the order of each list, which loadMember's ORDER BY kind, position relies on.
void SampleWorld::storeMember(const Member& member) {
    const int32_t uid = member.user.uid();
    PBUser user = member.user;
    user.set_avatarurl(storedUrl(user.avatarurl()));
    PBUserIdCardInfo idCard = member.idCard;
    idCard.set_cardurl(storedUrl(idCard.cardurl()));
    must(db_->executeUpdate(
             "INSERT OR REPLACE INTO members (uid, phone, password_salt, password_digest, wechat_union_id, "
             "last_check_in_day, last_notify_day, user, profile, id_card) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?)",
             {uid, member.phone, member.passwordSalt, member.passwordDigest, member.wechatUnionId,
              member.lastCheckInDay, member.lastNotifyDay, blob(user), blob(member.profile), blob(idCard)}),
         "store a member");
    must(db_->executeUpdate("DELETE FROM member_records WHERE uid = ?", {uid}), "store a member");
    int position = 0;
    const auto insert = [&](RecordKind kind, int32_t key, Value record) {
        must(db_->executeUpdate(
                 "INSERT INTO member_records (uid, kind, position, key, record) VALUES (?, ?, ?, ?, ?)",
                 {uid, static_cast<int>(kind), position++, key, std::move(record)}),
             "store a member");
    };
    // A favourite needs only its article number in key; its record is empty because the column is
    // NOT NULL.
    for (int32_t aid : member.favourites) insert(kFavourite, aid, Value::bytes(""));
    for (const auto& r : member.cashRecords) insert(kCashRecord, 0, blob(r));
    for (const auto& r : member.missionRecords) insert(kMissionRecord, 0, blob(r));
    for (const auto& r : member.inviteRecords) insert(kInviteRecord, 0, blob(r));
    for (const auto& r : member.buyerAccounts) insert(kBuyerAccount, 0, blob(r));
    for (const auto& [item, order] : member.orders) insert(kOrder, item, blob(order));
}

Member* SampleWorld::loadMember(int32_t uid) {
    // A member already loaded in this call is handed back as is, so every lookup in one call
    // shares one Member and sees changes made through any pointer to it. The pointer stays valid
    // until run clears loaded_, since inserting into a std::map moves no element.
    if (auto found = loaded_.find(uid); found != loaded_.end()) return &found->second.member;
    std::optional<Member> member;
    must(
        db_->executeQuery("SELECT phone, password_salt, password_digest, wechat_union_id, last_check_in_day, "
                          "last_notify_day, user, profile, id_card FROM members WHERE uid = ?",
                          {uid},
                          [&](Row row) {
                              Member& m = member.emplace();
                              m.phone = text(row, 0);
                              m.passwordSalt = text(row, 1);
                              m.passwordDigest = text(row, 2);
                              m.wechatUnionId = text(row, 3);
                              m.lastCheckInDay = text(row, 4);
                              m.lastNotifyDay = text(row, 5);
                              m.user = parsed<PBUser>(bytes(row, 6));
                              m.profile = parsed<PBUserInfo>(bytes(row, 7));
                              m.idCard = parsed<PBUserIdCardInfo>(bytes(row, 8));
                          }),
        "read a member");
    // No row for the uid gives nothing.
    if (!member) return nullptr;
    Member& m = *member;
    // The uid comes from the row's key, overriding any uid serialized in the blob.
    m.user.set_uid(uid);
    m.user.set_avatarurl(servedUrl(m.user.avatarurl()));
    m.idCard.set_cardurl(servedUrl(m.idCard.cardurl()));
    fillMemberLinks(m);
    must(db_->executeQuery(
             "SELECT kind, key, record FROM member_records WHERE uid = ? ORDER BY kind, position", {uid},
             [&](Row row) {
                 const auto key = static_cast<int32_t>(integer(row, 1));
                 const base::Bytes record = bytes(row, 2);
                 // Rows of an unknown kind are skipped. Orders are keyed by item, so a repeated
                 // item keeps the later row.
                 switch (integer(row, 0)) {
                     case kFavourite:
                         m.favourites.push_back(key);
                         break;
                     case kCashRecord:
                         m.cashRecords.push_back(parsed<PBCashRecord>(record));
                         break;
                     case kMissionRecord:
                         m.missionRecords.push_back(parsed<PBMissionIncomeRecord>(record));
                         break;
                     case kInviteRecord:
                         m.inviteRecords.push_back(parsed<PBInviteIncomeRecord>(record));
                         break;
                     case kBuyerAccount:
                         m.buyerAccounts.push_back(parsed<PBBuyerAccount>(record));
                         break;
                     case kOrder:
                         m.orders[key] = parsed<PBShoppingItemOrderInfo>(record);
                         break;
                 }
             }),
         "read a member");
    // The snapshot is taken from the member as loaded, so saveLoaded writes it only when the call
    // changed something.
    LoadedMember& loaded = loaded_[uid];
    loaded.stored = encodeMember(m);
    loaded.member = std::move(m);
    return &loaded.member;
}

void SampleWorld::saveLoaded() {
    for (auto& [uid, loaded] : loaded_) {
        // Members whose encoding matches the snapshot are skipped. After a write, the snapshot is
        // updated so a later comparison starts from what is now stored.
        std::string now = encodeMember(loaded.member);
        if (now == loaded.stored) continue;
        storeMember(loaded.member);
        loaded.stored = std::move(now);
    }
    for (const auto& [idx, item] : shoppingItems_) {
        const ItemCounts counts{item.detail.baseinfo().stock(), item.detail.applycount(),
                                item.detail.confirmcount()};
        auto stored = storedItemCounts_.find(idx);
        // Only counts that differ from the last stored or loaded ones are written; an item missing
        // from storedItemCounts_ is always written.
        if (stored != storedItemCounts_.end() && stored->second == counts) continue;
        must(db_->executeUpdate("INSERT OR REPLACE INTO items (idx, stock, apply_count, confirm_count) "
                                "VALUES (?, ?, ?, ?)",
                                {idx, counts.stock, counts.applyCount, counts.confirmCount}),
             "store an item");
        storedItemCounts_[idx] = counts;
    }
}

// The stored counts of the items over those of the content.
void SampleWorld::loadItemCounts() {
    // A stored row overrides the content's counts; an item with no row takes contentItemCounts_,
    // and at throws when the content has none for it. Afterwards storedItemCounts_ matches every
    // item's detail, so saveLoaded writes nothing until a count changes.
    storedItemCounts_.clear();
    must(db_->executeQuery("SELECT idx, stock, apply_count, confirm_count FROM items", {},
                           [&](Row row) {
                               const auto idx = static_cast<int32_t>(integer(row, 0));
                               storedItemCounts_[idx] = ItemCounts{static_cast<int32_t>(integer(row, 1)),
                                                                   static_cast<int32_t>(integer(row, 2)),
                                                                   static_cast<int32_t>(integer(row, 3))};
                           }),
         "read the items");
    for (auto& [idx, item] : shoppingItems_) {
        auto stored = storedItemCounts_.find(idx);
        const ItemCounts counts =
            stored != storedItemCounts_.end() ? stored->second : contentItemCounts_.at(idx);
        item.detail.mutable_baseinfo()->set_stock(counts.stock);
        item.detail.set_applycount(counts.applyCount);
        item.detail.set_confirmcount(counts.confirmCount);
        storedItemCounts_[idx] = counts;
    }
}

// Keeps the last uid the query gives. phone is UNIQUE, so a phone matches at most one member;
// wechat_union_id is only indexed, so members sharing one resolve to whichever row comes last.
std::optional<int32_t> SampleWorld::uidWhere(const std::string& sql, const Value& value) {
    std::optional<int32_t> uid;
    must(db_->executeQuery(sql, {value}, [&](Row row) { uid = static_cast<int32_t>(integer(row, 0)); }),
         "find a member");
    return uid;
}

Member* SampleWorld::memberWithPhone(const std::string& phone) {
    const auto uid = uidWhere("SELECT uid FROM members WHERE phone = ?", phone);
    return uid ? loadMember(*uid) : nullptr;
}

Member* SampleWorld::memberWithUnionId(const std::string& unionId) {
    // Members without a WeChat link store an empty union id; asking for the empty id would match
    // them, so it gives nothing without a query.
    if (unionId.empty()) return nullptr;
    const auto uid = uidWhere("SELECT uid FROM members WHERE wechat_union_id = ?", unionId);
    return uid ? loadMember(*uid) : nullptr;
}

Member* SampleWorld::memberWithLogin(const PBUserTokenParams& login) {
    if (login.token().empty()) return nullptr;
    std::optional<int32_t> uid;
    int64_t issuedAt = 0;
    must(db_->executeQuery("SELECT uid, issued_at FROM tokens WHERE token = ?", {login.token()},
                           [&](Row row) {
                               uid = static_cast<int32_t>(integer(row, 0));
                               issuedAt = integer(row, 1);
                           }),
         "find a login");
    // A token held by another uid gives nothing and stays stored. An expired one is deleted within
    // the call's transaction, so the deletion lasts only if the call commits.
    if (!uid || *uid != login.uid()) return nullptr;
    if (now() - issuedAt >= kLoginLifetime) {
        must(db_->executeUpdate("DELETE FROM tokens WHERE token = ?", {login.token()}), "end a login");
        return nullptr;
    }
    return loadMember(*uid);
}

bool SampleWorld::passwordMatches(const Member& member, const std::string& password) const {
    // The digest is SHA-256 over the salt followed by the password, compared as hex text.
    return sha256Hex(member.passwordSalt + password) == member.passwordDigest;
}

void SampleWorld::setPassword(Member& member, const std::string& password) {
    // Each call draws a new 32-digit salt, so setting the same password twice stores different
    // digests.
    member.passwordSalt = randomHex(16);
    member.passwordDigest = sha256Hex(member.passwordSalt + password);
}

std::string SampleWorld::unguessableName() { return randomHex(16); }

// The new token has the newest time and largest rowid, so forgetOldLogins ranks it first and drops
// only older logins past kMostLogins, along with any member's expired ones.
std::string SampleWorld::issueToken(Member& member) {
    std::string token = unguessableName();
    must(db_->executeUpdate("INSERT INTO tokens (token, uid, issued_at) VALUES (?, ?, ?)",
                            {token, member.user.uid(), now()}),
         "keep a token");
    forgetOldLogins();
    return token;
}

void SampleWorld::endLogins(const Member& member, const std::string& keptToken) {
    // Logins of other members are untouched; the member's login whose token equals keptToken
    // survives.
    must(
        db_->executeUpdate("DELETE FROM tokens WHERE uid = ? AND token != ?", {member.user.uid(), keptToken}),
        "end logins");
}

Member& SampleWorld::addMember(const std::string& phone, const std::string& password) {
    // New uids count up from the largest stored, starting at 10000. On an empty table max(uid) is
    // NULL, which reads as 0, and max(10000, 1) gives 10000. With uids up to 10041 the new one is
    // 10042.
    int32_t uid = 10000;
    must(db_->executeQuery(
             "SELECT max(uid) FROM members", {},
             [&](Row row) { uid = std::max<int32_t>(uid, static_cast<int32_t>(integer(row, 0)) + 1); }),
         "number a member");
    Member member;
    member.phone = phone;
    setPassword(member, password);
    member.user = newMember_;
    member.user.set_uid(uid);
    // The nickname is the prefix plus the phone's last four characters: a phone ending 5678 gets
    // prefix + "5678". A phone shorter than four characters is used whole.
    member.user.set_nickname(newMemberNicknamePrefix_ +
                             phone.substr(phone.size() >= 4 ? phone.size() - 4 : 0));
    fillMemberLinks(member);
    // The member is stored at once and cached with a matching snapshot, so saveLoaded writes it
    // again only if the call changes it afterwards.
    storeMember(member);
    LoadedMember& loaded = loaded_[uid];
    loaded.member = std::move(member);
    loaded.stored = encodeMember(loaded.member);
    return loaded.member;
}

// --- verify codes, uploads, ids

std::optional<VerifyCode> SampleWorld::verifyCode(const std::string& phone) {
    std::optional<VerifyCode> code;
    must(db_->executeQuery("SELECT code, type, issued_at FROM verify_codes WHERE phone = ?", {phone},
                           [&](Row row) {
                               code = VerifyCode{text(row, 0), static_cast<int32_t>(integer(row, 1)),
                                                 static_cast<int32_t>(integer(row, 2))};
                           }),
         "read a verify code");
    return code;
}

void SampleWorld::setVerifyCode(const std::string& phone, const VerifyCode& code, int32_t lifetime) {
    // Codes past their lifetime are good for nothing: they go as new ones come.
    must(db_->executeUpdate("DELETE FROM verify_codes WHERE issued_at < ?",
                            {static_cast<int64_t>(now()) - lifetime}),
         "keep a verify code");
    must(db_->executeUpdate(
             "INSERT OR REPLACE INTO verify_codes (phone, code, type, issued_at) VALUES (?, ?, ?, ?)",
             {phone, code.code, code.type, code.issuedAt}),
         "keep a verify code");
}

void SampleWorld::dropVerifyCode(const std::string& phone) {
    must(db_->executeUpdate("DELETE FROM verify_codes WHERE phone = ?", {phone}), "drop a verify code");
}

std::string SampleWorld::keepUpload(const base::Bytes& data) {
    // Names are 32 random hex digits plus ".jpg" whatever the data holds. The address uses the
    // current baseUrl_.
    const std::string name = unguessableName() + ".jpg";
    must(db_->executeUpdate("INSERT INTO uploads (name, bytes) VALUES (?, ?)", {name, Value::bytes(data)}),
         "keep an upload");
    return baseUrl_ + "uploads/" + name;
}

void SampleWorld::dropUpload(const std::string& url) {
    const std::string prefix = baseUrl_ + "uploads/";
    // Only addresses under this server's "uploads/" are dropped; the rest of the address is the
    // stored name.
    if (url.rfind(prefix, 0) != 0) return;
    must(db_->executeUpdate("DELETE FROM uploads WHERE name = ?", {url.substr(prefix.size())}),
         "drop an upload");
}

std::optional<base::Bytes> SampleWorld::upload(const std::string& name) {
    std::optional<base::Bytes> data;
    must(db_->executeQuery("SELECT bytes FROM uploads WHERE name = ?", {name},
                           [&](Row row) { data = bytes(row, 0); }),
         "read an upload");
    return data;
}

int32_t SampleWorld::nextId() {
    // Ids start at 100000 in a new world and count up by one: the first call gives 100000 and
    // stores 100001. The counter is in the world table, so an id handed out by a call that rolls
    // back is handed out again.
    const int64_t id = worldValue("next_id").value_or(100000);
    setWorldValue("next_id", id + 1);
    return static_cast<int32_t>(id);
}

std::string SampleWorld::newVerifyCode() {
    std::ostringstream out;
    // Four random bytes are eight hex digits, a value up to 4294967295 that fits unsigned long.
    // The value is taken modulo 1000000 and padded to six digits, so a remainder of 42 gives
    // "000042".
    out << std::setw(6) << std::setfill('0') << (std::stoul(randomHex(4), nullptr, 16) % 1000000);
    return out.str();
}

// --- red-packet grabs

std::optional<PBReceiveHongBaoResult> SampleWorld::grabOf(const Member& member, int32_t wave) {
    std::optional<PBReceiveHongBaoResult> result;
    // Gives nothing when the member has no grab in that wave.
    must(db_->executeQuery("SELECT result FROM grabs WHERE wave = ? AND uid = ?", {wave, member.user.uid()},
                           [&](Row row) { result = parsed<PBReceiveHongBaoResult>(bytes(row, 0)); }),
         "read a grab");
    return result;
}

void SampleWorld::addGrab(int32_t wave, const Member& member, const PBReceiveHongBaoResult& result) {
    // The (wave, uid) primary key lets a member have one grab per wave; a second insert fails and
    // undoes the call.
    must(db_->executeUpdate("INSERT INTO grabs (wave, uid, result) VALUES (?, ?, ?)",
                            {wave, member.user.uid(), blob(result)}),
         "keep a grab");
}

PBHongBao SampleWorld::withReceivers(const Wave& wave) {
    PBHongBao hongBao = wave.hongBao;
    // Grabs are joined to members for their current user message; the inner join leaves out grabs
    // whose member row is gone. Rows come in rowid order, and are appended after any receivers the
    // wave already holds before the whole list is ranked. As in loadMember, the uid comes from the
    // key column and the avatar is turned back into a served address.
    must(db_->executeQuery("SELECT grabs.uid, grabs.result, members.user FROM grabs JOIN members "
                           "ON members.uid = grabs.uid WHERE grabs.wave = ? ORDER BY grabs.rowid",
                           {hongBao.idx()},
                           [&](Row row) {
                               PBUser user = parsed<PBUser>(bytes(row, 2));
                               user.set_uid(static_cast<int32_t>(integer(row, 0)));
                               user.set_avatarurl(servedUrl(user.avatarurl()));
                               auto* info = hongBao.add_receiveinfoarray();
                               *info->mutable_receiver() = baseInfoOf(user);
                               *info->mutable_result() = parsed<PBReceiveHongBaoResult>(bytes(row, 1));
                           }),
         "read a wave's grabs");
    rankReceivers(hongBao);
    return hongBao;
}

}  // namespace sample
