// The live envelope beside Google's protobuf library: a stroke batch of the most points one
// message may carry, and one full sticker picture piece.

#include "OrviCore/Live/LiveProtocol.h"
#include "proto/live.pb.h"

#include "bench/RatioReport.h"

using namespace orvi;
using namespace orvi::LiveWire;

namespace {

Envelope header() {
    Envelope envelope;
    envelope.protocolVersion = LiveProtocol::version;
    envelope.sessionId = "session-5d1c2f0e";
    envelope.noteId = "note-8a41b7c2";
    envelope.senderUserId = "user-3f9e6d10";
    envelope.senderDeviceId = "device-c07b52aa";
    envelope.messageId = "0f8fad5b-d9cb-469f-a165-70867728950e";
    envelope.sequence = 4711;
    envelope.roomId = "room-71e0";
    return envelope;
}

Envelope strokeBatch() {
    StrokePoints batch;
    batch.strokeId = "stroke-2b7d9e41";
    for (int i = 0; i < LiveProtocol::maxPointsPerFrame; ++i) {
        batch.points.push_back(Point{0.25f + 0.003f * static_cast<float>(i),
                                     0.5f - 0.002f * static_cast<float>(i),
                                     0.4f + 0.005f * static_cast<float>(i), static_cast<uint32_t>(16 * i)});
    }
    Envelope envelope = header();
    envelope.payload = batch;
    return envelope;
}

Envelope imagePiece() {
    StickerImageChunk piece{"image-61aa03f2", 3, 9, std::vector<uint8_t>(16384)};
    for (size_t i = 0; i < piece.data.size(); ++i) {
        piece.data[i] = static_cast<uint8_t>(i * 131 + 7);
    }
    Envelope envelope = header();
    envelope.payload = piece;
    return envelope;
}

orvi_oracle::live::Envelope theirs(const Envelope& envelope) {
    const std::vector<uint8_t> bytes = LiveProtocol::encode(envelope);
    orvi_oracle::live::Envelope parsed;
    parsed.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
    return parsed;
}

template <Envelope (*Make)()> void encodeOurs(benchmark::State& state) {
    const Envelope envelope = Make();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiveProtocol::encode(envelope));
    }
}

template <Envelope (*Make)()> void encodeProtobuf(benchmark::State& state) {
    const auto envelope = theirs(Make());
    for (auto _ : state) {
        benchmark::DoNotOptimize(envelope.SerializeAsString());
    }
}

template <Envelope (*Make)()> void decodeOurs(benchmark::State& state) {
    const std::vector<uint8_t> bytes = LiveProtocol::encode(Make());
    for (auto _ : state) {
        benchmark::DoNotOptimize(LiveProtocol::decode(bytes));
    }
}

template <Envelope (*Make)()> void decodeProtobuf(benchmark::State& state) {
    const std::vector<uint8_t> bytes = LiveProtocol::encode(Make());
    for (auto _ : state) {
        orvi_oracle::live::Envelope envelope;
        benchmark::DoNotOptimize(envelope.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())));
    }
}

} // namespace

BENCHMARK(encodeOurs<strokeBatch>)->Name("StrokeBatch64/encode/ours");
BENCHMARK(encodeProtobuf<strokeBatch>)->Name("StrokeBatch64/encode/protobuf");
BENCHMARK(decodeOurs<strokeBatch>)->Name("StrokeBatch64/decode/ours");
BENCHMARK(decodeProtobuf<strokeBatch>)->Name("StrokeBatch64/decode/protobuf");
BENCHMARK(encodeOurs<imagePiece>)->Name("ImageChunk16K/encode/ours");
BENCHMARK(encodeProtobuf<imagePiece>)->Name("ImageChunk16K/encode/protobuf");
BENCHMARK(decodeOurs<imagePiece>)->Name("ImageChunk16K/decode/ours");
BENCHMARK(decodeProtobuf<imagePiece>)->Name("ImageChunk16K/decode/protobuf");

ORVI_RATIOS_MAIN({"StrokeBatch64/encode/ours", "StrokeBatch64/encode/protobuf"},
                 {"StrokeBatch64/decode/ours", "StrokeBatch64/decode/protobuf"},
                 {"ImageChunk16K/encode/ours", "ImageChunk16K/encode/protobuf"},
                 {"ImageChunk16K/decode/ours", "ImageChunk16K/decode/protobuf"})
