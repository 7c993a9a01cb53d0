#pragma once

// The app's note store against the development backend, for benches that measure the app's reads
// and sends end to end: one application, a temporary folder that also holds the cache, the server,
// Alice enrolled and befriended with Bob, her API client and storage transport, a real SQLite store,
// the media and note repositories.
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Store/OrviModel.h"
#include "tests/Support/TestDevServer.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace orvi::bench {

struct DevServerStore {
    static int64_t wallMillis() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    int argc = 1;
    char name[6] = "bench";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    QTemporaryDir folder;
    std::filesystem::path root = std::filesystem::path(folder.path().toStdString());
    orvi::testing::TestDevServer server;
    orvi::testing::TestDevServer::Device alice;
    std::string conversationId;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<StorageTransport> transport;
    FileStore files{root / "durable", root / "disposable"};
    std::unique_ptr<Storage> storage;
    std::unique_ptr<MediaRepository> media;
    std::unique_ptr<NoteRepository> notes;
    std::unique_ptr<RevisionPublisher> publisher;

    DevServerStore() : alice(server.enroll("alice", "Alice")) {
        QLoggingCategory::setFilterRules("orvi.devserver.info=false\napp.orvi.*.info=false");
        // The app's private temporary folder lies under the cache.
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((root / "cache").string()));
        const auto bob = server.enroll("bob", "Bob");
        conversationId = server.befriend(alice, bob);
        api = server.client(alice);
        transport = server.storage();
        storage = std::move(*Storage::open(root / "Orvi.sqlite", OrviModel::versions()));
        const ReadContext context{*api, *storage, [] { return uint64_t{1}; }, wallMillis};
        media = std::make_unique<MediaRepository>(context, *transport, MediaCache(files));
        notes = std::make_unique<NoteRepository>(context, *media, files);
        publisher = std::make_unique<RevisionPublisher>(context, *media, files, *notes);
    }

    // A new note of the conversation on white paper; empty when it cannot be made.
    std::string newNote() {
        auto note = QCoro::waitFor(
            notes->createNote(EntityID<ConversationKind>(conversationId), std::nullopt, 0xFFFFFFFF));
        return note ? note->noteId : std::string();
    }
};

} // namespace orvi::bench
