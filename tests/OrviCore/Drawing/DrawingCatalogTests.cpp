#include "OrviCore/Drawing/DrawingCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvi;
using CatalogError = DrawingCatalog::CatalogError;
using json::Value;

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

Value recipe(const std::string& id, uint32_t version, const std::string& tool = "PENCIL") {
    return {{"id", id},
            {"version", version},
            {"baseTool", tool},
            {"baseVersion", 1},
            {"parameters", Value::object()}};
}

Value brush(const std::string& id, uint32_t version, const std::string& name = "Soft") {
    return {{"id", id}, {"version", version}, {"name", name}, {"recipe", recipe(id, version)}};
}

Value frame(const std::string& style = "POLAROID", float width = 0.1f) {
    return {{"id", "frame.one"}, {"version", 1},        {"name", "Frame"}, {"style", style},
            {"width", width},    {"cornerRadius", 0.5}, {"argb", -1}};
}

Value paper(const std::string& kind = "ruled", float spacing = 0.05f) {
    return {{"id", "paper.one"},  {"version", 1},       {"name", "Paper"},    {"kind", kind},
            {"spacing", spacing}, {"lineWidth", 0.001}, {"inkArgb", -4408132}};
}

// Lists written out, since a braced single JSON value would not become an array.
Value catalog(std::vector<Value> brushes = {}, std::vector<Value> frames = {},
              std::vector<Value> papers = {}) {
    return {{"schemaVersion", 1},
            {"rendererVersion", 1},
            {"brushes", brushes},
            {"frames", frames},
            {"papers", papers}};
}

std::expected<DrawingCatalog, DrawingCatalog::DecodeError> decode(const Value& document) {
    return DrawingCatalog::decode(bytesOf(*json::dump(document)));
}

bool refusedAs(const std::expected<DrawingCatalog, DrawingCatalog::DecodeError>& result, CatalogError error) {
    return !result && std::holds_alternative<CatalogError>(result.error()) &&
           std::get<CatalogError>(result.error()) == error;
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

} // namespace

TEST(DrawingCatalog, BuiltInRoundTrips) {
    const auto& builtIn = DrawingCatalog::builtIn();
    ASSERT_EQ(builtIn.papers.size(), 6u);
    EXPECT_TRUE(builtIn.brushes.empty() && builtIn.frames.empty());
    EXPECT_EQ(builtIn.papers[3].name, "Dot grid");
    EXPECT_EQ(builtIn.papers[3].lineWidth, 0.0015f);
    EXPECT_EQ(builtIn.papers[0].inkArgb, -4408132);
    EXPECT_EQ(decode(builtIn.toJson()), builtIn);
    EXPECT_NE(json::dump(builtIn.toJson())->find("\"inkArgb\":-4408132"), std::string::npos);
}

TEST(DrawingCatalog, DecodesAFullCatalog) {
    const auto read = decode(catalog({brush("soft", 1), brush("soft", 2)}, {frame()}, {paper()}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->brushes[1].recipe.version, 2u);
    EXPECT_EQ(read->frames[0].style, "POLAROID");
    EXPECT_EQ(decode(read->toJson()), *read);
}

TEST(DrawingCatalog, SizeLimit) {
    const std::string text = *json::dump(catalog());
    const auto padded = [&](size_t size) { return bytesOf(text + std::string(size - text.size(), ' ')); };
    EXPECT_TRUE(DrawingCatalog::decode(padded(262144)));
    EXPECT_TRUE(refusedAs(DrawingCatalog::decode(padded(262145)), CatalogError::invalid));
    // Refused before it is parsed.
    EXPECT_TRUE(refusedAs(DrawingCatalog::decode(std::vector<uint8_t>(262145, '{')), CatalogError::invalid));
}

TEST(DrawingCatalog, ReadingErrorsPassThrough) {
    const auto broken = DrawingCatalog::decode(bytesOf("{"));
    ASSERT_FALSE(broken);
    EXPECT_EQ(std::get<json::Error>(broken.error()).kind, json::Error::Kind::syntax);
    Value missing = catalog();
    missing.erase("papers");
    EXPECT_EQ(std::get<json::Error>(decode(missing).error()).kind, json::Error::Kind::missing);
    const auto refusedRecipe = decode(catalog(
        {{{"id", "soft"}, {"version", 1}, {"name", "Soft"}, {"recipe", recipe("soft", 1, "pencil")}}}));
    ASSERT_FALSE(refusedRecipe);
    const auto& error = std::get<json::Error>(refusedRecipe.error());
    EXPECT_EQ(error.kind, json::Error::Kind::invalid);
    EXPECT_EQ(error.reason, "Unsupported brush recipe");
}

TEST(DrawingCatalog, OtherVersionsAreUnsupported) {
    Value document = catalog();
    document["schemaVersion"] = 2;
    EXPECT_TRUE(refusedAs(decode(document), CatalogError::unsupported));
    document = catalog();
    document["rendererVersion"] = 0;
    EXPECT_TRUE(refusedAs(decode(document), CatalogError::unsupported));
}

TEST(DrawingCatalog, EntryRules) {
    const struct {
        const char* what;
        Value document;
        bool accepted;
    } cases[] = {
        {"same id, two versions", catalog({brush("soft", 1), brush("soft", 2)}), true},
        {"same id and version", catalog({brush("soft", 1), brush("soft", 1)}), false},
        {"60 emoji", catalog({brush("soft", 1, repeated("\xF0\x9F\x98\x80", 60))}), true},
        {"61 emoji", catalog({brush("soft", 1, repeated("\xF0\x9F\x98\x80", 61))}), false},
        {"flags count as one each",
         catalog({brush("soft", 1, repeated("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 60))}), true},
        {"blank name", catalog({brush("soft", 1, " \t ")}), false},
        {"bad id", catalog({}, {}, {[] {
                               Value p = paper();
                               p["id"] = ".paper";
                               return p;
                           }()}),
         false},
        {"version 0", catalog({}, {}, {[] {
                                  Value p = paper();
                                  p["version"] = 0;
                                  return p;
                              }()}),
         false},
        {"preset differs from its recipe",
         catalog({{{"id", "soft"}, {"version", 2}, {"name", "Soft"}, {"recipe", recipe("soft", 1)}}}), false},
        {"OUTLINE frame", catalog({}, {frame("OUTLINE")}), false},
        {"lower-case frame", catalog({}, {frame("plain")}), false},
        {"frame width 0.25", catalog({}, {frame("STAMP", 0.25f)}), true},
        {"frame width 0.2500001", catalog({}, {frame("STAMP", 0.2500001f)}), false},
        {"Ruled", catalog({}, {}, {paper("Ruled")}), false},
        {"spacing 0.015", catalog({}, {}, {paper("grid", 0.015f)}), true},
        {"spacing 0.21", catalog({}, {}, {paper("grid", 0.21f)}), false},
    };
    for (const auto& c : cases) {
        const auto read = decode(c.document);
        EXPECT_EQ(read.has_value(), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_TRUE(refusedAs(read, CatalogError::invalid)) << c.what;
        }
    }
}

TEST(DrawingCatalog, AtMostTwoHundredEntriesAList) {
    std::vector<Value> papers;
    for (int i = 0; i < 200; ++i) {
        Value entry = paper();
        entry["version"] = i + 1;
        papers.push_back(entry);
    }
    EXPECT_TRUE(decode(catalog({}, {}, papers)));
    Value more = paper();
    more["version"] = 201;
    papers.push_back(more);
    EXPECT_TRUE(refusedAs(decode(catalog({}, {}, papers)), CatalogError::invalid));
}

TEST(FramePreset, Frame) {
    FramePreset preset{"f", 1, "F", "POLAROID", -0.0f, 0.5f, -1};
    const ImageFrame frame = preset.frame();
    EXPECT_EQ(frame.argb, 0xFFFFFFFFu);
    EXPECT_EQ(frame.width, 0);
    EXPECT_FALSE(std::signbit(frame.width));
    EXPECT_EQ(frame.corner, 0.5f);
    EXPECT_EQ(frame.style, RevisionWire::FrameStyle::polaroid);
    preset.style = "STAMP";
    preset.width = std::numeric_limits<float>::quiet_NaN();
    preset.cornerRadius = 7;
    EXPECT_EQ(preset.frame().style, RevisionWire::FrameStyle::stamp);
    EXPECT_EQ(preset.frame().width, 0);
    EXPECT_EQ(preset.frame().corner, 1);
    preset.style = "PLAIN";
    preset.width = 3;
    EXPECT_EQ(preset.frame().style, RevisionWire::FrameStyle::plain);
    EXPECT_EQ(preset.frame().width, 0.25f);
}
