/*
 * Builds the sample world from JSON content files and keeps it as the state the API operations
 * read and change. The constructor reads each file through loadFile in a fixed order, then checks
 * ids that cross files, opens the database, seeds members, loads item counts and schedules waves;
 * the content must be fully read before the checks, and the wave schedule before scheduleWaves.
 * Times in the content are set relative to start_ through timeAgo, and addresses are built from
 * baseUrl_ so they point back at the server. Waves are extended on demand: each wave accessor
 * calls scheduleWaves first, which appends waves beyond now and drops old ones.
 */
#include "tools/sample_server/SampleWorld.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "core/store/MXDatabase.h"
#include "proto/HongBaoValues.h"

namespace sample {
namespace {

// Reads one content file, naming it in what goes wrong.
template <class Read>
void loadFile(const std::filesystem::path& dir, const char* name, const std::string& baseUrl, Read read) {
    // Only failures inside read are caught here and rethrown with the file name in front, e.g.
    // "sample content: articles.json: ..."; a failure of readContentFile itself leaves this
    // function uncaught.
    const Json json = readContentFile(dir, name, baseUrl);
    try {
        read(json);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("sample content: ") + name + ": " + e.what());
    }
}

}  // namespace

// Marks every receiver Lucky, then the one with the most money BestLuck and, among the others, the
// one received earliest Fastest; max_element picks the first of equal maxima, and a single
// receiver gets no Fastest. Example: money 0.5, 1.2, 0.8 received at 10, 13, 16 makes the second
// BestLuck, the first Fastest and the third Lucky.
void rankReceivers(PBHongBao& wave) {
    auto& infos = *wave.mutable_receiveinfoarray();
    if (infos.empty()) return;
    const auto money = [](const auto& a, const auto& b) { return a.result().money() < b.result().money(); };
    const auto best = std::max_element(infos.begin(), infos.end(), money);
    auto fastest = infos.end();
    for (auto it = infos.begin(); it != infos.end(); ++it) {
        it->mutable_result()->set_receiverank(HongBaoReceiveRankLucky);
        // The strict comparison keeps the earlier entry when receive times tie.
        if (it != best &&
            (fastest == infos.end() || it->result().receivetime() < fastest->result().receivetime()))
            fastest = it;
    }
    best->mutable_result()->set_receiverank(HongBaoReceiveRankBestLuck);
    if (fastest != infos.end()) fastest->mutable_result()->set_receiverank(HongBaoReceiveRankFastest);
}

SampleWorld::SampleWorld(const std::filesystem::path& contentDir, std::string baseUrl, int32_t start,
                         Clock clock, const std::filesystem::path& database)
    : baseUrl_(std::move(baseUrl)), start_(start), clock_(std::move(clock)) {
    loadFile(contentDir, "config.json", baseUrl_,
             [&](const Json& json) { config_ = messageFromJson<PBConfig>(json); });
    loadFile(contentDir, "articles.json", baseUrl_, [&](const Json& json) { loadArticles(json); });
    loadFile(contentDir, "home.json", baseUrl_, [&](const Json& json) {
        for (const auto& item : json.at("announcements")) {
            auto message = messageFromJson<PBMessage>(item);
            // Each announcement's push time is taken back from start_, so the content's ages stay
            // the same whenever the server starts.
            message.set_pushtimestamp(timeAgo(item, start_));
            announcements_.push_back(message);
        }
        homeArticleIds_ = contentInts(json.at("articleIds"), "articleIds");
    });
    loadFile(contentDir, "messages.json", baseUrl_, [&](const Json& json) {
        for (const auto& item : json.at("messages")) {
            auto message = messageFromJson<PBMessage>(item);
            message.set_pushtimestamp(timeAgo(item, start_));
            systemMessages_.push_back(message);
        }
    });
    loadFile(contentDir, "update.json", baseUrl_, [&](const Json& json) {
        update_.latestBuild = contentInt(json, "latestBuild", 0);
        update_.verName = contentText(json, "verName");
        update_.downloadUrl = contentText(json, "downloadURL");
        update_.instru = contentText(json, "instru");
    });
    loadFile(contentDir, "pages.json", baseUrl_, [&](const Json& json) { loadPages(json); });
    loadFile(contentDir, "hongbao.json", baseUrl_, [&](const Json& json) { loadHongBao(json); });
    loadFile(contentDir, "income.json", baseUrl_, [&](const Json& json) {
        checkInReward_ = static_cast<float>(contentNumber(json, "checkInReward", 0.5, 0, 1000));
        checkInRecordText_ = contentText(json, "checkInRecordText");
        incomeRanks_ = messagesFromJson<PBUserIncomeRank>(json.at("ranks"));
    });
    loadFile(contentDir, "shopping.json", baseUrl_, [&](const Json& json) { loadShopping(json); });
    loadFile(contentDir, "members.json", baseUrl_, [&](const Json& json) { loadMembers(json); });
    // References are checked only after every file is read, since they point from one file into
    // another, and before anything is written to the database.
    checkReferences();
    openDatabase(database);
    seedMembers();
    loadItemCounts();
    scheduleWaves();
}

SampleWorld::~SampleWorld() = default;

// Ids that point from one content file into another must name something, or the app would show holes.
void SampleWorld::checkReferences() const {
    // The first missing id ends loading with an error naming it.
    auto require = [](bool found, const std::string& what) {
        if (!found) throw std::runtime_error("sample content: " + what + " does not exist");
    };
    for (int32_t aid : homeArticleIds_) require(article(aid), "home article " + std::to_string(aid));
    for (const auto& ad : sponsorMessages_) {
        // Only sponsor ads of target type 1 have their target value checked as an article id; atoi
        // gives 0 for text that is not a number, and 0 must then name an article.
        if (ad.targettype() == 1) {
            require(article(std::atoi(ad.targetvalue().c_str())), "sponsored article " + ad.targetvalue());
        }
    }
    for (const auto& member : seedMembers_) {
        for (int32_t aid : member.favourites)
            require(article(aid), "favourite article " + std::to_string(aid));
        for (const auto& [idx, order] : member.orders) {
            require(shoppingItems_.count(idx) > 0, "ordered item " + std::to_string(idx));
        }
    }
    // Every channel an article lists must be one of the loaded categories.
    for (const auto& a : articles_) {
        for (int32_t cid : channelsOf(a.id_p())) {
            const auto& all = channels_.catearray();
            require(std::any_of(all.begin(), all.end(), [&](const auto& c) { return c.id_p() == cid; }),
                    "channel " + std::to_string(cid) + " of article " + std::to_string(a.id_p()));
        }
    }
}

// A set clock replaces the system clock, so time can be driven from outside.
int32_t SampleWorld::now() const {
    if (clock_) return clock_();
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

// Formats in the process's local time zone through localtime_r, so one time prints differently
// from zone to zone.
std::string SampleWorld::localTimeText(int32_t time, const char* format) {
    const std::time_t t = time;
    std::tm local{};
    localtime_r(&t, &local);
    std::ostringstream out;
    out << std::put_time(&local, format);
    return out.str();
}

void SampleWorld::loadArticles(const Json& json) {
    for (const auto& channel : json.at("channels")) {
        const auto category = messageFromJson<PBArticleCategory>(channel);
        *channels_.add_catearray() = category;
        // A channel's body serves the articles of that channel that have no body of their own.
        channelBodies_[category.id_p()] = contentTexts(channel.value("body", Json::array()), "body");
    }
    for (const auto& item : json.at("articles")) {
        auto article = messageFromJson<PBArticle>(item);
        const int32_t aid = article.id_p();
        const std::string id = std::to_string(aid);
        article.set_time(timeAgo(item, start_));
        article.set_url(baseUrl_ + "article/" + id + ".html");
        article.set_surl(baseUrl_ + "s/" + id);
        // Covers 1 and 2 both give only the first cover address; the second and third are set only
        // for 3, e.g. id 7 gets <base>images/cover/7-1.png, 7-2.png and 7-3.png.
        const int covers = contentInt(item, "covers", 1, 1, 3);
        article.set_coverurl1(baseUrl_ + "images/cover/" + id + "-1.png");
        article.set_coverurl2(covers >= 3 ? baseUrl_ + "images/cover/" + id + "-2.png" : "");
        article.set_coverurl3(covers >= 3 ? baseUrl_ + "images/cover/" + id + "-3.png" : "");
        articleChannels_[aid] = contentInts(item.at("cids"), "cids");
        articleBodies_[aid] = contentTexts(item.value("body", Json::array()), "body");
        articles_.push_back(article);
    }
    // Newest first; the stable sort keeps file order among equal times.
    std::stable_sort(articles_.begin(), articles_.end(),
                     [](const PBArticle& a, const PBArticle& b) { return a.time() > b.time(); });
}

void SampleWorld::loadHongBao(const Json& json) {
    crowd_ = messagesFromJson<PBUserBaseInfo>(json.at("crowd"));
    for (const auto& item : json.at("sponsors")) {
        sponsorMessages_.push_back(messageFromJson<PBHongBaoAd>(item));
    }
    wavePushers_ = messagesFromJson<PBUserBaseInfo>(json.at("pushers"));
    for (const auto& item : json.at("waves")) {
        PBHongBao look;
        look.set_name(contentText(item, "name"));
        look.set_content(contentText(item, "content"));
        // The pusher index wraps around the pushers, e.g. pusher 5 with three pushers picks index
        // 2; the empty check before it keeps the modulo off zero.
        const int32_t pusher = contentInt(item, "pusher", 0, 0);
        if (wavePushers_.empty()) throw std::runtime_error("a wave needs a pusher");
        *look.mutable_pusher() = wavePushers_[static_cast<size_t>(pusher) % wavePushers_.size()];
        waveLooks_.push_back(look);
    }
    // At least one look is needed, since scheduleWaves indexes waveLooks_ by the wave number
    // modulo its size.
    if (waveLooks_.empty()) throw std::runtime_error("no waves");
    const Json& schedule = json.at("schedule");
    constexpr int32_t kDay = 86400;
    waveSchedule_.first = contentInt(schedule, "firstStartInSeconds", 0, 0, kDay);
    waveSchedule_.every = contentInt(schedule, "everySeconds", 600, 1, kDay);
    waveSchedule_.announce = contentInt(schedule, "announceSeconds", 0, 0, kDay);
    waveSchedule_.past = contentInt(schedule, "past", 0, 0, 100);
    waveSchedule_.ahead = contentInt(schedule, "upcoming", 1, 1, 100);
    waveSchedule_.packets = contentInt(schedule, "packets", 20, 1, 1000);
}

// Waves every few minutes from the day the world was made, and always some ahead of now however long
// the server runs; in a new world the first coming one opens within a minute, so a chat opened at once
// counts down to a live wave. Only the waves of the last hours are kept.
void SampleWorld::scheduleWaves() {
    // Wave n has idx 1000 + n and starts at epoch_ + first + (n - past) * every. firstKept is the
    // number of the latest started wave, past counted in, less kKeptWaves: with first 30, every
    // 600, past 2 and current epoch_ + 3000, that gives (2970 / 600) + 2 - 48, below zero, so 0.
    constexpr int kKeptWaves = 48;
    const WaveSchedule& s = waveSchedule_;
    const int64_t current = std::max(now(), epoch_);
    // Waves are appended until the last one starts at or after until, which is ahead intervals
    // past now.
    const int64_t until = current + static_cast<int64_t>(s.ahead) * s.every;
    const int64_t firstKept =
        std::max<int64_t>(0, (current - epoch_ - s.first) / s.every + s.past - kKeptWaves);
    // Once the kept window has moved past the oldest stored wave, the list is rebuilt from
    // firstKept instead of trimmed; the waves are computed from n alone, so the rebuilt ones come
    // out the same.
    if (!waves_.empty() && waves_.front().hongBao.idx() - 1000 < firstKept) waves_.clear();
    // Otherwise numbering goes on from the last stored wave.
    int64_t n = waves_.empty() ? firstKept : waves_.back().hongBao.idx() - 1000 + 1;
    while (waves_.empty() || waves_.back().hongBao.starttime() < until) {
        Wave wave;
        wave.packets = s.packets;
        PBHongBao& h = wave.hongBao;
        h = waveLooks_[static_cast<size_t>(n) % waveLooks_.size()];
        h.set_idx(static_cast<int32_t>(1000 + n));
        // With first 30, every 600 and past 2, wave 0 starts at epoch_ - 1170, wave 2 at epoch_ +
        // 30 and wave 3 at epoch_ + 630.
        h.set_starttime(static_cast<int32_t>(epoch_ + s.first + (n - s.past) * s.every));
        h.set_pushtime(h.starttime() - s.announce);
        if (h.starttime() < epoch_) {
            // Waves before the world was made were taken by the crowd, fastest first.
            const size_t takers = std::min<size_t>(crowd_.size(), 3 + n % 4);
            for (size_t k = 0; k < takers; ++k) {
                auto* info = h.add_receiveinfoarray();
                *info->mutable_receiver() = crowd_[(k + static_cast<size_t>(n)) % crowd_.size()];
                auto* result = info->mutable_result();
                result->set_receivetime(h.starttime() + 1 + static_cast<int32_t>(k) * 3);
                // Money runs from 0.10 to 1.99: for n 0 and k 1, 53 % 190 = 53, plus 10 gives
                // 0.63.
                result->set_money(static_cast<float>(10 + (n * 37 + static_cast<int>(k) * 53) % 190) /
                                  100.0f);
            }
            rankReceivers(h);
        }
        waves_.push_back(wave);
        ++n;
    }
}

void SampleWorld::loadShopping(const Json& json) {
    // Object keys are text, so each status key is parsed back with Json::parse without throwing,
    // and wholeNumber then has to accept it as a status.
    for (const auto& [status, text] : json.at("orderStatusTexts").items()) {
        orderStatusTexts_[wholeNumber(Json::parse(status, nullptr, false), "order status")] =
            contentText(json.at("orderStatusTexts"), status.c_str());
    }
    for (const auto& item : json.at("items")) {
        ShoppingItem entry;
        entry.detail = messageFromJson<PBShoppingItemDetailInfo>(item);
        // The content's more-info and order-info fields are dropped from the detail; more info,
        // when given, is kept on its own in entry.moreInfo.
        entry.detail.clear_moreinfo();
        entry.detail.clear_orderinfo();
        auto* base = entry.detail.mutable_baseinfo();
        base->set_publishtime(timeAgo(item.at("baseInfo"), start_));
        // The picture address follows the item idx, e.g. idx 12 gives <base>images/item/12.png.
        base->set_imageurl(baseUrl_ + "images/item/" + std::to_string(base->idx()) + ".png");
        // Some items open for applications only later.
        const double hours = contentNumber(item, "nextBuyInHours", 0, 0, 30 * 24);
        // nextBuyInHours 1.5 gives start_ + 5400; 0 leaves nextbuytime 0.
        entry.detail.set_nextbuytime(hours > 0 ? start_ + static_cast<int32_t>(hours * 3600) : 0);
        if (item.contains("moreInfo"))
            entry.moreInfo = messageFromJson<PBShoppingItemMoreInfo>(item.at("moreInfo"));
        shoppingItemOrder_.push_back(base->idx());
        // The counts as the content gives them, by item idx; loadItemCounts runs only after the
        // database is open.
        contentItemCounts_[base->idx()] =
            ItemCounts{base->stock(), entry.detail.applycount(), entry.detail.confirmcount()};
        shoppingItems_[base->idx()] = entry;
    }
}

void SampleWorld::loadMembers(const Json& json) {
    newMember_ = messageFromJson<PBUser>(json.at("newMember"));
    newMemberNicknamePrefix_ = contentText(json.at("newMember"), "nicknamePrefix");
    for (const auto& item : json.at("members")) {
        Member& member = seedMembers_.emplace_back();
        member.phone = contentText(item, "phone");
        setPassword(member, contentText(item, "password"));
        member.wechatUnionId = contentText(item, "wechatUnionId");
        member.user = messageFromJson<PBUser>(item.at("user"));
        // Registration numbers new members after the highest.
        if (member.user.uid() < 1 || member.user.uid() > 999999999)
            throw std::runtime_error("uid is out of range");
        // The links are built from the uid, so they are filled after its range check.
        fillMemberLinks(member);
        member.profile = messageFromJson<PBUserInfo>(item.value("profile", Json::object()));
        member.idCard = messageFromJson<PBUserIdCardInfo>(item.value("idCard", Json::object()));
        member.favourites = contentInts(item.value("favourites", Json::array()), "favourites");
        for (const auto& r : item.value("cashRecords", Json::array())) {
            auto record = messageFromJson<PBCashRecord>(r);
            record.set_cashtime(timeAgo(r, start_));
            member.cashRecords.push_back(record);
        }
        for (const auto& r : item.value("missionRecords", Json::array())) {
            auto record = messageFromJson<PBMissionIncomeRecord>(r);
            record.set_incometime(timeAgo(r, start_));
            member.missionRecords.push_back(record);
        }
        member.inviteRecords =
            messagesFromJson<PBInviteIncomeRecord>(item.value("inviteRecords", Json::array()));
        for (const auto& a : item.value("buyerAccounts", Json::array())) {
            auto account = messageFromJson<PBBuyerAccount>(a);
            account.set_addtime(timeAgo(a, start_));
            member.buyerAccounts.push_back(account);
        }
        for (const auto& o : item.value("orders", Json::array())) {
            PBShoppingItemOrderInfo order;
            const int32_t status = wholeNumber(o.at("orderStatus"), "orderStatus", 0, 1000);
            order.set_orderno(contentText(o, "orderNo"));
            order.set_orderstatus(status);
            order.set_orderstatusstring(orderStatusText(status));
            order.set_applytime(timeAgo(o, start_));
            // For an order applied at T with status 9: confirmed T + 600, finished T + 86400,
            // expiring T + 259200; below status 2 there is no confirm time, and other statuses
            // have no finish time.
            order.set_confirmtime(status >= 2 ? order.applytime() + 600 : 0);
            order.set_finishtime(status == 9 ? order.applytime() + 86400 : 0);
            order.set_expiretime(order.applytime() + 3 * 86400);
            // Orders are keyed by item idx, so a second order for the same item replaces the
            // first.
            member.orders[wholeNumber(o.at("item"), "item")] = order;
        }
    }
}

// An avatar given in the content is kept; the qrcode, invite and share values are always rebuilt
// from the uid, e.g. uid 42 gives <base>images/qrcode/42.png, <base>page/invite.html?uid=42 and
// ?uid=42&from=share.
void SampleWorld::fillMemberLinks(Member& member) const {
    const std::string uid = std::to_string(member.user.uid());
    if (member.user.avatarurl().empty())
        member.user.set_avatarurl(baseUrl_ + "images/avatar/" + uid + ".png");
    member.user.set_qrcodeurl(baseUrl_ + "images/qrcode/" + uid + ".png");
    member.user.set_inviteurl(baseUrl_ + "page/invite.html?uid=" + uid);
    member.user.set_articlesharedparams("?uid=" + uid + "&from=share");
}

// A linear search in the sorted list; with duplicate ids the first, newest one wins.
const PBArticle* SampleWorld::article(int32_t aid) const {
    for (const auto& a : articles_) {
        if (a.id_p() == aid) return &a;
    }
    return nullptr;
}

const std::vector<int32_t>& SampleWorld::channelsOf(int32_t aid) const {
    // A shared empty list lets a reference be returned for an article with no channels.
    static const std::vector<int32_t> none;
    auto it = articleChannels_.find(aid);
    return it == articleChannels_.end() ? none : it->second;
}

// The abstract comes first only when the article exists; then its own body if non-empty, otherwise
// the body of the first of its channels that has a non-empty one.
std::vector<std::string> SampleWorld::articleBody(int32_t aid) const {
    std::vector<std::string> body;
    if (const auto* a = article(aid)) body.push_back(a->abstract());
    auto own = articleBodies_.find(aid);
    if (own != articleBodies_.end() && !own->second.empty()) {
        body.insert(body.end(), own->second.begin(), own->second.end());
        return body;
    }
    for (int32_t cid : channelsOf(aid)) {
        auto general = channelBodies_.find(cid);
        if (general != channelBodies_.end() && !general->second.empty()) {
            body.insert(body.end(), general->second.begin(), general->second.end());
            break;
        }
    }
    return body;
}

ShoppingItem* SampleWorld::shoppingItem(int32_t idx) {
    auto it = shoppingItems_.find(idx);
    return it == shoppingItems_.end() ? nullptr : &it->second;
}

std::string SampleWorld::orderStatusText(int32_t status) const {
    auto it = orderStatusTexts_.find(status);
    return it == orderStatusTexts_.end() ? "" : it->second;
}

const ContentPage* SampleWorld::page(const std::string& name) const {
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : &it->second;
}

// Each key of the top-level object names a page; its title and paragraphs fill the entry.
void SampleWorld::loadPages(const Json& json) {
    if (!json.is_object()) throw std::runtime_error("pages are not named");
    for (const auto& [name, content] : json.items()) {
        pages_[name] = ContentPage{contentText(content, "title"),
                                   contentTexts(content.value("paragraphs", Json::array()), "paragraphs")};
    }
}

// Scheduling first keeps the list current as of now; the next scheduling may clear or extend
// waves_, so what callers hold into it changes with it.
const std::vector<Wave>& SampleWorld::waves() {
    scheduleWaves();
    return waves_;
}

const Wave* SampleWorld::wave(int32_t idx) {
    scheduleWaves();
    for (const auto& w : waves_) {
        if (w.hongBao.idx() == idx) return &w;
    }
    return nullptr;
}

// Only waves starting strictly after now, in list order, which is rising start time.
std::vector<int32_t> SampleWorld::upcomingStartTimes() {
    scheduleWaves();
    std::vector<int32_t> times;
    const int32_t current = now();
    for (const auto& w : waves_) {
        if (w.hongBao.starttime() > current) times.push_back(w.hongBao.starttime());
    }
    return times;
}

// Copies uid, nickname, sex, avatar address and level into the shorter form other users see.
PBUserBaseInfo SampleWorld::baseInfoOf(const PBUser& user) {
    PBUserBaseInfo info;
    info.set_uid(user.uid());
    info.set_nickname(user.nickname());
    info.set_sex(user.sex());
    info.set_avatarurl(user.avatarurl());
    info.set_level(user.level());
    return info;
}

}  // namespace sample
