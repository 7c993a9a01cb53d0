#pragma once

// A benchmark program's main that also prints how much slower one benchmark ran than another:
// `ORVI_RATIO_MAIN("ours", "theirs")` prints "ratio ours / theirs: 1.04" after the usual table, and
// `ORVI_RATIOS_MAIN({"ours", "theirs", "<= 1.5"})` adds the goal it is held to: "... 1.04 (goal <= 1.5)".
#include "bench/Endings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
                millisecondsPerUnit_[name] = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The time of one iteration of the benchmark, in its own unit; none when it did not run.
    std::optional<double> perIteration(const std::string& name) const {
        const auto found = perIteration_.find(name);
        return found == perIteration_.end() ? std::nullopt : std::optional(found->second);
    }
    // "ratio ours / theirs: 1.04", and " (goal <= 1.5)" when there is one.
    void printRatio(const std::string& ours, const std::string& theirs, const char* goal = nullptr) const {
        const std::optional<double> a = perIteration(ours);
        const std::optional<double> b = perIteration(theirs);
        if (a && b && *b > 0) {
            std::printf("ratio %s / %s: %.3f%s\n", ours.c_str(), theirs.c_str(), *a / *b,
                        goalText(goal).c_str());
        }
    }
    // What a person waits for, in milliseconds: "what: 12.3 ms (goal under 16 ms)".
    void printTime(const std::string& name, const char* what, const char* goal) const {
        if (const std::optional<double> time = perIteration(name)) {
            std::printf("%s: %.1f ms%s\n", what, *time * millisecondsPerUnit_.at(name),
                        goalText(goal).c_str());
        }
    }

  private:
    static std::string goalText(const char* goal) { return goal ? std::string(" (goal ") + goal + ")" : ""; }

    std::map<std::string, double> perIteration_;
    std::map<std::string, double> millisecondsPerUnit_;
};

// One ratio to print, with the goal it is held to when a person waits on what it measures.
struct Ratio {
    const char* ours;
    const char* theirs;
    const char* goal = nullptr;
};
using Ratios = std::initializer_list<Ratio>;

// One benchmark whose time is itself what a person waits for, told as `what`, with its goal.
struct Wait {
    const char* name;
    const char* what;
    const char* goal;
};
using Waits = std::initializer_list<Wait>;

// Runs the benchmarks the command line names, then prints one ratio a line, in the order given, and
// then the waits.
inline int ratiosMain(int& argc, char** argv, Ratios ratios, Waits waits = {}) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) {
        reporter.printRatio(ratio.ours, ratio.theirs, ratio.goal);
    }
    for (const Wait& wait : waits) {
        reporter.printTime(wait.name, wait.what, wait.goal);
    }
    runEndings();
    benchmark::Shutdown();
    return 0;
}

// The same for benches that need a Qt application (`QCoreApplication`, `QGuiApplication` or
// `QApplication`) alive throughout; one that shows anything draws offscreen unless told otherwise.
template <class Application> int qtRatiosMain(int argc, char** argv, Ratios ratios) {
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
