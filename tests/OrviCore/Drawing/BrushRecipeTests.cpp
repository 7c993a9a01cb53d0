#include "OrviCore/Drawing/BrushRecipe.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvi;

TEST(BrushRecipe, Check) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::string id;
        uint32_t version;
        std::string baseTool;
        std::map<std::string, float> parameters;
        bool accepted;
    } cases[] = {
        {"plain", "soft.pencil-2_b", 1, "PENCIL", {{"stampFlow", 0.5f}}, true},
        {"widest id", std::string(80, 'a'), 1000000, "PEN", {}, true},
        {"id too long", std::string(81, 'a'), 1, "PEN", {}, false},
        {"id starts with a dot", ".soft", 1, "PEN", {}, false},
        {"upper-case id", "Soft", 1, "PEN", {}, false},
        {"empty id", "", 1, "PEN", {}, false},
        {"version 0", "soft", 0, "PEN", {}, false},
        {"version too high", "soft", 1000001, "PEN", {}, false},
        {"lower-case tool", "soft", 1, "pencil", {}, false},
        {"mixed-case tool", "soft", 1, "Marker", {}, false},
        {"eraser", "soft", 1, "ERASER", {}, false},
        {"fill", "soft", 1, "FILL", {}, false},
        {"unknown tool", "soft", 1, "SPRAY", {}, false},
        {"unknown parameter", "soft", 1, "PEN", {{"wobble", 1}}, false},
        {"NaN", "soft", 1, "PEN", {{"opacity", nan}}, false},
        {"angle out of range", "soft", 1, "PENCIL", {{"stampAngle", 400}}, false},
        {"range ends", "soft", 1, "PENCIL", {{"stampAngle", -360}, {"widthFactor", 5}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrushRecipe::make(c.id, c.version, c.baseTool, 1, c.parameters).has_value(), c.accepted)
            << c.what;
    }
    EXPECT_EQ(BrushRecipe::make("soft", 1, "WATERCOLOUR", 1, {})->tool(), DrawingTool::watercolour);
}

TEST(BrushRecipe, CompactSortedJsonRoundTrips) {
    const auto recipe =
        *BrushRecipe::make("soft", 3, "PENCIL", 2, {{"opacity", 0.5f}, {"defaultWidth", 0.01f}});
    EXPECT_EQ(recipe.json(),
              R"({"baseTool":"PENCIL","baseVersion":2,"id":"soft","parameters":{"defaultWidth":0.01,)"
              R"("opacity":0.5},"version":3})");
    EXPECT_EQ(BrushRecipe::decode(recipe.json()), recipe);
}

TEST(BrushRecipe, DecodeRefusals) {
    EXPECT_EQ(BrushRecipe::decode("not json"), std::nullopt);
    EXPECT_EQ(BrushRecipe::decode(R"({"baseTool":"PEN","baseVersion":1,"id":"soft","version":1})"),
              std::nullopt);
    EXPECT_EQ(BrushRecipe::decode(
                  R"({"baseTool":"PEN","baseVersion":1,"id":"soft","parameters":{},"version":1.5})"),
              std::nullopt);
    const std::string padded =
        R"({"baseTool":"PEN","baseVersion":1,"id":"soft","parameters":{},"version":1})";
    EXPECT_TRUE(BrushRecipe::decode(padded + std::string(BrushRecipe::maxJsonBytes - padded.size(), ' ')));
    EXPECT_FALSE(
        BrushRecipe::decode(padded + std::string(BrushRecipe::maxJsonBytes - padded.size() + 1, ' ')));

    const auto document =
        *json::parse(R"({"baseTool":"pen","baseVersion":1,"id":"soft","parameters":{},"version":1})");
    const auto refused = BrushRecipe::fromJson(json::Reader(document));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, json::Error::Kind::invalid);
    EXPECT_EQ(refused.error().reason, "Unsupported brush recipe");
}
