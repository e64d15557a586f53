/*
 * Tests the MHongBao request methods against a scripted test server. Each test queues an answer
 * for a path with server.answer, calls a model method with a catcher from an Outcome, and waits
 * for the completion. It then checks the result, the request bodies the server recorded, and the
 * static per-type wave list store. Held answers followed by roundTrip show that clearing the user
 * queue or freeing the model means a completion never runs. Error cases check that server errors
 * pass through with their code and reason, that unparseable data becomes
 * NetDataParser::parseDataError, and that the stored list survives both.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/MUserStatic.h"
#include "core/net/DataEncrypt.h"
#include "core/net/NetDataParser.h"
#include "core/net/TVKConnection.h"
#include "core/store/TVKCache.h"
#include "earnings/MHongBao.h"
#include "tests/support/Outcome.h"
#include "tests/support/RequestFixture.h"
#include "tests/support/Session.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServer.h"

namespace tvk {
namespace {

using testsupport::envelopeWith;
using testsupport::logIn;
using testsupport::Outcome;
using tvk::MHongBao;
using Ids = std::vector<int32_t>;

// Server paths that answers are queued on and that recorded requests are looked up by.
constexpr const char* kListPath = "hongBao/getList";
constexpr const char* kReceiveInfoListPath = "hongBao/getReceiveInfoList";
constexpr const char* kReceivePath = "hongBao/receive";

// 20:00 on the test's first day, in the pinned time zone.
constexpr int32_t kTonight = static_cast<int32_t>(testsupport::kTestStartTime) + 10 * 3600;

// The idx drives both the name and the push time, so wave 7 is named with a 7 and pushed at 1007.
// The name lets the scrambling test search the stored bytes for it, and the fixed start time makes
// the start text predictable.
PBHongBao makeWave(int32_t idx) {
    PBHongBao wave;
    wave.set_idx(idx);
    wave.set_name("红包" + std::to_string(idx));
    wave.set_pushtime(1000 + idx);
    wave.set_starttime(kTonight);
    return wave;
}

// Serializes the waves in argument order, so idsOf on the parsed answer gives back the same ids.
base::Bytes listBytes(std::initializer_list<int32_t> ids) {
    PBHongBaoList list;
    for (int32_t idx : ids) *list.add_hongbaoarray() = makeWave(idx);
    return list.SerializePartialAsString();
}

// Builds one record per nickname in argument order, so the order test can tell kept order from
// sorted order. The money value is never checked.
base::Bytes receiveInfoBytes(std::initializer_list<const char*> nicknames) {
    PBHongBaoReceiveInfoList list;
    for (const char* nickname : nicknames) {
        auto* info = list.add_receiveinfoarray();
        info->mutable_receiver()->set_nickname(nickname);
        info->mutable_result()->set_money(0.5f);
    }
    return list.SerializePartialAsString();
}

// Builds a grab result with a fixed receive time; the tests check only the money and the rank.
base::Bytes resultBytes(float money, int32_t rank) {
    PBReceiveHongBaoResult result;
    result.set_money(money);
    result.set_receiverank(rank);
    result.set_receivetime(kTonight);
    return result.SerializePartialAsString();
}

// Reduces waves to their idx values so whole lists compare as plain vectors.
Ids idsOf(const MHongBao::Waves& waves) {
    Ids ids;
    for (const auto& wave : waves) ids.push_back(wave->hongBao().idx());
    return ids;
}

using WavesOutcome = Outcome<std::optional<MHongBao::Waves>>;
using InfosOutcome = Outcome<std::optional<MHongBao::ReceiveInfos>>;
using GrabOutcome = Outcome<std::shared_ptr<const PBReceiveHongBaoResult>>;

class MHongBaoRequestsTest : public testsupport::RequestFixture {
  protected:
    // Held through a shared_ptr so a test can reset it while a request is still held at the
    // server.
    std::shared_ptr<MHongBao> model = std::make_shared<MHongBao>();

    // A request of its own, answered after the held one was let go: once it is back, an answer to the
    // earlier request would have arrived as well.
    void roundTrip() {
        // Uses a separate model so that it still completes after the test's own model has been
        // freed. It reads an empty record list.
        auto sentinel = std::make_shared<MHongBao>();
        InfosOutcome outcome;
        server.answer(kReceiveInfoListPath, envelopeWith(1, "", receiveInfoBytes({})));
        sentinel->getHongBaoReceiveInfoListWithIdx(999, 0, 50, outcome.catcher());
        waitFor(outcome);
    }
};

TEST_F(MHongBaoRequestsTest,
       WaveListSendsThePushTimeAndTheGroupTypeAndEachAnswerReplacesTheStoredListOfItsType) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1, 2})));
    WavesOutcome newest;
    // Sends push time 0 with type 1. Only the type-1 entry gets filled and the type-0 entry stays
    // empty, so each type keeps its own stored list.
    model->getHongBaoListWithPushTime(0, 1, newest.catcher());
    waitFor(newest);
    EXPECT_FALSE(newest.error);
    ASSERT_TRUE(newest.result);
    EXPECT_EQ(idsOf(*newest.result), (Ids{1, 2}));
    EXPECT_EQ(idsOf(MHongBao::hongBaoListCacheWithType(1)), (Ids{1, 2}));
    EXPECT_TRUE(MHongBao::hongBaoListCacheWithType(0).empty());

    // A history page replaces the entry as well.
    server.answer(kListPath, envelopeWith(1, "", listBytes({0})));
    WavesOutcome older;
    // Uses 1001, the push time of wave 1, as the paging value. The answer {0} leaves the entry as
    // {0} rather than {1, 2, 0}.
    model->getHongBaoListWithPushTime(1001, 1, older.catcher());
    waitFor(older);
    EXPECT_EQ(idsOf(MHongBao::hongBaoListCacheWithType(1)), (Ids{0}));

    // Decodes every recorded body on the path as PBGetHongBaosParams, in the order sent.
    auto sent = server.requestMessages<PBGetHongBaosParams>(kListPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].pushtime(), 0);
    EXPECT_EQ(sent[1].pushtime(), 1001);
    for (const auto& params : sent) EXPECT_EQ(params.listtype(), 1);
}

TEST_F(MHongBaoRequestsTest, StoredWaveListIsScrambledUnderItsTypedKey) {
    // The key is the fixed prefix, then "__", then the type number.
    EXPECT_EQ(MHongBao::hongBaoListCacheKeyWithType(0), "hongBaoListCacheKeyWithType:__0");
    EXPECT_EQ(MHongBao::hongBaoListCacheKeyWithType(2), "hongBaoListCacheKeyWithType:__2");
    PBHongBaoList list;
    *list.add_hongbaoarray() = makeWave(7);
    MHongBao::setHongBaoListCache(list, 2);
    // Reads the raw file entry, bypassing MHongBao, to inspect the bytes as written.
    auto stored = tvk::TVKCache::dataObjectForKey("hongBaoListCacheKeyWithType:__2", tvk::TVKCacheTypeFile);
    ASSERT_TRUE(stored);
    // The wave name can't be found in the stored bytes, yet decoding them gives exactly the
    // serialized list.
    EXPECT_EQ(stored->find("红包7"), std::string::npos);
    EXPECT_EQ(decodeRandBytes(*stored), list.SerializePartialAsString());
    EXPECT_EQ(idsOf(MHongBao::hongBaoListCacheWithType(2)), (Ids{7}));
}

TEST_F(MHongBaoRequestsTest, WaveKeepsTheStartTextItFirstShowed) {
    PBHongBaoList list;
    *list.add_hongbaoarray() = makeWave(1);
    MHongBao::setHongBaoListCache(list, 0);
    // Keeps this object across the clock change so it can be compared with a fresh read
    // afterwards.
    auto shown = MHongBao::hongBaoListCacheWithType(0).at(0);
    EXPECT_EQ(shown->startTimeString(), "今天 20:00");
    // After a day passes, the object already read keeps its text. A fresh read of the same stored
    // entry gets the text for the new date, so the text is fixed when a wave object is built.
    runFor(24 * 3600);
    EXPECT_EQ(shown->startTimeString(), "今天 20:00");
    EXPECT_EQ(MHongBao::hongBaoListCacheWithType(0).at(0)->startTimeString(), "昨天 20:00");
}

TEST_F(MHongBaoRequestsTest, ReceiveRecordsSendTheirPageAndKeepTheServersOrder) {
    server.answer(kReceiveInfoListPath, envelopeWith(1, "", receiveInfoBytes({"乙", "甲"})));
    InfosOutcome outcome;
    // Asks for idx 12, page 3, size 50. The answer lists the second nickname first, and the result
    // must keep that order.
    model->getHongBaoReceiveInfoListWithIdx(12, 3, 50, outcome.catcher());
    waitFor(outcome);
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(outcome.result->size(), 2u);
    EXPECT_EQ((*outcome.result)[0]->receiver().nickname(), "乙");
    EXPECT_EQ((*outcome.result)[1]->receiver().nickname(), "甲");
    auto sent = server.requestMessages<PBGetHongBaoReceiveInfosParams>(kReceiveInfoListPath).at(0);
    EXPECT_EQ(sent.idx(), 12);
    EXPECT_EQ(sent.page(), 3);
    EXPECT_EQ(sent.size(), 50);
}

TEST_F(MHongBaoRequestsTest, GrabCarriesTheLoginOfTheCurrentMember) {
    // The grab request must carry this uid and token in its logininfo.
    logIn(42, "token-42");
    server.answer(kReceivePath, envelopeWith(1, "", resultBytes(0.5f, 2)));
    GrabOutcome outcome;
    model->qiangHongBaoLaLaLa(9, outcome.catcher());
    waitFor(outcome);
    EXPECT_FALSE(outcome.error);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_FLOAT_EQ(outcome.result->money(), 0.5f);
    EXPECT_EQ(outcome.result->receiverank(), 2);
    auto sent = server.requestMessages<PBReceiveHongBaoParams>(kReceivePath).at(0);
    EXPECT_EQ(sent.idx(), 9);
    EXPECT_EQ(sent.logininfo().uid(), 42);
    EXPECT_EQ(sent.logininfo().token(), "token-42");
}

TEST_F(MHongBaoRequestsTest, GrabNeverCompletesWhenLogoutEmptiesTheUserQueue) {
    logIn(42, "token-42");
    // held() keeps the reply at the server until release, so the queue can be cleared while the
    // request is in flight.
    server.answer(kReceivePath, envelopeWith(1, "", resultBytes(1.0f, 1)).held());
    GrabOutcome outcome;
    model->qiangHongBaoLaLaLa(9, outcome.catcher());
    waitUntilHeld(kReceivePath);
    tvk::TVKConnection::clearUserContentionQueue();
    server.release(kReceivePath);
    // Once the sentinel request is back, any answer to the grab would have been delivered, so zero
    // calls means the completion was dropped.
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
}

TEST_F(MHongBaoRequestsTest, FreeingTheModelCancelsItsRequests) {
    server.answer(kListPath, envelopeWith(1, "", listBytes({1})).held());
    WavesOutcome outcome;
    model->getHongBaoListWithPushTime(0, 0, outcome.catcher());
    waitUntilHeld(kListPath);
    // Frees the model while its answer is held. After release, no completion runs and the type-0
    // entry stays empty, so the store update is dropped along with the callback.
    model.reset();
    server.release(kListPath);
    roundTrip();
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(MHongBao::hongBaoListCacheWithType(0).empty());
}

TEST_F(MHongBaoRequestsTest, ErrorsPassUnchangedAndUnreadableAnswersAreTheParseError) {
    // Seeds type 0 with wave 5 so that any write caused by a failing answer would show up.
    PBHongBaoList kept;
    *kept.add_hongbaoarray() = makeWave(5);
    MHongBao::setHongBaoListCache(kept, 0);
    logIn(42, "token-42");
    struct Case {
        const char* what;
        testsupport::Reply reply;
        base::Error error;
    };
    // First case: a server error whose code and message must reach every completion unchanged.
    // Second case: a success code with bytes the test expects to fail parsing.
    const Case cases[] = {
        {"server error", envelopeWith(-2, "红包已抢完"), base::Error::make("", -2, "红包已抢完")},
        {"not a message", envelopeWith(1, "", base::Bytes("\xff\xff\xff")), NetDataParser::parseDataError()},
    };
    for (const auto& c : cases) {
        // Answers all three paths with the same reply, so the three requests can be in flight
        // together.
        for (const char* path : {kListPath, kReceiveInfoListPath, kReceivePath}) server.answer(path, c.reply);
        WavesOutcome waves;
        InfosOutcome infos;
        GrabOutcome grab;
        model->getHongBaoListWithPushTime(0, 0, waves.catcher());
        model->getHongBaoReceiveInfoListWithIdx(1, 0, 50, infos.catcher());
        model->qiangHongBaoLaLaLa(1, grab.catcher());
        waitFor(waves);
        waitFor(infos);
        waitFor(grab);
        // A failed grab gives a null pointer, while the list calls give an empty optional.
        EXPECT_EQ(grab.result, nullptr) << c.what;
        ASSERT_TRUE(grab.error) << c.what;
        EXPECT_EQ(grab.error->code, c.error.code) << c.what;
        EXPECT_EQ(grab.error->failureReason, c.error.failureReason) << c.what;
        EXPECT_FALSE(waves.result) << c.what;
        EXPECT_FALSE(infos.result) << c.what;
        for (const auto* error : {&waves.error, &infos.error}) {
            ASSERT_TRUE(error->has_value()) << c.what;
            EXPECT_EQ((*error)->code, c.error.code) << c.what;
            EXPECT_EQ((*error)->failureReason, c.error.failureReason) << c.what;
        }
        EXPECT_EQ(idsOf(MHongBao::hongBaoListCacheWithType(0)), (Ids{5})) << c.what;
    }
}

TEST_F(MHongBaoRequestsTest, CallsWithoutACompletionStillDoTheirWork) {
    logIn(42, "token-42");
    server.answer(kListPath, envelopeWith(1, "", listBytes({5})));
    server.answer(kReceiveInfoListPath, envelopeWith(1, "", receiveInfoBytes({"甲"})));
    server.answer(kReceivePath, envelopeWith(1, "", resultBytes(0.5f, 2)));
    model->getHongBaoListWithPushTime(0, 3, nullptr);
    model->getHongBaoReceiveInfoListWithIdx(1, 0, 50, nullptr);
    model->qiangHongBaoLaLaLa(1, nullptr);
    // The test treats an empty strong-object set as every request having finished, because no
    // completion exists to wait on.
    ASSERT_TRUE(runUntil([&] { return model->strongObjectManager().strongObjects().empty(); }));
    // The list still reaches type 3 and the grab is still sent exactly once.
    EXPECT_EQ(idsOf(MHongBao::hongBaoListCacheWithType(3)), (Ids{5}));
    EXPECT_EQ(server.requestCount(kReceivePath), 1u);
}

TEST_F(MHongBaoRequestsTest, AGrabConfirmedWithoutAResultIsAFailure) {
    logIn(42, "token-42");
    // Covers both absent data and present but empty data, each with success code 1. Either way the
    // grab fails with the parse error and no result.
    for (const auto& data : {std::optional<base::Bytes>(), std::optional<base::Bytes>("")}) {
        server.answer(kReceivePath, envelopeWith(1, "", data));
        GrabOutcome grab;
        model->qiangHongBaoLaLaLa(1, grab.catcher());
        waitFor(grab);
        EXPECT_EQ(grab.result, nullptr);
        EXPECT_EQ(grab.error, NetDataParser::parseDataError());
    }
}

}  // namespace
}  // namespace tvk
