#include "Orvi/API/Bodies/AdminBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(AdminBodies, SummaryReadsWithAndWithoutUsage) {
    EXPECT_EQ(read<AdminSummaryDTO>(R"({"role":"ADMIN","users":12})"), (AdminSummaryDTO{"ADMIN", 12}));
    const auto summary = read<AdminSummaryDTO>(
        R"({"role":"OWNER","users":3,"usage":{"days":7,"sharingUsers":2,"sharingDevices":3,"android":1,"ios":2,)"
        R"("counters":{"sessions":40,"strokes":900}}})");
    ASSERT_TRUE(summary.usage);
    EXPECT_EQ(summary.usage->counters.at("strokes"), 900);
    EXPECT_EQ(summary.usage->sharingDevices, 3);
    expectRefused<AdminSummaryDTO>({
        {R"({"role":"ADMIN"})", Kind::missing, "users"},
        {R"({"role":"ADMIN","users":1,"usage":{"days":7,"sharingUsers":2,"sharingDevices":3,"android":1,"ios":2}})",
         Kind::missing, "usage.counters"},
        {R"({"role":"ADMIN","users":1,"usage":{"days":7,"sharingUsers":2,"sharingDevices":3,"android":1,"ios":2,)"
         R"("counters":{"s":"1"}}})",
         Kind::wrongType, "usage.counters.s"},
    });
}

TEST(AdminBodies, UserPages) {
    EXPECT_EQ(read<AdminUserPageDTO>(R"({"users":[]})"), AdminUserPageDTO{});
    const auto page = read<AdminUserPageDTO>(
        R"({"users":[{"userId":"u","displayName":"A","role":"MEMBER","createdAt":5,"email":"a@b.c"}],"nextCursor":"n"})");
    EXPECT_EQ(page, (AdminUserPageDTO{{{"u", "A", "a@b.c", "MEMBER", 5}}, "n"}));
    expectRefused<AdminUserPageDTO>({
        {R"({"nextCursor":"n"})", Kind::missing, "users"},
        {R"({"users":[{"userId":"u","displayName":"A"}]})", Kind::missing, "users[0].createdAt"},
    });
    EXPECT_EQ(encode(SetAdminRequestDTO{true}), R"({"admin":true})");
    EXPECT_EQ(encode(SetAdminRequestDTO{false}), R"({"admin":false})");
}
