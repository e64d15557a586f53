// Pairs of the object store, the codec, the API road and the article page answer, each beside a bare
// baseline doing the same work
// in the same run. Prints the median time of each and their ratio. Times are never checked.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "config/BuildConfig.h"
#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "core/net/TVKConnection.h"
#include "core/net/WireBody.h"
#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"
#include "core/store/TVKCache.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "proto/Article.pb.h"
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

// The newest page of a channel: 20 articles as the server sends them.
const std::string kArticleListPath = "article/getArticleList";
constexpr int kPageSize = 20;

base::Bytes articlePage() {
    PBArticleList list;
    for (int i = 1; i <= kPageSize; ++i) {
        PBArticle& article = *list.add_articlearray();
        article.set_id_p(1000 + i);
        article.set_title(kTitle);
        article.set_coverurl1("http://img.example/cover/" + std::to_string(i) + "-1.jpg");
        article.set_coverurl2("http://img.example/cover/" + std::to_string(i) + "-2.jpg");
        article.set_coverurl3("http://img.example/cover/" + std::to_string(i) + "-3.jpg");
        article.set_url("http://read.example/article/" + std::to_string(1000 + i) + ".html");
        article.set_author("城市生活");
        article.set_sharenum(120 + i);
        article.set_readnum(5400 + i);
        article.set_likenum(30 + i);
        article.set_isrecommend(i % 3 == 0);
        article.set_time(1700000000 - 600 * i);
        article.set_surl("http://s.example/" + std::to_string(i));
        article.set_abstract("樱花季的公园人很多，早上七点前到最好，东门停车方便，南门有地铁站。");
    }
    return list.SerializePartialAsString();
}

// Waits until the main loop holds a task that is due: the answer's one event. It spins rather than
// sleeps, so the thread is not moved to a cold core just before the measured part.
void waitForAnswerEvent() {
    auto& loop = base::RunLoop::main();
    for (;;) {
        const auto due = loop.nextTaskDue();
        if (due && *due <= loop.now()) return;
    }
}

// Lets the background writes of the last answer end, so they do not run beside the next measurement.
void drainBackgroundWrites() {
    tvk::TVKCache::finishWrites();
    bool saved = false;
    tvk::ShareArticleItem::save({std::make_shared<tvk::ShareArticleItem>()}, [&] { saved = true; });
    base::RunLoop::main().runUntil([&] { return saved; });
}

// The main thread's share of a newest-page answer through the article model: from the exchange's event
// to the caller's list update (the envelope, the list, the page kept, the share records handed over).
void BM_ArticlePage_Project(benchmark::State& state) {
    server->answer(kArticleListPath, testsupport::envelopeWith(1, "", articlePage()));
    tvk::MArticle::Articles shown;
    for (auto _ : state) {
        auto model = std::make_shared<tvk::MArticle>();
        bool done = false;
        model->getArticlesWithCategoryId(3, 0, [&](std::optional<tvk::MArticle::Articles> articles, auto) {
            if (articles) shown = std::move(*articles);
            done = true;
        });
        waitForAnswerEvent();
        const auto start = std::chrono::steady_clock::now();
        base::RunLoop::main().runUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        if (!done || shown.size() != kPageSize) state.SkipWithError("the page did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        drainBackgroundWrites();
    }
}

// Parsing the same answer: unframe, unscramble, the envelope, the list.
void BM_ArticlePage_Bare(benchmark::State& state) {
    const base::Bytes body = testsupport::envelopeBody(1, "", articlePage());
    std::vector<PBArticle> shown;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PBBaseResponse response;
        auto scrambled = tvk::base64DecodeStrict(body);
        if (scrambled) response.ParsePartialFromString(*tvk::decodeRandBytes(std::move(*scrambled)));
        PBArticleList list;
        list.ParsePartialFromString(response.data_p());
        shown.assign(list.articlearray().begin(), list.articlearray().end());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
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
BENCHMARK(BM_ArticlePage_Project)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticlePage_Bare)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
    // The models' caches and records live in the app home: a fresh one in the work folder.
    ::setenv("TOVIKA_HOME", workFolder().c_str(), 1);
    base::setHomeLocation({"tovika", "TOVIKA_HOME"});
    base::Bundle::setMainLocation({config::kResourcesDir, "TOVIKA_RESOURCES"});
    base::RunLoop::main().bindToCurrentThread();
    testsupport::TestServer theServer;
    theServer.answer(kPath, testsupport::envelopeWith(1, "", base::Bytes("answer")));
    server = &theServer;

    // Paired rounds by default: each pair's repetitions interleaved in random order, so a busy spell of
    // the shared machine falls on both sides; the medians are compared. Later arguments override these.
    std::vector<char*> args{argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true"};
    for (auto& flag : defaults) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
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
