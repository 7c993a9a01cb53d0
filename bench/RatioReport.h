#pragma once

// A benchmark program's main that also prints how much slower one benchmark ran than another:
// `ORVI_RATIO_MAIN("ours", "theirs")` prints "ratio ours / theirs: 1.04" after the usual table.
#include "bench/Endings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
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
                perIteration_[name] =
                    name.ends_with("/real_time") ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of one iteration of the benchmark, in its own unit; none when it did not run.
    std::optional<double> perIteration(const std::string& name) const {
        const auto found = perIteration_.find(name);
        return found == perIteration_.end() ? std::nullopt : std::optional(found->second);
    }
    void printRatio(const std::string& ours, const std::string& theirs) const {
        const std::optional<double> a = perIteration(ours);
        const std::optional<double> b = perIteration(theirs);
        if (a && b && *b > 0) {
            std::printf("ratio %s / %s: %.3f\n", ours.c_str(), theirs.c_str(), *a / *b);
        }
    }

  private:
    std::map<std::string, double> perIteration_;
};

using RatioPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Runs the benchmarks the command line names, then prints one ratio a line, in the order given.
inline int ratiosMain(int& argc, char** argv, RatioPairs ratios) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [ours, theirs] : ratios) {
        reporter.printRatio(ours, theirs);
    }
    runEndings();
    benchmark::Shutdown();
    return 0;
}

// The same for benches that need a Qt application (`QCoreApplication`, `QGuiApplication` or
// `QApplication`) alive throughout; one that shows anything draws offscreen unless told otherwise.
template <class Application> int qtRatiosMain(int argc, char** argv, RatioPairs ratios) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application application(argc, argv);
    return ratiosMain(argc, argv, ratios);
}

} // namespace orvi::bench

// `ORVI_RATIOS_MAIN({"a", "b"}, {"c", "d"})` prints one ratio a line, in the order given.
#define ORVI_RATIOS_MAIN(...)                                                                                \
    int main(int argc, char** argv) {                                                                        \
        return orvi::bench::ratiosMain(argc, argv, {__VA_ARGS__});                                           \
    }

#define ORVI_RATIO_MAIN(ours, theirs) ORVI_RATIOS_MAIN({ours, theirs})

// `ORVI_QT_RATIOS_MAIN(QApplication, {"a", "b"})`: the same with a `QApplication` alive throughout.
#define ORVI_QT_RATIOS_MAIN(Application, ...)                                                                \
    int main(int argc, char** argv) {                                                                        \
        return orvi::bench::qtRatiosMain<Application>(argc, argv, {__VA_ARGS__});                            \
    }
