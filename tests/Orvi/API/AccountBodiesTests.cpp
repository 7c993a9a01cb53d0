#include "Orvi/API/Bodies/AccountBodies.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(AccountBodies, RequestsWriteExactBytes) {
    EXPECT_EQ(encode(EnrollmentRequestDTO{.installationId = "i1", .identityPublicKey = "MFkw+/="}),
              R"({"identityPublicKey":"MFkw+/=","installationId":"i1","maxRevisionFormatVersion":8})");
    EXPECT_EQ(
        encode(EnrollmentRequestDTO{
            .installationId = "i1", .identityPublicKey = "k", .deviceName = "Phone", .displayName = "Ann"}),
        R"({"deviceName":"Phone","displayName":"Ann","identityPublicKey":"k","installationId":"i1",)"
        R"("maxRevisionFormatVersion":8})");
    EXPECT_EQ(encode(UpdateDeviceNameRequestDTO{.maxRevisionFormatVersion = 8}),
              R"({"maxRevisionFormatVersion":8})");
    EXPECT_EQ(encode(UpdateDeviceNameRequestDTO{.deviceName = "Ann/Phone", .maxRevisionFormatVersion = 8}),
              R"({"deviceName":"Ann/Phone","maxRevisionFormatVersion":8})");
    EXPECT_EQ(encode(UpdateFcmTokenRequestDTO{.fcmToken = "t"}),
              R"({"fcmToken":"t","pushPlatform":"APPLE"})");
    EXPECT_EQ(encode(MutedConversationsRequestDTO{}), R"({"conversationIds":[]})");
    EXPECT_EQ(encode(MutedConversationsRequestDTO{{"c1", "c2"}}), R"({"conversationIds":["c1","c2"]})");
    EXPECT_EQ(encode(UpdateProfileRequestDTO{}), "{}");
    EXPECT_EQ(encode(UpdateProfileRequestDTO{.removeAvatar = true}), R"({"removeAvatar":true})");
}

TEST(AccountBodies, ProfilesReadWithTheirDefaults) {
    const auto profile = read<ProfileDTO>(
        R"({"userId":"u","displayName":"Ann","device":{"deviceId":"d","hasFcmToken":true},"extra":[1]})");
    EXPECT_EQ(profile, (ProfileDTO{.userId = "u", .displayName = "Ann", .device = {"d", true}}));
    EXPECT_EQ(read<ProfileDTO>(R"({"userId":"u","displayName":"A","avatarMediaId":"m","avatarVersion":3,)"
                               R"("device":{"deviceId":"d","hasFcmToken":false},"role":"OWNER"})")
                  .role,
              "OWNER");
    EXPECT_EQ(read<UserProfileDTO>(R"({"userId":"u","displayName":"A","avatarMediaId":null})"),
              (UserProfileDTO{.userId = "u", .displayName = "A"}));
    expectRefused<ProfileDTO>({
        {R"({"userId":"u","displayName":"A"})", Kind::missing, "device"},
        {R"({"userId":"u","displayName":"A","device":[]})", Kind::wrongType, "device"},
        {R"({"userId":"u","displayName":"A","device":{"deviceId":"d","hasFcmToken":1}})", Kind::wrongType,
         "device.hasFcmToken"},
        {R"({"userId":"u","displayName":"A","avatarVersion":null,"device":{"deviceId":"d","hasFcmToken":true}})",
         Kind::missing, "avatarVersion"},
    });
    expectRefused<UserProfileDTO>({
        {R"({"userId":"u","displayName":"A","avatarVersion":null})", Kind::missing, "avatarVersion"},
        {R"({"userId":"u","displayName":"A","avatarVersion":1.5})", Kind::wrongType, "avatarVersion"},
        {R"({"userId":"u","displayName":"A","avatarVersion":9223372036854775808})", Kind::outOfRange,
         "avatarVersion"},
        {R"({"userId":7,"displayName":"A"})", Kind::wrongType, "userId"},
        {R"([])", Kind::wrongType, ""},
        {R"(null)", Kind::missing, ""},
        {R"({"userId":"u")", Kind::syntax, ""},
    });
}

TEST(AccountBodies, DevicesAndEnrollmentRead) {
    const auto list = read<DeviceListDTO>(
        R"({"devices":[{"deviceId":"a","createdAt":1},{"deviceId":"b","name":"P","createdAt":2,"revokedAt":3,"current":true}]})");
    ASSERT_EQ(list.devices.size(), 2u);
    EXPECT_EQ(list.devices[0], (DeviceSummaryDTO{.deviceId = "a", .createdAt = 1}));
    EXPECT_EQ(list.devices[1], (DeviceSummaryDTO{"b", "P", 2, 3, true}));
    EXPECT_EQ(
        read<EnrollmentResponseDTO>(R"({"userId":"u","displayName":"A","deviceId":"d","createdAt":-5})"),
        (EnrollmentResponseDTO{"u", "A", "d", -5}));
    expectRefused<DeviceListDTO>({
        {R"({})", Kind::missing, "devices"},
        {R"({"devices":[{"deviceId":"a","createdAt":1,"current":null}]})", Kind::missing,
         "devices[0].current"},
        {R"({"devices":[{"deviceId":"a","createdAt":1.0}]})", Kind::wrongType, "devices[0].createdAt"},
    });
    expectRefused<EnrollmentResponseDTO>(
        {{R"({"userId":"u","displayName":"A","deviceId":"d"})", Kind::missing, "createdAt"}});
}
