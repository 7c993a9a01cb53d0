// The app's side of a live canvas beside the engine and the core alone: a batch of a stroke through
// the canvas session's queue beside the engine's send, a frame that grows one stroke of the peers as
// the canvas model takes and shows it beside the core canvas applying and copying it, and a room
// frame carrying a large description beside parsing its JSON.

#include "Orvi/Canvas/Model/CanvasModel.h"
#include "Orvi/Live/LinksCanvasSession.h"
#include "Orvi/Live/LiveRoomFrames.h"
#include "OrviCore/Live/LiveProtocol.h"
#include "bench/Iterations.h"
#include "bench/RatioReport.h"
#include "tests/OrviLive/Support/FakeSignaling.h"
#include "tests/OrviLive/Support/FakeTransport.h"
#include "tests/OrviLive/Support/LiveLinksTesting.h"
#include "tests/OrviLive/Support/TestPeerSigner.h"
#include "tests/OrviLive/Support/VirtualRuntime.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace orvi;

namespace {

const LiveMember peer{"user-b", "device-b", ""};

std::vector<NormalizedPoint> points(int count, int from) {
    std::vector<NormalizedPoint> result;
    for (int i = 0; i < count; ++i) {
        const float t = 0.1f + 0.0001f * static_cast<float>((from + i) % 8000);
        result.push_back({t, 1 - t, 0.5f, static_cast<uint32_t>(i * 16)});
    }
    return result;
}

// An engine on the virtual runtime with one proven peer on a fake transport.
struct ProvenEngine {
    std::shared_ptr<VirtualRuntime> runtime = std::make_shared<VirtualRuntime>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<LiveLinks> engine = std::make_shared<LiveLinks>(
        LiveLinks::Me{"device-me", "user-me"}, std::make_shared<FakeSignaling>(),
        std::make_shared<TestPeerSigner>(), nullptr, std::make_shared<FakeTransportFactory>(),
        LiveTiming::standard(), [](std::string) -> Task<bool> { co_return true; },
        [](const std::string&, const std::string&) { return false; }, std::vector<uint32_t>{5}, runtime,
        nullptr);

    ProvenEngine() {
        LiveLinksTesting::openSession(
            *engine,
            LiveSession{.sessionId = "session-1", .conversationId = "conversation", .noteId = "note"},
            "room");
        engine->makeLink(peer, transport, std::nullopt);
        LiveLinksTesting::prove(*engine, peer.deviceId, LiveProtocol::version);
        runtime->drain();
    }
    ~ProvenEngine() {
        engine.reset();
        runtime->drain();
    }
};

// Whichever batch bench ran first read slower by a tenth: both send a while untimed before they are
// measured.
template <class Send> void warmUp(const Send& send) {
    for (int i = 0; i < 2000; ++i) {
        send();
    }
}

LiveStrokeOperation batch() {
    return {LiveStrokeOperation::Points{"stroke-1", points(16, 0)}};
}

void batchThroughTheSession(benchmark::State& state) {
    ProvenEngine proven;
    TaskScope mainThreadCalls;
    auto session = std::make_unique<LinksCanvasSession>(
        LinksAccess{.links = proven.engine,
                    .executor = proven.runtime->executor(),
                    .mainThread = MainThreadScope(mainThreadCalls)},
        nullptr, []() -> QCoro::Task<std::vector<Conversation>> { co_return std::vector<Conversation>{}; });
    proven.engine->sendStroke({LiveStrokeOperation::Begin{.strokeId = "stroke-1", .points = points(1, 0)}});
    const LiveStrokeOperation operation = batch();
    const auto sendOne = [&] {
        session->send(operation);
        proven.runtime->drain();
    };
    warmUp(sendOne);
    for (auto _ : state) {
        sendOne();
    }
    session.reset();
    proven.runtime->drain();
    QCoreApplication::processEvents();
}

void batchStraightToTheEngine(benchmark::State& state) {
    ProvenEngine proven;
    proven.engine->sendStroke({LiveStrokeOperation::Begin{.strokeId = "stroke-1", .points = points(1, 0)}});
    const LiveStrokeOperation operation = batch();
    const auto sendOne = [&] {
        benchmark::DoNotOptimize(proven.engine->sendStroke(operation));
        proven.runtime->drain();
    };
    warmUp(sendOne);
    for (auto _ : state) {
        sendOne();
    }
}

// Two peers with 500 finished strokes of 200 points each, and one stroke in progress.
struct Peers {
    std::vector<PeerIdentity> identities{{"user-b", "device-b"}, {"user-c", "device-c"}};
    SessionCanvas canvas;

    Peers() {
        for (const PeerIdentity& identity : identities) {
            for (int stroke = 0; stroke < 500; ++stroke) {
                const std::string id = identity.deviceId + "-" + std::to_string(stroke);
                canvas = canvas.applying({LiveStrokeOperation::Begin{.strokeId = id,
                                                                     .colorARGB = 0xff203040,
                                                                     .width = 0.01f,
                                                                     .points = points(200, stroke)}},
                                         identity, identity);
                canvas = canvas.applying({LiveStrokeOperation::End{id}}, identity, identity);
            }
        }
        canvas = canvas.applying({LiveStrokeOperation::Begin{.strokeId = "growing", .points = points(1, 0)}},
                                 identities[0], identities[0]);
    }
    SessionCanvas grown(int step) const {
        return canvas.applying({LiveStrokeOperation::Points{"growing", points(1, step)}}, identities[0],
                               identities[0]);
    }
};

void growingFrameOnTheModel(benchmark::State& state) {
    const Peers peers;
    CanvasModel model({"user", "device"}, CanvasTarget::scratch(), std::nullopt, {});
    model.live().applyRemote(peers.canvas);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionCanvas next = peers.grown(++step % 64);
        state.ResumeTiming();
        model.live().applyRemote(std::move(next));
        benchmark::DoNotOptimize(model.live().remoteMarksToShow());
    }
    QCoreApplication::processEvents();
}

void growingFrameOnTheCore(benchmark::State& state) {
    const Peers peers;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionCanvas previous = peers.grown(step % 64);
        state.ResumeTiming();
        SessionCanvas next = previous.applying({LiveStrokeOperation::Points{"growing", points(1, ++step)}},
                                               peers.identities[0], peers.identities[0]);
        SessionCanvas copy = next;
        benchmark::DoNotOptimize(copy);
    }
}

std::string signalFrame() {
    const std::string sdp = "v=0\r\n" + std::string(16384, 'a') + "\r\n";
    return nlohmann::json{{"event", "signal"},
                          {"signal",
                           {{"messageId", "message-1"},
                            {"fromDeviceId", "device-b"},
                            {"messageType", "OFFER"},
                            {"payload", sdp},
                            {"createdAt", 1},
                            {"expiresAt", 2}}}}
        .dump();
}

void roomSignalFrame(benchmark::State& state) {
    const std::string frame = signalFrame();
    for (auto _ : state) {
        auto event = liveRoom::event(frame);
        if (!event || !event->as<RoomEvent::Received>()) {
            state.SkipWithError("the frame did not read as a signal");
            break;
        }
        benchmark::DoNotOptimize(event);
    }
}

void parsedJson(benchmark::State& state) {
    const std::string frame = signalFrame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(frame));
    }
}

} // namespace

// The fake transport keeps what it sent: a bounded run keeps its memory small.
BENCHMARK(batchThroughTheSession)->Iterations(orvi::bench::iterations(20000));
BENCHMARK(batchStraightToTheEngine)->Iterations(orvi::bench::iterations(20000));
BENCHMARK(growingFrameOnTheModel)->Unit(benchmark::kMillisecond);
BENCHMARK(growingFrameOnTheCore)->Unit(benchmark::kMillisecond);
BENCHMARK(roomSignalFrame);
BENCHMARK(parsedJson);

int main(int argc, char** argv) {
    // The canvas session and the model hand work to the main thread's event loop.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    orvi::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("batchThroughTheSession/iterations:20000",
                        "batchStraightToTheEngine/iterations:20000");
    reporter.printRatio("growingFrameOnTheModel", "growingFrameOnTheCore");
    reporter.printRatio("roomSignalFrame", "parsedJson");
    benchmark::Shutdown();
    return 0;
}
