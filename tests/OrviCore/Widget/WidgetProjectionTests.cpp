#include "OrviCore/Widget/WidgetDisplay.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace orvi;
using Conversation = WidgetProjection::Conversation;
using Kind = Conversation::Kind;
using Problem = Conversation::Problem;

namespace {

Conversation conversation(std::string id, Kind kind) {
    Conversation made;
    made.id = std::move(id);
    made.title = "Title " + made.id;
    made.kind = kind;
    return made;
}

WidgetProjection sample() {
    Conversation full = conversation("c1", Kind::partner);
    full.shown = ShownNote{"n1", true};
    full.picture = "c1.webp";
    full.pictureVersion = 3;
    full.updatedAt = 1700000000000;
    full.problem = Problem::offline;
    full.streak = Streak(Streak::Lapsed{5, 1700000000001});
    return WidgetProjection{"account-1", {full, conversation("c2", Kind::group)}, "k"};
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

} // namespace

TEST(WidgetProjection, WritesTheExactFileAndReadsItBack) {
    TemporaryFolder temporary;
    const auto folder = temporary.path() / "group" / "widget";
    const auto projection = sample();
    ASSERT_TRUE(projection.write(folder));
    EXPECT_EQ(
        readFile(folder / "widget-projection.json"),
        R"({"accountId":"account-1","conversations":[{"id":"c1","kind":"partner","picture":"c1.webp",)"
        R"("pictureVersion":3,"problem":"offline","shown":{"byMe":true,"noteId":"n1"},)"
        R"("streak":{"lapsed":{"days":5,"repairableUntil":1700000000001}},"title":"Title c1",)"
        R"("updatedAt":1700000000000},{"id":"c2","kind":"group","pictureVersion":0,"title":"Title c2"}],)"
        R"("linkKey":"k"})");
    EXPECT_EQ(WidgetProjection::read(folder, "account-1"), projection);
    EXPECT_EQ(WidgetProjection::read(folder, std::nullopt), projection);
    EXPECT_FALSE(WidgetProjection::read(folder, "account-2"));
    // Only the file itself is left behind, no partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

    WidgetProjection replaced = projection;
    replaced.linkKey.reset();
    ASSERT_TRUE(replaced.write(folder));
    EXPECT_EQ(WidgetProjection::read(folder, "account-1"), replaced);
}

TEST(WidgetProjection, UnreadableFilesReadAsNone) {
    TemporaryFolder temporary;
    const auto& folder = temporary.path();
    EXPECT_FALSE(WidgetProjection::read(folder, std::nullopt));
    const std::string conversationOk = R"({"id":"c","title":"t","kind":"friend","pictureVersion":1})";
    ASSERT_TRUE(WidgetProjection::fromJson(
        *json::parse(R"({"accountId":"a","conversations":[)" + conversationOk + "]}")));
    const std::string refused[] = {
        "not json",
        R"({"conversations":[]})",
        R"({"accountId":"a"})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"Friend","pictureVersion":1}]})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"friend"}]})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"friend","pictureVersion":1,)"
        R"("problem":"lost"}]})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"friend","pictureVersion":1,)"
        R"("shown":{"noteId":"n"}}]})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"friend","pictureVersion":1,)"
        R"("picture":"../../secret"}]})",
        R"({"accountId":"a","conversations":[{"id":"c","title":"t","kind":"friend","pictureVersion":1,)"
        R"("picture":".."}]})",
    };
    for (const auto& text : refused) {
        writeFile(folder / "widget-projection.json", text);
        EXPECT_FALSE(WidgetProjection::read(folder, std::nullopt)) << text;
    }
}

TEST(WidgetProjection, FailedWritesKeepTheOldFile) {
    TemporaryFolder temporary;
    const auto& folder = temporary.path();
    ASSERT_TRUE(sample().write(folder));
    const auto before = readFile(folder / "widget-projection.json");

    WidgetProjection escaping = sample();
    escaping.conversations[0].picture = "../x.webp";
    const auto refused = escaping.write(folder);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, WidgetProjection::WriteError::Kind::encoding);

    // A folder path that runs through a file cannot be created.
    writeFile(folder / "plain", "x");
    const auto blocked = sample().write(folder / "plain" / "widget");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind, WidgetProjection::WriteError::Kind::fileSystem);
    EXPECT_EQ(readFile(folder / "widget-projection.json"), before);
}

TEST(WidgetProjection, EraseRemovesFileAndPictures) {
    TemporaryFolder temporary;
    const auto& folder = temporary.path();
    WidgetProjection::erase(folder);
    ASSERT_TRUE(sample().write(folder));
    std::filesystem::create_directories(folder / "widget-pictures" / "inner");
    writeFile(folder / "widget-pictures" / "c1.webp", "img");
    writeFile(folder / "other", "kept");
    WidgetProjection::erase(folder);
    EXPECT_FALSE(std::filesystem::exists(folder / "widget-projection.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "widget-pictures"));
    EXPECT_TRUE(std::filesystem::exists(folder / "other"));
}

TEST(WidgetProjection, ChoosesConversations) {
    const WidgetProjection projection{
        "a",
        {conversation("A", Kind::friend_), conversation("B", Kind::partner), conversation("C", Kind::group)},
        std::nullopt};
    EXPECT_EQ(projection.suggested()->id, "B");
    EXPECT_EQ(projection.conversation("C")->id, "C");
    EXPECT_FALSE(projection.conversation("D"));
    EXPECT_EQ(WidgetProjection({"a", {conversation("A", Kind::friend_), conversation("C", Kind::group)}, {}})
                  .suggested()
                  ->id,
              "A");
    EXPECT_FALSE(WidgetProjection{}.suggested());
}

TEST(WidgetDisplay, DecidesWhatToShow) {
    const std::filesystem::path folder = "shared";
    auto projection = sample();
    auto& c1 = projection.conversations[0];
    EXPECT_EQ(WidgetDisplay::of(std::nullopt, projection, folder),
              WidgetDisplay(WidgetDisplay::Unconfigured{}));
    EXPECT_EQ(WidgetDisplay::of("c1", std::nullopt, folder), WidgetDisplay(WidgetDisplay::Unconfigured{}));
    EXPECT_EQ(WidgetDisplay::of("zz", projection, folder), WidgetDisplay(WidgetDisplay::Gone{}));
    // An offline problem does not hide data the widget has.
    EXPECT_EQ(WidgetDisplay::of("c1", projection, folder),
              WidgetDisplay(WidgetDisplay::Picture{"c1", "n1", folder / "widget-pictures" / "c1.webp", 3}));
    c1.picture.reset();
    EXPECT_EQ(WidgetDisplay::of("c1", projection, folder), WidgetDisplay(WidgetDisplay::Empty{"Title c1"}));
    c1.picture = "../escape";
    EXPECT_EQ(WidgetDisplay::of("c1", projection, folder), WidgetDisplay(WidgetDisplay::Empty{"Title c1"}));
    c1.updatedAt.reset();
    EXPECT_EQ(WidgetDisplay::of("c1", projection, folder),
              WidgetDisplay(WidgetDisplay::SettingUp{Problem::offline}));
    c1.problem = Problem::gone;
    c1.picture = "c1.webp";
    c1.updatedAt = 1;
    EXPECT_EQ(WidgetDisplay::of("c1", projection, folder), WidgetDisplay(WidgetDisplay::Gone{}));
    EXPECT_EQ(WidgetDisplay::of("c2", projection, folder), WidgetDisplay(WidgetDisplay::SettingUp{}));
}

TEST(WidgetProjection, DecidesTheShownNote) {
    const ShownNote theirs{"A", false};
    const ShownNote mine{"A", true};
    const WidgetChange ownEdit{"B", false, true, false};
    const WidgetChange ownNew{"B", true, true, false};
    const WidgetChange ownShared{"B", false, true, true};
    const WidgetChange other{"B", false, false, false};
    EXPECT_EQ(decideWidgetNote(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(decideWidgetNote(theirs, std::nullopt), "A");
    EXPECT_EQ(decideWidgetNote(std::nullopt, ownEdit), "B");
    EXPECT_EQ(decideWidgetNote(theirs, ownEdit), "A");
    EXPECT_EQ(decideWidgetNote(theirs, ownNew), "A");
    EXPECT_EQ(decideWidgetNote(mine, ownNew), "B");
    EXPECT_EQ(decideWidgetNote(mine, ownEdit), "A");
    EXPECT_EQ(decideWidgetNote(theirs, ownShared), "B");
    EXPECT_EQ(decideWidgetNote(mine, other), "B");
}
