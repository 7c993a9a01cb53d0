// Our revision messages beside the code that Google's protobuf library generates for the same
// schema, on the same messages: a 64-point stroke, a 200-stroke delta and a 1536 × 1536 fill delta.
#include "OrviCore/Wire/ProtoMessage.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "tests/OrviCore/Wire/DrawingSamples.h"
#include "tests/OrviCore/Wire/RevisionOracle.h"

#include "bench/RatioReport.h"

using namespace orvi;

namespace {

std::vector<uint8_t> strokeBatch() {
    return RevisionCodec::encode({3, 4}, {Mark::ink(samples::stroke("stroke-64", DrawingTool::pen, 64))});
}

std::vector<uint8_t> twoHundredStrokes() {
    std::vector<Mark> marks;
    for (int i = 0; i < 200; ++i) {
        marks.push_back(Mark::ink(samples::stroke("stroke-" + std::to_string(i), DrawingTool::marker, 40)));
    }
    return RevisionCodec::encode({3, 4}, marks);
}

// Noise, so the geometry travels as the whole 294912-byte packed mask.
std::vector<uint8_t> fullFill() {
    return RevisionCodec::encode({1, 1}, {Mark::fill(samples::fill("fill", {1, 1}, true))});
}

const std::vector<uint8_t>& deltaBytes(int which) {
    static const std::vector<uint8_t> deltas[] = {strokeBatch(), twoHundredStrokes(), fullFill()};
    return deltas[which];
}

void label(benchmark::State& state) {
    static const char* names[] = {"stroke64", "strokes200", "fill1536"};
    state.SetLabel(names[state.range(0)]);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * deltaBytes(static_cast<int>(state.range(0))).size()));
}

void OursEncode(benchmark::State& state) {
    const auto delta =
        *fromSerializedBytes<RevisionWire::RevisionDelta>(deltaBytes(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(serializedData(delta));
    }
    label(state);
}

void ProtobufEncode(benchmark::State& state) {
    oracle::RevisionDelta delta;
    delta.ParseFromString(RevisionWire::oracleBytes(deltaBytes(static_cast<int>(state.range(0)))));
    for (auto _ : state) {
        std::string out;
        delta.SerializeToString(&out);
        benchmark::DoNotOptimize(out);
    }
    label(state);
}

void OursDecode(benchmark::State& state) {
    const auto& bytes = deltaBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(fromSerializedBytes<RevisionWire::RevisionDelta>(bytes));
    }
    label(state);
}

void ProtobufDecode(benchmark::State& state) {
    const std::string bytes = RevisionWire::oracleBytes(deltaBytes(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        oracle::RevisionDelta delta;
        benchmark::DoNotOptimize(delta.ParseFromString(bytes));
    }
    label(state);
}

} // namespace

BENCHMARK(OursEncode)->DenseRange(0, 2);
BENCHMARK(ProtobufEncode)->DenseRange(0, 2);
BENCHMARK(OursDecode)->DenseRange(0, 2);
BENCHMARK(ProtobufDecode)->DenseRange(0, 2);

ORVI_RATIOS_MAIN({"OursEncode/0", "ProtobufEncode/0"}, {"OursEncode/1", "ProtobufEncode/1"},
                 {"OursEncode/2", "ProtobufEncode/2"}, {"OursDecode/0", "ProtobufDecode/0"},
                 {"OursDecode/1", "ProtobufDecode/1"}, {"OursDecode/2", "ProtobufDecode/2"})
