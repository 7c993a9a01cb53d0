// The live session logic beside what it stands on: admitting and decoding a stroke batch beside
// protobuf parsing the same bytes, a canvas copy-on-write beside the same on an empty canvas, fill
// frames and their assembly beside deflate, inflate and SHA-256 alone, and peer verification beside a
// bare ECDSA verify with a parsed key.

#include "OrviCore/Live/FillAssembly.h"
#include "OrviCore/Live/FillCodec.h"
#include "OrviCore/Live/FrameGate.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/PeerAuthentication.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviCore/Support/Sha256.h"
#include "OrviCore/Wire/FillGeometryCompression.h"
#include "bench/RatioReport.h"
#include "proto/live.pb.h"
#include "tests/OrviCore/Live/TestPeerKey.h"

#include <benchmark/benchmark.h>

using namespace orvi;

namespace {

constexpr int batchPoints = 16;

std::vector<NormalizedPoint> points(int count, float offset) {
    std::vector<NormalizedPoint> result;
    for (int i = 0; i < count; ++i) {
        const float t = offset + 0.001f * static_cast<float>(i);
        result.push_back({t, 1 - t, 0.5f, static_cast<uint32_t>(i * 16)});
    }
    return result;
}

// More distinct frames than the gate remembers, so each is new to it when it comes round again.
std::vector<std::vector<uint8_t>> strokeFrames() {
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 8192; ++i) {
        LiveWire::Envelope envelope;
        envelope.protocolVersion = LiveProtocol::version;
        envelope.sessionId = "session-5d1c2f0e";
        envelope.noteId = "note-8a41b7c2";
        envelope.senderUserId = "user-3f9e6d10";
        envelope.senderDeviceId = "device-c07b52aa";
        envelope.messageId = "0f8fad5b-d9cb-469f-a165-" + std::to_string(100000000000 + i);
        envelope.roomId = "room-71e0";
        frames.push_back(LiveProtocol::encode(StrokeCodec::encode(
            LiveStrokeOperation::Points{"stroke-2b7d9e41", points(batchPoints, 0.2f)}, envelope)));
    }
    return frames;
}

void inboundOurs(benchmark::State& state) {
    const auto frames = strokeFrames();
    FrameGate gate("device-c07b52aa");
    gate.markAuthenticated();
    size_t next = 0;
    for (auto _ : state) {
        const auto verdict = gate.admit(frames[next], "note-8a41b7c2", "room-71e0");
        benchmark::DoNotOptimize(StrokeCodec::decode(verdict.as<FrameGate::Verdict::Accept>()->envelope));
        next = (next + 1) % frames.size();
    }
}

void inboundProtobuf(benchmark::State& state) {
    const auto frames = strokeFrames();
    size_t next = 0;
    for (auto _ : state) {
        orvi_oracle::live::Envelope parsed;
        parsed.ParseFromArray(frames[next].data(), static_cast<int>(frames[next].size()));
        benchmark::DoNotOptimize(parsed);
        next = (next + 1) % frames.size();
    }
}

const PeerIdentity drawer{"user-b", "device-b"};

LiveStrokeOperation::Begin begin(std::string id, int count) {
    return {std::move(id), DrawingTool::pen, 0xFF203040, 0.01f, points(count, 0.1f), 1, {}, std::nullopt};
}

// `finished` ended strokes of 24 points for each of three peers, and one stroke being drawn.
SessionCanvas canvasWith(int finished) {
    SessionCanvas canvas;
    for (const PeerIdentity& peer :
         {drawer, PeerIdentity{"user-c", "device-c"}, PeerIdentity{"user-d", "device-d"}}) {
        for (int i = 0; i < finished; ++i) {
            const std::string id = peer.deviceId + "-" + std::to_string(i);
            canvas = canvas.applying(begin(id, 24), peer, std::nullopt);
            canvas = canvas.applying(LiveStrokeOperation::End{id}, peer, std::nullopt);
        }
    }
    return canvas.applying(begin("drawing", 32), drawer, std::nullopt);
}

template <int Finished> void canvasBatch(benchmark::State& state) {
    const SessionCanvas canvas = canvasWith(Finished);
    const LiveStrokeOperation batch = LiveStrokeOperation::Points{"drawing", points(batchPoints, 0.5f)};
    for (auto _ : state) {
        const SessionCanvas next = canvas.applying(batch, drawer, drawer);
        SessionCanvas published = next;
        benchmark::DoNotOptimize(published);
    }
}

// A round blot over most of the largest grid.
Fill largeFill() {
    constexpr int side = 1536;
    std::vector<uint8_t> cells(side * side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int dx = x - 700, dy = y - 800;
            cells[static_cast<size_t>(y * side + x)] = dx * dx + dy * dy < 600 * 600 ? 1 : 0;
        }
    }
    return *Fill::make("fill-1", "user-b", "device-b", side, side, 1, 0xFF00AA00, Fill::packed(cells));
}

const std::set<uint32_t> readsAll{FillCodec::contourKind, FillCodec::deflatedKind};

void fillFramesOurs(benchmark::State& state) {
    const Fill fill = largeFill();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillCodec::frames(fill, readsAll));
    }
}

void fillFramesZlib(benchmark::State& state) {
    const Fill fill = largeFill();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FillGeometryCompression::deflate(fill.packedMask));
        benchmark::DoNotOptimize(Sha256::digest(fill.packedMask));
    }
}

void fillAssemblyOurs(benchmark::State& state) {
    const auto frames = FillCodec::frames(largeFill(), readsAll);
    for (auto _ : state) {
        FillAssembly assembly;
        std::optional<Fill> fill;
        for (const FillCodec::Frame& frame : frames) {
            if (const auto* begin = std::get_if<LiveWire::FillBegin>(&frame)) {
                assembly.begin(*begin);
            } else {
                fill = assembly.accept(std::get<LiveWire::FillChunk>(frame));
            }
        }
        benchmark::DoNotOptimize(fill);
    }
}

void fillAssemblyZlib(benchmark::State& state) {
    const Fill fill = largeFill();
    const auto deflated = *FillGeometryCompression::deflate(fill.packedMask);
    for (auto _ : state) {
        const auto mask =
            FillGeometryCompression::inflate(deflated, static_cast<int64_t>(fill.packedMask.size()));
        benchmark::DoNotOptimize(Sha256::digest(*mask));
    }
}

struct Proof {
    TestPeerKey key;
    PeerChallenge challenge = *PeerChallenge::fresh("session", "device-a", "device-b", 1000);
    std::vector<uint8_t> signature = key.sign(challenge.preimage());
};

void verifyOurs(benchmark::State& state) {
    const Proof proof;
    const std::string spki = proof.key.spki();
    for (auto _ : state) {
        NonceLedger ledger;
        benchmark::DoNotOptimize(
            PeerAuthentication::verify(proof.challenge, proof.signature, spki, 2000, ledger));
    }
}

void verifyOpenSSL(benchmark::State& state) {
    const Proof proof;
    const auto der = proof.key.spkiDER();
    const unsigned char* cursor = der.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size()));
    const auto image = proof.challenge.preimage();
    for (auto _ : state) {
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key);
        benchmark::DoNotOptimize(EVP_DigestVerify(context, proof.signature.data(), proof.signature.size(),
                                                  image.data(), image.size()));
        EVP_MD_CTX_free(context);
    }
    EVP_PKEY_free(key);
}

} // namespace

BENCHMARK(inboundOurs);
BENCHMARK(inboundProtobuf);
BENCHMARK(canvasBatch<2000>)->Name("canvasBatch/3x2000");
BENCHMARK(canvasBatch<0>)->Name("canvasBatch/empty");
BENCHMARK(fillFramesOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(fillFramesZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(fillAssemblyOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(fillAssemblyZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(verifyOurs);
BENCHMARK(verifyOpenSSL);

ORVI_RATIOS_MAIN({"inboundOurs", "inboundProtobuf"}, {"canvasBatch/3x2000", "canvasBatch/empty"},
                 {"fillFramesOurs", "fillFramesZlib"}, {"fillAssemblyOurs", "fillAssemblyZlib"},
                 {"verifyOurs", "verifyOpenSSL", "<= 1.3"})
