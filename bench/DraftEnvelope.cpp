// Saving and loading a large draft: 500 strokes of 200 points and four full-size fills, against
// writing the same bytes with plain stdio and reading them with simdjson.
#include "OrviCore/Drawing/DraftEnvelope.h"

#include "bench/RatioReport.h"

#include <simdjson.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/LargeDraft.h"

namespace {

using namespace orvi;

const DrawingDraft& draft() {
    static const DrawingDraft large = orvi::bench::largeDraft(500);
    return large;
}

const std::string& bytes() {
    static const std::string encoded = *DraftEnvelope::encode(draft());
    return encoded;
}

std::string path() {
    return (std::filesystem::temp_directory_path() / "orvi-bench-draft.json").string();
}

void writeFile(const std::string& text) {
    FILE* file = std::fopen(path().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

std::string readFile() {
    FILE* file = std::fopen(path().c_str(), "rb");
    std::string text(bytes().size(), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

void BM_SaveDraft(benchmark::State& state) {
    bytes();
    for (auto _ : state) {
        writeFile(*DraftEnvelope::encode(draft()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes().size()));
}

void BM_LoadDraft(benchmark::State& state) {
    writeFile(bytes());
    for (auto _ : state) {
        benchmark::DoNotOptimize(DraftEnvelope::decode(readFile()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes().size()));
}

// The same bytes written and read with stdio alone: the floor the two above are measured against.
void BM_FwriteSameBytes(benchmark::State& state) {
    for (auto _ : state) {
        writeFile(bytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes().size()));
}

void BM_FreadSameBytes(benchmark::State& state) {
    writeFile(bytes());
    for (auto _ : state) {
        benchmark::DoNotOptimize(readFile());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes().size()));
}

// Reading the same bytes and parsing them with simdjson into its document, which is all it does.
void BM_SimdjsonSameBytes(benchmark::State& state) {
    writeFile(bytes());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const std::string text = readFile();
        simdjson::dom::element document;
        if (parser.parse(text).get(document) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson refused the draft");
        }
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes().size()));
}

BENCHMARK(BM_SaveDraft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDraft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

ORVI_RATIOS_MAIN({"BM_SaveDraft", "BM_FwriteSameBytes", "<= 2"},
                 {"BM_LoadDraft", "BM_SimdjsonSameBytes", "<= 1.3"})
