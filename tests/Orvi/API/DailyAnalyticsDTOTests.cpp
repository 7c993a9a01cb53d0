#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "tests/Orvi/API/BodyTesting.h"

using namespace orvi::api;
using namespace orvi::api::testing;
using Kind = orvi::json::Error::Kind;

TEST(DailyAnalyticsDTO, WritesEveryMemberInKeyOrder) {
    EXPECT_EQ(encode(DailyAnalyticsDTO{.day = "2026-01-05", .appVersion = "1.0", .osVersion = "6.1"}),
              R"({"appVersion":"1.0","counters":{},"day":"2026-01-05","gauges":{},"histograms":{},)"
              R"("osVersion":"6.1","platform":"IOS","schemaVersion":1})");
    const DailyAnalyticsDTO busy{.day = "2026-12-31",
                                 .appVersion = "2.1",
                                 .osVersion = "x/y",
                                 .counters = {{"strokes", 12}, {"sessions", 2}},
                                 .gauges = {{"conversations", 3}},
                                 .histograms = {{"session_seconds", {5, 60}}}};
    EXPECT_EQ(encode(busy),
              R"({"appVersion":"2.1","counters":{"sessions":2,"strokes":12},"day":"2026-12-31",)"
              R"("gauges":{"conversations":3},"histograms":{"session_seconds":[5,60]},)"
              R"("osVersion":"x/y","platform":"IOS","schemaVersion":1})");
    EXPECT_EQ(read<DailyAnalyticsDTO>(*encode(busy)), busy);
}

TEST(DailyAnalyticsDTO, EveryMemberIsRequired) {
    const std::string complete = R"("appVersion":"1","counters":{},"day":"d","gauges":{},"osVersion":"o",)"
                                 R"("platform":"IOS","schemaVersion":1)";
    read<DailyAnalyticsDTO>("{" + complete + R"(,"histograms":{}})");
    const auto withoutHistograms = "{" + complete + "}";
    const auto nullVersion = R"({"schemaVersion":null,"day":"d"})";
    const auto fractionInHistogram = "{" + complete + R"(,"histograms":{"h":[1,2.5]}})";
    expectRefused<DailyAnalyticsDTO>({
        {withoutHistograms, Kind::missing, "histograms"},
        {nullVersion, Kind::missing, "schemaVersion"},
        {fractionInHistogram, Kind::wrongType, "histograms.h[1]"},
    });
}

TEST(DailyAnalyticsDTO, PreparesVersionTexts) {
    struct Case {
        std::optional<std::string_view> version;
        std::string_view prepared;
    };
    const Case cases[] = {
        {"1.4.2+build-7_rc", "1.4.2+build-7_rc"},
        {"Linux 6.1 (amd64)", "Linux_6.1__amd64_"},
        {"caf\u00e9 e\u0301", "caf___"},
        {std::string_view("a\0b", 3), "a_b"},
        {"1234567890123456789012345678901234567890", "12345678901234567890123456789012"},
        {"", "unknown"},
        {std::nullopt, "unknown"},
        {"\xff\xfe", "__"},
        // A CR LF pair is one character.
        {"1.0\r\n2", "1.0_2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DailyAnalyticsDTO::preparedVersion(c.version), c.prepared) << c.version.value_or("<none>");
    }
}
