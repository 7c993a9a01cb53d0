#include "OrviCore/Widget/WidgetLink.h"
#include "tests/OrviWidgetExtension/WidgetModuleTesting.h"

namespace orvi::testing {
namespace {

using Entry = WidgetProjection::Conversation;
using Problem = Entry::Problem;

const std::string noteId = "00000000-0000-4000-8000-000000000002";
constexpr int64_t hours6 = 21'600'000;
constexpr int64_t repair = 172'800'000;

class OrviTimelineTest : public WidgetModuleTest {
  protected:
    std::vector<int64_t> dates(const widgets::Timeline& timeline) {
        std::vector<int64_t> found;
        for (const auto& entry : timeline.entries) {
            found.push_back(entry->date());
        }
        return found;
    }
    QString text(const char* key) { return module().bundle().text(key); }
};

TEST_F(OrviTimelineTest, PlansAnEntryAtEachChangeOfTheStreakPill) {
    constexpr int64_t now = 1'000'000'000'000;
    struct Plan {
        const char* name;
        std::optional<Streak> streak;
        std::vector<int64_t> expected;
    };
    const int64_t end = now + 3 * hours6;
    const std::vector<Plan> plans{
        {"active well before its end",
         Streak(Streak::Active{9, end, true}),
         {now, end - hours6, end + 1, end + repair + 1}},
        {"the cursor exactly at the wilting moment",
         Streak(Streak::Active{9, now + hours6, true}),
         {now, now + hours6 + 1, now + hours6 + repair + 1}},
        {"active and at risk",
         Streak(Streak::Active{9, now + 10, true}),
         {now, now + 11, now + 10 + repair + 1}},
        {"overdue, within the repair window",
         Streak(Streak::Active{9, now - 10, false}),
         {now, now - 10 + repair + 1}},
        {"lapsed", Streak(Streak::Lapsed{9, now + 50}), {now, now + 51}},
        {"lapsed past its deadline", Streak(Streak::Lapsed{9, now - 1}), {now}},
        {"active past its repair window", Streak(Streak::Active{9, now - repair - 1, false}), {now}},
        {"no streak", std::nullopt, {now}},
    };
    for (const Plan& plan : plans) {
        SCOPED_TRACE(plan.name);
        write({"account",
               {Entry{.id = widgetConversation, .title = "Ann", .updatedAt = 5, .streak = plan.streak}},
               "key"});
        const widgets::Timeline timeline = widget().provider->timeline(chosen(widgetConversation), now);
        EXPECT_EQ(dates(timeline), plan.expected);
        EXPECT_EQ(timeline.policy, widgets::ReloadPolicy::never);
        // Later entries differ from the first only in their date.
        for (const auto& later : timeline.entries) {
            EXPECT_EQ(later->url(), timeline.entries.front()->url());
            EXPECT_EQ(later->containerBackground(), timeline.entries.front()->containerBackground());
        }
    }
}

TEST_F(OrviTimelineTest, BuildsTheEntryFromTheProjectionAndTheChosenConversation) {
    constexpr int64_t now = 2'000'000;
    const Streak streak(Streak::Active{3, now + 100 * hours6, true});
    write({"another-account",
           {Entry{.id = widgetConversation,
                  .title = "Ann",
                  .shown = ShownNote{noteId, false},
                  .picture = picture(widgetConversation + "-r", 8, 8, 0xFF3366CC),
                  .pictureVersion = 7,
                  .updatedAt = 5,
                  .streak = streak},
            Entry{.id = "empty", .title = "Ben", .updatedAt = 5},
            Entry{.id = "new", .title = "Cy", .problem = Problem::offline, .streak = streak},
            Entry{.id = "gone", .title = "Dee", .updatedAt = 5, .problem = Problem::gone, .streak = streak}},
           "key"});
    struct Case {
        const char* name;
        widgets::Configuration configuration;
        std::optional<WidgetLink::Target> link;
        QString label;
        size_t entries;
    };
    const std::vector<Case> cases{
        {"nothing chosen", std::nullopt, std::nullopt, text("widget_configure"), 1},
        // Whoever the projection was written for, it is shown.
        {"a picture", chosen(widgetConversation), WidgetLink::Target{widgetConversation, noteId, false},
         text("widget_latest_drawing"), 4},
        {"no drawing yet", chosen("empty"), WidgetLink::Target{"empty", std::nullopt, true},
         text("widget_no_notes"), 1},
        {"never updated: no link, yet the streak plans", chosen("new"), std::nullopt, text("widget_offline"),
         4},
        {"gone", chosen("gone"), WidgetLink::Target{"gone", std::nullopt, false}, text("widget_gone"), 4},
        {"no longer in the projection", chosen("missing"), WidgetLink::Target{"missing", std::nullopt, false},
         text("widget_gone"), 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const widgets::Timeline timeline = widget().provider->timeline(each.configuration, now);
        ASSERT_FALSE(timeline.entries.empty());
        const auto& first = *timeline.entries.front();
        EXPECT_EQ(first.date(), now);
        EXPECT_EQ(first.url(), each.link ? std::optional(WidgetLink::url(*each.link, "key")) : std::nullopt);
        EXPECT_EQ(first.accessibilityLabels().value(0), each.label);
        EXPECT_EQ(timeline.entries.size(), each.entries);
        EXPECT_EQ(widget().provider->snapshot(each.configuration, now)->accessibilityLabels(),
                  first.accessibilityLabels());
    }
}

TEST_F(OrviTimelineTest, WithoutAReadableProjectionTheWidgetIsUnconfigured) {
    const auto placeholder = widget().provider->placeholder(9);
    EXPECT_EQ(placeholder->accessibilityLabels(), QStringList{text("widget_setting_up")});
    EXPECT_FALSE(placeholder->url());

    for (const char* content : {static_cast<const char*>(nullptr), "{not json", R"({"accountId":3})"}) {
        SCOPED_TRACE(content ? content : "no file");
        if (content) {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / WidgetProjection::fileName) << content;
        }
        const widgets::Timeline timeline = widget().provider->timeline(chosen(widgetConversation), 9);
        ASSERT_EQ(timeline.entries.size(), 1u);
        EXPECT_FALSE(timeline.entries.front()->url());
        EXPECT_EQ(timeline.entries.front()->accessibilityLabels(), QStringList{text("widget_configure")});
    }
    // A projection without a link key gives no link.
    write({"account", {Entry{.id = "empty", .title = "Ben", .updatedAt = 5}}, std::nullopt});
    EXPECT_FALSE(widget().provider->snapshot(chosen("empty"), 9)->url());
}

TEST_F(OrviTimelineTest, TheConversationQueryOffersTheProjectionsConversations) {
    const auto query = widget().query;
    EXPECT_TRUE(query->suggestedEntities().empty());
    EXPECT_FALSE(query->defaultResult());
    write({"account",
           {Entry{.id = "a", .title = "Ann", .kind = Entry::Kind::friend_, .problem = Problem::gone},
            Entry{.id = "b", .title = "Ben", .kind = Entry::Kind::group, .problem = Problem::offline},
            Entry{.id = "c", .title = "Cy", .kind = Entry::Kind::partner}},
           "key"});
    const auto ids = [](const std::vector<widgets::EntityOption>& options) {
        std::vector<std::string> listed;
        for (const auto& each : options) {
            listed.push_back(each.entity.id);
        }
        return listed;
    };
    EXPECT_EQ(ids(query->entities({"b", "a", "x", "b"})), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(ids(query->suggestedEntities()), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(query->defaultResult(), (widgets::EntityOption{{"c", "Cy", "partner"}, "widget_kind_partner"}));
    EXPECT_EQ(query->entities({"a"}).front(),
              (widgets::EntityOption{{"a", "Ann", "friend"}, "widget_kind_friend"}));
    EXPECT_EQ(query->entities({"b"}).front().subtitleKey, "widget_kind_group");

    // Without a partner the first conversation, even a gone one.
    write({"account",
           {Entry{.id = "a", .title = "Ann", .problem = Problem::gone}, Entry{.id = "b", .title = "Ben"}},
           "k"});
    EXPECT_EQ(query->defaultResult()->entity.id, "a");
}

TEST_F(OrviTimelineTest, TheBundleDescribesItsOneWidget) {
    ASSERT_EQ(module().bundle().widgets().size(), 1u);
    EXPECT_EQ(widget().nameKey, "widget_latest_drawing");
    EXPECT_EQ(widget().descriptionKey, "widget_description");
    EXPECT_EQ(widget().families,
              (std::vector<widgets::Family>{widgets::Family::small, widgets::Family::medium,
                                            widgets::Family::large}));
    EXPECT_TRUE(widget().contentMarginsDisabled);
    ASSERT_TRUE(widget().parameter);
    EXPECT_EQ(widget().parameter->name, "conversation");
    EXPECT_EQ(widget().parameter->titleKey, "widget_config_title");
    EXPECT_EQ(module().bundle().text("widget_kind_partner"), "Partner");
}

TEST(WidgetModuleLoad, RefusesWhatIsNoModuleOfThisInterface) {
    QTemporaryDir dir;
    const auto missing = WidgetModule::load(dir.filePath("none.so"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.contains("could not be loaded"));
    std::ofstream(dir.filePath("text.so").toStdString()) << "not a library";
    EXPECT_FALSE(WidgetModule::load(dir.filePath("text.so")));
    const auto other = WidgetModule::load(ORVI_OTHER_VERSION_MODULE);
    ASSERT_FALSE(other);
    EXPECT_TRUE(other.error().message.contains("interface version 99"))
        << other.error().message.toStdString();
}

} // namespace
} // namespace orvi::testing
