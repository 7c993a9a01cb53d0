#include "OrviCore/Json/Base64.h"
#include "OrviCore/Json/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace orvi;
using Kind = json::Error::Kind;

namespace {

json::Value parsed(std::string_view text) {
    return *json::parse(text);
}

} // namespace

TEST(Json, WritesCompactSortedWithShortFloats) {
    json::Value object;
    object["zeta"] = 1;
    object["aspectWidth"] = json::number(0.1f);
    object["aspectHeight"] = json::number(1.0f / 3.0f);
    object["path"] = "a/b";
    json::putOptional<int>(object, "absent", std::nullopt);
    json::putOptional<float>(object, "present", 2.5f);
    EXPECT_EQ(*json::dump(object),
              R"({"aspectHeight":0.33333334,"aspectWidth":0.1,"path":"a/b","present":2.5,"zeta":1})");
}

TEST(Json, NonFiniteNumbersFailToWrite) {
    json::Value object;
    object["marks"] = json::Value::array({json::Value::object({{"x", json::number(NAN)}})});
    const auto written = json::dump(object);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Kind::nonFinite);
    EXPECT_EQ(written.error().path, "marks[0].x");
    EXPECT_FALSE(json::dump(json::number(INFINITY)));
}

TEST(Json, TextThatIsNotUTF8FailsToWriteInsteadOfBeingReplaced) {
    for (const char* text : {"caf\xC3", "\xFF",
                             "a\xED\xA0\x80"
                             "b"}) {
        const auto written = json::dump(json::Value::object({{"name", text}}));
        ASSERT_FALSE(written) << *written;
        EXPECT_EQ(written.error().kind, Kind::invalid);
    }
    EXPECT_EQ(*json::dump(json::Value("caf\xC3\xA9")), "\"caf\xC3\xA9\"");
}

TEST(Json, ShortFloatsReadBackToTheSameFloat) {
    for (float value : {0.1f, 1e-30f, 3.4028235e38f, -7.25f, 16777217.0f, 1.17549435e-38f}) {
        const auto text = *json::dump(json::number(value));
        const auto back = json::Reader(parsed(text)).get<float>();
        EXPECT_EQ(back, value) << text;
    }
}

TEST(Json, SyntaxErrors) {
    for (std::string_view text : {"", "{", "[1,]", "{\"a\":1}x", "\xff"}) {
        const auto result = json::parse(text);
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error().kind, Kind::syntax);
    }
}

TEST(Json, RequiredMembersAreStrict) {
    struct Case {
        const char* document;
        Kind kind;
    };
    const Case cases[] = {
        {R"({})", Kind::missing},
        {R"({"v":null})", Kind::missing},
        {R"({"v":1.5})", Kind::wrongType},
        {R"({"v":2.0})", Kind::wrongType},
        {R"({"v":"1"})", Kind::wrongType},
        {R"({"v":true})", Kind::wrongType},
        {R"({"v":2147483648})", Kind::outOfRange},
        {R"({"v":-2147483649})", Kind::outOfRange},
    };
    for (const auto& c : cases) {
        const auto document = parsed(c.document);
        json::Reader reader(document);
        EXPECT_EQ(reader["v"].get<int32_t>(), 0);
        ASSERT_TRUE(reader.error()) << c.document;
        EXPECT_EQ(reader.error()->kind, c.kind) << c.document;
        EXPECT_EQ(reader.error()->path, "v");
    }
}

TEST(Json, NumberWidths) {
    const auto document = parsed(R"({"i":-2147483648,"u":4294967295,"neg":-1,"big":1e39,"f":1})");
    json::Reader reader(document);
    EXPECT_EQ(reader["i"].get<int32_t>(), INT32_MIN);
    EXPECT_EQ(reader["u"].get<uint32_t>(), UINT32_MAX);
    EXPECT_EQ(reader["f"].get<float>(), 1.0f);
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader["neg"].get<uint32_t>(), 0u);
    EXPECT_EQ(reader.error()->kind, Kind::outOfRange);

    json::Reader floats(document);
    floats["big"].get<float>();
    EXPECT_EQ(floats.error()->kind, Kind::outOfRange);
}

TEST(Json, BooleansAreNotNumbers) {
    const auto document = parsed(R"({"yes":true,"one":1})");
    json::Reader reader(document);
    EXPECT_TRUE(reader["yes"].get<bool>());
    EXPECT_FALSE(reader.failed());
    reader["one"].get<bool>();
    EXPECT_EQ(reader.error()->kind, Kind::wrongType);
}

TEST(Json, OptionalsAndDefaults) {
    const auto document = parsed(R"({"n":null,"s":"x","bad":3})");
    json::Reader reader(document);
    EXPECT_EQ(reader["missing"].optional<std::string>(), std::nullopt);
    EXPECT_EQ(reader["n"].optional<std::string>(), std::nullopt);
    EXPECT_EQ(reader["s"].optional<std::string>(), "x");
    EXPECT_EQ(reader["missing"].getOr<int64_t>(7), 7);
    EXPECT_EQ(reader["n"].getOr<int64_t>(7), 7);
    EXPECT_FALSE(reader.failed());
    reader["s"].getOr<int64_t>(7);
    EXPECT_EQ(reader.error()->kind, Kind::wrongType);

    json::Reader wrong(document);
    EXPECT_EQ(wrong["bad"].optional<std::string>(), std::nullopt);
    EXPECT_EQ(wrong.error()->kind, Kind::wrongType);
}

TEST(Json, TheFirstErrorAtAnyDepthIsKept) {
    const auto document = parsed(R"({"marks":[{"x":1},{"x":"no"},{"y":2}],"name":3})");
    json::Reader reader(document);
    for (const auto& mark : reader["marks"].elements()) {
        mark["x"].get<float>();
    }
    reader["name"].get<std::string>();
    const auto result = reader.finish(42);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().path, "marks[1].x");
    EXPECT_EQ(result.error().kind, Kind::wrongType);
}

TEST(Json, ObjectsAndArraysOfTheWrongType) {
    const auto document = parsed(R"({"list":{},"object":[]})");
    json::Reader lists(document);
    lists["list"].elements();
    EXPECT_EQ(lists.error()->kind, Kind::wrongType);
    json::Reader objects(document);
    objects["object"]["key"].get<int>();
    EXPECT_EQ(objects.error()->kind, Kind::wrongType);
    EXPECT_EQ(objects.error()->path, "object");
}

TEST(Json, RequiredObjectsAndMissingMembers) {
    const auto document = parsed(R"({"object":{},"null":null,"list":[]})");
    json::Reader reader(document);
    EXPECT_TRUE(reader["object"].requireObject());
    EXPECT_FALSE(reader["null"].missing());
    EXPECT_TRUE(reader["absent"].missing());
    EXPECT_FALSE(reader.failed());
    EXPECT_FALSE(reader["list"].requireObject());
    EXPECT_EQ(reader.error()->kind, Kind::wrongType);
    json::Reader nulls(document);
    EXPECT_FALSE(nulls["null"].requireObject());
    EXPECT_EQ(nulls.error()->kind, Kind::missing);
}

TEST(Json, ColoursTravelAsSigned32BitIntegers) {
    static_assert(json::signedColor(0xFFFFFFFFu) == -1);
    static_assert(json::signedColor(0xFF000000u) == -16777216);
    static_assert(json::signedColor(0x7FFFFFFFu) == 0x7FFFFFFF);
    static_assert(json::argbColor(-1) == 0xFFFFFFFFu);
    static_assert(json::argbColor(-16777216) == 0xFF000000u);
}

TEST(Base64, RoundTripsAndRefusesMalformedText) {
    // Every length up to a few groups past the short-string buffer, whose growth overshoots.
    std::vector<uint8_t> bytes{0x00, 0xff, 0x10, 0x80, 0x7f};
    for (int i = 0; i < 60; ++i) {
        bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
    }
    for (size_t length = 0; length <= bytes.size(); ++length) {
        const std::span<const uint8_t> prefix(bytes.data(), length);
        const auto text = base64::encode(prefix);
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4) << length;
        EXPECT_EQ(base64::decode(text), std::vector<uint8_t>(prefix.begin(), prefix.end())) << length;
        EXPECT_EQ(base64::encodeURL(prefix).size(), (length * 4 + 2) / 3) << length;
    }
    EXPECT_EQ(base64::encode(std::vector<uint8_t>{'M', 'a'}), "TWE=");
    for (std::string_view bad :
         {"TWE", "TW==E", "TW\nE=", "T*E=", "=TWE", "TW=E", "TQ==TWFu", "TWFu*WFuTWFu"}) {
        EXPECT_EQ(base64::decode(bad), std::nullopt) << bad;
    }
    // Every byte value, at every offset into a group, in text of many groups.
    std::vector<uint8_t> every;
    for (int i = 0; i < 770; ++i) {
        every.push_back(static_cast<uint8_t>(i * 7));
    }
    const std::string text = base64::encode(every);
    EXPECT_EQ(text.substr(0, 8), "AAcOFRwj");
    EXPECT_EQ(base64::decode(text), every);
    EXPECT_EQ(base64::decode(text.substr(0, 400)), std::vector<uint8_t>(every.begin(), every.begin() + 300));
    // Every byte value in each place of the first groups, which long text decodes many at a time: a
    // digit of the alphabet reads as itself, anything else refuses the text.
    const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t at = 0; at < 72; ++at) {
        for (int value = 0; value < 256; ++value) {
            std::string changed = text;
            changed[at] = static_cast<char>(value);
            const auto decoded = base64::decode(changed);
            if (alphabet.find(static_cast<char>(value)) == std::string_view::npos) {
                ASSERT_EQ(decoded, std::nullopt) << at << " " << value;
            } else {
                ASSERT_TRUE(decoded) << at << " " << value;
                ASSERT_EQ(base64::encode(*decoded), changed) << at << " " << value;
            }
        }
    }
}

TEST(Base64, URLSafeWithoutPadding) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string_view text;
    };
    const Case cases[] = {
        {{}, ""}, {{'M'}, "TQ"}, {{'M', 'a'}, "TWE"}, {{'M', 'a', 'n'}, "TWFu"}, {{0xfb, 0xff, 0xbf}, "-_-_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64::encodeURL(c.bytes), c.text);
    }
    EXPECT_EQ(base64::encode(std::vector<uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
    EXPECT_EQ(base64::encodeURL(std::vector<uint8_t>(32, 0xff)).size(), 43u);
    // Long text, written many groups at a time, differs from the standard text only in those digits.
    std::vector<uint8_t> every;
    for (int i = 0; i < 770; ++i) {
        every.push_back(static_cast<uint8_t>(i * 7));
    }
    std::string standard = base64::encode(every);
    std::ranges::replace(standard, '+', '-');
    std::ranges::replace(standard, '/', '_');
    EXPECT_EQ(base64::encodeURL(every), standard.substr(0, standard.find('=')));
}
