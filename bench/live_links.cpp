// Stroke batches from a proven peer through the whole link engine (its transport's signal job, gate,
// codec, canvas and four subscribers of the canvas output) beside the same bytes through the gate,
// the codec and the canvas alone.

#include "OrviCore/Live/FrameGate.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "bench/RatioReport.h"
#include "tests/OrviLive/Support/FakeSignaling.h"
#include "tests/OrviLive/Support/FakeTransport.h"
#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/TestPeerSigner.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <benchmark/benchmark.h>

using namespace orvi;

namespace {

constexpr int batchPoints = 16;
constexpr int batchesPerStroke = 62;
constexpr int subscribers = 4;
const LiveMember peer{"user-b", "device-b", ""};

std::vector<NormalizedPoint> points(int batch) {
    std::vector<NormalizedPoint> result;
    for (int i = 0; i < batchPoints; ++i) {
        const float t = 0.1f + 0.0005f * static_cast<float>(batch * batchPoints + i);
        result.push_back({t, 1 - t, 0.5f, static_cast<uint32_t>(i * 16)});
    }
    return result;
}

// Strokes of a begin, 62 batches of 16 points and a cancel, so that the canvas stays small; more
// distinct frames than the gate remembers, so each is new to it when it comes round again, and
// without sequence numbers, which would refuse them then.
std::vector<std::vector<uint8_t>> strokeFrames() {
    std::vector<std::vector<uint8_t>> frames;
    uint64_t made = 0;
    for (int stroke = 0; stroke < 128; ++stroke) {
        const std::string strokeId = "stroke-" + std::to_string(stroke);
        for (int step = 0; step < batchesPerStroke + 2; ++step) {
            LiveWire::Envelope envelope;
            envelope.protocolVersion = LiveProtocol::version;
            envelope.sessionId = "session-1";
            envelope.noteId = "note";
            envelope.senderUserId = peer.userId;
            envelope.senderDeviceId = peer.deviceId;
            envelope.messageId = "message-" + std::to_string(++made);
            envelope.roomId = "room";
            LiveStrokeOperation operation =
                step == 0 ? LiveStrokeOperation(LiveStrokeOperation::Begin{.strokeId = strokeId,
                                                                           .tool = DrawingTool::pen,
                                                                           .colorARGB = 0xff203040,
                                                                           .width = 0.01f,
                                                                           .points = points(0)})
                : step <= batchesPerStroke
                    ? LiveStrokeOperation(LiveStrokeOperation::Points{strokeId, points(step)})
                    : LiveStrokeOperation(LiveStrokeOperation::Cancel{strokeId});
            frames.push_back(LiveProtocol::encode(StrokeCodec::encode(operation, envelope)));
        }
    }
    return frames;
}

Task<void> drain(AsyncStream<SessionCanvas> stream) {
    while (auto canvas = co_await stream.next()) {
        benchmark::DoNotOptimize(canvas->byPeer());
    }
}

void throughTheEngine(benchmark::State& state) {
    const auto frames = strokeFrames();
    const auto runtime = std::make_shared<VirtualRuntime>();
    auto engine = std::make_unique<LiveLinks>(
        LiveLinks::Me{"device-me", "user-me"}, std::make_shared<FakeSignaling>(),
        std::make_shared<TestPeerSigner>(), nullptr, std::make_shared<FakeTransportFactory>(),
        LiveTiming::standard(), [](std::string) -> Task<bool> { co_return true; },
        [](const std::string&, const std::string&) { return false; }, std::vector<uint32_t>{5}, runtime,
        nullptr);
    LiveLinksTesting::openSession(
        *engine, LiveSession{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"},
        "room");
    const auto transport = std::make_shared<FakeTransport>();
    engine->makeLink(peer, transport, std::nullopt);
    LiveLinksTesting::prove(*engine, peer.deviceId, LiveProtocol::version);
    std::vector<std::shared_ptr<Job>> consumers;
    for (int i = 0; i < subscribers; ++i) {
        consumers.push_back(runtime->start(drain(engine->canvasStream())));
    }
    runtime->drain();
    size_t next = 0;
    for (auto _ : state) {
        transport->report({PeerSignal::Frame{frames[next]}});
        runtime->drain();
        next = (next + 1) % frames.size();
    }
    // The gate drops with a log line: any line means frames were not drawn.
    if (!engine->currentDiagnostics().log.empty()) {
        state.SkipWithError(engine->currentDiagnostics().log.back().c_str());
    }
    for (const auto& consumer : consumers) {
        consumer->cancel();
    }
    engine.reset();
    runtime->drain();
}

void gateCodecAndCanvas(benchmark::State& state) {
    const auto frames = strokeFrames();
    FrameGate gate(peer.deviceId);
    gate.markAuthenticated();
    SessionCanvas canvas;
    const PeerIdentity carrier{peer.userId, peer.deviceId};
    size_t next = 0;
    for (auto _ : state) {
        auto verdict = gate.admit(frames[next], "note", "room");
        const auto* accepted = verdict.as<FrameGate::Verdict::Accept>();
        if (!accepted) {
            state.SkipWithError("a frame was not admitted");
            break;
        }
        if (const auto operation = StrokeCodec::decode(accepted->envelope)) {
            canvas = canvas.applying(*operation, carrier, carrier);
        }
        benchmark::DoNotOptimize(canvas);
        next = (next + 1) % frames.size();
    }
}

} // namespace

BENCHMARK(throughTheEngine);
BENCHMARK(gateCodecAndCanvas);

ORVI_RATIO_MAIN("throughTheEngine", "gateCodecAndCanvas")
