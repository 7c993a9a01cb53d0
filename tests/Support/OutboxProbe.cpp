// The app's sending services in a process of their own, for tests that kill it mid-send or give it
// a disk that fills up: over a real store file and file areas, against a development server in the
// test's process. At each start it does what the app does at launch (staged uploads cleared,
// interrupted rows queued again), queues what the saved draft of the note still holds and drains
// until nothing is left to retry.
//
//   orvi-outbox-probe api=<address> host=<invitation host> ca=<CA file> token=<identity token>
//                     user=<user id> device=<device id> folder=<data folder> note=<note id>
//                     [mode=full-disk]
//
// ORVI_PROBE_STOP=enqueue or drain ends the process at once just before that step. With
// mode=full-disk the folder is a small file system of its own: the probe fills it, tries to queue
// and send, frees it and sends again, printing each step. The exit status is 0 when no row is left.

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/Outbox.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Drawing/DraftEnvelope.h"
#include "tests/Support/TestDevServer.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>

using namespace orvi;

namespace {

namespace fs = std::filesystem;

void stopBefore(const char* step) {
    if (qEnvironmentVariable("ORVI_PROBE_STOP") == QLatin1String(step)) {
        std::raise(SIGKILL);
    }
}

int64_t wallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Takes every free byte of the file system the folder lies on.
void fill(const fs::path& folder) {
    std::ofstream ballast(folder / "ballast", std::ios::binary | std::ios::app);
    const std::string block(4096, 'x');
    while (ballast.write(block.data(), block.size()) && ballast.flush()) {
    }
}

void release(const fs::path& folder) {
    std::error_code ignored;
    fs::remove(folder / "ballast", ignored);
}

struct Services {
    Storage& storage;
    NoteRepository& notes;
    Outbox& outbox;
    EntityID<NoteKind> noteId;
    fs::path folder;

    QCoro::Task<std::vector<Mark>> draftMarks() {
        auto key = noteId;
        auto saved = co_await storage.draft(std::move(key));
        const auto draft = saved && *saved ? DraftEnvelope::decode((*saved)->payload) : std::nullopt;
        co_return draft ? draft->pending().vector() : std::vector<Mark>{};
    }
    QCoro::Task<bool> enqueueDraft() {
        auto marks = co_await draftMarks();
        if (marks.empty()) {
            co_return true;
        }
        stopBefore("enqueue");
        auto note = noteId;
        auto key = noteId;
        auto queued = co_await outbox.enqueue(std::move(note), 0, std::move(marks), std::nullopt,
                                              std::nullopt, std::move(key));
        co_return queued.has_value();
    }
    QCoro::Task<void> drain() {
        for (int pass = 0; pass < 5; ++pass) {
            const auto outcome = co_await outbox.drain();
            if (outcome != SendOutcome::retry) {
                co_return;
            }
        }
    }
    QCoro::Task<std::vector<PendingRevisionRecord>> rows() {
        auto read = co_await storage.pendingRevisions();
        co_return read ? std::move(*read) : std::vector<PendingRevisionRecord>{};
    }
    QCoro::Task<void> report(const char* step) {
        const auto left = co_await rows();
        const auto marks = co_await draftMarks();
        std::cout << "[disk] " << step << ": rows " << left.size();
        for (const auto& row : left) {
            std::cout << " (" << rawValue(row.state) << " " << row.lastFailure.value_or("-") << ")";
        }
        std::cout << ", draft marks " << marks.size() << std::endl;
    }

    QCoro::Task<int> send() {
        notes.removeStagedUploads();
        co_await outbox.requeueInterrupted();
        const bool queued = co_await enqueueDraft();
        if (!queued) {
            co_return 2;
        }
        stopBefore("drain");
        co_await drain();
        const auto left = co_await rows();
        co_return left.empty() ? 0 : 1;
    }

    QCoro::Task<int> sendOnAFullDisk() {
        fill(folder);
        const bool queuedOnFull = co_await enqueueDraft();
        std::cout << "[disk] enqueue on a full disk " << (queuedOnFull ? "succeeded" : "failed") << std::endl;
        co_await report("after the refused enqueue");
        release(folder);
        const bool queued = co_await enqueueDraft();
        if (!queued) {
            co_return 2;
        }
        fill(folder);
        co_await drain();
        co_await report("after a drain on a full disk");
        release(folder);
        const auto stopped = co_await rows();
        for (const auto& row : stopped) {
            if (row.state == PendingState::blocked) {
                auto pendingId = row.pendingId;
                co_await outbox.retry(std::move(pendingId));
            }
        }
        co_await drain();
        co_await report("after the space came back");
        const auto left = co_await rows();
        co_return left.empty() && !queuedOnFull ? 0 : 1;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::map<std::string, std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto equals = argument.find('=');
        if (equals != std::string::npos) {
            given[argument.substr(0, equals)] = argument.substr(equals + 1);
        }
    }
    const fs::path folder = given["folder"];
    auto storage = Storage::open(folder / "Store" / "Orvi.sqlite", OrviModel::versions());
    if (!storage) {
        std::cerr << "the store does not open" << std::endl;
        return 2;
    }
    const FileStore files(folder / "durable", folder / "disposable");
    const orvi::testing::TestDevServer::Device device{
        .subject = "probe", .token = given["token"], .userId = given["user"], .deviceId = given["device"]};
    auto api = orvi::testing::TestDevServer::clientOf(given["api"], given["host"], device);
    auto transport = orvi::testing::TestDevServer::storageOf(
        given["ca"], QString::fromStdString((folder / "transfers").string()));
    const ReadContext context{*api, **storage, [] { return uint64_t(1); }, wallMillis};
    MediaRepository media(context, *transport, MediaCache(files));
    NoteCommentStore comments(context, {});
    NoteRepository notes(context, media, files, &comments);
    RevisionPublisher publisher(context, media, files, notes);
    Outbox outbox(**storage, notes, publisher, {}, &comments);

    Services services{**storage, notes, outbox, EntityID<NoteKind>(given["note"]), folder};
    return QCoro::waitFor(given["mode"] == "full-disk" ? services.sendOnAFullDisk() : services.send());
}
