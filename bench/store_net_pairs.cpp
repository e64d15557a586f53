// Pairs of the object store, the codec and the API road, each beside a bare baseline doing the same work
// in the same run. Prints the median time of each and their ratio. Times are never checked.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "core/net/TVKConnection.h"
#include "core/net/WireBody.h"
#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "proto/Base.pb.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;

// A share record like the app's: a text key and a few columns.
class ShareRecord : public tvk::MXSqliteRecord<ShareRecord> {
  public:
    static std::string clsName() { return "ShareRecord"; }
    static std::optional<std::string> keyField() { return "aid"; }
    static std::vector<tvk::MXProperty> declaredProperties() {
        return {tvk::mxProperty("aid", "text", &ShareRecord::aid, &ShareRecord::setAid),
                tvk::mxProperty("title", "text", &ShareRecord::title, &ShareRecord::setTitle),
                tvk::mxProperty("shares", "integer", &ShareRecord::shares, &ShareRecord::setShares)};
    }
    const std::optional<std::string>& aid() const { return aid_; }
    void setAid(std::optional<std::string> v) { aid_ = std::move(v); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
    int shares() const { return shares_; }
    void setShares(int v) { shares_ = v; }

  private:
    std::optional<std::string> aid_, title_;
    int shares_ = 0;
};

const std::string kTitle = "城市公园的樱花开成一片粉色的海，周末去哪儿看花最合适";
fs::path workFolder() { return fs::temp_directory_path() / ("tovika-bench-" + std::to_string(::getpid())); }

tvk::MXTable recordTable(int n) {
    ShareRecord r;
    r.setAid("a" + std::to_string(n));
    r.setTitle(kTitle);
    r.setShares(n);
    return r.table();
}

// A fresh store file holding rows records.
void freshStore(const std::string& name, int rows) {
    const auto path = workFolder() / name;
    fs::remove(path);
    fs::remove(path.string() + "-wal");
    fs::remove(path.string() + "-shm");
    auto store = tvk::MXSqlite::objInstance();
    store->setDbPath(path.string());
    std::vector<tvk::MXTable> tables;
    for (int i = 0; i < rows; ++i) tables.push_back(recordTable(i));
    if (!tables.empty()) store->save(tables);
}

// The bare side: one connection, the same table, the same pragmas, one prepared insert.
struct RawStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    explicit RawStore(const std::string& name) {
        const auto path = workFolder() / name;
        fs::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t (idx integer PRIMARY "
            "KEY AUTOINCREMENT, aid text UNIQUE, title text, shares integer)",
            nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO t (aid, title, shares) VALUES (?, ?, ?)", -1, &insert, nullptr);
    }
    ~RawStore() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    void add(int n) {
        const std::string aid = "a" + std::to_string(n);
        sqlite3_bind_text(insert, 1, aid.data(), static_cast<int>(aid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, kTitle.data(), static_cast<int>(kTitle.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, n);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
};

constexpr int kListSize = 10000;

void BM_ListSave_Project(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshStore("list" + std::to_string(round++ % 2) + ".db", 0);
        std::vector<tvk::MXTable> tables;
        for (int i = 0; i < kListSize; ++i) tables.push_back(recordTable(i));
        state.ResumeTiming();
        benchmark::DoNotOptimize(tvk::MXSqlite::objInstance()->save(tables));
    }
}

void BM_ListSave_Bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        RawStore raw("rawlist.db");
        state.ResumeTiming();
        sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kListSize; ++i) raw.add(i);
        sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// One save into a table already holding range(0) rows.
void BM_OneSave_Project(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    freshStore("one" + std::to_string(rows) + ".db", rows);
    int n = rows;
    for (auto _ : state) benchmark::DoNotOptimize(tvk::MXSqlite::objInstance()->save(recordTable(n++)));
}

void BM_OneSave_Bare(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    RawStore raw("rawone" + std::to_string(rows) + ".db");
    sqlite3_exec(raw.db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < rows; ++i) raw.add(i);
    sqlite3_exec(raw.db, "COMMIT", nullptr, nullptr, nullptr);
    int n = rows;
    for (auto _ : state) raw.add(n++);
}

base::Bytes megabyte() {
    base::Bytes data(1 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131) & 0xFF);
    return data;
}

// An answer body of 1 MB: one line of Base64 of the scrambled bytes, key last.
std::string answerBody() {
    base::Bytes scrambled = tvk::encodeBytes(megabyte(), 5);
    scrambled.push_back(5);
    std::string text(4 * ((scrambled.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                    reinterpret_cast<const unsigned char*>(scrambled.data()),
                    static_cast<int>(scrambled.size()));
    return text;
}

void BM_Decode1MB_Project(benchmark::State& state) {
    const std::string body = answerBody();
    for (auto _ : state) benchmark::DoNotOptimize(tvk::decodeWireBody(body));
}

void BM_Decode1MB_Bare(benchmark::State& state) {
    const std::string body = answerBody();
    std::string out(body.size() / 4 * 3, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                 reinterpret_cast<const unsigned char*>(body.data()),
                                                 static_cast<int>(body.size())));
    }
}

void BM_Encode1MB_Project(benchmark::State& state) {
    const base::Bytes data = megabyte();
    for (auto _ : state) benchmark::DoNotOptimize(tvk::encodeWireBody(data));
}

void BM_Encode1MB_Bare(benchmark::State& state) {
    const base::Bytes data = megabyte();
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                 reinterpret_cast<const unsigned char*>(data.data()),
                                                 static_cast<int>(data.size())));
    }
}

testsupport::TestServer* server = nullptr;
const std::string kPath = "bench/call";

void BM_ApiCall_Project(benchmark::State& state) {
    for (auto _ : state) {
        bool done = false;
        auto call = std::make_shared<tvk::TVKConnection>();
        call->startConnectionWithURL(server->url(kPath), base::Bytes("payload"),
                                     [&](const auto&, const auto&) { done = true; });
        base::RunLoop::main().runUntil([&] { return done; });
    }
}

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// libcurl, protobuf and Base64 doing one call by hand: envelope, scramble, frame, post, unframe, parse.
void BM_ApiCall_Bare(benchmark::State& state) {
    CURL* curl = curl_easy_init();
    const std::string url = server->url(kPath);
    for (auto _ : state) {
        PBBaseParams params;
        params.set_os(1);
        params.set_data_p("payload");
        const std::string body =
            tvk::base64EncodedLines64(*tvk::encodeRandBytes(params.SerializePartialAsString()));
        std::string answer;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(curl);
        PBBaseResponse response;
        auto scrambled = tvk::base64DecodeStrict(answer);
        if (scrambled) response.ParsePartialFromString(*tvk::decodeRandBytes(std::move(*scrambled)));
        benchmark::DoNotOptimize(response);
    }
    curl_easy_cleanup(curl);
}

BENCHMARK(BM_ListSave_Project)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListSave_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneSave_Project)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSave_Bare)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Decode1MB_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1MB_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1MB_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1MB_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApiCall_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApiCall_Bare)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so the pairs can be put side by side at the end.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    fs::create_directories(workFolder());
    base::RunLoop::main().bindToCurrentThread();
    testsupport::TestServer theServer;
    theServer.answer(kPath, testsupport::envelopeWith(1, "", base::Bytes("answer")));
    server = &theServer;

    benchmark::Initialize(&argc, argv);
    PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npair                         project / bare\n");
    for (const auto& [name, project] : reporter.times) {
        const auto at = name.find("_Project");
        if (at == std::string::npos) continue;
        std::string bare = name;
        bare.replace(at, 8, "_Bare");
        auto found = reporter.times.find(bare);
        if (found == reporter.times.end() || found->second <= 0) continue;
        std::printf("%-28s %8.2fx\n", (name.substr(3, at - 3) + name.substr(at + 8)).c_str(),
                    project / found->second);
    }
    benchmark::Shutdown();
    server = nullptr;
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
