// An 8 MiB answer through APIClient::send beside a bare QNetworkAccessManager GET of the same answer
// from the same loopback fake, which runs on a thread of its own: what the pipeline and the origin
// guard add to one exchange. Each send also counts the large blocks the main thread allocates for
// the body: the guard reserves it once from the announced length.
#include "Orvi/API/APIClient.h"
#include "tests/Support/ScriptedServer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

#include <atomic>
#include <future>
#include <thread>

#include "bench/RatioReport.h"

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);

namespace {

constexpr qsizetype answerBytes = 8 * 1024 * 1024;
std::atomic<int> largeAllocations = 0;

} // namespace

// The sanitizers bring their own allocator, which this one would bypass: under them the count stays
// zero.
#ifndef ORVI_SANITIZED
namespace {

// A body grown piece by piece would take blocks of half its size and more, more than once.
constexpr size_t largeBlock = answerBytes / 2;

std::thread::id mainThread = std::this_thread::get_id();

void noteAllocation(size_t size) {
    if (size >= largeBlock && std::this_thread::get_id() == mainThread) {
        largeAllocations.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

extern "C" void* malloc(size_t size) {
    noteAllocation(size);
    return __libc_malloc(size);
}

extern "C" void* realloc(void* block, size_t size) {
    noteAllocation(size);
    return __libc_realloc(block, size);
}
#endif

namespace {

struct Fixture {
    int argc = 1;
    char name[6] = "bench";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    QThread* serverThread = nullptr;
    QUrl base;
    std::unique_ptr<orvi::APIClient> client;
    QNetworkAccessManager bare;

    Fixture() {
        std::promise<QUrl> address;
        serverThread = QThread::create([&address] {
            orvi::testing::ScriptedServer server;
            const auto answer = orvi::testing::ScriptedServer::answer(200, QByteArray(answerBytes, 'n'));
            for (int reply = 0; reply < 100'000; ++reply) {
                server.enqueue(answer);
            }
            address.set_value(server.url());
            QEventLoop().exec();
        });
        serverThread->start();
        base = address.get_future().get();
        client = std::make_unique<orvi::APIClient>(
            *orvi::AppEnvironment::make(orvi::AppEnvironmentID::local, base, "h"), nullptr);
    }
};

Fixture& fixture() {
    static Fixture value;
    return value;
}

void APIClientSend(benchmark::State& state) {
    Fixture& bench = fixture();
    const orvi::Endpoint endpoint = orvi::Endpoint::drawingIdeas("en");
    int allocations = 0;
    for (auto _ : state) {
        largeAllocations = 0;
        auto body = QCoro::waitFor(bench.client->send(endpoint));
        allocations = largeAllocations;
        if (!body || body->bytes.size() != answerBytes) {
            state.SkipWithError("the answer did not arrive whole");
            break;
        }
    }
    state.counters["bodyAllocations"] = allocations;
}
BENCHMARK(APIClientSend)->UseRealTime()->Unit(benchmark::kMillisecond);

void BareNetworkAccessManagerGet(benchmark::State& state) {
    Fixture& bench = fixture();
    const QUrl url = orvi::Endpoint::drawingIdeas("en").url(bench.base);
    for (auto _ : state) {
        QNetworkReply* reply = bench.bare.get(QNetworkRequest(url));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (body.size() != answerBytes) {
            state.SkipWithError("the answer did not arrive whole");
            break;
        }
    }
}
BENCHMARK(BareNetworkAccessManagerGet)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

ORVI_RATIO_MAIN("APIClientSend/real_time", "BareNetworkAccessManagerGet/real_time")
