// The API road, each work beside the plainest program doing the same: the codec, one call, the newest
// article page (decoding and parsing included), and the main thread's share of that page. Both sides of
// a call talk to the same fast local server. Prints the median time of each and their ratio; times are
// never checked.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchHome.h"
#include "articles/MArticle.h"
#include "articles/ShareArticleItem.h"
#include "bench/FastAnswerServer.h"
#include "bench/PairReporter.h"
#include "config/BuildConfig.h"
#include "core/net/Base64.h"
#include "core/net/DataEncrypt.h"
#include "core/net/TVKConnection.h"
#include "core/net/WireBody.h"
#include "core/store/TVKCache.h"
#include "platform/base/Bundle.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Reachability.h"
#include "proto/Article.pb.h"
#include "proto/Base.pb.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;

fs::path workFolder() {
    return fs::temp_directory_path() / ("tovika-bench-api-" + std::to_string(::getpid()));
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

const std::string kTitle = "城市公园的樱花开成一片粉色的海，周末去哪儿看花最合适";
const std::string kCallPath = "bench/call";
const std::string kArticleListPath = "article/getArticleList";
constexpr size_t kPageSize = 20;

// The newest page of a channel: 20 articles as the server sends them.
base::Bytes articlePage() {
    PBArticleList list;
    for (int i = 1; i <= static_cast<int>(kPageSize); ++i) {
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

bench::FastAnswerServer* server = nullptr;

size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The plain call: envelope, scramble, frame, post with libcurl on a kept connection, unframe, parse.
class BareCall {
  public:
    BareCall() : curl_(curl_easy_init()) {}
    ~BareCall() { curl_easy_cleanup(curl_); }

    PBBaseResponse call(const std::string& url, const std::string& payload) {
        PBBaseParams params;
        params.set_os(1);
        params.set_data_p(payload);
        const std::string body =
            tvk::base64EncodedLines64(*tvk::encodeRandBytes(params.SerializePartialAsString()));
        std::string answer;
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &answer);
        curl_easy_perform(curl_);
        PBBaseResponse response;
        auto scrambled = tvk::base64DecodeStrict(answer);
        if (scrambled) response.ParsePartialFromString(*tvk::decodeRandBytes(std::move(*scrambled)));
        return response;
    }

  private:
    CURL* curl_;
};

void BM_ApiCall_Project(benchmark::State& state) {
    const std::string url = server->url(kCallPath);
    for (auto _ : state) {
        bool done = false;
        auto call = std::make_shared<tvk::TVKConnection>();
        call->startConnectionWithURL(url, base::Bytes("payload"),
                                     [&](const auto&, const auto&) { done = true; });
        base::RunLoop::main().runUntil([&] { return done; });
    }
}

void BM_ApiCall_Bare(benchmark::State& state) {
    BareCall bare;
    const std::string url = server->url(kCallPath);
    for (auto _ : state) benchmark::DoNotOptimize(bare.call(url, "payload"));
}

// Lets the background writes of the last answer end, so they do not run beside the next measurement.
void drainBackgroundWrites() {
    tvk::TVKCache::finishWrites();
    bool saved = false;
    tvk::ShareArticleItem::save({std::make_shared<tvk::ShareArticleItem>()}, [&] { saved = true; });
    base::RunLoop::main().runUntil([&] { return saved; });
}

// The articles of an article list answer's data, each shared as the list screens take them.
tvk::MArticle::Articles parsedArticles(const PBBaseResponse& response) {
    PBArticleList list;
    list.ParsePartialFromString(response.data_p());
    tvk::MArticle::Articles articles;
    for (auto& article : *list.mutable_articlearray())
        articles.push_back(std::make_shared<const PBArticle>(std::move(article)));
    return articles;
}

// The newest page through the article model, from the call to the caller's list update.
void BM_ArticlePage_Project(benchmark::State& state) {
    tvk::MArticle::Articles shown;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto model = std::make_shared<tvk::MArticle>();
        bool done = false;
        model->getArticlesWithCategoryId(3, 0, [&](std::optional<tvk::MArticle::Articles> articles, auto) {
            if (articles) shown = std::move(*articles);
            done = true;
        });
        base::RunLoop::main().runUntil([&] { return done; });
        const auto end = std::chrono::steady_clock::now();
        if (shown.size() != kPageSize) state.SkipWithError("the page did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        drainBackgroundWrites();
    }
}

void BM_ArticlePage_Bare(benchmark::State& state) {
    BareCall bare;
    const std::string url = server->url(kArticleListPath);
    tvk::MArticle::Articles shown;
    for (auto _ : state) shown = parsedArticles(bare.call(url, "page"));
    if (shown.size() != kPageSize) state.SkipWithError("the page did not arrive");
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

// The main thread's share of the newest page: from the exchange's event to the caller's list update.
void BM_ArticlePageMainThread_Project(benchmark::State& state) {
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

// The bare hand-off: another thread fetches, decodes and parses the page and posts the articles; the
// main thread only takes them.
void BM_ArticlePageMainThread_Bare(benchmark::State& state) {
    BareCall bare;
    const std::string url = server->url(kArticleListPath);
    tvk::MArticle::Articles shown;
    for (auto _ : state) {
        std::thread([&] {
            base::dispatchMain([articles = parsedArticles(bare.call(url, "page")), &shown]() mutable {
                shown = std::move(articles);
            });
        }).join();
        waitForAnswerEvent();
        const auto start = std::chrono::steady_clock::now();
        base::RunLoop::main().runUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        if (shown.size() != kPageSize) state.SkipWithError("the page did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

BENCHMARK(BM_Decode1MB_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode1MB_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1MB_Project)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode1MB_Bare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApiCall_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApiCall_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticlePage_Project)->UseManualTime()->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticlePage_Bare)->Unit(benchmark::kMicrosecond);
// The main thread's share is a few microseconds while each round trip costs far more: a fixed number of
// rounds instead of a minimum measured time.
BENCHMARK(BM_ArticlePageMainThread_Project)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArticlePageMainThread_Bare)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The models' caches and records live in the app home: a fresh one in the work folder.
    bench::useAppHome(workFolder());
    base::RunLoop::main().bindToCurrentThread();
    bench::FastAnswerServer theServer({{kCallPath, testsupport::envelopeBody(1, "", base::Bytes("answer"))},
                                       {kArticleListPath, testsupport::envelopeBody(1, "", articlePage())}});
    server = &theServer;
    ::setenv("TOVIKA_API_BASE_URL", theServer.baseUrl().c_str(), 1);
    net::ScopedReachabilityOverride reachable(true);

    bench::initializePairedRounds(argc, argv);
    bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    server = nullptr;
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
