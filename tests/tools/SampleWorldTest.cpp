/*
 * Exercises SampleWorld directly, without a server. The fixture builds the world from the sample
 * content on a clock lambda that returns the member now, so a test moves time by assigning to now.
 * Operations are looked up by name in allOperations and called with the world and serialized
 * request bytes. They answer with a code and optional data. The content test builds its own world
 * from an edited copy of the content and expects the constructor to throw a runtime_error naming
 * the fault.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "proto/HongBaoValues.h"
#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace {

using sample::SampleWorld;

constexpr int32_t kStart = 1773540000;

// The sample content on a clock the test moves.
class SampleWorldTest : public ::testing::Test {
  protected:
    // Declared before world, so it is initialized first even if the constructor reads the clock,
    // since members initialize in declaration order.
    int32_t now = kStart;
    SampleWorld world{TOVIKA_SAMPLE_CONTENT_DIR, "http://127.0.0.1:1/", kStart, [this] { return now; }};

    // Calls getTimer with an empty request. Missing data parses to a default message, so a failed
    // call shows up as an empty start array.
    PBHongBaoTimer timer() {
        const auto answer = sample::allOperations().at("hongBao/getTimer")(world, {});
        PBHongBaoTimer t;
        t.ParsePartialFromString(answer.data.value_or(""));
        return t;
    }
};

// However long the server runs, the countdown always has a coming wave, never more than one interval
// away, and every coming wave has been posted to the chat before it opens.
TEST_F(SampleWorldTest, AlwaysHasAComingWave) {
    // Each offset is applied from kStart, not added to the previous one, so every case is
    // independent.
    for (int32_t later : {0, 45, 46, 3600, 6 * 3600 + 17, 3 * 86400}) {
        SCOPED_TRACE(later);
        now = kStart + later;
        const auto t = timer();
        ASSERT_GT(t.starttimearray_size(), 0);
        EXPECT_EQ(t.servertime(), now);
        EXPECT_GT(t.starttimearray(0), now);
        EXPECT_LE(t.starttimearray(0), now + 600);
        // Falls back to the first wave, then picks the wave whose start time matches the first
        // countdown entry, whose push time is checked.
        const auto* wave = &world.waves().front();
        for (const auto& w : world.waves()) {
            if (w.hongBao.starttime() == t.starttimearray(0)) wave = &w;
        }
        EXPECT_LT(wave->hongBao.pushtime(), wave->hongBao.starttime());
    }
}

// A member checks in once per day of the machine's time zone, the one the app shows times in.
TEST_F(SampleWorldTest, ChecksInOncePerLocalDay) {
    // The value is copied into a string because a later setenv may invalidate the pointer getenv
    // returned.
    const char* zoneBefore = std::getenv("TZ");
    const std::optional<std::string> previous =
        zoneBefore ? std::optional<std::string>(zoneBefore) : std::nullopt;
    const auto checkIn = sample::allOperations().at("income/checkIn");
    struct Case {
        int32_t time;
        int code;
    };
    // The last second of 2026-03-16 in each zone.
    for (const auto& [zone, lastSecond] :
         {std::pair{"Asia/Shanghai", 1773676799}, std::pair{"America/New_York", 1773719999}}) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        sample::Member* member = world.memberWithPhone("13800138000");
        ASSERT_TRUE(member);
        // Clears the record so each zone starts with no check-in that day.
        member->lastCheckInDay.clear();
        PBUserTokenParams login;
        login.set_uid(member->user.uid());
        login.set_token(world.issueToken(*member));
        // Trace: 60 seconds before midnight succeeds (1); the last second is the same day and is
        // refused (-1); one second later is a new day and succeeds; an hour into that day is
        // refused again.
        for (const Case& c : {Case{lastSecond - 60, 1}, Case{lastSecond, -1}, Case{lastSecond + 1, 1},
                              Case{lastSecond + 3600, -1}}) {
            SCOPED_TRACE(c.time);
            now = c.time;
            EXPECT_EQ(checkIn(world, login.SerializePartialAsString()).code, c.code);
        }
    }
    // Restores TZ, or removes it if it was unset, so later tests see the original zone.
    previous ? ::setenv("TZ", previous->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
}

// A call is stored whole or not at all: a withdrawal that fails part way leaves neither the balance
// change nor its record behind.
TEST_F(SampleWorldTest, StoresACallWholeOrNotAtAll) {
    // The failing run goes first, so the succeeding run also shows that the failure left the
    // member unchanged.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "fails" : "succeeds");
        // A copy, since the member the pointer refers to is changed by the call.
        const sample::Member before = *world.memberWithPhone("13800138000");
        // Changes the balance and prepends a record before throwing. run must turn the exception
        // into code 0 and undo both changes.
        const sample::Operation withdraw = [fails](SampleWorld& w, const base::Bytes&) {
            sample::Member* member = w.memberWithPhone("13800138000");
            member->user.set_balance(member->user.balance() - 30);
            member->cashRecords.insert(member->cashRecords.begin(), PBCashRecord());
            if (fails) throw std::runtime_error("disk full");
            return sample::ok();
        };
        EXPECT_EQ(world.run(withdraw, {}).code, fails ? 0 : 1);
        const sample::Member* after = world.memberWithPhone("13800138000");
        ASSERT_TRUE(after);
        EXPECT_FLOAT_EQ(after->user.balance(), before.user.balance() - (fails ? 0 : 30));
        EXPECT_EQ(after->cashRecords.size(), before.cashRecords.size() + (fails ? 0 : 1));
    }
}

// Any page of receivers, however far, is answered from inside the wave's list.
TEST_F(SampleWorldTest, AnswersAnyPageOfReceivers) {
    const sample::Wave& taken = world.waves().front();
    // At least two receivers are needed so that page 1 of size 1 has an entry.
    const int receivers = taken.hongBao.receiveinfoarray_size();
    ASSERT_GT(receivers, 1);
    struct Case {
        int32_t page;
        int32_t size;
        int expected;
    };
    // The expected counts require the following. A negative page reads from the start. A size
    // below one gives one entry. Pages past the end give none. A page times size too big for 32
    // bits must not wrap: 1<<30 x 4 is 2^32, which wraps to 0 and would wrongly answer from the
    // first entry.
    const Case cases[] = {
        {0, 1, 1},
        {-7, 100, receivers},
        {1, 1, 1},
        {0, 0, 1},
        {INT32_MAX, 100, 0},
        {INT32_MAX, INT32_MAX, 0},
        {INT32_MIN, INT32_MIN, 1},
        {1 << 30, 4, 0},
    };
    const auto receiveInfos = sample::allOperations().at("hongBao/getReceiveInfoList");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << " x " << c.size);
        PBGetHongBaoReceiveInfosParams params;
        params.set_idx(taken.hongBao.idx());
        params.set_page(c.page);
        params.set_size(c.size);
        const auto answer = receiveInfos(world, params.SerializePartialAsString());
        ASSERT_EQ(answer.code, 1);
        PBHongBaoReceiveInfoList list;
        ASSERT_TRUE(list.ParsePartialFromString(answer.data.value_or("")));
        EXPECT_EQ(list.receiveinfoarray_size(), c.expected);
    }
}

// The badge of best luck goes to the largest amount of each wave, and one receiver at most is the
// fastest.
TEST_F(SampleWorldTest, BestLuckIsTheLargestAmount) {
    for (const auto& wave : world.waves()) {
        const auto& infos = wave.hongBao.receiveinfoarray();
        // Waves no one has received have no badges to check.
        if (infos.empty()) continue;
        SCOPED_TRACE(wave.hongBao.idx());
        float largest = 0;
        for (const auto& info : infos) largest = std::max(largest, info.result().money());
        int best = 0;
        int fastest = 0;
        for (const auto& info : infos) {
            if (info.result().receiverank() == HongBaoReceiveRankBestLuck) {
                ++best;
                // Exact equality holds because both sides are the same stored float.
                EXPECT_EQ(info.result().money(), largest);
            }
            // The comparison adds 1 when true and 0 when false.
            fastest += info.result().receiverank() == HongBaoReceiveRankFastest;
        }
        EXPECT_EQ(best, 1);
        // A wave with a single receiver has no fastest badge.
        EXPECT_EQ(fastest, infos.size() > 1 ? 1 : 0);
    }
}

// A content folder the server cannot serve is refused at start, naming what is wrong: references
// that point nowhere, numbers out of any sensible range, nesting deeper than content has.
TEST(SampleWorldContentTest, RefusesContentItCannotServe) {
    namespace fs = std::filesystem;
    // file is the content file to edit, from is the text replaced once, to is its replacement, and
    // named must appear in the error.
    struct Case {
        const char* file;
        std::string from;
        std::string to;
        const char* named;
    };
    const Case cases[] = {
        {"home.json", "\"articleIds\": [151", "\"articleIds\": [9151", "home article 9151"},
        {"hongbao.json", "\"targetValue\": \"117\"", "\"targetValue\": \"9117\"", "sponsored article 9117"},
        {"members.json", "{\"item\": 301,", "{\"item\": 9301,", "ordered item 9301"},
        {"members.json", "\"hoursAgo\": 20}", "\"hoursAgo\": 1e300}", "hoursAgo is out of range"},
        {"members.json", "\"hoursAgo\": 20}", "\"daysAgo\": -20000}", "time is out of range"},
        {"members.json", "\"uid\": 10001", "\"uid\": 2147483647", "uid is out of range"},
        {"hongbao.json", "\"everySeconds\": 600", "\"everySeconds\": 4294967296",
         "everySeconds is out of range"},
        {"home.json", "\"articleIds\": [151", "\"articleIds\": [1e20", "articleIds is not a whole number"},
        {"articles.json", "\"covers\": 3", "\"covers\": 18446744073709551615", "covers is out of range"},
        {"shopping.json", "\"nextBuyInHours\": 2", "\"nextBuyInHours\": 1e300",
         "nextBuyInHours is out of range"},
        {"income.json", "\"checkInReward\": 0.5", "\"checkInReward\": 1e300",
         "checkInReward is out of range"},
        {"messages.json", "\"messages\": [",
         "\"deep\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"messages\": [",
         "nested deeper"},
    };
    for (const auto& c : cases) {
        // The replacement is cut to 40 characters in the trace because the nesting case is 200000
        // characters long.
        SCOPED_TRACE(std::string(c.file).append(" ").append(c.to, 0, 40));
        // The process id keeps concurrent runs apart. Removing the folder first clears whatever an
        // earlier run left.
        const fs::path dir = fs::temp_directory_path() / ("sample-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(TOVIKA_SAMPLE_CONTENT_DIR, dir);
        std::stringstream text;
        text << std::ifstream(dir / c.file).rdbuf();
        std::string content = text.str();
        // Only the first occurrence is replaced, and it must exist, or the case would test the
        // unchanged content.
        const size_t at = content.find(c.from);
        ASSERT_NE(at, std::string::npos);
        content.replace(at, c.from.size(), c.to);
        // Truncates and rewrites the whole file with the edited text.
        std::ofstream(dir / c.file, std::ios::trunc) << content;
        try {
            SampleWorld world(dir, "http://127.0.0.1:1/", kStart);
            // Reached only if construction did not throw, which means the bad content was
            // accepted.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

}  // namespace
