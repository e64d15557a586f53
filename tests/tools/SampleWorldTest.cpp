#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/sample_server/Answer.h"
#include "tools/sample_server/SampleWorld.h"

namespace {

using sample::SampleWorld;

constexpr int32_t kStart = 1773540000;

// The sample content on a clock the test moves.
class SampleWorldTest : public ::testing::Test {
  protected:
    int32_t now = kStart;
    SampleWorld world{TOVIKA_SAMPLE_CONTENT_DIR, "http://127.0.0.1:1/", kStart, [this] { return now; }};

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
    for (int32_t later : {0, 45, 46, 3600, 6 * 3600 + 17, 3 * 86400}) {
        SCOPED_TRACE(later);
        now = kStart + later;
        const auto t = timer();
        ASSERT_GT(t.starttimearray_size(), 0);
        EXPECT_EQ(t.servertime(), now);
        EXPECT_GT(t.starttimearray(0), now);
        EXPECT_LE(t.starttimearray(0), now + 600);
        const auto* wave = &world.waves().front();
        for (const auto& w : world.waves()) {
            if (w.hongBao.starttime() == t.starttimearray(0)) wave = &w;
        }
        EXPECT_LT(wave->hongBao.pushtime(), wave->hongBao.starttime());
    }
}

// Members in China check in once per day of China Standard Time, whatever the machine's time zone.
TEST_F(SampleWorldTest, ChecksInOncePerChinaDay) {
    sample::Member* member = world.memberWithPhone("13800138000");
    ASSERT_TRUE(member);
    PBUserTokenParams login;
    login.set_uid(member->user.uid());
    login.set_token(world.issueToken(*member));
    const auto checkIn = sample::allOperations().at("income/checkIn");
    // 2026-03-16 23:59:59 and the next second in China.
    constexpr int32_t kLastSecond = 1773676799;
    struct Case {
        int32_t time;
        int code;
    };
    for (const Case& c : {Case{kLastSecond - 60, 1}, Case{kLastSecond, -1}, Case{kLastSecond + 1, 1},
                          Case{kLastSecond + 3600, -1}}) {
        SCOPED_TRACE(c.time);
        now = c.time;
        EXPECT_EQ(checkIn(world, login.SerializePartialAsString()).code, c.code);
    }
}

// A content folder whose references point nowhere is refused at start, naming what is missing.
TEST(SampleWorldContentTest, RefusesDanglingReferences) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* named;
    };
    const Case cases[] = {
        {"home.json", "\"articleIds\": [151", "\"articleIds\": [9151", "home article 9151"},
        {"hongbao.json", "\"targetValue\": \"117\"", "\"targetValue\": \"9117\"", "sponsored article 9117"},
        {"members.json", "{\"item\": 301,", "{\"item\": 9301,", "ordered item 9301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path dir = fs::temp_directory_path() / ("sample-content-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::copy(TOVIKA_SAMPLE_CONTENT_DIR, dir);
        std::stringstream text;
        text << std::ifstream(dir / c.file).rdbuf();
        std::string content = text.str();
        const size_t at = content.find(c.from);
        ASSERT_NE(at, std::string::npos);
        content.replace(at, std::strlen(c.from), c.to);
        std::ofstream(dir / c.file, std::ios::trunc) << content;
        try {
            SampleWorld world(dir, "http://127.0.0.1:1/", kStart);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

}  // namespace
