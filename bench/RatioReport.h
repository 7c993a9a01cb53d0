#pragma once

// A benchmark program's main that also prints how much slower one benchmark ran than another:
// `ORVI_RATIO_MAIN("ours", "theirs")` prints "ratio ours / theirs: 1.04" after the usual table.
#include "bench/Endings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace orvi::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0) {
                // A benchmark that waits on other threads or the network is measured in real time.
                const std::string name = run.benchmark_name();
                perIteration[name] =
                    name.ends_with("/real_time") ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const std::string& ours, const std::string& theirs) const {
        const auto a = perIteration.find(ours);
        const auto b = perIteration.find(theirs);
        if (a != perIteration.end() && b != perIteration.end() && b->second > 0) {
            std::printf("ratio %s / %s: %.3f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
        }
    }

  private:
    std::map<std::string, double> perIteration;
};

} // namespace orvi::bench

// `ORVI_RATIOS_MAIN({"a", "b"}, {"c", "d"})` prints one ratio a line, in the order given.
#define ORVI_RATIOS_MAIN(...)                                                                                \
    int main(int argc, char** argv) {                                                                        \
        benchmark::Initialize(&argc, argv);                                                                  \
        orvi::bench::RatioReporter reporter;                                                                 \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                        \
        for (const auto& [ours, theirs] :                                                                    \
             std::initializer_list<std::pair<const char*, const char*>>{__VA_ARGS__}) {                      \
            reporter.printRatio(ours, theirs);                                                               \
        }                                                                                                    \
        orvi::bench::runEndings();                                                                           \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }

#define ORVI_RATIO_MAIN(ours, theirs) ORVI_RATIOS_MAIN({ours, theirs})
