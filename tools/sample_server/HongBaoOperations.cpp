/*
 * Answers the red-packet requests of the sample server: the countdown timer, the list of posted
 * waves, paged receiver lists, grabbing a packet and the sponsor messages. Waves and grabs live in
 * SampleWorld. withReceivers gives a wave's packet with the receivers recorded so far. grab adds
 * to those receivers through addGrab before crediting the member's balance.
 */
#include <algorithm>

#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace sample {
namespace {

constexpr size_t kWavesPerPage = 5;

Answer timer(SampleWorld& world, const base::Bytes&) {
    PBHongBaoTimer timer;
    timer.set_servertime(world.now());
    for (int32_t start : world.upcomingStartTimes()) timer.add_starttimearray(start);
    return ok(timer);
}

// The waves posted so far, oldest first; an older page holds those posted before the oldest one shown.
Answer waveList(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetHongBaosParams>(request);
    std::vector<const Wave*> posted;
    for (const auto& wave : world.waves()) {
        const int32_t pushed = wave.hongBao.pushtime();
        // Waves with a push time after now are not shown yet.
        if (pushed > world.now()) continue;
        if (params.pushtime() != 0 && pushed >= params.pushtime()) continue;
        posted.push_back(&wave);
    }
    // Keeps only the last five that passed the filters, e.g. eight posted waves give those at
    // positions 3 to 7.
    const size_t first = posted.size() > kWavesPerPage ? posted.size() - kWavesPerPage : 0;
    PBHongBaoList list;
    for (size_t i = first; i < posted.size(); ++i) *list.add_hongbaoarray() = world.withReceivers(*posted[i]);
    return ok(list);
}

Answer receiveInfos(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBGetHongBaoReceiveInfosParams>(request);
    const Wave* wave = world.wave(params.idx());
    if (!wave) return fail(0, "红包不存在");
    const PBHongBao taken = world.withReceivers(*wave);
    const auto& infos = taken.receiveinfoarray();
    // The page size is held to 1..100 and the start is computed in 64 bits, so page 2 of size 10
    // gives receivers 20 to 29 and a huge page cannot overflow.
    const int size = std::clamp(params.size(), 1, 100);
    PBHongBaoReceiveInfoList list;
    const int64_t first = static_cast<int64_t>(std::max(0, params.page())) * size;
    for (int64_t i = first; i < infos.size() && list.receiveinfoarray_size() < size; ++i) {
        *list.add_receiveinfoarray() = infos[static_cast<int>(i)];
    }
    return ok(list);
}

// -1 and -2 are the refusals the result card shows as a tip; other codes are plain errors.
Answer grab(SampleWorld& world, const base::Bytes& request) {
    const auto params = parseRequest<PBReceiveHongBaoParams>(request);
    Member* member = world.memberWithLogin(params.logininfo());
    if (!member) return tokenError();
    const Wave* wave = world.wave(params.idx());
    // The checks run in this order: a wave not yet posted reads as missing, one not yet started
    // answers -3, a second grab -1 and a full wave -2.
    if (!wave || wave->hongBao.pushtime() > world.now()) return fail(0, "红包不存在");
    if (wave->hongBao.starttime() > world.now()) return fail(-3, "红包还没开抢，请留意倒计时");
    if (world.grabOf(*member, params.idx())) return fail(-1, "你已经抢过这个红包了");
    if (world.withReceivers(*wave).receiveinfoarray_size() >= wave->packets)
        return fail(-2, "手慢了，红包已被抢完");

    PBReceiveHongBaoResult result;
    result.set_receivetime(world.now());
    // Money is 10 to 199 hundredths, so each grab gives 0.10 to 1.99.
    result.set_money(static_cast<float>(10 + world.random()() % 190) / 100.0f);
    world.addGrab(params.idx(), *member, result);
    // Its badge among the others'.
    const PBHongBao taken = world.withReceivers(*wave);
    for (const auto& info : taken.receiveinfoarray()) {
        // result is replaced by this member's record as withReceivers gives it, and that record's
        // money is what is credited below.
        if (info.receiver().uid() == member->user.uid()) result = info.result();
    }
    member->user.set_balance(member->user.balance() + result.money());
    member->user.set_dailyincome(member->user.dailyincome() + result.money());
    return ok(result);
}

Answer sponsorMessages(SampleWorld& world, const base::Bytes&) {
    PBHongBaoAds ads;
    for (const auto& ad : world.sponsorMessages()) *ads.add_adarray() = ad;
    return ok(ads);
}

}  // namespace

void addHongBaoOperations(OperationTable& table) {
    table["hongBao/getTimer"] = timer;
    table["hongBao/getList"] = waveList;
    table["hongBao/getReceiveInfoList"] = receiveInfos;
    table["hongBao/receive"] = grab;
    table["hongBao/getAdList"] = sponsorMessages;
}

}  // namespace sample
