#pragma once

#include "Orvi/Domain/EntityID.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Store/OrviModel.h"
#include "OrviDevServer/Control/ControlBodies.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orvi::testing {

// The development backend with two friends and their direct conversation, and Alice's side of it:
// her API client and a real store file. The session generation is the test's to move.
class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest()
        : alice(server.enroll("alice", "Alice")), bob(server.enroll("bob", "Bob")),
          conversationId(server.befriend(alice, bob)), api(server.client(alice)) {
        auto opened = Storage::open(storeFile(), OrviModel::versions());
        EXPECT_TRUE(opened);
        storage = std::move(*opened);
    }

    std::filesystem::path storeFile() const {
        return std::filesystem::path(folder.path().toStdString()) / "Orvi.sqlite";
    }
    // Over the requests of the scope `cancellation` is the token of, when one is given.
    ReadContext context(CancellationToken cancellation = {}) {
        return {*api, *storage, [this] { return generation(); },
                [] {
                    using namespace std::chrono;
                    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
                },
                std::move(cancellation)};
    }
    // The session changes while the next request is out: its first read of the generation sees
    // the old session, every later one the new.
    void signOutDuringNextRequest() { signOutAfterGenerationReads(1); }
    // The session changes after the next `reads` reads of the generation, as a sign-out landing
    // between one step of a read and the next.
    void signOutAfterGenerationReads(int reads) {
        generation = [reads, done = 0]() mutable -> uint64_t { return done++ < reads ? 1 : 2; };
    }
    // Every write of `table` fails from now on, as a full or broken store would.
    void breakWritesOf(const std::string& table) {
        auto db = SQLiteConnection::open(storeFile(), SQLiteConnection::Access::readWrite);
        ASSERT_TRUE(db);
        for (const char* change : {"INSERT", "UPDATE", "DELETE"}) {
            ASSERT_TRUE(db->execute("CREATE TRIGGER broken_" + table + "_" + change + " BEFORE " + change +
                                    " ON " + table + " BEGIN SELECT RAISE(ABORT, 'broken'); END"));
        }
    }
    template <class Task> auto await(Task&& task) { return QCoro::waitFor(std::forward<Task>(task)); }

    QTemporaryDir folder;
    TestDevServer server;
    TestDevServer::Device alice;
    TestDevServer::Device bob;
    EntityID<ConversationKind> conversationId;
    std::unique_ptr<APIClient> api;
    std::unique_ptr<Storage> storage;
    std::function<uint64_t()> generation = [] { return uint64_t{1}; };
};

} // namespace orvi::testing
