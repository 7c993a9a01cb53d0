#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/IdeaRoll.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>

using namespace orvi;
using IdeasError = DrawingIdeas::IdeasError;

namespace {

json::Value validFile() {
    return {{"schemaVersion", 1},
            {"language", "en"},
            {"ideas", {{"friend", {"a cat"}}, {"partner", {"a heart", "a moon"}}, {"group", {"a party"}}}}};
}

std::optional<IdeasError> refusal(const json::Value& file) {
    const auto decoded = DrawingIdeas::decode(file.dump());
    if (decoded) {
        return std::nullopt;
    }
    const auto* error = std::get_if<IdeasError>(&decoded.error());
    return error ? std::optional(*error) : std::nullopt;
}

RandomWords seeded(uint64_t seed) {
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

std::string repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

} // namespace

TEST(DrawingIdeas, DecodesAValidFile) {
    const auto decoded = DrawingIdeas::decode(validFile().dump());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->language, "en");
    EXPECT_EQ(decoded->list(IdeaAudience::partner), (std::vector<std::string>{"a heart", "a moon"}));
    EXPECT_EQ(decoded->list(IdeaAudience::friend_), (std::vector<std::string>{"a cat"}));
    EXPECT_FALSE(decoded->isEmpty());
    EXPECT_EQ(DrawingIdeas::decode(decoded->toJson().dump()), *decoded);
    EXPECT_TRUE(DrawingIdeas::none().isEmpty());
    EXPECT_EQ(fromRawValue<IdeaAudience>("friend"), IdeaAudience::friend_);
    EXPECT_FALSE(fromRawValue<IdeaAudience>("Friend"));
}

TEST(DrawingIdeas, FileSizeLimitComesFirst) {
    const std::string text = validFile().dump();
    const std::string atLimit = text + std::string(DrawingIdeas::maxFileBytes - text.size(), ' ');
    EXPECT_TRUE(DrawingIdeas::decode(atLimit));
    // Too big is refused before parsing, even when it is not JSON at all.
    const auto tooBig = DrawingIdeas::decode(std::string(DrawingIdeas::maxFileBytes + 1, 'x'));
    ASSERT_FALSE(tooBig);
    EXPECT_EQ(std::get<IdeasError>(tooBig.error()), IdeasError::invalid);
}

TEST(DrawingIdeas, RefusesFilesThatBreakTheRules) {
    struct Case {
        const char* what;
        std::function<void(json::Value&)> change;
        IdeasError error;
    };
    const std::string eighty = std::string(80, 'x');
    const Case cases[] = {
        {"schema 2", [](json::Value& f) { f["schemaVersion"] = 2; }, IdeasError::unsupported},
        {"schema 2, bad language too",
         [](json::Value& f) {
             f["schemaVersion"] = 2;
             f["language"] = "EN";
         },
         IdeasError::unsupported},
        {"capital language", [](json::Value& f) { f["language"] = "EN"; }, IdeasError::invalid},
        {"one letter", [](json::Value& f) { f["language"] = "e"; }, IdeasError::invalid},
        {"four letters", [](json::Value& f) { f["language"] = "engl"; }, IdeasError::invalid},
        {"region", [](json::Value& f) { f["language"] = "en-GB"; }, IdeasError::invalid},
        {"empty list", [](json::Value& f) { f["ideas"]["group"] = json::Value::array(); },
         IdeasError::invalid},
        {"201 ideas", [](json::Value& f) { f["ideas"]["friend"] = std::vector<std::string>(201, "a"); },
         IdeasError::invalid},
        {"only spaces", [](json::Value& f) { f["ideas"]["partner"][1] = " \t\n\u00a0"; },
         IdeasError::invalid},
        {"81 characters", [](json::Value& f) { f["ideas"]["friend"][0] = std::string(81, 'x'); },
         IdeasError::invalid},
        {"80 plus spaces", [&](json::Value& f) { f["ideas"]["friend"][0] = " " + eighty + " "; },
         IdeasError::invalid},
        {"81 emoji", [](json::Value& f) { f["ideas"]["friend"][0] = repeated("\U0001F600", 81); },
         IdeasError::invalid},
    };
    for (const auto& c : cases) {
        json::Value file = validFile();
        c.change(file);
        EXPECT_EQ(refusal(file), c.error) << c.what;
    }

    json::Value accepted = validFile();
    accepted["ideas"]["friend"] = std::vector<std::string>(200, " a ");
    accepted["ideas"]["partner"][0] = eighty;
    // One family emoji is one character although it is seven scalars.
    accepted["ideas"]["group"][0] = repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 80);
    accepted["language"] = "deu";
    EXPECT_EQ(refusal(accepted), std::nullopt);
    EXPECT_TRUE(DrawingIdeas::decode(accepted.dump()));
}

TEST(DrawingIdeas, JsonErrorsArePassedOn) {
    for (const char* text : {"{", R"({"schemaVersion":1,"language":"en"})",
                             R"({"schemaVersion":"1","language":"en","ideas":{}})"}) {
        const auto decoded = DrawingIdeas::decode(text);
        ASSERT_FALSE(decoded) << text;
        EXPECT_TRUE(std::holds_alternative<json::Error>(decoded.error())) << text;
    }
}

TEST(IdeaRoll, UniformDrawsRejectTheBiasedWords) {
    // For a bound of 3 the word 0 lies in the biased stretch and is drawn again.
    std::vector<uint64_t> words{0, UINT64_MAX};
    size_t next = 0;
    EXPECT_EQ(uniformBelow(3, [&] { return words[next++]; }), 2u);
    EXPECT_EQ(next, 2u);
}

TEST(IdeaRoll, DieNeverRepeatsItsFace) {
    const auto words = seeded(7);
    for (int64_t showing = 1; showing <= 6; ++showing) {
        std::set<int64_t> seen;
        for (int i = 0; i < 200; ++i) {
            seen.insert(rollDie(showing, words));
        }
        std::set<int64_t> others{1, 2, 3, 4, 5, 6};
        others.erase(showing);
        EXPECT_EQ(seen, others) << showing;
    }
    const auto face = rollDie(3);
    EXPECT_NE(face, 3);
    EXPECT_GE(face, 1);
    EXPECT_LE(face, 6);
}

TEST(IdeaRoll, IdeasAvoidThePreviousOne) {
    const std::vector<std::string> ideas{"a", "b", "c"};
    const auto words = seeded(1);
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto idea = rollIdea(ideas, std::string("b"), words);
        ASSERT_TRUE(idea);
        seen.insert(*idea);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(rollIdea(std::vector<std::string>{"only"}, std::string("only")), "only");
    EXPECT_EQ(rollIdea({}, std::nullopt), std::nullopt);
    EXPECT_TRUE(rollIdea(ideas, std::nullopt));
}

TEST(IdeaRoll, ReelsNeverShowAnIdeaTwiceInARow) {
    EXPECT_EQ(rollReel(std::vector<std::string>{"x"}, std::string("x")), std::vector<std::string>{"x"});
    EXPECT_EQ(rollReel(std::vector<std::string>{"x"}, std::nullopt), std::vector<std::string>{"x"});
    EXPECT_TRUE(rollReel({}, std::nullopt).empty());
    EXPECT_EQ(rollReel(std::vector<std::string>{"a", "b"}, std::string("a")),
              (std::vector<std::string>{"b", "a", "b", "a", "b"}));
    EXPECT_TRUE(rollReel(std::vector<std::string>{"a", "b"}, std::nullopt, -1, seeded(2)).empty());

    const std::vector<std::string> ideas{"a", "b", "c", "d"};
    const auto words = seeded(3);
    for (int i = 0; i < 100; ++i) {
        const auto reel = rollReel(ideas, std::string("a"), ideaRollSteps, words);
        ASSERT_EQ(reel.size(), 5u);
        EXPECT_NE(reel.front(), "a");
        for (size_t k = 1; k < reel.size(); ++k) {
            EXPECT_NE(reel[k], reel[k - 1]);
        }
    }
}

TEST(IdeaRoll, LandingReelsEndOnTheLandingIdea) {
    const std::vector<std::string> ideas{"a", "b", "c"};
    const auto words = seeded(4);
    for (int i = 0; i < 100; ++i) {
        const auto reel = rollReelLandingOn(ideas, "c", std::string("a"), ideaRollSteps, words);
        ASSERT_FALSE(reel.empty());
        EXPECT_LE(reel.size(), 5u);
        EXPECT_EQ(reel.back(), "c");
        for (size_t k = 1; k < reel.size(); ++k) {
            EXPECT_NE(reel[k], reel[k - 1]);
        }
    }
    EXPECT_EQ(rollReelLandingOn(std::vector<std::string>{"c"}, "c", std::nullopt),
              std::vector<std::string>{"c"});
    EXPECT_EQ(rollReelLandingOn(ideas, "b", std::nullopt, 0, words), std::vector<std::string>{"b"});
    EXPECT_EQ(rollReelLandingOn({}, "z", std::nullopt), std::vector<std::string>{"z"});
}

TEST(DrawingIdeas, ShippedEnglishIdeasDecode) {
    std::ifstream file(std::string(ORVI_TEST_SOURCE_DIR) + "/../../../Resources/ideas-en.json",
                       std::ios::binary);
    ASSERT_TRUE(file);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    const auto decoded = DrawingIdeas::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->language, "en");
    for (auto audience : allCases<IdeaAudience>()) {
        EXPECT_FALSE(decoded->list(audience).empty());
    }
}
