// Pairs of the object store and a keychain read, each beside a bare baseline doing the same work in the
// same run. Prints the median time of each and their ratio. Times are never checked.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "bench/PairReporter.h"
#include "config/BuildConfig.h"
#include "core/net/ScrambledCache.h"
#include "core/store/MXSqlite.h"
#include "core/store/MXSqliteObject.h"
#include "core/store/TVKCache.h"
#include "platform/base/Bundle.h"
#include "platform/base/Keychain.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"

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
// A record's key, "a" and the number: appended to rather than put before the number, where GCC 12 at -O2
// takes the string's insert for an overlapping copy and warns.
std::string aidOf(int n) {
    std::string aid = "a";
    aid += std::to_string(n);
    return aid;
}

fs::path workFolder() { return fs::temp_directory_path() / ("tovika-bench-" + std::to_string(::getpid())); }

tvk::MXTable recordTable(int n) {
    ShareRecord r;
    r.setAid(aidOf(n));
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

// The bare side: one connection, the same table, the same pragmas, one prepared
// insert.
struct RawStore {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    explicit RawStore(const std::string& name) {
        const auto path = workFolder() / name;
        fs::remove(path);
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE t "
                     "(idx integer PRIMARY "
                     "KEY AUTOINCREMENT, aid text UNIQUE, title text, shares integer)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO t (aid, title, shares) VALUES (?, ?, ?)", -1, &insert, nullptr);
    }
    ~RawStore() {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    void add(int n) {
        const std::string aid = aidOf(n);
        sqlite3_bind_text(insert, 1, aid.data(), static_cast<int>(aid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, kTitle.data(), static_cast<int>(kTitle.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, n);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
};

constexpr int kListSize = 10000;

std::vector<std::shared_ptr<ShareRecord>> shareRecords(int count) {
    std::vector<std::shared_ptr<ShareRecord>> records;
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<ShareRecord>();
        record->setAid(aidOf(i));
        record->setTitle(kTitle);
        record->setShares(i);
        records.push_back(std::move(record));
    }
    return records;
}

// The records as the models hand them over: their fields read, written in one
// transaction on the store's queue, the completion back on the main thread.
void BM_ListSave_Project(benchmark::State& state) {
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshStore("list" + std::to_string(round++ % 2) + ".db", 0);
        const auto records = shareRecords(kListSize);
        state.ResumeTiming();
        bool saved = false;
        ShareRecord::save(records, [&] { saved = true; });
        base::RunLoop::main().runUntil([&] { return saved; });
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
    ShareRecord record;
    record.setTitle(kTitle);
    for (auto _ : state) {
        record.setAid(aidOf(n));
        record.setShares(n++);
        record.setIdx(0);
        benchmark::DoNotOptimize(record.save());
    }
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

// A private entry of the keychain (1 KB, like the app's configuration) as the
// models read it: found by its key, read, decoded and unscrambled.
const std::string kKeychainKey = "BenchConfig";

void storeKeychainEntry() {
    base::Bytes entry(1024, '\0');
    for (size_t i = 0; i < entry.size(); ++i) entry[i] = static_cast<char>('a' + i % 26);
    tvk::setScrambledData(entry, kKeychainKey, tvk::TVKCacheTypeKeychain);
    tvk::TVKCache::finishWrites();
}

void BM_KeychainRead_Project(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tvk::scrambledDataForKey(kKeychainKey, tvk::TVKCacheTypeKeychain));
    }
}

// The entry's file read whole into fresh bytes with plain calls.
void BM_KeychainRead_Bare(benchmark::State& state) {
    std::string path;
    for (const auto& entry : fs::recursive_directory_iterator(base::Keychain::folder())) {
        if (entry.is_regular_file()) path = entry.path();
    }
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info;
        ::fstat(fd, &info);
        std::string data(static_cast<size_t>(info.st_size), '\0');
        benchmark::DoNotOptimize(::read(fd, data.data(), data.size()));
        ::close(fd);
        benchmark::DoNotOptimize(data);
    }
}

BENCHMARK(BM_ListSave_Project)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListSave_Bare)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OneSave_Project)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneSave_Bare)->Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeychainRead_Project)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeychainRead_Bare)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The models' caches and records live in the app home: a fresh one in the
    // work folder.
    bench::useAppHome(workFolder());
    base::RunLoop::main().bindToCurrentThread();
    storeKeychainEntry();

    bench::initializePairedRounds(argc, argv);
    bench::PairReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
    return 0;
}
