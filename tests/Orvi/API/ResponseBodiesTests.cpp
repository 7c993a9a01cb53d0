#include "Orvi/API/Bodies/ResponseBodies.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvi::api;
using Kind = orvi::json::Error::Kind;

// Whatever the body, a document that is not an object fails as a whole, and a value written by
// the body reads back unchanged.
TEST(ResponseBodies, EveryBodyRefusesNonObjectsAndReadsWhatItWrites) {
    ResponseBodies::forEach([]<class T>() {
        for (const std::string_view text : {"null", "[]", "\"x\"", "1", "true"}) {
            const auto body = decode<T>(text);
            ASSERT_FALSE(body) << text;
            EXPECT_EQ(body.error().path, "") << text;
            EXPECT_EQ(body.error().kind, text == "null" ? Kind::missing : Kind::wrongType) << text;
        }
        EXPECT_EQ(decode<T>("{").error().kind, Kind::syntax);
        const T empty{};
        EXPECT_EQ(decode<T>(*encode(empty)), empty) << *encode(empty);
    });
}

TEST(ResponseBodies, ReadFromADocumentThatCarriesThem) {
    const auto frame = *orvi::json::parse(R"({"type":"member","member":{"userId":"u","deviceId":"d"}})");
    const orvi::json::Reader reader(frame);
    EXPECT_EQ(decode<LiveMemberDTO>(reader["member"]), (LiveMemberDTO{"u", "d", ""}));
    const orvi::json::Reader again(frame);
    EXPECT_EQ(decode<LiveMemberDTO>(again["signal"]).error().path, "signal");
}
