// One drain of 100 queued sends over 10 notes against the development backend, beside a plain loop
// of the API client making the same requests (the note, its revisions, the authorisation, three
// part uploads and the append) with parts from the same core calls and no store: what the outbox,
// its rows and the repository's reads and write-through add to sending.
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/Domain/CanonicalUUID.h"
#include "Orvi/Media/HexDigest.h"
#include "Orvi/Outbox/Outbox.h"
#include "OrviCore/Media/RevisionImages.h"
#include "OrviCore/Wire/RevisionCodec.h"
#include "bench/DevServerStore.h"
#include "bench/Iterations.h"

#include <fstream>
#include <map>

#include "bench/RatioReport.h"

namespace {

using namespace orvi;
namespace fs = std::filesystem;

constexpr int noteCount = 10;
constexpr int sendsPerNote = 10;

// The outbox over the shared store, and strokes that differ from one another.
struct Fixture : bench::DevServerStore {
    std::unique_ptr<Outbox> outbox = std::make_unique<Outbox>(*storage, *notes, *publisher);
    int64_t strokes = 0;

    Mark stroke() {
        const float y = static_cast<float>(++strokes % 90) / 100;
        return Mark::ink(*Stroke::make("s" + std::to_string(strokes), alice.userId, alice.deviceId,
                                       DrawingTool::pen, 0xFF202020, 0.03f,
                                       {{0.1f, y, {}, {}}, {0.9f, y + 0.05f, {}, {}}}, 1, {}, {}));
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void BM_OutboxDrain(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> noteIds;
        for (int i = 0; i < noteCount; ++i) {
            noteIds.push_back(f.newNote());
        }
        for (int send = 0; send < sendsPerNote; ++send) {
            for (const auto& noteId : noteIds) {
                QCoro::waitFor(f.outbox->enqueue(EntityID<NoteKind>(noteId), send, {f.stroke()}, {}, {}, {}));
            }
        }
        state.ResumeTiming();
        const auto outcome = QCoro::waitFor(f.outbox->drain());
        if (outcome != SendOutcome::drained) {
            state.SkipWithError("the drain did not send everything");
        }
    }
}
BENCHMARK(BM_OutboxDrain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(3))
    ->UseRealTime();

// The requests of one send, made straight through the client and the transport.
QCoro::Task<bool> sendPlainly(Fixture& f, EntityID<NoteKind> noteId, std::vector<Mark>& drawn, Mark mark) {
    auto noteEndpoint = Endpoint::note(noteId);
    CancellationToken c1;
    auto note = co_await f.api->send<api::NoteDTO>(std::move(noteEndpoint), std::move(c1));
    auto revisionsEndpoint = Endpoint::revisions(noteId);
    CancellationToken c2;
    auto revisions = co_await f.api->send<api::RevisionListDTO>(std::move(revisionsEndpoint), std::move(c2));
    if (!note || !revisions) {
        co_return false;
    }
    const CanvasAspectRatio aspect{3, 4};
    const std::vector<Mark> batch{mark};
    drawn.push_back(mark);
    const auto deltaBytes = RevisionCodec::encode(aspect, batch);
    const auto overlayBytes = RevisionImages::overlay(aspect, batch, {});
    const auto compositeBytes = RevisionImages::composite(aspect, nullptr, 0xFFFFFFFF, drawn, {});
    const std::map<std::string, std::string> parts{
        {"delta", std::string(deltaBytes.begin(), deltaBytes.end())},
        {"overlay", std::string(overlayBytes->begin(), overlayBytes->end())},
        {"composite", std::string(compositeBytes->begin(), compositeBytes->end())}};
    api::AuthorizeRevisionRequestDTO request;
    const std::initializer_list<std::pair<const char*, api::RevisionPartRequestDTO*>> announced{
        {"delta", &request.delta}, {"overlay", &request.overlay}, {"composite", &request.composite}};
    for (const auto& [partName, entry] : announced) {
        const auto& bytes = parts.at(partName);
        *entry = {static_cast<int64_t>(bytes.size()), sha256Hex(bytes), std::nullopt};
    }
    auto authorizing = *Endpoint::authorizeRevision(noteId, request);
    CancellationToken c3;
    auto slots =
        co_await f.api->send<api::AuthorizeRevisionResponseDTO>(std::move(authorizing), std::move(c3));
    if (!slots) {
        co_return false;
    }
    for (const auto& [partName, bytes] : parts) {
        const auto file = f.root / ("plain-" + newLowerCaseUUID());
        std::ofstream(file, std::ios::binary) << bytes;
        auto path = QString::fromStdString(file.string());
        auto url = QUrl(QString::fromStdString(slots->uploads.at(partName).url));
        std::string type = "application/octet-stream";
        api::HeaderFields headers;
        CancellationToken c4;
        auto uploaded = co_await f.transport->upload(std::move(path), std::move(url), std::move(type),
                                                     std::move(headers), std::move(c4));
        if (!uploaded) {
            co_return false;
        }
    }
    api::AppendRevisionRequestDTO append{.uploadToken = slots->uploadToken,
                                         .baseSequence = note->currentSequence,
                                         .contentHash = request.delta.sha256,
                                         .formatVersion = RevisionCodec::formatVersion(batch),
                                         .liveSessionId = std::nullopt,
                                         .roomId = std::nullopt,
                                         .contributorUserIds = std::vector<std::string>{f.alice.userId},
                                         .comments = std::nullopt};
    auto appending = *Endpoint::appendRevision(noteId, append);
    CancellationToken c5;
    auto appended = co_await f.api->send<api::RevisionDTO>(std::move(appending), std::move(c5));
    co_return appended.has_value();
}

void BM_PlainSends(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> noteIds;
        std::map<std::string, std::vector<Mark>> drawn;
        for (int i = 0; i < noteCount; ++i) {
            noteIds.push_back(f.newNote());
        }
        state.ResumeTiming();
        for (int send = 0; send < sendsPerNote; ++send) {
            for (const auto& noteId : noteIds) {
                if (!QCoro::waitFor(sendPlainly(f, EntityID<NoteKind>(noteId), drawn[noteId], f.stroke()))) {
                    state.SkipWithError("a plain send failed");
                }
            }
        }
    }
}
BENCHMARK(BM_PlainSends)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(orvi::bench::iterations(3))
    ->UseRealTime();

} // namespace

ORVI_RATIO_MAIN("BM_OutboxDrain/iterations:3/real_time", "BM_PlainSends/iterations:3/real_time")
