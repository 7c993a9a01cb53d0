// GET conversations of a user with 50 conversations (members, newest notes with their comment
// summaries) from orvi-devserver over one keep-alive loopback connection, beside the same SQL
// statements run through the raw sqlite3 C API, prepared once, on the same file: what the server's
// HTTP, routing, checks, transaction and JSON add to the queries themselves.
#include "OrviDevServer/Database/ServerDatabase.h"
#include "OrviDevServer/DevServer.h"
#include "tests/Support/TestDevServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <future>
#include <stdexcept>

#include "bench/RatioReport.h"

namespace {

constexpr int conversationCount = 50;

std::string id(char kind, int number) {
    char text[37];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012d", static_cast<unsigned>(kind), number);
    return text;
}

// The user "u0", friends in a direct conversation with each of 50 others, a note with a revision
// and three comments in each.
void seed(const std::filesystem::path& file) {
    auto database = orvi::devserver::ServerDatabase::open(file);
    if (!database) {
        throw std::runtime_error("cannot open the bench database");
    }
    auto& sql = database->connection();
    const int64_t now = 1'700'000'000'000;
    const auto run = [](auto result) {
        if (!result) {
            throw std::runtime_error("seeding the bench database failed");
        }
    };
    run(sql.execute("BEGIN"));
    for (int user = 0; user <= conversationCount; ++user) {
        run(sql.run(
            "INSERT INTO users (user_id, identity_subject, display_name, created_at) VALUES (?, ?, ?, ?)",
            id('u', user), "u" + std::to_string(user), "User " + std::to_string(user), now));
    }
    run(sql.run("INSERT INTO devices (device_id, user_id, identity_public_key, max_revision_format_version, "
                "created_at) VALUES (?, ?, 'key', 8, ?)",
                id('d', 0), id('u', 0), now));
    for (int peer = 1; peer <= conversationCount; ++peer) {
        const auto conversation = id('c', peer);
        const auto note = id('n', peer);
        run(sql.run("INSERT INTO conversations (conversation_id, type, created_at, updated_at) VALUES (?, "
                    "'DIRECT', ?, ?)",
                    conversation, now, now + peer));
        for (const auto& member : {id('u', 0), id('u', peer)}) {
            run(sql.run(
                "INSERT INTO conversation_members (conversation_id, user_id, role, joined_at) VALUES (?, ?, "
                "'MEMBER', ?)",
                conversation, member, now));
        }
        run(sql.run("INSERT INTO notes (note_id, conversation_id, creator_user_id, current_revision_id, "
                    "current_sequence, created_at, updated_at) VALUES (?, ?, ?, ?, 1, ?, ?)",
                    note, conversation, id('u', peer), id('r', peer), now, now + peer));
        for (int comment = 1; comment <= 3; ++comment) {
            run(sql.run("INSERT INTO comments (note_id, comment_id, sequence, author_user_id, "
                        "author_device_id, body, "
                        "client_created_at, created_at) VALUES (?, ?, ?, ?, ?, 'a comment', ?, ?)",
                        note, "c" + std::to_string(comment), int64_t{comment}, id('u', 0), id('d', 0), now,
                        now));
        }
    }
    run(sql.execute("COMMIT"));
}

struct Fixture {
    int argc = 1;
    char name[6] = "bench";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
    QTemporaryDir folder;
    std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "orvi-devserver.sqlite";
    quint16 port = 0;
    QTcpSocket socket;
    QByteArray request;

    Fixture() {
        // One log line a request would be measured with the rest.
        QLoggingCategory::setFilterRules("orvi.devserver.info=false");
        seed(file);
        std::promise<quint16> listening;
        QThread* thread = QThread::create([this, &listening] {
            auto server = orvi::devserver::DevServer::start({.port = 0,
                                                             .storagePort = 0,
                                                             .dataFolder = folder.path().toStdString(),
                                                             .controlToken = "bench"});
            if (!server) {
                listening.set_value(0);
                return;
            }
            listening.set_value((*server)->port());
            QEventLoop().exec();
        });
        thread->start();
        port = listening.get_future().get();
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected();
        request = QByteArray::fromStdString(
            "GET /api/v1/conversations HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
            "\r\nAuthorization: Bearer " + orvi::testing::TestDevServer::identityToken("u0") +
            "\r\nX-Device-Id: " + id('d', 0) + "\r\n\r\n");
    }

    // One request and its whole answer on the kept connection; the body's length.
    qsizetype get() {
        socket.write(request);
        QByteArray received;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        while (length < 0 || received.size() < headEnd + length) {
            if (!socket.waitForReadyRead(5000)) {
                throw std::runtime_error("the server did not answer");
            }
            received += socket.readAll();
            if (headEnd < 0 && (headEnd = received.indexOf("\r\n\r\n")) >= 0) {
                headEnd += 4;
                const auto at = received.indexOf("Content-Length: ") + 16;
                length = received.mid(at, received.indexOf("\r\n", at) - at).toLongLong();
            }
        }
        return length;
    }
};

Fixture& fixture() {
    static Fixture shared;
    return shared;
}

void ServerGetConversations(benchmark::State& state) {
    auto& bench = fixture();
    if (bench.get() < 1000) {
        state.SkipWithError("the answer is too short to hold 50 conversations");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.get());
    }
}
BENCHMARK(ServerGetConversations)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The statements the server runs for the same answer, each prepared once.
struct RawQueries {
    sqlite3* database = nullptr;
    sqlite3_stmt* list = nullptr;
    sqlite3_stmt* conversation = nullptr;
    sqlite3_stmt* members = nullptr;
    sqlite3_stmt* latest = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* newest = nullptr;

    explicit RawQueries(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
        const auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
            if (sqlite3_prepare_v3(database, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
                SQLITE_OK) {
                throw std::runtime_error(sqlite3_errmsg(database));
            }
        };
        prepare("SELECT c.conversation_id FROM conversations c JOIN conversation_members m ON "
                "m.conversation_id = "
                "c.conversation_id WHERE m.user_id = ? AND m.hidden = 0 ORDER BY c.updated_at DESC, "
                "c.conversation_id",
                &list);
        prepare("SELECT type, created_at, updated_at, name, owner_user_id, membership_version FROM "
                "conversations WHERE "
                "conversation_id = ?",
                &conversation);
        prepare("SELECT u.user_id, u.display_name, m.role FROM conversation_members m JOIN users u ON "
                "u.user_id = "
                "m.user_id WHERE m.conversation_id = ? ORDER BY m.joined_at, u.user_id",
                &members);
        prepare("SELECT note_id, current_revision_id, updated_at FROM notes WHERE conversation_id = ? AND "
                "current_revision_id IS NOT NULL ORDER BY updated_at DESC, note_id LIMIT 1",
                &latest);
        prepare("SELECT count(*) FROM comments WHERE note_id = ?", &count);
        prepare("SELECT comment_id, sequence, author_user_id, author_device_id, body, client_created_at, "
                "created_at, "
                "room_id FROM comments WHERE note_id = ? ORDER BY sequence DESC LIMIT 1",
                &newest);
    }

    RawQueries(const RawQueries&) = delete;
    RawQueries& operator=(const RawQueries&) = delete;
    ~RawQueries() {
        for (sqlite3_stmt* statement : {list, conversation, members, latest, count, newest}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
    }

    // Steps a statement bound to `text` through all its rows, reading every column.
    static int64_t drain(sqlite3_stmt* statement, const std::string& text) {
        sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        int64_t read = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                read += sqlite3_column_bytes(statement, column);
            }
        }
        sqlite3_reset(statement);
        return read;
    }

    int64_t run(const std::string& userId) {
        std::vector<std::string> ids;
        sqlite3_bind_text(list, 1, userId.data(), static_cast<int>(userId.size()), SQLITE_STATIC);
        while (sqlite3_step(list) == SQLITE_ROW) {
            ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        }
        sqlite3_reset(list);
        int64_t read = 0;
        for (const auto& conversationId : ids) {
            read += drain(conversation, conversationId) + drain(members, conversationId);
            sqlite3_bind_text(latest, 1, conversationId.data(), static_cast<int>(conversationId.size()),
                              SQLITE_STATIC);
            if (sqlite3_step(latest) == SQLITE_ROW) {
                const std::string noteId(reinterpret_cast<const char*>(sqlite3_column_text(latest, 0)));
                read += drain(count, noteId) + drain(newest, noteId);
            }
            sqlite3_reset(latest);
        }
        return read;
    }
};

void RawSQLiteQueries(benchmark::State& state) {
    RawQueries queries(fixture().file);
    const auto userId = id('u', 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(queries.run(userId));
    }
}
BENCHMARK(RawSQLiteQueries)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

ORVI_RATIO_MAIN("ServerGetConversations/real_time", "RawSQLiteQueries/real_time")
