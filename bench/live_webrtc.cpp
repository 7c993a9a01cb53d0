// Live links over real webrtcbin peers on 127.0.0.1, in one process, each figure beside its yardstick
// in the same run: a 16-point stroke batch from one engine's sendStroke to the other engine's canvas,
// and 8 MiB of 16 KiB image chunks under the engine's pacing; beside the same bytes between two bare
// PeerLinks and over a QWebSocket to a QWebSocketServer on 127.0.0.1.

#include "OrviCore/Live/LiveProtocol.h"
#include "OrviCore/Live/StickerCodec.h"
#include "OrviCore/Live/StrokeCodec.h"
#include "OrviLive/WebRTC/PeerLink.h"
#include "bench/Iterations.h"
#include "tests/OrviLive/WebRTC/RealEngines.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <mutex>

using namespace orvi;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int batchPoints = 16;
constexpr int batchesPerStroke = 62;
constexpr int latencySamples = 310; // five strokes
constexpr size_t chunkBytes = 16384;
constexpr size_t imageBytes = 8 * 1024 * 1024;
constexpr size_t imageChunks = imageBytes / chunkBytes;
// The engine's pacing: it sends while the channel's backlog is under 256 KiB, else looks again in 10 ms
// or as soon as the channel reports a backlog under the limit.
constexpr uint64_t backlogLimit = 262144;
constexpr auto paceStep = 10ms;

// A count that other threads raise; the bench waits for it.
class Arrivals {
  public:
    void add(uint64_t count = 1) {
        {
            const std::lock_guard guard(lock_);
            count_ += count;
        }
        changed_.notify_all();
    }
    void set(uint64_t count) {
        {
            const std::lock_guard guard(lock_);
            count_ = count;
        }
        changed_.notify_all();
    }
    // Whether `count` was reached in time.
    bool reach(uint64_t count, std::chrono::milliseconds patience = 30s) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, patience, [&] { return count_ >= count; });
    }
    uint64_t count() {
        const std::lock_guard guard(lock_);
        return count_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t count_ = 0;
};

// The figures of the run: latencies in microseconds, throughputs in bytes per second.
std::map<std::string, std::vector<double>> latencies;
std::map<std::string, double> throughputs;

LiveWire::Envelope envelope(uint64_t index) {
    LiveWire::Envelope made;
    made.protocolVersion = LiveProtocol::version;
    made.sessionId = "session-1";
    made.noteId = "note";
    made.senderUserId = "user-a";
    made.senderDeviceId = "device-a";
    made.messageId = "message-" + std::to_string(index);
    made.roomId = "room";
    return made;
}

std::vector<NormalizedPoint> batch(int index) {
    std::vector<NormalizedPoint> points;
    for (int i = 0; i < batchPoints; ++i) {
        const float t = 0.1f + 0.0005f * static_cast<float>(index * batchPoints + i);
        points.push_back({t, 1 - t, 0.5f, static_cast<uint32_t>(i * 16)});
    }
    return points;
}

// The bytes of one stroke batch and one image chunk as the engine frames them.
std::vector<uint8_t> strokeBatchBytes() {
    return LiveProtocol::encode(
        StrokeCodec::encode(LiveStrokeOperation::Points{"stroke", batch(1)}, envelope(1)));
}
std::vector<uint8_t> imageChunkBytes() {
    const auto chunks = StickerCodec::chunks("image", std::vector<uint8_t>(imageBytes, 7));
    return LiveProtocol::encode(StickerCodec::encode(chunks[1], envelope(2)));
}

// Times from the send until `arrived` counts `step` more, once a sample; `after` runs untimed after
// each. `send` gives the moment the sending call began, on whichever thread owns the sender: the hop
// to that thread is the harness's, not the path's.
void sampleLatency(benchmark::State& state, const std::string& name, Arrivals& arrived, uint64_t step,
                   const std::function<Clock::time_point()>& send, const std::function<void()>& after = {}) {
    auto& samples = latencies[name];
    for (auto _ : state) {
        const uint64_t next = arrived.count() + step;
        const auto start = send();
        if (!arrived.reach(next)) {
            state.SkipWithError("a message did not arrive");
            return;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        samples.push_back(took.count() * 1e6);
        if (after) {
            after();
        }
    }
}

// Times `sendAll` until `arrived` counts `count` more, once a run of 8 MiB.
void sampleThroughput(benchmark::State& state, const std::string& name, Arrivals& arrived, uint64_t count,
                      const std::function<void()>& sendAll) {
    double seconds = 0;
    for (auto _ : state) {
        const uint64_t until = arrived.count() + count;
        const auto start = Clock::now();
        sendAll();
        if (!arrived.reach(until)) {
            state.SkipWithError("the image did not arrive");
            return;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * imageBytes));
    throughputs[name] = static_cast<double>(state.iterations() * imageBytes) / seconds;
}

// Two proven engines; b counts the points of a's stroke on its canvas and the images it stores.
struct EnginePair {
    RealEngines engines;
    ScenarioDevice* a = nullptr;
    ScenarioDevice* b = nullptr;
    Arrivals points;
    Arrivals images;
    std::shared_ptr<Job> counting;

    bool connect() {
        a = &engines.device("a");
        b = &engines.device("b");
        engines.onEngines([&] {
            b->engine->setStoreImage([this](std::string, std::vector<uint8_t>) -> Task<void> {
                images.add();
                co_return;
            });
            counting = engines.runtime->start(countPoints(b->engine->canvasStream(), points));
        });
        engines.bothJoin(*a, *b);
        return engines.eventually([&] {
            return RealEngines::provenIds(*a->engine).size() == 1 &&
                   RealEngines::provenIds(*b->engine).size() == 1;
        });
    }

    static Task<void> countPoints(AsyncStream<SessionCanvas> canvases, Arrivals& points) {
        while (auto canvas = co_await canvases.next()) {
            size_t count = 0;
            for (const auto& stroke : canvas->inProgress()) {
                count += stroke.points.size();
            }
            points.set(count);
        }
    }
};

// Two bare links on loopback, each description sent whole once its gathering is over.
struct LinkPair {
    std::shared_ptr<SystemLiveRuntime> runtime = std::make_shared<SystemLiveRuntime>();
    std::shared_ptr<PipelineEndings> endings = std::make_shared<PipelineEndings>();
    PeerLink a{{}, {.relayOnly = false, .loopbackOnly = true}, endings};
    PeerLink b{{}, {.relayOnly = false, .loopbackOnly = true}, endings};
    Arrivals frames;
    Arrivals drains; // a's backlog reported under the limit
    std::vector<std::shared_ptr<Job>> counting;

    template <class T> T run(Task<T> task) {
        std::promise<T> result;
        auto future = result.get_future();
        const auto settling = runtime->start(settle(std::move(task), result));
        return future.get();
    }
    template <class T> static Task<void> settle(Task<T> task, std::promise<T>& result) {
        result.set_value(co_await std::move(task));
    }
    static Task<void> countFrames(AsyncStream<PeerSignal> signals, Arrivals& frames) {
        while (auto signal = co_await signals.next()) {
            if (std::holds_alternative<PeerSignal::Frame>(signal->value)) {
                frames.add();
            }
        }
    }
    static Task<void> countDrains(AsyncStream<PeerSignal> signals, Arrivals& drains) {
        while (auto signal = co_await signals.next()) {
            if (const auto* backlog = std::get_if<PeerSignal::BufferedAmount>(&signal->value);
                backlog && backlog->bytes < backlogLimit) {
                drains.add();
            }
        }
    }
    static bool gathered(const PeerLink& link) {
        const auto until = Clock::now() + 10s;
        while (!link.gatheringComplete() && Clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return link.gatheringComplete();
    }

    bool connect() {
        counting.push_back(runtime->start(countFrames(b.signals(), frames)));
        counting.push_back(runtime->start(countDrains(a.signals(), drains)));
        const auto offer = run(a.makeOffer());
        if (!offer || !run(a.setLocalDescription(*offer)) || !gathered(a) ||
            !run(b.setRemoteDescription(*a.localDescription()))) {
            return false;
        }
        const auto answer = run(b.makeAnswer());
        if (!answer || !run(b.setLocalDescription(*answer)) || !gathered(b) ||
            !run(a.setRemoteDescription(*b.localDescription()))) {
            return false;
        }
        const auto until = Clock::now() + 10s;
        while (!a.isOpen() && Clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return a.isOpen();
    }
    // No closed link's pipeline outlives the pair.
    ~LinkPair() {
        a.close();
        b.close();
        endings->waitForAll();
    }
};

// A WebSocket server and its client on 127.0.0.1, both on a thread with its own event loop.
class SocketPair {
  public:
    SocketPair() {
        anchor_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                server_ = new QWebSocketServer("bench", QWebSocketServer::NonSecureMode);
                QObject::connect(server_, &QWebSocketServer::newConnection, server_, [this] {
                    QWebSocket* accepted = server_->nextPendingConnection();
                    accepted->setParent(
                        server_); // the caller owns an accepted socket: it goes with the server
                    QObject::connect(accepted, &QWebSocket::binaryMessageReceived, accepted,
                                     [this](const QByteArray&) { frames.add(); });
                    opened_.add();
                });
                server_->listen(QHostAddress::LocalHost, 0);
                client_ = new QWebSocket();
                client_->open(QUrl("ws://127.0.0.1:" + QString::number(server_->serverPort())));
            },
            Qt::BlockingQueuedConnection);
    }
    ~SocketPair() {
        QMetaObject::invokeMethod(
            &anchor_,
            [this] {
                delete client_;
                delete server_;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool connected() { return opened_.reach(1); }
    // Sends `bytes` `count` times, on the sockets' thread; when the sending began there.
    std::future<Clock::time_point> send(const std::vector<uint8_t>& bytes, size_t count = 1) {
        const QByteArray message(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size()));
        auto began = std::make_shared<std::promise<Clock::time_point>>();
        auto future = began->get_future();
        QMetaObject::invokeMethod(&anchor_, [this, message, count, began] {
            began->set_value(Clock::now());
            for (size_t i = 0; i < count; ++i) {
                client_->sendBinaryMessage(message);
            }
        });
        return future;
    }

    Arrivals frames;

  private:
    QThread thread_;
    QObject anchor_; // lives on the thread: what is invoked on it runs there
    QWebSocketServer* server_ = nullptr;
    QWebSocket* client_ = nullptr;
    Arrivals opened_;
};

EnginePair* engines = nullptr;
LinkPair* links = nullptr;
SocketPair* sockets = nullptr;

void strokeBatchEngine(benchmark::State& state) {
    int step = 0;
    int stroke = 0;
    const auto strokeId = [&] { return "stroke-" + std::to_string(stroke); };
    const auto send = [&] {
        return engines->engines.onEngines([&] {
            const auto began = Clock::now();
            if (step == 0) {
                engines->a->engine->sendStroke(LiveStrokeOperation::Begin{.strokeId = strokeId(),
                                                                          .tool = DrawingTool::pen,
                                                                          .colorARGB = 0xff203040,
                                                                          .width = 0.01f,
                                                                          .points = batch(0)});
            } else {
                engines->a->engine->sendStroke(LiveStrokeOperation::Points{strokeId(), batch(step)});
            }
            return began;
        });
    };
    // A finished stroke is cancelled, so that the canvas stays small.
    const auto after = [&] {
        if (++step < batchesPerStroke) {
            return;
        }
        engines->engines.onEngines(
            [&] { engines->a->engine->sendStroke(LiveStrokeOperation::Cancel{strokeId()}); });
        const auto until = Clock::now() + 10s;
        while (engines->points.count() != 0 && Clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        step = 0;
        ++stroke;
    };
    sampleLatency(state, "engine", engines->points, batchPoints, send, after);
}

void strokeBatchLink(benchmark::State& state) {
    const auto bytes = strokeBatchBytes();
    sampleLatency(state, "link", links->frames, 1, [&] {
        const auto began = Clock::now();
        links->a.send(bytes);
        return began;
    });
}

void strokeBatchWebSocket(benchmark::State& state) {
    const auto bytes = strokeBatchBytes();
    sampleLatency(state, "websocket", sockets->frames, 1, [&] { return sockets->send(bytes).get(); });
}

void imageEngine(benchmark::State& state) {
    const std::vector<uint8_t> image(imageBytes, 7);
    int index = 0;
    sampleThroughput(state, "engine", engines->images, 1, [&] {
        engines->engines.onEngines([&] {
            const std::string imageId = "image-" + std::to_string(index++);
            engines->a->engine->placeSticker({.stickerId = "sticker-" + imageId,
                                              .imageId = imageId,
                                              .center = {0.5f, 0.5f},
                                              .width = 0.2f},
                                             image);
        });
    });
}

void imageLink(benchmark::State& state) {
    const auto chunk = imageChunkBytes();
    sampleThroughput(state, "link", links->frames, imageChunks, [&] {
        for (size_t sent = 0; sent < imageChunks; ++sent) {
            // Counted before the look, so that a drain reported meanwhile ends the wait.
            for (uint64_t drained = links->drains.count(); links->a.bufferedAmount() >= backlogLimit;
                 drained = links->drains.count()) {
                links->drains.reach(drained + 1, paceStep);
            }
            links->a.send(chunk);
        }
    });
}

void imageWebSocket(benchmark::State& state) {
    const auto chunk = imageChunkBytes();
    sampleThroughput(state, "websocket", sockets->frames, imageChunks,
                     [&] { sockets->send(chunk, imageChunks); });
}

double percentile(std::vector<double> samples, double fraction) {
    std::ranges::sort(samples);
    return samples.empty() ? 0
                           : samples[static_cast<size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

void report() {
    std::printf("\nstroke batch, one way (µs)      median     p99\n");
    for (const char* name : {"engine", "link", "websocket"}) {
        std::printf("  %-28s %8.1f %8.1f\n", name, percentile(latencies[name], 0.5),
                    percentile(latencies[name], 0.99));
    }
    std::printf("image chunks (MiB/s)\n");
    for (const char* name : {"engine", "link", "websocket"}) {
        std::printf("  %-28s %8.1f\n", name, throughputs[name] / (1024 * 1024));
    }
    const auto ratio = [](const char* what, double value, const char* goal) {
        std::printf("ratio %s: %.3f (goal %s)\n", what, value, goal);
    };
    const double engineMedian = percentile(latencies["engine"], 0.5);
    ratio("latency engine / websocket", engineMedian / percentile(latencies["websocket"], 0.5), "<= 10");
    ratio("throughput engine / websocket", throughputs["engine"] / throughputs["websocket"], ">= 0.3");
    // Where the throughput is lost: the bare links alone beside the socket, the same bytes.
    std::printf("throughput link / websocket: %.3f\n", throughputs["link"] / throughputs["websocket"]);
    ratio("latency engine / link", engineMedian / percentile(latencies["link"], 0.5), "<= 1.5");
    ratio("throughput engine / link", throughputs["engine"] / throughputs["link"], ">= 0.8");
}

} // namespace

BENCHMARK(strokeBatchEngine)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(latencySamples))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(strokeBatchLink)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(latencySamples))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(strokeBatchWebSocket)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(latencySamples))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(imageEngine)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(imageLink)->UseManualTime()->Iterations(orvi::bench::iterations(5))->Unit(benchmark::kMillisecond);
BENCHMARK(imageWebSocket)
    ->UseManualTime()
    ->Iterations(orvi::bench::iterations(5))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    EnginePair enginePair;
    LinkPair linkPair;
    SocketPair socketPair;
    if (!enginePair.connect() || !linkPair.connect() || !socketPair.connected()) {
        std::fprintf(stderr, "the peers did not connect\n");
        return 1;
    }
    engines = &enginePair;
    links = &linkPair;
    sockets = &socketPair;
    benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    return 0;
}
