#include "Orvi/Store/Preferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace orvi;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
  protected:
    fs::path file() const { return fs::path(temporary.path().toStdString()) / "config" / "preferences.json"; }
    Preferences open() const { return Preferences(std::make_shared<SettingsFile>(file())); }

    QTemporaryDir temporary;
};

} // namespace

TEST_F(PreferencesTest, EachKindReadsBackAcrossLaunchesAndAnyOtherKindReadsAsTheFallback) {
    {
        const Preferences preferences = open();
        ASSERT_TRUE(preferences.set("tools.order", std::string("pen,brush")));
        ASSERT_TRUE(preferences.set("usage_sharing", true));
        ASSERT_TRUE(preferences.set("home.layout.grid", int64_t{2}));
        ASSERT_TRUE(preferences.set("conversations.muted", std::vector<std::string>{"a", "b"}));
        ASSERT_TRUE(preferences.set("home.layout", SettingData{std::string("{\"x\":1}\0", 8)}));
    }
    const Preferences preferences = open();
    EXPECT_EQ(preferences.string("tools.order", ""), "pen,brush");
    EXPECT_TRUE(preferences.boolean("usage_sharing", false));
    EXPECT_EQ(preferences.integer("home.layout.grid", 0), 2);
    EXPECT_EQ(preferences.stringList("conversations.muted", {}), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(preferences.data("home.layout"), std::string("{\"x\":1}\0", 8));

    EXPECT_EQ(preferences.string("home.layout.grid", "fallback"), "fallback");
    EXPECT_EQ(preferences.integer("usage_sharing", 7), 7);
    EXPECT_EQ(preferences.boolean("tools.order", true), true);
    EXPECT_EQ(preferences.stringList("tools.order", {"x"}), std::vector<std::string>{"x"});
    EXPECT_EQ(preferences.data("tools.order"), std::nullopt);
    EXPECT_TRUE(preferences.boolean("closing_assistance", true));
}

TEST_F(PreferencesTest, ValuesOfTheWrongKindInTheFileReadAsFallbacks) {
    fs::create_directories(file().parent_path());
    std::ofstream(file())
        << R"({"orvi.a":1.5,"orvi.b":["x",2],"orvi.c":{"data":"***"},"orvi.d":null,"orvi.e":"ok"})";
    const Preferences preferences = open();
    EXPECT_EQ(preferences.integer("a", 3), 3);
    EXPECT_EQ(preferences.stringList("b", {}), std::vector<std::string>{});
    EXPECT_EQ(preferences.data("c"), std::nullopt);
    EXPECT_EQ(preferences.string("d", "none"), "none");
    EXPECT_EQ(preferences.string("e", ""), "ok");

    std::ofstream(file(), std::ios::trunc) << "not json";
    EXPECT_EQ(open().string("e", "fallback"), "fallback");
}

TEST_F(PreferencesTest, AResetRemovesOnlyTheAppsKeys) {
    const Preferences preferences = open();
    ASSERT_TRUE(preferences.set("usage_sharing", true));
    ASSERT_TRUE(preferences.set("colours.recent", std::string("red")));
    ASSERT_TRUE(preferences.defaults()->set("app.language", std::string("de")));
    ASSERT_TRUE(preferences.reset());
    for (const Preferences& each : {preferences, open()}) {
        EXPECT_FALSE(each.boolean("usage_sharing", false));
        EXPECT_EQ(each.string("colours.recent", ""), "");
        EXPECT_TRUE(each.boolean("closing_assistance", true));
        EXPECT_EQ(each.defaults()->value("app.language"), std::optional<SettingValue>(std::string("de")));
    }
}

TEST_F(PreferencesTest, AFailedWriteKeepsTheSettingsAsTheyWere) {
    const Preferences preferences = open();
    ASSERT_TRUE(preferences.set("tools.active", std::string("pen")));
    // A folder in the file's place refuses the rename.
    fs::remove(file());
    fs::create_directories(file() / "in-the-way");
    EXPECT_EQ(preferences.set("tools.active", std::string("brush")).error(),
              StorageError::failed("POSIX 21"));
    EXPECT_EQ(preferences.string("tools.active", ""), "pen");
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        EXPECT_EQ(entry.path(), file()) << "left behind";
    }
}

TEST(SettingsFiles, ANamedOneIsAFileOfItsOwn) {
    EXPECT_NE(SettingsFile::named("orvi.ui-test")->file(), SettingsFile::standard()->file());
    EXPECT_EQ(SettingsFile::named("orvi.ui-test")->file().filename(), "orvi.ui-test.json");
}
