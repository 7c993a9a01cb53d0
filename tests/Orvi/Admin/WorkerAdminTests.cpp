#include "Orvi/Admin/FixtureAdmin.h"
#include "Orvi/Admin/WorkerAdmin.h"
#include "tests/Support/RunTask.h"
#include "tests/Support/ScriptedServer.h"
#include "tests/Support/TestDevServer.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace orvi;
using namespace orvi::testing;

namespace {

using orvi::testing::run;

QByteArray json(const std::string& body) {
    return QByteArray::fromStdString(body);
}

// The console over a scripted server, for exact requests and answers the real one never gives.
struct ScriptedConsole {
    ScriptedServer server;
    WorkerAdmin admin{std::shared_ptr<APIClient>(
        TestDevServer::clientOf(server.url().toString().toStdString(), "127.0.0.1",
                                {.subject = "s", .token = "t", .userId = "u", .deviceId = "d"}))};

    QByteArray requestLine(int request) const {
        const QByteArray whole = server.requests().at(request);
        return whole.left(whole.indexOf("\r\n"));
    }
    QByteArray body(int request) const {
        const QByteArray whole = server.requests().at(request);
        return whole.mid(whole.indexOf("\r\n\r\n") + 4);
    }
};

constexpr char ada[] = "00000000-0000-4000-8000-000000000001";

TEST(WorkerAdminTest, PeopleRequestsCarryTheQueryAlwaysAndTheCursorOnlyWhenGiven) {
    ScriptedConsole console;
    const std::string page =
        std::string(R"({"users":[{"userId":")") + ada +
        R"(","displayName":"Ada","email":"ada@orvi.test","role":"OWNER","createdAt":1},)"
        R"({"userId":"00000000-0000-4000-8000-00000000000A","displayName":"Upper","createdAt":1},)"
        R"({"userId":"00000000-0000-4000-8000-00000000001","displayName":"Short","createdAt":1},)"
        R"({"userId":"not-a-uuid-at-all-but-thirty-six-chr","displayName":"Text","createdAt":1},)"
        R"({"userId":"00000000-0000-4000-8000-000000000002","displayName":"Grace","role":"owner","createdAt":1}],)"
        R"("nextCursor":"next"})";
    console.server.enqueue(
        {ScriptedServer::answer(200, json(page)), ScriptedServer::answer(200, json(R"({"users":[]})"))});
    const auto first = run(console.admin.people("", std::nullopt, {}));
    ASSERT_TRUE(first);
    EXPECT_EQ(console.requestLine(0), "GET /api/v1/admin/users?query= HTTP/1.1");
    ASSERT_EQ(first->people.size(), 2u) << "rows without a canonical id are left out";
    EXPECT_EQ(first->people[0],
              (AdminPerson{EntityID<UserKind>(ada), "Ada", "ada@orvi.test", AdminRole::owner}));
    EXPECT_EQ(first->people[1].displayName, "Grace");
    EXPECT_FALSE(first->people[1].role) << "role texts are read exactly";
    EXPECT_FALSE(first->people[1].email);
    EXPECT_EQ(first->nextCursor, "next");

    const auto second = run(console.admin.people("a+b@x&y", "next", {}));
    ASSERT_TRUE(second);
    EXPECT_EQ(console.requestLine(1), "GET /api/v1/admin/users?query=a%2Bb%40x%26y&cursor=next HTTP/1.1");
    EXPECT_TRUE(second->people.empty());
    EXPECT_FALSE(second->nextCursor);
}

TEST(WorkerAdminTest, RolesAreReadAsTheServerWritesThemAndAMalformedAnswerFails) {
    ScriptedConsole console;
    const auto profile = [](const std::string& role) {
        return json(R"({"userId":"u","displayName":"Ada","device":{"deviceId":"d","hasFcmToken":false})" +
                    role + "}");
    };
    console.server.enqueue(
        {ScriptedServer::answer(200, profile(R"(,"role":"ADMIN")")),
         ScriptedServer::answer(200, profile(R"(,"role":"owner")")), ScriptedServer::answer(200, profile("")),
         ScriptedServer::answer(200, json(R"({"role":"admin","users":7})")),
         ScriptedServer::answer(
             200,
             json(
                 R"({"role":"OWNER","users":2,"usage":{"days":3,"sharingUsers":1,"sharingDevices":1,"android":0,"ios":1,"counters":{}}})")),
         ScriptedServer::answer(200, json(R"({"users":"many"})"))});
    EXPECT_EQ(run(console.admin.ownRole()).value(), std::optional(AdminRole::admin));
    EXPECT_EQ(console.requestLine(0), "GET /api/v1/me HTTP/1.1");
    EXPECT_EQ(run(console.admin.ownRole()).value(), std::optional<AdminRole>());
    EXPECT_EQ(run(console.admin.ownRole()).value(), std::optional<AdminRole>());
    const auto admin = run(console.admin.summary());
    EXPECT_EQ(console.requestLine(3), "GET /api/v1/admin/summary HTTP/1.1");
    EXPECT_EQ(admin, (AdminSummary{AdminRole::admin, 7, std::nullopt})) << "any text but OWNER is an admin";
    const auto owner = run(console.admin.summary());
    ASSERT_TRUE(owner && owner->usage);
    EXPECT_EQ(owner->role, AdminRole::owner);
    EXPECT_EQ(owner->usage->days, 3);
    EXPECT_EQ(run(console.admin.people("", std::nullopt, {})).error(), APIError::malformed());
}

TEST(WorkerAdminTest, ARoleChangeSendsTheFlagAndDoesNotReadTheAnswer) {
    ScriptedConsole console;
    console.server.enqueue({ScriptedServer::answer(200, json("not json")),
                            ScriptedServer::answer(403, json(R"({"error":{"code":"FORBIDDEN"}})"))});
    EXPECT_TRUE(run(console.admin.setRole(EntityID<UserKind>(ada), false)));
    EXPECT_EQ(console.requestLine(0), QByteArray("PUT /api/v1/admin/users/") + ada + "/role HTTP/1.1");
    EXPECT_EQ(console.body(0), R"({"admin":false})");
    const auto refused = run(console.admin.setRole(EntityID<UserKind>(ada), true));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), APIError::service(403, "FORBIDDEN"));
    EXPECT_EQ(console.body(1), R"({"admin":true})");
}

TEST(WorkerAdminTest, TheDevelopmentServerLetsStaffInAndOnlyTheOwnerChangeRoles) {
    TestDevServer server;
    const auto owner = server.enroll("owner", std::string("Olive Owner"));
    const auto alice = server.enroll("alice", std::string("Alice 100%"));
    WorkerAdmin asOwner(server.client(owner));
    WorkerAdmin asAlice(server.client(alice));

    EXPECT_EQ(run(asOwner.ownRole()).value(), std::optional<AdminRole>());
    EXPECT_EQ(run(asOwner.summary()).error(), APIError::service(403, "FORBIDDEN"));
    ASSERT_EQ(
        server.control("PUT", "staff-role", R"({"userId":")" + owner.userId + R"(","role":"OWNER"})").status,
        204);
    EXPECT_EQ(run(asOwner.ownRole()).value(), std::optional(AdminRole::owner));
    const auto summary = run(asOwner.summary());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->role, AdminRole::owner);
    EXPECT_EQ(summary->users, 2);

    const auto found = run(asOwner.people("100%", std::nullopt, {}));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->people.size(), 1u) << "the search text is taken literally";
    EXPECT_EQ(found->people[0].id.rawValue, alice.userId);
    EXPECT_FALSE(found->people[0].role);
    EXPECT_EQ(run(asOwner.people("", std::nullopt, {}))->people.size(), 2u);

    EXPECT_EQ(run(asAlice.people("", std::nullopt, {})).error(), APIError::service(403, "FORBIDDEN"));
    EXPECT_TRUE(run(asOwner.setRole(EntityID<UserKind>(alice.userId), true)));
    EXPECT_EQ(run(asAlice.ownRole()).value(), std::optional(AdminRole::admin));
    EXPECT_EQ(run(asAlice.summary())->role, AdminRole::admin);
    EXPECT_EQ(run(asAlice.setRole(EntityID<UserKind>(owner.userId), false)).error(),
              APIError::service(403, "FORBIDDEN"))
        << "an admin changes no roles";
    EXPECT_EQ(run(asOwner.setRole(EntityID<UserKind>(owner.userId), false)).error(),
              APIError::service(404, "NOT_FOUND"))
        << "the owner stays the owner";
    EXPECT_TRUE(run(asOwner.setRole(EntityID<UserKind>(alice.userId), false)));
    EXPECT_EQ(run(asAlice.ownRole()).value(), std::optional<AdminRole>());
}

TEST(FixtureAdminTest, ThreePeopleWithOneOwnerWhoseRolesChangeInMemory) {
    FixtureAdmin owner(AdminRole::owner);
    EXPECT_EQ(run(owner.ownRole()).value(), std::optional(AdminRole::owner));
    EXPECT_EQ(run(owner.summary()), (AdminSummary{AdminRole::owner, 3, std::nullopt}));
    auto everyone = run(owner.people("", "ignored", {}))->people;
    ASSERT_EQ(everyone.size(), 3u);
    EXPECT_EQ(everyone[0].role, AdminRole::owner);
    EXPECT_FALSE(everyone[1].role);
    EXPECT_FALSE(everyone[2].role);
    EXPECT_EQ(run(owner.people("SAM", std::nullopt, {}))->people.size(), 1u) << "names, in any case";
    EXPECT_TRUE(run(owner.people("orvi.test", std::nullopt, {}))->people.empty()) << "never e-mails";
    EXPECT_FALSE(run(owner.people("nobody", std::nullopt, {}))->nextCursor);
    EXPECT_TRUE(run(owner.setRole(everyone[0].id, false)));
    EXPECT_TRUE(run(owner.setRole(EntityID<UserKind>("unknown"), true)));
    everyone = run(owner.people("", std::nullopt, {}))->people;
    EXPECT_TRUE(
        std::ranges::none_of(everyone, [](const AdminPerson& person) { return person.role.has_value(); }));

    FixtureAdmin admin(AdminRole::admin);
    everyone = run(admin.people("", std::nullopt, {}))->people;
    EXPECT_EQ(everyone[0].role, AdminRole::admin);
    EXPECT_EQ(everyone[2].role, AdminRole::owner);
}

} // namespace
