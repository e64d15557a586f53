#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps each run's median so the pairs (BM_<work>_Project beside BM_<work>_Bare) can be put side by side
// once every benchmark has run.
class PairReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            times_[pairName(run.run_name.str())] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const {
        std::printf("\npair                         project / bare\n");
        for (const auto& [name, project] : times_) {
            const auto at = name.find("_Project");
            if (at == std::string::npos) continue;
            std::string bare = name;
            bare.replace(at, 8, "_Bare");
            auto found = times_.find(bare);
            if (found == times_.end() || found->second <= 0) continue;
            std::printf("%-28s %8.2fx\n", (name.substr(3, at - 3) + name.substr(at + 8)).c_str(),
                        project / found->second);
        }
    }

  private:
    // The name without the run settings ("/iterations:1000", "/manual_time", ...), which may differ
    // between the two sides; arguments ("/10000") stay.
    static std::string pairName(const std::string& name) {
        std::string kept;
        for (size_t start = 0; start != std::string::npos;) {
            const size_t end = name.find('/', start + 1);
            const std::string part = name.substr(start, end == std::string::npos ? end : end - start);
            const bool setting =
                part.find(':') != std::string::npos || part == "/manual_time" || part == "/real_time";
            if (!setting) kept += part;
            start = end;
        }
        return kept;
    }

    std::map<std::string, double> times_;
};

// Paired rounds by default: each pair's repetitions interleaved in random order, so a busy spell of the
// shared machine falls on both sides; the medians are compared. The program's own arguments come later
// and override these.
inline void initializePairedRounds(int argc, char** argv) {
    static std::string defaults[] = {"--benchmark_repetitions=5",
                                     "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_report_aggregates_only=true"};
    static std::vector<char*> args;
    args = {argv[0]};
    for (auto& flag : defaults) args.push_back(flag.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

}  // namespace bench
