#include "Orvi/API/Bodies/ConversationBodies.h"
#include "Orvi/API/Bodies/NoteBodies.h"
#include "Orvi/API/Bodies/RevisionBodies.h"
#include "Orvi/API/StorageTransport.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace orvi::devserver {
namespace {

using testing::TestDevServer;

std::filesystem::perms modeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions();
}

std::string digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// Two friends and their direct conversation, with what it takes to send a revision.
struct Notes : ::testing::Test {
    TestDevServer server;
    TestDevServer::Device alice = server.enroll("alice");
    TestDevServer::Device bob = server.enroll("bob");
    std::string conversationId = server.befriend(alice, bob);
    std::unique_ptr<StorageTransport> storage = server.storage();
    std::map<std::string, QByteArray> parts = {
        {"delta", "delta bytes"}, {"overlay", "overlay png"}, {"composite", "composite png"}};

    api::NoteDTO createNote(const TestDevServer::Device& who, const std::string& body = "{}") {
        return server.sendAs(who, "POST", "api/v1/conversations/" + conversationId + "/notes", body)
            .as<api::NoteDTO>(201);
    }
    std::string authorizationBody(size_t stickers = 0, int64_t deltaSize = 0) const {
        const auto part = [&](const std::string& name, int64_t size = 0) {
            const auto& bytes = parts.at(name);
            return R"({"size":)" + std::to_string(size ? size : bytes.size()) + R"(,"sha256":")" +
                   digest(bytes) + R"("})";
        };
        std::string body = R"({"delta":)" + part("delta", deltaSize) + R"(,"overlay":)" + part("overlay") +
                           R"(,"composite":)" + part("composite");
        if (stickers > 0) {
            body += R"(,"stickers":[)";
            for (size_t index = 0; index < stickers; ++index) {
                body += (index ? "," : "") + part("overlay");
            }
            body += "]";
        }
        return body + "}";
    }
    api::AuthorizeRevisionResponseDTO authorize(const TestDevServer::Device& who, const std::string& noteId) {
        return server
            .sendAs(who, "POST", "api/v1/notes/" + noteId + "/revisions/uploads", authorizationBody())
            .as<api::AuthorizeRevisionResponseDTO>();
    }
    std::expected<void, APIError> put(const api::AuthorizeRevisionResponseDTO& authorized,
                                      const std::string& name) {
        const auto& address = authorized.uploads.at(name);
        const QString file = QString::fromStdString((server.dataFolder() / ("part-" + name)).string());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(parts.at(name));
        out.close();
        return QCoro::waitFor(storage->upload(file, QUrl(QString::fromStdString(address.url)),
                                              "application/octet-stream", address.headers));
    }
    void upload(const api::AuthorizeRevisionResponseDTO& authorized) {
        for (const auto& [name, address] : authorized.uploads) {
            ASSERT_TRUE(put(authorized, name)) << name;
        }
    }
    TestDevServer::Answer append(const TestDevServer::Device& who, const std::string& noteId,
                                 const api::AuthorizeRevisionResponseDTO& authorized, int64_t base,
                                 int64_t formatVersion = 8, const std::string& extra = "") {
        return server.sendAs(who, "POST", "api/v1/notes/" + noteId + "/revisions",
                             R"({"uploadToken":")" + authorized.uploadToken + R"(","baseSequence":)" +
                                 std::to_string(base) + R"(,"contentHash":")" + digest(parts.at("delta")) +
                                 R"(","formatVersion":)" + std::to_string(formatVersion) + extra + "}");
    }
    api::RevisionDTO send(const TestDevServer::Device& who, const std::string& noteId, int64_t base) {
        const auto authorized = authorize(who, noteId);
        upload(authorized);
        return append(who, noteId, authorized, base).as<api::RevisionDTO>(201);
    }
};

TEST_F(Notes, ARevisionTravelsThroughStorageToThePeer) {
    const auto note = createNote(alice, R"({"backgroundColor":-1})");
    EXPECT_EQ(note.backgroundColor, -1);
    const auto first = send(alice, note.noteId, 0);
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(first.contentHash, digest(parts.at("delta")));
    const auto second = send(bob, note.noteId, 1);
    EXPECT_EQ(second.sequence, 2);
    EXPECT_EQ(second.authorDeviceId, bob.deviceId);

    const auto list =
        server.sendAs(bob, "GET", "api/v1/conversations/" + conversationId + "/notes").as<api::NoteListDTO>();
    ASSERT_EQ(list.notes.size(), 1u);
    EXPECT_EQ(list.notes[0].currentRevisionId, second.revisionId);
    const auto revisions =
        server.sendAs(alice, "GET", "api/v1/notes/" + note.noteId + "/revisions").as<api::RevisionListDTO>();
    EXPECT_EQ(revisions.currentSequence, 2);
    EXPECT_EQ(revisions.revisions.size(), 2u);
    const auto home = server.sendAs(bob, "GET", "api/v1/conversations").as<api::ConversationListDTO>();
    ASSERT_TRUE(home.conversations.at(0).latestNote);
    EXPECT_EQ(home.conversations[0].latestNote->revisionId, second.revisionId);

    const auto download =
        server
            .sendAs(bob, "GET",
                    "api/v1/notes/" + note.noteId + "/revisions/" + first.revisionId + "/download")
            .as<api::RevisionDownloadDTO>();
    ASSERT_EQ(download.downloads.size(), 3u);
    for (const auto& [name, part] : download.downloads) {
        const auto file =
            QCoro::waitFor(storage->download(QUrl(QString::fromStdString(part.url)), digest(parts.at(name))));
        EXPECT_TRUE(file) << name;
    }
    // The conversation holds a note, so it is not deleted under it.
    EXPECT_EQ(
        server.sendAs(alice, "DELETE", "api/v1/conversations/direct", R"({"userId":")" + bob.userId + R"("})")
            .code(),
        "CONVERSATION_NOT_EMPTY");
}

TEST_F(Notes, AppendingChecksItsBaseTokenPartsAndFormat) {
    const auto note = createNote(alice);
    const auto sent = authorize(alice, note.noteId);
    // A part that has not arrived.
    EXPECT_EQ(append(alice, note.noteId, sent, 0).code(), "UPLOAD_INCOMPLETE");
    upload(sent);
    EXPECT_EQ(append(alice, note.noteId, sent, 1).code(), "STALE_BASE");
    EXPECT_EQ(append(alice, note.noteId, sent, 0, 9).code(), "REVISION_FORMAT_UNSUPPORTED");
    // Another device cannot spend the token.
    EXPECT_EQ(append(bob, note.noteId, sent, 0).code(), "INVALID_UPLOAD_TOKEN");
    EXPECT_EQ(append(alice, note.noteId, sent, 0).status, 201);
    EXPECT_EQ(append(alice, note.noteId, sent, 1).code(), "INVALID_UPLOAD_TOKEN");

    // A member whose device reads only older formats lowers what the conversation takes.
    EXPECT_EQ(server.sendAs(bob, "PATCH", "api/v1/devices/me", R"({"maxRevisionFormatVersion":7})").status,
              204);
    EXPECT_EQ(
        server.sendAs(alice, "GET", "api/v1/conversations/" + conversationId + "/revision-compatibility")
            .as<api::RevisionCompatibilityDTO>()
            .minimumRevisionFormatVersion,
        7);
    const auto next = authorize(alice, note.noteId);
    upload(next);
    EXPECT_EQ(append(alice, note.noteId, next, 1).code(), "REVISION_FORMAT_UNSUPPORTED");
    EXPECT_EQ(append(alice, note.noteId, next, 1, 7).status, 201);

    const auto uploads = "api/v1/notes/" + note.noteId + "/revisions/uploads";
    EXPECT_EQ(server.sendAs(alice, "POST", uploads, authorizationBody(0, 2'097'153)).code(),
              "DELTA_TOO_LARGE");
    EXPECT_EQ(server.sendAs(alice, "POST", uploads, authorizationBody(33)).code(), "TOO_MANY_STICKERS");
    EXPECT_EQ(server.sendAs(alice, "POST", uploads, authorizationBody(32))
                  .as<api::AuthorizeRevisionResponseDTO>()
                  .uploads.count("sticker-31"),
              1u);
    EXPECT_EQ(server.sendAs(alice, "POST", uploads, R"({"delta":{"size":1,"sha256":"x"}})").code(),
              "VALIDATION_ERROR");
}

TEST_F(Notes, APartsContentTypeIsAMediaTypeOrRefused) {
    const auto note = createNote(alice);
    const auto uploads = "api/v1/notes/" + note.noteId + "/revisions/uploads";
    const auto withType = [&](const std::string& type) {
        // The delta part with that type, the others as always.
        auto body = authorizationBody();
        const auto delta = body.find("\"}");
        return body.insert(delta + 1, R"(,"mimeType":")" + type + "\"");
    };
    struct Case {
        std::string type; // as written in JSON
        int status;
    };
    for (const auto& [type, status] : std::vector<Case>{
             {"application/octet-stream", 200},
             {"image/png", 200},
             {"text/plain; charset=utf-8", 200},
             {R"(application/x-orvi;v=\"a b\")", 200},
             {"", 400},
             {"image", 400},
             {"image/", 400},
             {"/png", 400},
             {"image/png\\u0000", 400},
             {"image/png\\u000b", 400},
             {"image/png\\r\\nX-Injected: 1", 400},
             {"image/png;", 400},
             {"image/png; q", 400},
             {"ima ge/png", 400},
             {"image/p\\u00e9ng", 400},
             {R"(a/b;c=\"open)", 400},
         }) {
        const auto answer = server.sendAs(alice, "POST", uploads, withType(type));
        EXPECT_EQ(answer.status, status) << type << ": " << answer.body;
    }
}

TEST_F(Notes, OnlyMembersSeeANoteAndOnlyItsCreatorDeletesIt) {
    const auto note = createNote(alice);
    const auto stranger = server.enroll("stranger");
    for (const std::string& path :
         {"api/v1/notes/" + note.noteId, "api/v1/notes/" + note.noteId + "/revisions",
          "api/v1/conversations/" + conversationId + "/notes"}) {
        EXPECT_EQ(server.sendAs(stranger, "GET", path).code(), "NOT_FOUND") << path;
    }
    EXPECT_EQ(
        server.sendAs(stranger, "POST", "api/v1/conversations/" + conversationId + "/notes", "{}").status,
        404);
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/notes/" + note.noteId).code(), "FORBIDDEN");
    EXPECT_EQ(server.sendAs(bob, "DELETE", "api/v1/notes/" + note.noteId + "/for-me").status, 204);
    EXPECT_EQ(server.sendAs(bob, "GET", "api/v1/notes/" + note.noteId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + note.noteId).status, 200);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + note.noteId).status, 204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + note.noteId).status, 404);
}

TEST_F(Notes, AReleasedOrLapsedHoldDeletesOnlyANoteWithoutRevisions) {
    const auto empty = createNote(alice, R"({"live":true})");
    ASSERT_TRUE(empty.live);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/notes/" + empty.noteId + "/hold").status, 204);
    EXPECT_EQ(server.sendAs(bob, "POST", "api/v1/notes/" + empty.noteId + "/hold").code(), "FORBIDDEN");
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + empty.noteId + "/hold").status, 204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + empty.noteId).status, 404);

    // A room committed a revision while the note was held: releasing keeps it.
    const auto drawn = createNote(alice, R"({"live":true})");
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/notes/" + drawn.noteId + "/hold").status, 204);
    send(bob, drawn.noteId, 0);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + drawn.noteId + "/hold").status, 204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + drawn.noteId).status, 200);

    const auto posted = createNote(alice);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/notes/" + posted.noteId + "/hold").status, 204);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + posted.noteId + "/hold?posting=1").status,
              204);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + posted.noteId).status, 200);

    const auto lapsing = createNote(alice);
    EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/notes/" + lapsing.noteId + "/hold").status, 204);
    EXPECT_EQ(server.control("PUT", "clock", R"({"offsetMilliseconds":3600000})").status, 200);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + lapsing.noteId).status, 404);
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/notes/" + drawn.noteId).status, 200);
}

// The drawer's release of the hold ends the drawing, and so does a revision sent by anyone in the
// room: the drawer's own, or another's while the drawer keeps the hold.
TEST_F(Notes, ASentRevisionOrAReleasedHoldEndsTheNotesLiveDrawing) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> endings{
        {"released",
         [&](const std::string& noteId) {
             EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + noteId + "/hold?posting=1").status,
                       204);
         }},
        {"sent by the drawer", [&](const std::string& noteId) { send(alice, noteId, 0); }},
        {"sent by another", [&](const std::string& noteId) { send(bob, noteId, 0); }},
    };
    for (const auto& [ending, end] : endings) {
        SCOPED_TRACE(ending);
        const auto note = createNote(alice, R"({"live":true})");
        EXPECT_EQ(server.sendAs(alice, "POST", "api/v1/notes/" + note.noteId + "/hold").status, 204);
        EXPECT_TRUE(server.sendAs(bob, "GET", "api/v1/notes/" + note.noteId).as<api::NoteDTO>().live);
        // Home's list says who draws live now, and no longer once the drawing ended.
        const auto liveOnHome = [&] {
            const auto home =
                server.sendAs(bob, "GET", "api/v1/conversations").as<api::ConversationListDTO>();
            return home.conversations.empty() ? std::vector<api::LiveNoteSummaryDTO>{}
                                              : home.conversations.front().liveNotes;
        };
        const auto drawing = liveOnHome();
        ASSERT_EQ(drawing.size(), 1u);
        EXPECT_EQ(drawing.front().noteId, note.noteId);
        EXPECT_EQ(drawing.front().startedByUserId, alice.userId);
        end(note.noteId);
        EXPECT_FALSE(server.sendAs(bob, "GET", "api/v1/notes/" + note.noteId).as<api::NoteDTO>().live);
        EXPECT_TRUE(liveOnHome().empty());
        const auto listed = server.sendAs(bob, "GET", "api/v1/conversations/" + conversationId + "/notes");
        EXPECT_EQ(listed.status, 200);
        EXPECT_EQ(listed.body.find("startedByUserId"), std::string::npos);
    }
}

TEST_F(Notes, CommentsWrittenWhileDrawingArriveWithTheRevision) {
    const auto note = createNote(alice);
    const auto authorized = authorize(alice, note.noteId);
    upload(authorized);
    const std::string author =
        R"(,"authorUserId":")" + alice.userId + R"(","authorDeviceId":")" + alice.deviceId + R"(")";
    const auto revision =
        append(alice, note.noteId, authorized, 0, 8,
               R"(,"comments":[{"commentId":"c1","body":"look","clientCreatedAt":5)" + author + "}]")
            .as<api::RevisionDTO>(201);
    EXPECT_EQ(revision.acceptedCommentIds, std::vector<std::string>{"c1"});
    const auto home = server.sendAs(bob, "GET", "api/v1/conversations").as<api::ConversationListDTO>();
    ASSERT_TRUE(home.conversations.at(0).latestNote && home.conversations[0].latestNote->comments);
    EXPECT_EQ(home.conversations[0].latestNote->comments->latest.preview, "look");
}

TEST_F(Notes, AStreakCountsDaysLapsesAndIsRepairedAFewTimes) {
    const auto streak = [&](const TestDevServer::Device& who) {
        const auto home = server.sendAs(who, "GET", "api/v1/conversations").as<api::ConversationListDTO>();
        return home.conversations.at(0).streak;
    };
    int64_t offset = 0;
    const auto hoursPass = [&](int64_t hours) {
        offset += hours * 3'600'000;
        EXPECT_EQ(
            server.control("PUT", "clock", R"({"offsetMilliseconds":)" + std::to_string(offset) + "}").status,
            200);
    };
    EXPECT_FALSE(streak(alice));
    const auto note = createNote(alice);
    send(alice, note.noteId, 0);
    send(alice, note.noteId, 1);
    ASSERT_TRUE(streak(bob));
    EXPECT_EQ(streak(bob)->days, 1);
    EXPECT_EQ(streak(bob)->yourTurn, true);
    EXPECT_EQ(streak(alice)->yourTurn, false);
    // Turns within one day keep it a one-day streak, the same on both homes; an answer on its
    // second day makes it two.
    send(bob, note.noteId, 2);
    send(alice, note.noteId, 3);
    send(bob, note.noteId, 4);
    EXPECT_EQ(streak(alice)->days, 1);
    EXPECT_EQ(streak(bob)->days, 1);
    hoursPass(23);
    send(alice, note.noteId, 5);
    EXPECT_EQ(streak(alice)->days, 1);
    hoursPass(2);
    send(bob, note.noteId, 6);
    EXPECT_EQ(streak(alice)->days, 2);
    EXPECT_EQ(streak(bob)->days, 2);
    EXPECT_EQ(streak(alice)->yourTurn, true);
    EXPECT_EQ(streak(bob)->yourTurn, false);
    const auto repair = "api/v1/conversations/" + conversationId + "/streak/repair";
    EXPECT_EQ(server.sendAs(alice, "POST", repair).code(), "STREAK_NOT_LAPSED");

    for (int64_t left = 2; left >= 0; --left) {
        hoursPass(25);
        ASSERT_TRUE(streak(alice));
        EXPECT_EQ(streak(alice)->state, "LAPSED");
        const auto repaired = server.sendAs(alice, "POST", repair).as<api::StreakRepairDTO>();
        EXPECT_EQ(repaired.streak.state, "ACTIVE");
        EXPECT_EQ(repaired.streak.days, 2);
        EXPECT_EQ(repaired.repairsLeft, left);
    }
    EXPECT_EQ(server.sendAs(alice, "GET", "api/v1/me/streak-repairs").body, R"({"repairsLeft":0})");
    hoursPass(25);
    EXPECT_EQ(server.sendAs(alice, "POST", repair).code(), "STREAK_REPAIRS_USED");
    // Past its repair window the streak is gone, and the next turn starts another.
    hoursPass(48);
    EXPECT_FALSE(streak(alice));
    send(bob, note.noteId, 7);
    EXPECT_EQ(streak(alice)->days, 1);
}

TEST_F(Notes, OnlyTheAuthorTakesBackTheNewestRevision) {
    const auto note = createNote(alice);
    const auto first = send(alice, note.noteId, 0);
    const auto second = send(alice, note.noteId, 1);
    const auto path = "api/v1/notes/" + note.noteId + "/revisions/";
    EXPECT_EQ(server.sendAs(bob, "DELETE", path + second.revisionId).code(), "FORBIDDEN");
    EXPECT_EQ(server.sendAs(alice, "DELETE", path + first.revisionId).code(), "NOT_LATEST_REVISION");
    EXPECT_EQ(server.sendAs(alice, "DELETE", path + second.revisionId).status, 204);
    const auto after = server.sendAs(bob, "GET", "api/v1/notes/" + note.noteId).as<api::NoteDTO>();
    EXPECT_EQ(after.currentSequence, 1);
    EXPECT_EQ(after.currentRevisionId, first.revisionId);
    EXPECT_EQ(server.sendAs(bob, "GET", path + second.revisionId + "/download").status, 404);
}

// Addresses outlive the rows they were handed out for; none brings an object back or serves one.
TEST_F(Notes, ARevisionTakenBackOrLeftByADeletedAccountTakesItsAddressesAlong) {
    const auto note = createNote(alice);
    const auto authorized = authorize(alice, note.noteId);
    upload(authorized);
    const auto sent = append(alice, note.noteId, authorized, 0).as<api::RevisionDTO>(201);
    const auto download =
        server
            .sendAs(bob, "GET", "api/v1/notes/" + note.noteId + "/revisions/" + sent.revisionId + "/download")
            .as<api::RevisionDownloadDTO>();
    const auto pending = authorize(bob, note.noteId);
    ASSERT_TRUE(put(pending, "delta"));
    const auto objects = server.dataFolder() / "objects" / "revisions";

    ASSERT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + note.noteId + "/revisions/" + sent.revisionId)
                  .status,
              204);
    ASSERT_EQ(server.sendAs(bob, "DELETE", "api/v1/me").status, 204);
    EXPECT_FALSE(std::filesystem::exists(objects / pending.revisionId));
    for (const auto& [name, bytes] : parts) {
        EXPECT_EQ(put(authorized, name), std::unexpected(APIError::service(403))) << name;
        EXPECT_EQ(put(pending, name), std::unexpected(APIError::service(403))) << name;
        EXPECT_EQ(QCoro::waitFor(storage->download(
                      QUrl(QString::fromStdString(download.downloads.at(name).url)), std::nullopt)),
                  std::unexpected(APIError::service(404)))
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(objects / sent.revisionId));
    EXPECT_FALSE(std::filesystem::exists(objects / pending.revisionId));
}

// A crash between removing a revision's objects and committing would leave a row without them.
TEST_F(Notes, ARevisionsObjectsGoOnlyOnceNoCommittedRowNamesThem) {
    const auto note = createNote(alice);
    const auto first = send(alice, note.noteId, 0);
    const auto second = send(alice, note.noteId, 1);
    auto committed = SQLiteConnection::open(server.dataFolder() / "orvi-devserver.sqlite",
                                            SQLiteConnection::Access::readOnly);
    ASSERT_TRUE(committed);
    std::map<std::string, int64_t> namedWhenRemoved;
    server.server().objects().onRemoving([&](const std::string& key) {
        const auto id = key.substr(key.find('/') + 1);
        namedWhenRemoved[key] = committed->integer("SELECT count(*) FROM revisions WHERE revision_id = ?", id)
                                    .value_or(0)
                                    .value_or(-1);
    });
    const auto objects = server.dataFolder() / "objects" / "revisions";
    ASSERT_TRUE(std::filesystem::exists(objects / second.revisionId / "overlay"));
    EXPECT_EQ(
        server.sendAs(alice, "DELETE", "api/v1/notes/" + note.noteId + "/revisions/" + second.revisionId)
            .status,
        204);
    EXPECT_EQ(server.sendAs(alice, "DELETE", "api/v1/notes/" + note.noteId).status, 204);
    const std::map<std::string, int64_t> expected{{"revisions/" + first.revisionId, 0},
                                                  {"revisions/" + second.revisionId, 0}};
    EXPECT_EQ(namedWhenRemoved, expected);
    EXPECT_FALSE(std::filesystem::exists(objects / first.revisionId));
    EXPECT_FALSE(std::filesystem::exists(objects / second.revisionId));
}

TEST_F(Notes, AStartSweepsWhatNoRowNamesAndKeepsObjectsTheOwnersAlone) {
    const auto note = createNote(alice);
    const auto kept = send(alice, note.noteId, 0);
    const auto pending = authorize(alice, note.noteId);
    upload(pending);
    const auto objects = server.dataFolder() / "objects";
    const auto part = objects / "revisions" / kept.revisionId / "delta";
    using std::filesystem::perms;
    EXPECT_EQ(modeOf(part), perms::owner_read | perms::owner_write);
    for (const auto& folder : {objects, objects / "revisions", objects / "revisions" / kept.revisionId}) {
        EXPECT_EQ(modeOf(folder), perms::owner_all) << folder;
    }
    // What a crash leaves: objects of rows that are gone and a write cut short.
    const auto orphan = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    ASSERT_TRUE(server.server().objects().write("revisions/" + orphan + "/delta", "lost"));
    ASSERT_TRUE(server.server().objects().write("media/" + orphan, "lost"));
    std::ofstream(objects / "revisions" / kept.revisionId / "overlay.Xy12Ab") << "cut";
    std::filesystem::permissions(part, perms::group_read | perms::others_read,
                                 std::filesystem::perm_options::add);

    auto settings = server.server().settings();
    settings.port = 0;
    settings.storagePort = 0;
    auto restarted = DevServer::start(settings);
    ASSERT_TRUE(restarted) << restarted.error();
    EXPECT_FALSE(std::filesystem::exists(objects / "revisions" / orphan));
    EXPECT_FALSE(std::filesystem::exists(objects / "media" / orphan));
    EXPECT_FALSE(std::filesystem::exists(objects / "revisions" / kept.revisionId / "overlay.Xy12Ab"));
    for (const auto& name : {"delta", "overlay", "composite"}) {
        EXPECT_TRUE(std::filesystem::exists(objects / "revisions" / kept.revisionId / name)) << name;
        EXPECT_TRUE(std::filesystem::exists(objects / "revisions" / pending.revisionId / name)) << name;
    }
    EXPECT_EQ(modeOf(part), perms::owner_read | perms::owner_write);
}

} // namespace
} // namespace orvi::devserver
