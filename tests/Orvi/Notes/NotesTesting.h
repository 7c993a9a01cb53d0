#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Media/MediaRepository.h"
#include "Orvi/Notes/NoteRepository.h"
#include "Orvi/Outbox/NoteCommentStore.h"
#include "Orvi/Outbox/RevisionPublisher.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviCore/Codecs/PNGEncoder.h"
#include "OrviDevServer/Control/ControlBodies.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvi::testing {

inline int64_t wallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

inline std::string upperCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// A PNG of one colour, straight alpha.
inline std::string solidPNG(int width, int height, uint32_t argb = 0xFF3366CC) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(),
                    {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
    }
    const auto png = PNGEncoder::encode(rgba, width, height);
    return {png->begin(), png->end()};
}

// The development backend with two friends and their direct conversation, and Alice's app side of
// it: her API client, the transport, a real store file, the file areas, the media and the notes.
class NotesTest : public ::testing::Test {
  protected:
    NotesTest()
        : alice(server.enroll("alice", "Alice")), bob(server.enroll("bob", "Bob")),
          conversationId(server.befriend(alice, bob)), api(server.client(alice)), transport(server.storage()),
          files(root() / "durable", root() / "disposable") {
        auto opened = Storage::open(root() / "Store" / "Orvi.sqlite", OrviModel::versions());
        EXPECT_TRUE(opened);
        storage = std::move(*opened);
        media = std::make_unique<MediaRepository>(context(), *transport, MediaCache(files));
        comments = std::make_unique<NoteCommentStore>(context(), [] {});
        notes = std::make_unique<NoteRepository>(context(), *media, files, comments.get());
        publisher = std::make_unique<RevisionPublisher>(context(), *media, files, *notes);
    }

    std::filesystem::path root() const { return std::filesystem::path(folder.path().toStdString()); }
    ReadContext context() {
        return {*api, *storage, [this] { return generation; }, [] { return wallMillis(); }};
    }
    template <class Task> auto await(Task&& task) { return QCoro::waitFor(std::forward<Task>(task)); }

    Note newNote(std::optional<uint32_t> colour = 0xFFFFFFFF) {
        auto note = await(notes->createNote(conversationId, std::nullopt, colour));
        EXPECT_TRUE(note.has_value());
        return note.value_or(Note{});
    }
    // A sticker with a picture of its own in the stickers area.
    Mark pictureSticker(const std::string& id, const std::string& png) {
        EXPECT_TRUE(files.write(png, "picture-" + id + ".png", FileStore::Area::stickers));
        return Mark::image(*Sticker::make(id, alice.userId, alice.deviceId, "picture-" + id,
                                          {0.5f, 0.5f, {}, {}}, 0.4f, 0, 1, std::nullopt, std::nullopt,
                                          std::nullopt));
    }
    Mark stroke(const std::string& id, float y = 0.3f) {
        return Mark::ink(*Stroke::make(id, alice.userId, alice.deviceId, DrawingTool::pen, 0xFF202020, 0.03f,
                                       {{0.1f, y, {}, {}}, {0.9f, y + 0.2f, {}, {}}}, 1, {}, {}));
    }
    // How many revisions the server holds for the note.
    size_t serverRevisions(const EntityID<NoteKind>& noteId) {
        const auto list = server.sendAs(alice, "GET", "api/v1/notes/" + noteId.rawValue + "/revisions")
                              .as<api::RevisionListDTO>();
        return list.revisions.size();
    }
    void clearFaults() { EXPECT_EQ(server.control("DELETE", "faults").status, 204); }
    int64_t hits(const std::string& ruleId) {
        const auto rule =
            api::decode<devserver::FaultRuleDTO>(server.control("GET", "faults/" + ruleId).body);
        return rule ? static_cast<int64_t>(rule->hits.size()) : -1;
    }
    // A rule that only counts the requests it meets.
    std::string countRequests(const std::string& method, const std::string& path) {
        return server.addFault(R"({"method":")" + method + R"(","path":")" + path +
                               R"(","action":"DELAY","delayMilliseconds":0,"count":1000})");
    }
    // A comment of Alice's in `state`, stored as the canvas stores it.
    NoteComment storeComment(const EntityID<NoteKind>& noteId, const std::string& commentId,
                             CommentState state = CommentState::queued,
                             std::optional<std::string> roomId = std::nullopt) {
        NoteComment comment{.noteId = noteId,
                            .commentId = commentId,
                            .authorUserId = alice.userId,
                            .authorDeviceId = alice.deviceId,
                            .body = "about " + commentId,
                            .clientCreatedAt = wallMillis(),
                            .state = state,
                            .sequence = std::nullopt,
                            .roomId = std::move(roomId)};
        EXPECT_TRUE(await(storage->composeComment(comment, true, wallMillis())));
        return comment;
    }
    // The note's stored comments: id → state.
    std::map<std::string, CommentState> commentStates(const EntityID<NoteKind>& noteId) {
        std::map<std::string, CommentState> states;
        for (const auto& each : await(storage->commentThread(noteId)).value_or(std::vector<NoteComment>{})) {
            states[each.commentId] = each.state;
        }
        return states;
    }

    QTemporaryDir folder;
    TestDevServer server;
    TestDevServer::Device alice;
    TestDevServer::Device bob;
    EntityID<ConversationKind> conversationId;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<StorageTransport> transport;
    FileStore files;
    std::unique_ptr<Storage> storage;
    uint64_t generation = 1;
    std::unique_ptr<MediaRepository> media;
    std::unique_ptr<NoteCommentStore> comments;
    std::unique_ptr<NoteRepository> notes;
    std::unique_ptr<RevisionPublisher> publisher;
};

} // namespace orvi::testing
